-- Quest ids of the demo. Quests 1 and 2 are active from the first moment of a new game.
QUEST_PROLOGUE = 1
QUEST_FIELD = 2
QUEST_TALK_TO_BRAM = 10
QUEST_CLEAR_WOLVES = 11
QUEST_FIND_SATCHEL = 12
QUEST_RIDGE_HEART = 13

-- Condition kinds of KV.QuestDic_AddTarget.
QUEST_TARGET_TALK = 1
-- A battle won, by the name of the monster met in the field (or of the scripted battle).
QUEST_TARGET_BATTLE_WON = 4
-- A chest opened or a switch operated, by its name; a map object touched, by its name.
QUEST_TARGET_OPEN = 7
QUEST_TARGET_TOUCH = 8

-- Trigger types of KV.QuestDic_RegEvent: 0 runs a level's script when the level is entered.
QUEST_EVENT_LEVEL = 0
QUEST_EVENT_OPERATED = 7
QUEST_EVENT_TOUCH = 8
-- A quest became active (the event's target is the quest's id).
QUEST_EVENT_ACTIVATED = 10

-- Kinds of KV.SetQuestReward.
QUEST_REWARD_GOLD = 1
QUEST_REWARD_ITEM = 2

-- Trophies and what earns them.
TROPHY_SATCHEL = 1
TROPHY_ON_QUEST = 0
-- The shop: done once a new game's party has Tobin's purse.
QUEST_TOBIN_PURSE = 30

-- Lysty and the boars of the clearing (the party's content): Lysty joins once the wolves of
-- the clearing are beaten; then Orin sends the two against the boars.
QUEST_LYSTY = 40
QUEST_LYSTY_WOLVES = 41
QUEST_THICKET = 42
-- Taric, the herder by his fire on the ridge (the party's content): a talk with him lets him
-- join as the third member, and the wolves that smelled his smoke attack the three. The texts
-- of his talk and his quest.
QUEST_TARIC = 43
TEXT_NAME_TARIC = 9200
TEXT_TARIC_WOLVES = 9201
TEXT_TARIC_JOIN_ASK = 9202
TEXT_TARIC_JOIN_NAME = 9203
TEXT_TARIC_JOINED = 9204
TEXT_TARIC_SMOKE = 9205
TEXT_QUEST_TARIC = 9206
TEXT_QUEST_TARIC_BODY = 9207
TEXT_QUEST_TARIC_LOG = 9208
-- Trigger kind of the quest events: a talk begins.
QUEST_EVENT_TALK = 1
-- The field's villagers: Mira by the path, and Orin's thanks once the boars are beaten.
TEXT_NAME_MIRA = 9300
TEXT_MIRA_PATH = 9301
TEXT_ORIN_THANKS = 9302
