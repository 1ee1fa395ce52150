-- A talk with Lysty by the path. Until the clearing's wolf has been beaten she sends the leader
-- there; after it she offers to come along, remembers (the scene in sepia) why she follows the
-- wolves, joins the party and leaves her place by the path.
local function say(name, text)
	KV.SetDialog(KV.GetStr(name), KV.GetStr(text))
	KV.SetNpcTalkUIVisible()
	KV.WaitTalkEnd()
end

-- The first talk gives her quest.
if KV.IsQuestHave(QUEST_LYSTY) == 0 then
	KV.AddQuest(QUEST_LYSTY)
end

if KV.IsQuestDone(QUEST_LYSTY_WOLVES) == 0 then
	say(TEXT_NAME_LYSTY, TEXT_LYSTY_WOLVES)
else
	-- Taric may have come along first and fought the wolves too.
	if KV.IsExistParty("taric") ~= 0 then
		say(TEXT_NAME_LYSTY, TEXT_LYSTY_JOIN_ASK_TWO)
	else
		say(TEXT_NAME_LYSTY, TEXT_LYSTY_JOIN_ASK)
	end
	say(TEXT_NAME_ZADOZOD, TEXT_LYSTY_JOIN_WHO)
	say(TEXT_NAME_LYSTY, TEXT_LYSTY_JOIN_NAME)
	KV.SetPostEffect("sepia")
	say(TEXT_NAME_LYSTY, TEXT_LYSTY_MEMORY)
	KV.SetPostEffect("")
	KV.DeleteNPC("lysty_npc")
	KV.AddPartyMember("lysty", "lysty", 1)
	-- She comes along in her own gear: the new game's outfitting ran before she was in the party.
	PlayerInitEquipment("lysty")
	KV.ShowGetItemText(KV.GetStr(TEXT_LYSTY_JOINED))
	KV.DoQuestComplete(QUEST_LYSTY)
end
