-- Shipped values of every stored setting. The key table in src/data/settings_keys.h
-- lists the same keys; a test checks that both agree.
INSERT INTO "GameSettings" (idName, value) VALUES
  ('AllowSound', 1),
  ('AllowVibration', 1),
  ('DatabaseVersion', 14);

INSERT INTO "RSettings" (name, value) VALUES
  ('Time_Scale', '0.7'),
  ('Allow_Rewarded_Videos', 'YES'),
  ('Premium_Skip_Level', 'NO'),
  ('Time_Before_Continue', '1.5'),
  ('Delay_After_Claim_Bonus', '0.5'),
  ('Challenge_Start_Level', '5'),
  ('Crosspromo_Enabled', '0'),
  ('Loop_Items', '10,20,30'),
  ('Loop_Bombs', '15,30,45'),
  ('Loop_Candies', '4'),
  ('Loop_Keys', '3'),
  ('Boss_Coins_Multiplier', '3'),
  ('Candy_Coins_Multiplier', '2'),
  ('Falling_Coins_Divisor', '2'),
  ('InterstitialsLevelEnd_1', '0'),
  ('RV_Results_ButonType', '0');

-- The player's starting state.
INSERT INTO "Currency" (code, amount) VALUES ('COINS', 0);
INSERT INTO "CurrentState" (currentLevel, currentSkin, currentWebSkin, currentSkinPrice, accelerationBonuses)
  VALUES (0, 'HERO_Classic', 'Web_Classic', 0, 0);
INSERT INTO "UserSettings" (language, musicMuted, fxMuted, sessionNumber, allowVibration, lastLogin, lastLoginQuest, lastGift)
  VALUES ('English', 0, 0, 0, 1, '', '', '');
