// Limit-break films: the scripts of tests/fixtures/limitbreak_*.xml read by the character
// database's loader, then played by the LimitBreak state of a harness fighter (party fa_hero,
// fa_mage; enemies fa_goblin = enemy0, fa_wolf = enemy1).
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include "FighterTestSupport.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/data/CResourceDic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"

using pelune::core::vector3df;

namespace
{

// The state that plays a film, and the number under which tests register a skill for it. Its
// database entries are erased in TearDown.
const CHARACTER_STATE FeLimitBreakState = 0x02010001;
const int FeLimitBreakSkill = 150;

// Fixture that loads the film scripts into the shared character database and plays single steps or
// whole films on the four fighters.
class FighterLimitBreak : public fightertest::FighterFourBattle
{
protected:
	// The effect name fx_lb gets a resource entry here, while fx_missing is deliberately left
	// without one. A failed ASSERT in loadScripts returns only from that helper, but googletest
	// then skips the test body.
	void SetUp() override
	{
		FighterFourBattle::SetUp();
		AddFour();
		CResourceDic::GetInstance()->AddResource(_CResourceElement{"fx_lb", Model("fighter_aura"), "", 0, 0});
		loadScripts();
	}
	// The database outlives the test, so the scripts, events and skill entries are taken out
	// again, along with the "enemy1" record that loading may add.
	void TearDown() override
	{
		CCharacterManager* db = CCharacterManager::GetInstance();
		db->m_mapScriptData.clear();
		db->m_mapEventData.clear();
		db->m_mapLimitBreakName.erase(FeLimitBreakSkill);
		db->m_mapSkillInfo.erase(FeLimitBreakSkill);
		db->m_mapCharInfo.erase("enemy1");
		FighterFourBattle::TearDown();
	}

