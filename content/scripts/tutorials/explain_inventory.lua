-- Explains the inventory: one popup, then the tutorial counts as done.
TT.TutorialUIInit()
TT.PopupShow(KV.GetStr(3106))
while TT.IsVisiblePopup() == 1 do
	KV.WaitTime(100)
end
TT.CompleteTutorial()
