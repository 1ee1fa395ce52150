-- A talk with Orin. Alone, Zadozod hears of the boars; once Lysty has joined, the first talk gives
-- Orin's quest, he sends the party against the boars, and two wolves and a boar charge out of
-- the clearing's trees. Until the battle is won a talk starts it again; once won, the quest is
-- done and Orin thanks the party.
local function say(text)
	KV.SetDialog(KV.GetStr(TEXT_NAME_ORIN), KV.GetStr(text))
	KV.SetNpcTalkUIVisible()
	KV.WaitTalkEnd()
end

if KV.IsQuestDone(QUEST_THICKET) ~= 0 then
	say(TEXT_ORIN_THANKS)
elseif KV.IsExistParty("lysty") == 0 then
	say(TEXT_ORIN_ALONE)
else
	if KV.IsQuestHave(QUEST_THICKET) == 0 then
		KV.AddQuest(QUEST_THICKET)
	end
	say(TEXT_ORIN_BOARS)
	KV.DoBattle_Base("thicket", "wolf", "boar", "wolf")
	KV.WaitBattle()
	if KV.IsQuestDone(QUEST_THICKET) ~= 0 then
		KV.SetNormalTalkList(KV.AddNPC("orin", "villager", -500, -1000, 0), TEXT_NAME_ORIN, TEXT_ORIN_THANKS, 0, 0)
	end
	KV.SetGameState(8)
end