	//! The list and script files into data/script/ of a folder of this process, checked by
	//! xmllint and read by the database from there.
	void loadScripts()
	{
		pelune::test::OwnFolder folder(std::string(KV_BINARY_DIR) + "/fe_limitbreak");
		const std::string scripts = folder.path() + "/data/script/";
		std::filesystem::create_directories(scripts);
		const std::string source = KV_SOURCE_DIR "/tests/fixtures/";
		const struct
		{
			const char* From;
			const char* To;
		} files[] = {{"limitbreak_statefilelist.xml", "statefilelist.xml"},
		             {"limitbreak_film.xml", "limitbreak_film.xml"},
		             {"limitbreak_refs.xml", "limitbreak_refs.xml"}};
		for (const auto& f : files)
		{
			// Needs xmllint on the path. A malformed fixture is reported here under its own name,
			// instead of showing up later as missing steps.
			ASSERT_EQ(0, std::system(("xmllint --noout '" + source + f.From + "'").c_str())) << f.From;
			std::filesystem::copy_file(source + f.From, scripts + f.To);
		}
		// The loader finds its files relative to the working directory, which belongs to the whole
		// process. It is therefore switched just around the load and set back before the folder
		// object goes out of scope.
		ASSERT_EQ(0, ::chdir(folder.path().c_str()));
		CCharacterManager::GetInstance()->LoadLimitBreakData();
		ASSERT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	// Returns the database's own map, so a test can alter a step before playing it. Both this
	// lookup and one by step name use operator[], which adds an empty entry for an unknown name
	// instead of failing.
	static std::map<std::string, SSCRIPT_DATA>& steps(const char* script)
	{
		return CCharacterManager::GetInstance()->m_mapScriptData[script];
	}

	//! Starts the LimitBreak state of f on a step of the film script.
	void film(CCharacterLogic* f, const char* step, const char* script = "lb_film")
	{
		// The fighter works on copies of the script and its events. A change to the database must
		// be made before this call, as a film already started does not see it.
		f->m_LimitBreakScript = steps(script);
		f->m_LimitBreakEvent = CCharacterManager::GetInstance()->m_mapEventData[script];
		// A misspelt step stops here, but the ASSERT returns only from this helper, so the calling
		// test carries on without a film.
		auto found = f->m_LimitBreakScript.find(step);
		ASSERT_NE(found, f->m_LimitBreakScript.end()) << step;
		// The step has to be in place before CharStateStart, which begins the film from it. The
		// queue is filled as well, so that tests can check that the film's end clears it.
		f->m_ScriptData = found->second;
		f->m_CharacterStateQueue = {FeLimitBreakState};
		f->CharStateStart(FeLimitBreakState);
	}

	static bool inFilm(const CCharacterLogic* f) { return f->GetKind() == CCharacterLogic::KIND_LIMITBREAK; }
	//! The film is over: the fighter is back home and rests.
	static void expectFinished(const CCharacterLogic* f)
	{
		EXPECT_FALSE(inFilm(f));
		EXPECT_EQ(f->m_CurState, CCharacterLogic::STATE_IDLE);
		EXPECT_NEAR(f->m_vPos.X, f->m_StageLocation.X, 1e-3f);
		EXPECT_NEAR(f->m_vPos.Y, f->m_StageLocation.Y, 1e-3f);
	}
	// A fighter without a mesh node counts as hidden.
	static bool shown(CCharacterLogic* f) { return f->GetMeshNode() && f->GetMeshNode()->isVisible(); }

	// Reads the colour back from the driver's material parameters, so the check covers what was
	// handed to rendering and not just a value stored in the battle.
	pelune::video::SColor fogColour() const
	{
		pelune::video::SColor value;
		Driver->getGlobalMaterialParameterManager()->getParameter(Driver->getFogColorParameter(0), 0, value);
		return value;
	}
};

TEST_F(FighterLimitBreak, TheListedFilesGiveTheirStepsAndAMissingFileNothing)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Uses count because steps() would create the very entry whose absence is checked.
	EXPECT_EQ(db->m_mapScriptData.count("lb_absent"), 0u);
	ASSERT_EQ(db->m_mapScriptData.count("lb_film"), 1u);
	const SSCRIPT_DATA& start = steps("lb_film")["start"];
	EXPECT_EQ(start.Who.Team, TEAM_PLAYER);
	EXPECT_EQ(start.Who.Index, 1) << "fa_hero's type number";
	EXPECT_EQ(start.Target.Index, 111);
	EXPECT_EQ(start.FogColor[0], 255);
	EXPECT_EQ(start.AnimRatio, 2.0f);
	const SSCRIPT_DATA& d0 = steps("lb_film")["d0_move"];
	EXPECT_EQ(d0.Who.Index, 0) << "an absent who keeps its default";
	EXPECT_EQ(d0.Target.Team, TEAM_ENEMY);
	EXPECT_EQ(d0.Target.Index, 111);
	EXPECT_FALSE(d0.AnimEnd);
}

TEST_F(FighterLimitBreak, AFilmRunsFromItsSkillThroughItsStepsBackHome)
{
	Skill(FeLimitBreakSkill).States = {FeLimitBreakState};
	// The film is found through the skill: the number leads to a script name, and the state the
	// skill lists starts playing it.
	CCharacterManager::GetInstance()->m_mapLimitBreakName[FeLimitBreakSkill] = "lb_film";
	std::list<short> targets = {Goblin->m_Index};
	// The film begins within this call, so the first step can be inspected before any frame has
	// run.
	Hero->ExcuteSkillRightNow(targets, FeLimitBreakSkill);

	ASSERT_TRUE(inFilm(Hero));
	EXPECT_EQ(Hero->m_ScriptData.Name, "start");
	EXPECT_TRUE(Battle->m_bFogActive);
	const pelune::video::SColor fog = fogColour();
	EXPECT_EQ(fog.getRed(), 255u) << "colorR is the fog's red";
	EXPECT_EQ(fog.getGreen(), 0u);
	EXPECT_EQ(fog.getBlue(), 0u);
	EXPECT_EQ(fog.getAlpha(), 255u);
	EXPECT_EQ(Battle->m_fTimeScale, 0.5f);
	for (CCharacterLogic* f : {Hero, Mage, Goblin, Wolf})
		EXPECT_FALSE(shown(f)) << "\"visible\" false without a list hides everyone";

	EXPECT_EQ(static_cast<CMovement*>(Hero)->m_fSpeed, 0.0f) << "speed 0: the who does not walk";

	// "start" waits for the end of "victory" (800 ms), played at ratio 2.
	int elapsed = 0;
	// 800 ms at ratio 2 take 400, which the limits below allow for with some frames of slack. If
	// the battle speed of 0.5 stretched the step back to 800, it would miss them. The cap of 2000
	// ends the loop if the step never does.
	while (inFilm(Hero) && Hero->m_ScriptData.Name == "start" && elapsed < 2000)
	{
		Step(20);
		elapsed += 20;
	}
	ASSERT_TRUE(inFilm(Hero));
	EXPECT_EQ(Hero->m_ScriptData.Name, "focus");
	EXPECT_GE(elapsed, 380);
	EXPECT_LE(elapsed, 520);
	EXPECT_TRUE(shown(Mage)) << "the listed member";
	EXPECT_FALSE(shown(Goblin));
	EXPECT_FALSE(shown(Wolf));

	// "focus" walks up to the wolf at 1 unit per ms and ends when the walk arrives.
	for (int frame = 0; frame < 40 && inFilm(Hero); ++frame)
		Step(33);
	// The loop above gives the walk at most 40 frames of 33, 1320 ms in all, so a walk that does
	// not arrive fails here.
	expectFinished(Hero);
	EXPECT_TRUE(shown(Hero));
	EXPECT_FALSE(Battle->m_bFogActive) << "the film's end fades the fog out";
	// A film that ends normally keeps its last speed. One that is cut short sets 1.0, as a later
	// test checks.
	EXPECT_EQ(Battle->m_fTimeScale, 0.5f) << "the speed stays until something sets it";
	EXPECT_TRUE(Hero->m_CharacterStateQueue.empty());
}

// Infinity, NaN and 0 leave the battle speed as it was, a ratio that is too large is lowered to
// kMaxGameSpeed, and 3 passes unchanged.
TEST_F(FighterLimitBreak, AFilmStepsGameRatioIsBoundedWhereItIsRead)
{
	const struct
	{
		float Ratio;
		float Speed;
	} cases[] = {{std::numeric_limits<float>::infinity(), 0.25f},
	             {std::numeric_limits<float>::quiet_NaN(), 0.25f},
	             {1.3e7f, CCharacterLogic::kMaxGameSpeed},
	             {0.0f, 0.25f},
	             {3.0f, 3.0f}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Ratio);
		// 0.25 is the speed before each film. No ratio in the table equals it, so finding it
		// afterwards means that the step set nothing.
		Battle->m_fTimeScale = 0.25f;
		steps("lb_film")["start"].GameRatio = c.Ratio;
		film(Hero, "start");
		EXPECT_EQ(Battle->m_fTimeScale, c.Speed);
	}
}

