-- Texts of the skin shop screen.
INSERT INTO "LocalizedText" (key, es, en, zhs, fr, de, ja, pt, ru, it, cat, zhh) VALUES
  ('BUY', 'Comprar', 'Buy', '购买', 'Acheter', 'Kaufen', '購入', 'Comprar', 'Купить', 'Compra', 'Compra', '購買');
