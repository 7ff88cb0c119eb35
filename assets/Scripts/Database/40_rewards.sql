-- Chest prizes: nine entries per row, one per chest in opening order. An entry is a
-- coin amount or a chest hero skin ("HERO..."); prizeContentAfterLoop is used once
-- that skin is owned.
INSERT INTO "Prize" (prizeContent, prizeContentAfterLoop) VALUES
  ('20,50,HERO_Pirate,10,30,40,60,25,15', '20,50,100,10,30,40,60,25,15'),
  ('30,20,60,HERO_Viking,40,10,50,25,35', '30,20,60,120,40,10,50,25,35'),
  ('40,60,20,50,100,30,10,80,25',         '40,60,20,50,100,30,10,80,25'),
  ('50,30,80,20,60,150,40,10,35',         '50,30,80,20,60,150,40,10,35');

-- Daily challenges: three per zone, zones from 0; the first of each zone starts
-- unlocked and zone 0 is the active bundle. levelName is the phase a challenge
-- plays ("Challenge1" is template "Phase_Challenge1"); description and rewardDescription
-- are text keys.
INSERT INTO "DailyChallenge" (zone, levelName, description, reward, rewardDescription, isCompleted, isLocked, isActiveChallenge, waitingForUnlock, defaultReward) VALUES
  (0, 'Challenge1', 'CHALLENGE_KEEP_SAFE', '300',              'REWARD_COINS', 0, 0, 1, 0, '100'),
  (0, 'Challenge2', 'CHALLENGE_WEB_CRIMINALS', 'Web_Fire,300',     'REWARD_WEB_SKIN', 0, 1, 1, 0, '100'),
  (0, 'Challenge3', 'CHALLENGE_HOLD_UP',       '500',              'REWARD_COINS', 0, 1, 1, 0, '150'),
  (1, 'Challenge4', 'CHALLENGE_KEEP_SAFE', '400',              'REWARD_COINS', 0, 0, 0, 0, '150'),
  (1, 'Challenge5', 'CHALLENGE_WEB_CRIMINALS', 'HERO_Robot,500',   'REWARD_HERO_SKIN', 0, 1, 0, 0, '150'),
  (1, 'Challenge6', 'CHALLENGE_HOLD_UP',       '600',              'REWARD_COINS', 0, 1, 0, 0, '200'),
  (2, 'Challenge7', 'CHALLENGE_KEEP_SAFE', '500',              'REWARD_COINS', 0, 0, 0, 0, '200'),
  (2, 'Challenge8', 'CHALLENGE_WEB_CRIMINALS', 'Web_Neon,700',     'REWARD_WEB_SKIN', 0, 1, 0, 0, '200'),
  (2, 'Challenge9', 'CHALLENGE_HOLD_UP',       'HERO_Samurai,800', 'REWARD_HERO_SKIN', 0, 1, 0, 0, '250');
