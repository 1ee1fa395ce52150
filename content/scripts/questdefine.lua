-- Quest ids of the demo. Quests 1 and 2 are active from the first moment of a new game.
QUEST_PROLOGUE = 1
QUEST_FIELD = 2
QUEST_TALK_TO_BRAM = 10
QUEST_CLEAR_WOLVES = 11

-- Condition kinds of KV.QuestDic_AddTarget.
QUEST_TARGET_TALK = 1
QUEST_TARGET_KILL = 2

-- Trigger types of KV.QuestDic_RegEvent: 0 runs a level's script when the level is entered.
QUEST_EVENT_LEVEL = 0
