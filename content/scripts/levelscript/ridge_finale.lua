-- The crystal in the cave's last chamber: the first chapter ends with its result screen, and
-- the game goes on from here.
KV.ShowChapterMove(1)