TEST_F(FighterLimitBreak, AStepSelectsThePostEffectAndNoFilmEndsWithItOn)
{
	EXPECT_TRUE(steps("lb_film")["sepia_off"].HasPostEffect) << "an empty element turns it off";
	EXPECT_EQ(steps("lb_film")["sepia_off"].PostEffect, "");
	EXPECT_FALSE(steps("lb_film")["face_wolf"].HasPostEffect);
	const std::vector<std::string> onThenOff = {"SetPostEffect sepia", "SetPostEffect -"};
	const struct
	{
		const char* Step;
		// How many times the animation must end before the film is over. "sepia_on" needs two, one
		// for itself and one for the step that follows it.
		int AnimationEnds;
		std::vector<std::string> Calls;
	} cases[] = {
		{"sepia_on", 2, onThenOff},     // the next step turns it off, the end leaves it so
		{"sepia_left", 1, onThenOff},   // the film's own end
		{"sepia_broken", 1, onThenOff}, // a film cut short
		{"face_wolf", 1, {}},           // a step without one leaves the effect alone
	};
	// Filters the recorded calls by their first 13 characters, the length of "SetPostEffect",
	// because a film may cause other calls too.
	const auto postEffectCalls = [this] {
		std::vector<std::string> calls;
		for (const std::string& call : Game.Calls)
			if (call.compare(0, 13, "SetPostEffect") == 0)
				calls.push_back(call);
		return calls;
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Step);
		Game.Calls.clear();
		film(Hero, c.Step);
		// Takes the first expected call, or none when the list is empty: at the start the effect
		// may be on but not yet off again.
		const std::vector<std::string> first(c.Calls.begin(), c.Calls.begin() + (c.Calls.empty() ? 0 : 1));
		EXPECT_EQ(postEffectCalls(), first) << "the step's start selects it";
		for (int k = 0; k < c.AnimationEnds && inFilm(Hero); ++k)
			Hero->OnLoop();
		expectFinished(Hero);
		// The exact comparison also rules out a second "off" when a step has already turned the
		// effect off before the film ends.
		EXPECT_EQ(postEffectCalls(), c.Calls);
		EXPECT_FALSE(Hero->m_bFilmPostEffect);
	}
}

