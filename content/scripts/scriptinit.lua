-- The game's first script: where a new game starts and the quests it starts with.
KV.SetStartMap("demo_field")
KV.AddStartQuest(10)
