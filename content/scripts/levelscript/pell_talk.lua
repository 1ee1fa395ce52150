-- A talk with Pell at the meadow run's start gate starts the race. Before the party's first run
-- he tells all of the rules (ZaveraRaceWardenTalk); after it, whose popup explained the course,
-- only a word before the start. The field remembers the first run.
local TEXT_PELL_AGAIN = 9467
if KV.GetMapState("meadow_run") == 0 then
	KV.SetMapState("meadow_run", 1)
	ZaveraRaceWardenTalk()
else
	for _, text in ipairs({TEXT_PELL_AGAIN, TEXT_PELL_GO}) do
		KV.SetDialog(KV.GetStr(TEXT_NAME_PELL), KV.GetStr(text))
		KV.SetNpcTalkUIVisible()
		KV.WaitTalkEnd()
	end
	KV.StartZaveraRace(MEADOW_RUN_LEVEL, MEADOW_RUN)
end
