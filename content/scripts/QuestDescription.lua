-- The demo's quests: texts, conditions, links and the scripts their events start.
KV.QuestDic_Add(QUEST_TALK_TO_BRAM)
KV.QuestDic_SetString(QUEST_TALK_TO_BRAM, 1, TEXT_QUEST_BRAM, TEXT_QUEST_BRAM_BODY)
KV.QuestDic_AddTarget(QUEST_TALK_TO_BRAM, QUEST_TARGET_TALK, "bram", 1)
KV.QuestDic_SetLog(QUEST_TALK_TO_BRAM, TEXT_QUEST_BRAM_LOG)
KV.QuestDic_SetNaviTarget(QUEST_TALK_TO_BRAM, "demo_field", "bram", 0, 0, 0)

KV.QuestDic_Add(QUEST_CLEAR_WOLVES)
KV.QuestDic_SetString(QUEST_CLEAR_WOLVES, 1, TEXT_QUEST_WOLVES, TEXT_BRAM_EAST)
KV.QuestDic_SetLog(QUEST_CLEAR_WOLVES, TEXT_QUEST_WOLVES_LOG)
KV.QuestDic_AddTarget(QUEST_CLEAR_WOLVES, QUEST_TARGET_BATTLE_WON, "wolf1", 1)
KV.QuestDic_SetNaviTarget(QUEST_CLEAR_WOLVES, "demo_field", "wolf1", 0, 0, 0)
KV.QuestDic_Link(QUEST_TALK_TO_BRAM, QUEST_CLEAR_WOLVES)
-- The wolf may be beaten before Bram is heard: the quest then ends as it begins.
KV.QuestDic_RegEvent(QUEST_CLEAR_WOLVES, QUEST_EVENT_ACTIVATED, QUEST_CLEAR_WOLVES, "data/script/levelscript/bram_wolves.lua")
KV.SetQuestReward(QUEST_CLEAR_WOLVES, 1, 50)
KV.SetQuestReward(QUEST_CLEAR_WOLVES, 2, 21001)

-- Bram's request leads up to the ridge: his satchel lies in a chest behind the cave's gate;
-- the lever opens the gate, and the satchel pays gold, the ridge charm and a trophy.
KV.QuestDic_Add(QUEST_FIND_SATCHEL)
KV.QuestDic_SetString(QUEST_FIND_SATCHEL, 2, TEXT_QUEST_SATCHEL, TEXT_QUEST_SATCHEL_BODY)
KV.QuestDic_SetLog(QUEST_FIND_SATCHEL, TEXT_QUEST_SATCHEL_LOG)
KV.QuestDic_AddTarget(QUEST_FIND_SATCHEL, QUEST_TARGET_OPEN, "chest_satchel", 1)
KV.QuestDic_SetNaviTarget(QUEST_FIND_SATCHEL, "demo_ridge", "chest_satchel", 0, 0, 0)
KV.QuestDic_Link(QUEST_TALK_TO_BRAM, QUEST_FIND_SATCHEL)
KV.QuestDic_RegEvent(QUEST_FIND_SATCHEL, QUEST_EVENT_OPERATED, "ridge_lever", "data/script/levelscript/ridge_gate.lua")
-- Given by Bram's talk with the wolves' quest: a notice names the two (bram_quests.lua).
KV.QuestDic_RegEvent(QUEST_FIND_SATCHEL, QUEST_EVENT_ACTIVATED, QUEST_FIND_SATCHEL, "data/script/levelscript/bram_quests.lua")
KV.SetQuestReward(QUEST_FIND_SATCHEL, QUEST_REWARD_GOLD, 100)
KV.SetQuestReward(QUEST_FIND_SATCHEL, QUEST_REWARD_ITEM, 13001)
KV.RegTrophy(TROPHY_SATCHEL, 20, TEXT_TROPHY_SATCHEL, TROPHY_ON_QUEST, QUEST_FIND_SATCHEL)

-- Then the crystal in the cave's last chamber ends the first chapter. Chapters count from 0
-- here (0 is the first), so its end moves the story to chapter 1, shown as Chapter 2.
KV.QuestDic_Add(QUEST_RIDGE_HEART)
KV.QuestDic_SetString(QUEST_RIDGE_HEART, 1, TEXT_QUEST_HEART, TEXT_QUEST_HEART_BODY)
KV.QuestDic_SetLog(QUEST_RIDGE_HEART, TEXT_QUEST_HEART_LOG)
KV.QuestDic_AddTarget(QUEST_RIDGE_HEART, QUEST_TARGET_TOUCH, "ridge_finale", 1)
KV.QuestDic_SetNaviTarget(QUEST_RIDGE_HEART, "demo_ridge", "ridge_finale", 0, 0, 0)
KV.QuestDic_Link(QUEST_FIND_SATCHEL, QUEST_RIDGE_HEART)
KV.QuestDic_RegEvent(QUEST_RIDGE_HEART, QUEST_EVENT_TOUCH, "ridge_finale", "data/script/levelscript/ridge_finale.lua")
KV.QuestDic_ChapterMove(QUEST_RIDGE_HEART, 1)

