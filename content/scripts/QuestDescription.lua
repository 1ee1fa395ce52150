-- The demo's quests: texts, conditions, links and the scripts their events start.
KV.QuestDic_Add(QUEST_TALK_TO_BRAM)
KV.QuestDic_SetString(QUEST_TALK_TO_BRAM, 1, TEXT_NAME_BRAM, TEXT_BRAM_WOLVES)
KV.QuestDic_AddTarget(QUEST_TALK_TO_BRAM, QUEST_TARGET_TALK, "bram", 1)

KV.QuestDic_Add(QUEST_CLEAR_WOLVES)
KV.QuestDic_SetString(QUEST_CLEAR_WOLVES, 1, TEXT_NAME_BRAM, TEXT_BRAM_EAST)
KV.QuestDic_AddTarget(QUEST_CLEAR_WOLVES, QUEST_TARGET_KILL, "wolf", 1)
KV.QuestDic_Link(QUEST_TALK_TO_BRAM, QUEST_CLEAR_WOLVES)
KV.SetQuestReward(QUEST_CLEAR_WOLVES, 1, 50)
KV.SetQuestReward(QUEST_CLEAR_WOLVES, 2, 21001)

-- Entering the field runs its level script.
KV.QuestDic_RegEvent(0, QUEST_EVENT_LEVEL, "demo_field", "data/script/levelscript/demo_field.lua")
