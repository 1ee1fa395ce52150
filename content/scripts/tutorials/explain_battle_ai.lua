-- Explains the automatic fighters: one popup, read while the battle
-- stands still, then the tutorial counts as done.
-- The popup waits for the fight itself: the opening view shows neither the
-- fighters nor the commands it speaks of.
local state = TT.GetBattleState()
while state >= 0 and state < 3 do
	KV.WaitTime(100)
	state = TT.GetBattleState()
end
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.PopupShow(KV.GetStr(3104))
while TT.IsVisiblePopup() == 1 do
	KV.WaitTime(100)
end
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
