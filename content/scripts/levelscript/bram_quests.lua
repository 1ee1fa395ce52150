-- Bram's talk gives his two quests: once the talk is over a notice names them (the wolves' one
-- only while the clearing's wolf still stands; beaten before, it ends at once and is told done).
local TEXT_NEW_QUEST, TEXT_NEW_QUESTS = 9985, 9986
local TEXT_WOLVES, TEXT_SATCHEL = 3100, 3020
-- The quests are given as his talk begins: the notice waits for its end.
KV.WaitTalkEnd()
if KV.IsQuestDone(QUEST_LYSTY_WOLVES) ~= 0 then
	KV.ShowGetItemText(string.format(KV.GetStr(TEXT_NEW_QUEST), KV.GetStr(TEXT_SATCHEL)))
else
	KV.ShowGetItemText(string.format(KV.GetStr(TEXT_NEW_QUESTS), KV.GetStr(TEXT_WOLVES) .. ", " .. KV.GetStr(TEXT_SATCHEL)))
end
