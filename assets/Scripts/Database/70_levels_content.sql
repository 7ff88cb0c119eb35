-- The shipped levels, composed from the phase templates in assets/templates/phases
-- ("3" is Phase_3, "c2" is Phase_Connector_2). It runs after 20_levels.sql and replaces
-- its placeholder rows. Ids are play order (1..N, no gaps): append, never insert.
-- isNightLevel: one "0"/"1" for the whole level, or one per loop of the table.
DELETE FROM "Level";
DELETE FROM sqlite_sequence WHERE name = 'Level';
INSERT INTO "Level" (composition, isNightLevel, completionReward, type, turboWebAvaliable, keysAvaliable) VALUES
  ('1,2',            '0',      40, '',        0, 0),
  ('3,c1,4',         '0',      50, '',        0, 0),
  ('5,6',            '0',      60, '',        0, 0),
  ('2,c2,7',         '0,1',    70, '',        0, 1),
  ('8,9,10',         '0',      80, 'bonus',   0, 1),
  ('L1,4,c1,11',     '0',      90, '',        0, 0),
  ('12,V1',          '1',     100, '',        1, 1),
  ('16E,c3,13',      '0',     110, 'special', 1, 0),
  ('6,14,c2,15',     '0,1',   120, '',        1, 1),
  ('17,L2,18',       '0',     130, '',        1, 1),
  ('V2,c1,5,9',      '1,0',   140, 'bonus',   1, 1),
  ('10,11,c3,12',    '0',     150, '',        1, 0),
  ('13,c2,14,15',    '1',     160, '',        1, 1),
  ('7,L1,c1,18',     '0',     170, '',        1, 1),
  ('8,V1,c3,16E',    '0,1',   180, 'special', 1, 0),
  ('4,5,c2,17,18',   '0',     190, '',        1, 1),
  ('9,10,c1,L2,13',  '1,0',   200, 'bonus',   1, 1),
  ('14,15,c3,V2',    '0',     210, '',        1, 1),
  ('11,12,c2,13,18', '1',     220, '',        1, 1),
  ('L1,17,c1,L2,16E','0,1',   240, '',        1, 1),
  ('3,6,c3,9,15',    '0',     260, '',        1, 1),
  ('V1,13,c2,V2,18', '1,0',   280, 'bonus',   1, 1),
  ('Car1,Runner1',         '0',   300, '',        1, 1),
  ('Attack1,c1,Train1',    '0',   320, '',        1, 1),
  ('Gunman1,c2,Bus1',      '0,1', 340, '',        1, 1),
  ('Robber1,c3,Heli1',     '0',   360, '',        1, 1),
  ('Car2,Chase1,c1,Bank1', '1,0', 380, '',        1, 1),
  ('1,H1',                 '0',   400, '',        0, 0),
  ('H3,c1,2',              '0',   420, '',        0, 0),
  ('H1,c2,H2',             '0',   440, '',        1, 0),
  ('B1,2',                 '0',   460, '',        1, 1),
  ('S1,3',                 '0',   480, '',        1, 1),
  ('N1,c1,P1',             '0',   500, '',        1, 1),
  ('R1,5',                 '0',   520, '',        1, 1),
  ('K1,c2,4',              '1',   540, '',        1, 1),
  ('B2,S2,c3,P1',          '0',   560, '',        1, 1),
  ('K1,B1,c1,R1',          '0,1', 580, 'bonus',   1, 1);
