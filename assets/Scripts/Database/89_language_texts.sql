-- The settings panel's language choice: its label, and each language's own name.
INSERT INTO "LocalizedText" (key, es, en, zhs, fr, de, ja, pt, ru, it, cat, zhh) VALUES
  ('LANGUAGE', 'Idioma', 'Language', '语言', 'Langue', 'Sprache', '言語', 'Idioma', 'Язык', 'Lingua', 'Idioma', '語言'),
  ('LANGUAGE_NAME', 'Español', 'English', '简体中文', 'Français', 'Deutsch', '日本語', 'Português', 'Русский', 'Italiano', 'Català', '繁體中文');
