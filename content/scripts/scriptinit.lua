-- The game's first script: where a new game starts and the quests it starts with.
KV.SetStartMap("demo_field")
KV.AddStartQuest(10)
-- The field camera follows the leader from behind and above, far enough to show the whole
-- figure and the villagers around it.
KV.SetCamDefaultDist(900)
KV.SetCamDefaultOffset(0, 160)
