-- Explains the attack command of a battle: one popup, read while the battle
-- stands still, then the tutorial counts as done.
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.PopupShow(KV.GetStr(3101))
while TT.IsVisiblePopup() == 1 do
	KV.WaitTime(100)
end
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