TEST_F(FighterLimitBreak, AListedCharacterGetsTheValueAndEveryoneElseTheOpposite)
{
	// The step lists the mage with the value false, so the three fighters not listed get true.
	film(Hero, "hide_one");
	EXPECT_FALSE(shown(Mage));
	EXPECT_TRUE(shown(Hero));
	EXPECT_TRUE(shown(Goblin));
	EXPECT_TRUE(shown(Wolf));
}

TEST_F(FighterLimitBreak, StepsFaceTheirTargetOrHeadForItsHome)
{
	film(Hero, "face_wolf");
	// The expected facing is the unit vector from the hero to the wolf. Height is not compared.
	vector3df toWolf = Wolf->m_vPos - Hero->m_vPos;
	toWolf.normalize();
	EXPECT_NEAR(Hero->m_vDir.X, toWolf.X, 1e-4f);
	EXPECT_NEAR(Hero->m_vDir.Y, toWolf.Y, 1e-4f);

	// Moves the goblin away from its stage position, so that heading for its home differs from
	// heading for the goblin itself.
	Goblin->SetPos(vector3df(-200.0f, 100.0f, 0.0f));
	film(Hero, "to_home");
	EXPECT_NEAR(Hero->m_vTargetPos.X, Goblin->m_StageLocation.X, 1e-3f);
	EXPECT_NEAR(Hero->m_vTargetPos.Y, Goblin->m_StageLocation.Y, 1e-3f);
}

