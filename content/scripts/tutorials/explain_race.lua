-- Explains the mount race: one popup, then the tutorial counts as done. The race stands still
-- (its clock, the countdown and the bird) while the popup is up.
TT.TutorialUIInit()
TT.SetPauseRace(1)
TT.PopupShow(KV.GetStr(3109))
while TT.IsVisiblePopup() == 1 do
	KV.WaitTime(100)
end
TT.SetPauseRace(0)
TT.CompleteTutorial()
