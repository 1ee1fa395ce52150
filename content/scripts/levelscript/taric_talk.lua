-- A talk with Taric by his fire on the ridge: he tells of the wolves, offers to guide the party
-- through the cave and joins it with his sling, in leather armour; then the wolves that smelled his fire's
-- smoke come down the slope, and the three fight them (two wolves and a boar).
local function say(name, text)
	KV.SetDialog(KV.GetStr(name), KV.GetStr(text))
	KV.SetNpcTalkUIVisible()
	KV.WaitTalkEnd()
end

-- The talk gives his quest.
if KV.IsQuestHave(QUEST_TARIC) == 0 then
	KV.AddQuest(QUEST_TARIC)
end
say(TEXT_NAME_TARIC, TEXT_TARIC_WOLVES)
-- Zadozod asks him along for the party he leads: himself alone, or with his companions.
local TEXT_TARIC_JOIN_ASK_ALONE = 9466
if KV.IsExistParty("lysty") ~= 0 then
	say(TEXT_NAME_ZADOZOD, TEXT_TARIC_JOIN_ASK)
else
	say(TEXT_NAME_ZADOZOD, TEXT_TARIC_JOIN_ASK_ALONE)
end
say(TEXT_NAME_TARIC, TEXT_TARIC_JOIN_NAME)
KV.AddPartyMember("taric", "taric", 1)
local taric = KV.GetObject("taric")
if taric ~= nil then
	KV.InitEquipment(taric, "sling")
	KV.InitEquipment(taric, "leather armor")
end
-- He hears the wolves while he still stands by his fire; his place there goes with the battle.
say(TEXT_NAME_TARIC, TEXT_TARIC_SMOKE)
KV.DeleteNPC("taric_npc")
-- The wolves come along the slope from the east, whichever way Zadozod faced Taric: so the
-- party stands west of the fireside's middle and the wolves east of it, both clear of the fire
-- and the boulders.
KV.SetCurBattleDir(1, 0)
KV.DoBattle_Base("fireside", "wolf", "boar", "wolf")
KV.WaitBattle()
-- The wolves come at once after his last line: the notice that he joined waits for the field
-- after the battle, and the quest's own follows it.
KV.ShowGetItemText(KV.GetStr(TEXT_TARIC_JOINED))
KV.DoQuestComplete(QUEST_TARIC)
KV.SetGameState(8)