// Plays each step through a row of events and checks after each one whether the film still runs.
// Without a delay the step ends on its animation or on its arrival, whichever it is set to, and
// the other event must not end it.
TEST_F(FighterLimitBreak, DelayAndEndWithAnimationDecideWhenAStepEnds)
{
	// The walking steps stop 400 (plus both radii) short of the goblin, 120 units and about
	// 300 ms from home: before the 800 ms of "victory" and before a delay of 500.
	enum Action
	{
		Frames100,
		Frames1000,
		AnimationEnd,
		WalkArrives
	};
	const struct
	{
		const char* Step;
		// In the first "d500_animend" row the animation ends at 300, too early to count, and the
		// sixth frame of 100 closes the step. In the second row five frames pass first, so the
		// animation end after them closes it at once.
		std::vector<std::pair<Action, bool>> Script; // action, still in the film afterwards
	} cases[] = {
		{"d0_animend", {{WalkArrives, true}, {AnimationEnd, false}}},
		{"d0_move", {{AnimationEnd, true}, {WalkArrives, false}}},
		// No walk: the timer alone, or the animation's end once the delay has passed.
		{"d500_animend", {{Frames100, true}, {Frames100, true}, {Frames100, true}, {AnimationEnd, true},
		                  {Frames100, true}, {Frames100, true}, {Frames100, false}}},
		{"d500_animend", {{Frames100, true}, {Frames100, true}, {Frames100, true}, {Frames100, true},
		                  {Frames100, true}, {AnimationEnd, false}}},
		{"d500_move", {{AnimationEnd, true}, {WalkArrives, true}, {Frames1000, false}}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Step);
		// Every case starts from the stage positions.
		Hero->SetPos(Hero->m_StageLocation);
		Goblin->SetPos(Goblin->m_StageLocation);
		film(Hero, c.Step);
		int step = 0;
		for (const auto& a : c.Script)
		{
			// Adds the index of the action to a failure message, since the same action occurs
			// several times in a row.
			SCOPED_TRACE(step++);
			if (a.first == Frames100)
				Step(100);
			else if (a.first == Frames1000)
				Step(1000);
			else if (a.first == AnimationEnd)
				Hero->OnLoop();
			else
			{
				// At most 100 frames of 20, or 2000 ms. The check below then tells a walk that
				// never stopped from a step that ended wrongly.
				for (int frame = 0; frame < 100 && Hero->m_uMoveMode != CMovement::MOVE_STOP; ++frame)
					Step(20);
				EXPECT_EQ(Hero->m_uMoveMode, pelune::u32(CMovement::MOVE_STOP)) << "the walk arrived";
				// One more frame, so that the film can react to a walk that stopped in the last
				// one.
				Step(20);
			}
			EXPECT_EQ(inFilm(Hero), a.second);
		}
		if (!inFilm(Hero))
			expectFinished(Hero);
		// If a row fails, its film may still be running. The queue is emptied before idle starts
		// so that nothing left in it plays into the next row.
		Hero->m_CharacterStateQueue.clear();
		Hero->CharStateStart(CCharacterLogic::STATE_IDLE);
	}
}

TEST_F(FighterLimitBreak, AStepAimedAtAFallenFighterIsSkipped)
{
	// Written straight into the field, so the wolf counts as fallen without the effects of really
	// entering that state.
	Wolf->m_CurState = CCharacterLogic::STATE_OUT;

	film(Hero, "at_fallen");
	ASSERT_TRUE(inFilm(Hero));
	EXPECT_EQ(Hero->m_ScriptData.Name, "after_fallen") << "straight on to the next step";

	// The skipped step is the last one, so skipping it finishes the film within the call, before
	// any frame has run.
	film(Hero, "fallen_last");
	expectFinished(Hero);

	// Places the hero away from home, so that the check at the end proves the return and not just
	// that the hero never left.
	Hero->SetLocation(vector3df(40.0f, 40.0f, 0.0f), vector3df(0.0f, 0.0f, 1.0f));
	film(Hero, "fallen_delay");
	EXPECT_TRUE(inFilm(Hero)) << "a step with a delay waits for its timer";
	// Three frames of 100 leave the step waiting and the fourth ends it. The fallen target does
	// not shorten a delay.
	Step(100, 3);
	EXPECT_TRUE(inFilm(Hero));
	Step(100);
	expectFinished(Hero);
}

