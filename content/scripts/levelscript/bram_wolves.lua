-- Bram's wolf quest, given by his talk: when the clearing's wolf was beaten before the talk (its
-- battle counted for Lysty's quest then), the quest is done at once and pays.
if KV.IsQuestDone(QUEST_LYSTY_WOLVES) ~= 0 then
	KV.DoQuestComplete(QUEST_CLEAR_WOLVES)
end