-- Entering the field runs its level script.
KV.QuestDic_RegEvent(0, QUEST_EVENT_LEVEL, "demo_field", "data/script/levelscript/demo_field.lua")
KV.QuestDic_RegEvent(0, QUEST_EVENT_LEVEL, "demo_ridge", "data/script/levelscript/demo_ridge.lua")
-- The shop: Tobin's purse, paid on a new game's first visit to the field (demo_field.lua).
KV.QuestDic_Add(QUEST_TOBIN_PURSE)
KV.QuestDic_SetString(QUEST_TOBIN_PURSE, 2, TEXT_QUEST_PURSE, TEXT_QUEST_PURSE_BODY)
KV.QuestDic_SetLog(QUEST_TOBIN_PURSE, TEXT_QUEST_PURSE_LOG)

-- Lysty and the boars of the clearing (the party's content). Lysty waits by the path: a talk
-- with her gives her quest and runs her script, which lets her join once the clearing's wolf has been beaten
-- (quest 41 counts that battle). Once she has joined, a talk with Orin gives his quest and
-- starts the battle against the boars, until it is won (the battle "thicket").
KV.QuestDic_Add(QUEST_LYSTY)
KV.QuestDic_SetString(QUEST_LYSTY, 2, TEXT_QUEST_LYSTY, TEXT_QUEST_LYSTY_BODY)
KV.QuestDic_SetLog(QUEST_LYSTY, TEXT_QUEST_LYSTY_LOG)
KV.QuestDic_SetNaviTarget(QUEST_LYSTY, "demo_field", "lysty_npc", 0, 0, 0)

KV.QuestDic_Add(QUEST_LYSTY_WOLVES)
KV.QuestDic_AddTarget(QUEST_LYSTY_WOLVES, QUEST_TARGET_BATTLE_WON, "wolf1", 1)

KV.QuestDic_Add(QUEST_THICKET)
KV.QuestDic_SetString(QUEST_THICKET, 2, TEXT_QUEST_THICKET, TEXT_QUEST_THICKET_BODY)
KV.QuestDic_SetLog(QUEST_THICKET, TEXT_QUEST_THICKET_LOG)
KV.QuestDic_AddTarget(QUEST_THICKET, QUEST_TARGET_BATTLE_WON, "thicket", 1)
KV.QuestDic_SetNaviTarget(QUEST_THICKET, "demo_field", "orin", 0, 0, 0)

-- Taric by his fire on the ridge: a talk with him gives his quest and runs his script, in which he joins the
-- party and the wolves attack.
KV.QuestDic_Add(QUEST_TARIC)
KV.QuestDic_SetString(QUEST_TARIC, 2, TEXT_QUEST_TARIC, TEXT_QUEST_TARIC_BODY)
KV.QuestDic_SetLog(QUEST_TARIC, TEXT_QUEST_TARIC_LOG)
KV.QuestDic_SetNaviTarget(QUEST_TARIC, "demo_ridge", "taric_npc", 0, 0, 0)

-- Quest 2 is active wherever a level is played (the game activates it with every level): its
-- events hold for the whole game. Whenever a quest ends the villagers of the level choose their
-- lines again, and so they do when the meadow's chest is opened (the lever's pull tells them
-- itself, ridge_gate.lua). A talk with Pell runs his script, which starts the race.
local QUEST_EVENT_DONE = 9
KV.QuestDic_Add(QUEST_FIELD)
for _, quest in ipairs({QUEST_TALK_TO_BRAM, QUEST_CLEAR_WOLVES, QUEST_FIND_SATCHEL, QUEST_RIDGE_HEART, QUEST_LYSTY,
		QUEST_LYSTY_WOLVES, QUEST_THICKET, QUEST_TARIC}) do
	KV.QuestDic_RegEvent(QUEST_FIELD, QUEST_EVENT_DONE, quest, "data/script/levelscript/villager_lines.lua")
end
KV.QuestDic_RegEvent(QUEST_FIELD, QUEST_EVENT_OPERATED, "chest1", "data/script/levelscript/bram_chest.lua")
KV.QuestDic_RegEvent(QUEST_FIELD, QUEST_EVENT_TALK, "pell", "data/script/levelscript/pell_talk.lua")
-- Lysty's, Orin's and Taric's quests are given by their talks, so the talks belong to quest 2.
KV.QuestDic_RegEvent(QUEST_FIELD, QUEST_EVENT_TALK, "lysty_npc", "data/script/levelscript/lysty_talk.lua")
KV.QuestDic_RegEvent(QUEST_FIELD, QUEST_EVENT_TALK, "taric_npc", "data/script/levelscript/taric_talk.lua")
KV.QuestDic_RegEvent(QUEST_FIELD, QUEST_EVENT_TALK, "orin", "data/script/levelscript/thicket_battle.lua")