// Every broken film must end by itself, leave a message in the log and put the fighter back at
// rest at home.
TEST_F(FighterLimitBreak, BrokenFilmsEndInsteadOfHangingTheBattle)
{
	enum Push
	{
		Nothing,
		AnimationEnd,
		Seconds20,
		Seconds70
	};
	const struct
	{
		const char* Name;
		const char* Step;
		Push Then;
		const char* Logged;
		bool CutShort; // the film itself ends, not a step that moves on to "end"
	} cases[] = {
		{"no next step", "no_next", AnimationEnd, "no next step", true},
		{"a next step the script lacks", "bad_next", AnimationEnd, "no next step", true},
		{"a who that names no fighter", "no_who", Nothing, "names no fighter", false},
		{"steps that skip each other in a ring", "loop_a", Nothing, "without end", true},
		{"a walk that never arrives", "stuck", Seconds20, "never ended", false},
		{"timed steps in a ring", "cycle_a", Seconds70, "too long", true},
	};
	// With the wolf out, steps aimed at it are skipped, which is how a ring of skipped steps can
	// run without any time passing.
	Wolf->m_CurState = CCharacterLogic::STATE_OUT;
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// A new capture for each case, so a message logged by an earlier film cannot satisfy this
		// one.
		pelune::test::LogCapture log;
		// A changed speed and a hidden goblin make the clean-up visible: without them, normal
		// speed and a shown goblin would prove nothing.
		Battle->m_fTimeScale = 0.25f;
		Goblin->GetMeshNode()->setVisible(false);
		film(Hero, c.Step);
		if (c.Then == AnimationEnd)
			Hero->OnLoop();
		else if (c.Then != Nothing)
		{
			// Upper limits in steps of one second. The stuck walk must be given up within 20. In
			// the timed ring each step ends properly, so the length of the whole film has to stop
			// it, within 70.
			const int seconds = c.Then == Seconds20 ? 20 : 70;
			for (int s = 0; s < seconds && inFilm(Hero); ++s)
				Step(1000);
		}
		expectFinished(Hero);
		EXPECT_TRUE(log.contains(c.Logged)) << log.text();
		if (c.CutShort)
		{
			EXPECT_EQ(Battle->m_fTimeScale, 1.0f) << "a film cut short gives normal speed back";
			EXPECT_TRUE(shown(Goblin)) << "and shows everyone";
		}
	}
}

TEST_F(FighterLimitBreak, AFilmWhoseFighterIsKilledOrStruckDownIsUndoneAndTheFighterDies)
{
	const struct
	{
		const char* Name;
		// A plain function pointer is enough, as the lambdas in the table capture nothing.
		void (*Blow)(CCharacterLogic*);
	} cases[] = {
		{"killed by a script",
		 [](CCharacterLogic* f) {
			 f->m_CharInfo.Stat.HP = 0.0f;
			 f->CharStateStart(CCharacterLogic::STATE_DEAD);
		 }},
		{"struck to 0 HP", [](CCharacterLogic* f) { f->ModifyHP(-10000.0f, true); }},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Hero->m_CharInfo.Stat.HP = 50.0f;
		// The previous case left the hero dead. Health and state are set back directly so that the
		// next film starts on a standing fighter.
		Hero->m_CurState = CCharacterLogic::STATE_IDLE;
		film(Hero, "start");
		ASSERT_TRUE(inFilm(Hero));
		// These three checks confirm that the film really changed speed, fog and visibility.
		// Otherwise the undoing checked after the blow could pass without having happened.
		ASSERT_EQ(Battle->m_fTimeScale, 0.5f);
		ASSERT_TRUE(Battle->m_bFogActive);
		ASSERT_FALSE(shown(Goblin));
		c.Blow(Hero);
		EXPECT_FALSE(inFilm(Hero));
		EXPECT_EQ(CCharacterLogic::KIND_DEAD, Hero->GetKind()) << "no fighter stands at 0 HP";
		EXPECT_EQ(Battle->m_fTimeScale, 1.0f);
		EXPECT_FALSE(Battle->m_bFogActive);
		for (CCharacterLogic* f : {Hero, Mage, Goblin, Wolf})
			EXPECT_TRUE(shown(f)) << f->m_Index;
		EXPECT_TRUE(Hero->m_CharacterStateQueue.empty()) << "the rest of the film is dropped";
		// Another 100 frames of 33, about 3.3 seconds, show that no leftover of the film raises
		// the fighter again or changes the speed.
		for (int frame = 0; frame < 100; ++frame)
			Step(33);
		EXPECT_TRUE(Hero->IsFallen());
		EXPECT_EQ(Battle->m_fTimeScale, 1.0f);
	}
}

