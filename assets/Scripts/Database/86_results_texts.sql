-- Texts of the results: the win panel and its reward offers.
INSERT INTO "LocalizedText" (key, es, en, zhs, fr, de, ja, pt, ru, it, cat, zhh) VALUES
  ('RESULTS_LEVEL_COMPLETE', '¡Nivel superado!', 'Level complete!', '关卡完成！', 'Niveau terminé !', 'Level geschafft!', 'レベルクリア！', 'Nível concluído!', 'Уровень пройден!', 'Livello completato!', 'Nivell superat!', '關卡完成！'),
  ('RESULTS_REWARD', 'Recompensa', 'Reward', '奖励', 'Récompense', 'Belohnung', '報酬', 'Recompensa', 'Награда', 'Ricompensa', 'Recompensa', '獎勵'),
  ('RESULTS_WATCH_BONUS', 'Mira un vídeo', 'Watch a video', '观看视频', 'Regarde une vidéo', 'Video ansehen', '動画を見る', 'Assista a um vídeo', 'Посмотри видео', 'Guarda un video', 'Mira un vídeo', '觀看影片'),
  ('RESULTS_CLAIM', 'Cobrar', 'Claim', '领取', 'Récupérer', 'Nehmen', '受け取る', 'Coletar', 'Забрать', 'Riscuoti', 'Cobra', '領取');
