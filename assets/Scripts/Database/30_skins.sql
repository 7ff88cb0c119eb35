-- The skin catalogue: web skins (isWeb = 1) and hero skins. A skin's name is also
-- the object name of its web pack or hero model; iconName names its shop picture.
-- Web_Classic and HERO_Classic are owned and equipped from the start.
INSERT INTO "Skins" (name, "order", iconName, cocoonMaterial, probability, unlocked, isChestReward, rarity, obtainType, viewedVideos, videosToUnlock, isWeb) VALUES
  ('Web_Classic', 1, 'Icon_Web_Classic', 'Cocoon_Classic', 0.1,  1, 0, 'Common',    'Diamonds', 0, 0, 1),
  ('Web_Fire',    2, 'Icon_Web_Fire',    'Cocoon_Fire',    0.2,  0, 0, 'Common',    'Diamonds', 0, 0, 1),
  ('Web_Ice',     3, 'Icon_Web_Ice',     'Cocoon_Ice',     0.3,  0, 0, 'Common',    'Diamonds', 0, 0, 1),
  ('Web_Toxic',   4, 'Icon_Web_Toxic',   'Cocoon_Toxic',   0.4,  0, 0, 'Common',    'Diamonds', 0, 0, 1),
  ('Web_Gold',    5, 'Icon_Web_Gold',    'Cocoon_Gold',    0.5,  0, 0, 'Rare',      'Diamonds', 0, 0, 1),
  ('Web_Neon',    6, 'Icon_Web_Neon',    'Cocoon_Neon',    0.6,  0, 0, 'Rare',      'Diamonds', 0, 0, 1),
  ('Web_Lava',    7, 'Icon_Web_Lava',    'Cocoon_Lava',    0.7,  0, 0, 'Legendary', 'Video',    0, 3, 1),
  ('Web_Rainbow', 8, 'Icon_Web_Rainbow', 'Cocoon_Rainbow', 0.8,  0, 0, 'Legendary', 'Video',    0, 5, 1),
  ('HERO_Classic', 1, 'Icon_Hero_Classic', 'Cocoon_Classic', 0,  1, 0, 'Common',    'Quest',    0, 0, 0),
  ('HERO_Ninja',   2, 'Icon_Hero_Ninja',   'Cocoon_Classic', 0,  0, 0, 'Common',    'Quest',    0, 3, 0),
  ('HERO_Astro',   3, 'Icon_Hero_Astro',   'Cocoon_Classic', 0,  0, 0, 'Common',    'Quest',    0, 3, 0),
  ('HERO_Knight',  4, 'Icon_Hero_Knight',  'Cocoon_Classic', 0,  0, 0, 'Rare',      'Quest',    0, 4, 0),
  ('HERO_Robot',   5, 'Icon_Hero_Robot',   'Cocoon_Classic', 0,  0, 0, 'Rare',      'Video',    0, 3, 0),
  ('HERO_Samurai', 6, 'Icon_Hero_Samurai', 'Cocoon_Classic', 0,  0, 0, 'Legendary', 'Video',    0, 5, 0),
  ('HERO_Pirate',  7, 'Icon_Hero_Pirate',  'Cocoon_Classic', 0,  0, 1, 'Rare',      'Quest',    0, 0, 0),
  ('HERO_Viking',  8, 'Icon_Hero_Viking',  'Cocoon_Classic', 0,  0, 1, 'Legendary', 'Quest',    0, 0, 0);

-- Row k (from 0) holds the prices while k + 1 web skins are owned: one row for
-- every possible count (1..8). Add a row with every new web skin.
INSERT INTO "PriceBySkinNumber" (randomSkinPrice, fixedSkinPrice, rewardByVideo) VALUES
  (500,  1000, 100),
  (1000, 2000, 150),
  (1500, 3000, 200),
  (2000, 4000, 250),
  (3000, 6000, 300),
  (4000, 8000, 350),
  (5000, 10000, 400),
  (6000, 12000, 450);

-- Hero skins handed out by the progress bar, each over 7 levels from startLevel.
INSERT INTO "ProgressionUnlock" (skin, startLevel) VALUES
  ('HERO_Ninja', 1),
  ('HERO_Astro', 8),
  ('HERO_Knight', 15);
