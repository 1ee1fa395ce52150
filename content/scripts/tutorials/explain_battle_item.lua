-- Explains using an item in a battle: one popup, then the tutorial counts as done.
TT.TutorialUIInit()
TT.PopupShow(KV.GetStr(3102))
while TT.IsVisiblePopup() == 1 do
	KV.WaitTime(100)
end
TT.CompleteTutorial()
