-- A talk with Orin once Lysty has joined: he sends the party against the boars, and two wolves
-- and a boar charge out of the clearing's trees. Until the battle is won a talk starts it again;
-- once won, the quest is done and Orin thanks the party.
KV.SetDialog(KV.GetStr(TEXT_NAME_ORIN), KV.GetStr(TEXT_ORIN_BOARS))
KV.SetNpcTalkUIVisible()
KV.WaitTalkEnd()
KV.DoBattle_Base("thicket", "wolf", "boar", "wolf")
KV.WaitBattle()
if KV.IsQuestDone(QUEST_THICKET) ~= 0 then
	KV.SetNormalTalkList(KV.AddNPC("orin", "villager", -500, -1000, 0), TEXT_NAME_ORIN, TEXT_ORIN_THANKS, 0, 0)
end
KV.SetGameState(8)
