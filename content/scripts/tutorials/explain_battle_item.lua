-- Explains using an item in a battle: one popup, read while the battle
-- stands still, then the tutorial counts as done.
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.PopupShow(KV.GetStr(3102))
while TT.IsVisiblePopup() == 1 do
	KV.WaitTime(100)
end
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
