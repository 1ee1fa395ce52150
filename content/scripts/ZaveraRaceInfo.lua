-- The mount and the race: their models, the race's tuning and the course's time limits and
-- prize, and the functions the race calls at each of its phases. Runs once at start-up, after
-- the resource dictionary.

-- Zadozod on the Zavera (the model the hero changes into when he mounts, with its field clips),
-- the course's start gate, goal arch and flags, and the burst where a flag is taken.
KV.SetResourcePath("zadozod_zavera", "data/3d/char/zadozod_zavera.bdae", "data/3d/char/zadozod_zavera_ani.bdae")
KV.SetResourcePath("race_start_gate", "data/3d/object/race_start_gate.bdae", "data/3d/object/race_start_gate.bdae")
KV.SetResourcePath("race_goal_gate", "data/3d/object/race_goal_gate.bdae", "data/3d/object/race_goal_gate.bdae")
KV.SetResourcePath("race_flag", "data/3d/object/race_flag.bdae", "data/3d/object/race_flag.bdae")
-- The flags numbered 1 to 5 by the race: each shows its number on its banner.
for n = 1, 5 do
	KV.SetResourcePath("race_flag_" .. n, "data/3d/object/race_flag_" .. n .. ".bdae", "data/3d/object/race_flag_" .. n .. ".bdae")
end
KV.SetResourcePath("race_flag_burst", "data/3d/effect/race_flag_burst.bdae", "")
KV.SetResourceBound("zadozod_zavera", 200, 400)

-- Texts of the race warden and the mount (content/tables/TEXT_VALUE.d/race.tsv).
TEXT_NAME_PELL = 9100
TEXT_PELL_RULES = 9101
TEXT_PELL_CONTROLS = 9102
TEXT_PELL_GO = 9103
TEXT_PELL_PRIZE = 9104

-- The meadow run of the field (content/levels/demo_field.py holds its gate, five flags and the
-- goal): race level 1, 60 seconds, and a Zavera Plume for the first finish within them.
MEADOW_RUN = "meadow_run"
MEADOW_RUN_LEVEL = 1
ZAVERA_PLUME = 13150
KV.AddLimitTime(MEADOW_RUN, MEADOW_RUN_LEVEL, 60000, 1, ZAVERA_PLUME)

-- Speeds are in the field's walking units (a walk on foot is 3.4): the bird canters at 1.2 and
-- a press of Spur! adds a burst of 0.5 that fades by 0.01 a frame, up to 3. A flag is taken
-- when the bird's drawn body (200 round its middle) meets the pole or its banner (90 out from
-- it): within 300 of the pole on the ground.
KV.SetZaveraLootRadius(300)
KV.SetZaveraRaceSpeedUpRate(0.5)
KV.SetZaveraRaceSpeedDownRate(0.01)
KV.SetZaveraRaceInitialSpeed(1.2)
KV.SetZaveraRaceLimitSpeed(3)
-- Ready 1.5 s, the countdown 3.5 s (the screen counts 3, 2, 1 and starts the race itself at its
-- end), the finish banner 2 s, the ceremony 1.5 s; the result stays until the player taps OK.
KV.SetZaveraRaceTimes(1500, 3500, 2000, 1500, -1)
KV.SetZaveraFlagEffectName("race_flag_burst")
KV.SetZaveraMeshName("race_start_gate", "race_goal_gate", "race_flag")
-- The camera rides behind and above the bird. The game draws the rider 800 along the eye's
-- front (taken flat) and 850 below the eye, and the guide arrow 800 along it and 350 below:
-- with the eye 800 from the target, 850 above the bird and looking 24 degrees down (731
-- behind, at a point 525 above the bird), the rider is drawn where the bird is, in the lower
-- middle of the frame, the arrow floats over his head in the upper middle, and the flags and
-- the arch show some 2500 ahead.
KV.SetZaveraCamera(-731, 0, 850, 0, 0, 525)
-- The race screen's steering bar: 50 is straight on, a full lean (half a g) reaches its ends;
-- the speed gauge shows 30 steps a unit.
KV.UI_Race_HandlingSense(100)
KV.UI_Race_SpeedMultiply(30)

-- Zadozod's name for the party calls.
local ZAVERA_RIDER = "zadozod"

-- The music of the field before the race, played again at its end.
ZaveraFieldMusic = ZaveraFieldMusic or "Bgm_Main"

-- The race is built: its music starts.
function ZaveraInit()
	KV.PlayBGM_Script("Bgm_Fight")
end

-- At the gate the bird cries (the race plays the cry).
function ZaveraStartReady()
end

-- The screen counts down from three.
function ZaveraStartCount()
end

-- Off: the bird runs from here on (its running clip follows its speed).
function ZaveraRaceStart()
end

-- Under the goal arch: the race plays its fanfare and shows the banner.
function ZaveraFinishInit()
end

-- The bird slows down and stands.
function ZaveraCeremonyInit()
end

-- Before the result shows.
function ZaveraResultInit()
	KV.PlaySound_Script("Sound_score_up")
end

-- The course is taken down: the field's music again.
function ZaveraUnInit()
	KV.PlayBGM_Script(ZaveraFieldMusic)
end

-- Pell's talk at the start gate: the rules, and the race starts at once.
function ZaveraRaceWardenTalk()
	local function say(text)
		KV.SetDialog(KV.GetStr(TEXT_NAME_PELL), KV.GetStr(text))
		KV.SetNpcTalkUIVisible()
		KV.WaitTalkEnd()
	end
	say(TEXT_PELL_RULES)
	say(TEXT_PELL_CONTROLS)
	say(TEXT_PELL_PRIZE)
	say(TEXT_PELL_GO)
	KV.StartZaveraRace(MEADOW_RUN_LEVEL, MEADOW_RUN)
end

-- The mount's call from the Items screen: the bird comes down and the hero mounts where he
-- stands (the points of its flight are the game's; the demo's bird lands beside him).
function ZaveraCutScene(...)
	KV.PlaySound_Script("Sound_zavera_yell")
	local hero = KV.GetObject(ZAVERA_RIDER)
	if hero ~= nil then
		KV.ZadozodRide(hero)
	end
end

-- The race's start mounts the hero; its end, the field's OFF button and a second use of the
-- whistle take him off the bird.
function ZadozodRideZavera()
	local hero = KV.GetObject(ZAVERA_RIDER)
	if hero ~= nil then
		KV.ZadozodRide(hero)
	end
end

function ZadozodGetoffZavera()
	local hero = KV.GetObject(ZAVERA_RIDER)
	if hero ~= nil then
		KV.GetOffZavera(hero)
	end
end

-- In the demo's field, Tobin's paved yard (navigation group 2) is no place for the bird.
KV.SetRideImpossibleMap("demo_field", 2)