TEST_F(FighterLimitBreak, AFilmWithoutItsScriptEndsAtOnce)
{
	pelune::test::LogCapture log;
	Skill(FeLimitBreakSkill).States = {FeLimitBreakState};
	// The skill leads to a script name for which nothing was loaded, so the film has no step to
	// begin with. It must finish inside the call below, since no frame is run.
	CCharacterManager::GetInstance()->m_mapLimitBreakName[FeLimitBreakSkill] = "lb_absent";
	std::list<short> targets = {Goblin->m_Index};
	Hero->ExcuteSkillRightNow(targets, FeLimitBreakSkill);
	expectFinished(Hero);
	EXPECT_TRUE(log.contains("missing from its script"));
}

TEST_F(FighterLimitBreak, StepEffectsGoToTheirFightersAndSkipTheUnresolved)
{
	CEffectManager* pool = CEffectManager::GetInstance();
	// The pool is shared, so new effects are counted as a difference, and their indices start at
	// this number.
	const pelune::u32 before = pool->GetEffectCount();
	pelune::test::LogCapture log;
	film(Hero, "start", "lb_refs");
	// The step refers to five effects. Two cannot be resolved, one for its fighter and one for its
	// resource, which leaves 5 - 2 = 3.
	EXPECT_EQ(pool->GetEffectCount(), before + 3) << "enemy2 is absent and fx_missing has no entry";
	EXPECT_TRUE(log.contains("fx_missing"));
	// Gives the effects one frame to take their place before they are compared with the fighters.
	Step(33);
	std::vector<vector3df> owners;
	for (CCharacterLogic* f : {Hero, Mage, Wolf})
		owners.push_back(f->GetMeshNode()->getAbsoluteTransformation().getTranslation());
	for (pelune::u32 i = before; i < pool->GetEffectCount(); ++i)
	{
		CEffect* e = pool->GetExistEffect(i);
		ASSERT_NE(e, nullptr);
		const vector3df at = e->GetMeshNode()->getPosition();
		// An effect passes if it sits on any of the three fighters, so this does not show that
		// each of them got its own.
		bool onOwner = false;
		for (const vector3df& o : owners)
			onOwner = onOwner || (at - o).getLength() < 1e-2f;
		EXPECT_TRUE(onOwner) << i;
	}
}

// The loader still reads "team" before "target" whatever their order, and looks an unknown party
// name up with operator[], which adds an empty record to the database; enable once it is mended.
TEST_F(FighterLimitBreak, ReferencesFollowAttributeOrderAndDefaults)
{
	const std::list<SEFFECT_DATA>& effects = steps("lb_refs")["start"].Effects;
	ASSERT_EQ(effects.size(), 5u);
	auto e = effects.begin();
	EXPECT_EQ(e->Team, TEAM_PLAYER);
	EXPECT_EQ(e->Index, 2) << "fa_mage";
	++e;
	EXPECT_EQ(e->Team, TEAM_PLAYER);
	EXPECT_EQ(e->Index, 112) << "a target before the team is read as an enemy name";
	++e;
	EXPECT_EQ(e->Team, TEAM_ENEMY);
	EXPECT_EQ(e->Index, 113);
	EXPECT_EQ(e->Loop, 2);

	const SANIMEVENT_DATA& hit = CCharacterManager::GetInstance()->m_mapEventData["lb_refs"]["lb_hit"];
	ASSERT_EQ(hit.TargetList.size(), 2u);
	EXPECT_EQ(hit.TargetList.front().Team, TEAM_PLAYER);
	EXPECT_EQ(hit.TargetList.front().Index, 0) << "the reference's default";
	EXPECT_EQ(hit.TargetList.back().Index, 112);
	EXPECT_EQ(CCharacterManager::GetInstance()->m_mapCharInfo.count("enemy1"), 0u) << "no empty record added";
}

} // namespace
