-- The level table, in play order: id 1..N without gaps. Each composition names
-- phases by the second part of their template name ("3" is template "Phase_3"),
-- separated by ","; a name starting with "c" is a connector ("c1": "Phase_Connector_1").
-- To add a level, append a row; never insert in the middle (ids are play order).
INSERT INTO "Level" (composition, isNightLevel, completionReward, type, turboWebAvaliable, keysAvaliable) VALUES
  ('1',          '0',     40, '',      0, 0),
  ('2',          '0',     50, '',      0, 0),
  ('1,3',        '0',     60, '',      0, 1),
  ('2,4',        '0,1',   80, 'bonus', 1, 1),
  ('3,5',        '0',     90, '',      1, 0),
  ('4,6',        '1',    100, '',      1, 1),
  ('5,6,1',      '0,1',  120, '',      1, 0),
  ('2,3,4',      '0',    150, 'bonus', 1, 1),
  ('6,5',        '1,0',  150, '',      1, 1),
  ('1,2,3,4',    '0',    180, '',      1, 1);
