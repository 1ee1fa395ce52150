// The battle's view while a person aims, in the demo's three battles as they are fought (null
// driver, the build's content, seeded dice): a person taps Attack, looks at the screen for a few
// seconds, taps the HUD's other buttons (the Skill tab opened and shut, Next, Attack again) and
// only then taps the monster where it showed when Attack was tapped. From the command's tap
// until its target is tapped or the command is given up, every drawn frame shows the same view,
// and the late tap lands on the monster.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

using apptest::DemoFight;

using Paced = apptest::DemoSeededFight;

const Paced Fights[] = {
	{"TheFirstWolves", DemoFight::First, 7},
	{"TheFirstWolvesSeed12", DemoFight::First, 12},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"OrinsBattleSeed3", DemoFight::Orin, 3},
};

//! A film is on the screen in the run-up to an Attack tap: its pose leaves a fighter out of the
//! battle view's frame, so the view must have moved to one that frames them all before the tap,
//! never after it (the boar once jumped from the bottom of the screen to its top).
const Paced FilmAtTheTap[] = {
	{"TaricsBattleOnTheRidge", DemoFight::Taric, 7},
};

// The HUD's Next under Item.
const int NextX = 83, NextY = 570;

class BattlePersonPaceView : public apptest::DemoMeetingFixture, public testing::WithParamInterface<Paced>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_person_pace", GetParam()));
	}

	bool choosing() const { return isChoosing(Battle->m_nSelectMode); }

	//! Every frame: while a command waits for its target, the drawn view is the one it showed
	//! on the command's first frame.
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			DemoMeetingFixture::frame();
			++FrameNo;
			if (!Watching || over())
			{
				Held = false;
				continue;
			}
			const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
			const vector3df eye = camera->getAbsolutePosition();
			vector3df ahead = camera->getTarget() - eye;
			ahead.normalize();
			if (!choosing())
			{
				Held = false;
				continue;
			}
			if (!Held)
			{
				Held = true;
				HeldEye = eye;
				HeldAhead = ahead;
				continue;
			}
			++AimFrames;
			if (eye.getDistanceFrom(HeldEye) > 0.01f || ahead.dotProduct(HeldAhead) < 0.999999f)
			{
				std::ostringstream text;
				text << "\n  frame " << FrameNo << " (" << Step << "): the view moved by " << eye.getDistanceFrom(HeldEye)
					 << ", turned to " << ahead.dotProduct(HeldAhead) << ", camera "
					 << (State->m_pCurCamera == &State->m_BattleCamera ? "battle" : "other");
				if (Moved++ < 4)
					MovedAt += text.str();
				HeldEye = eye;
				HeldAhead = ahead;
			}
		}
	}

	//! A wait of ms with nothing tapped, ended early when the battle is.
	void look(int ms)
	{
		for (int f = 0; f < ms / int(FrameMs) && !over(); ++f)
			frame();
	}

	//! One of the person's ways of taking an attack, by turn: Attack tapped, several seconds of
	//! looking and other buttons, then the monster tapped where it showed at the Attack tap.
	void attackAtAPersonsPace(int way)
	{
		// The person aims at the monster where it shows as Attack is tapped.
		CCharacterLogic* enemy = standingEnemy();
		const core::position2d<s32> at = bodyOnScreen(enemy);
		const bool film = State->m_pCurCamera != &State->m_BattleCamera;
		tap(AttackX, AttackY);
		if (!choosing())
			return;
		const core::position2d<s32> now = bodyOnScreen(enemy);
		if (std::abs(now.X - at.X) + std::abs(now.Y - at.Y) > 24)
		{
			std::ostringstream text;
			text << "\n  frame " << FrameNo << ": at the Attack tap " << enemy->m_CharInfo.Key << " went from (" << at.X
				 << ", " << at.Y << ") to (" << now.X << ", " << now.Y << ")" << (film ? ", from a film" : "");
			if (Moved++ < 4)
				MovedAt += text.str();
		}
		switch (way % 4)
		{
		case 0:
			Step = "looking";
			look(3000);
			break;
		case 1:
			Step = "the Skill tab";
			look(1500);
			tap(SkillTabX, SkillTabY);
			look(1500);
			tap(SkillTabX, SkillTabY);
			look(1000);
			Step = "Attack again";
			if (!choosing())
				tap(AttackX, AttackY);
			look(1500);
			break;
		case 2:
			Step = "Next";
			look(2000);
			tap(NextX, NextY);
			look(2000);
			if (!choosing() && !over())
			{
				Step = "Attack after Next";
				tap(AttackX, AttackY);
				look(2000);
			}
			break;
		default:
			Step = "a long look";
			look(5000);
			break;
		}
		if (over() || !choosing() || enemy->IsFallen())
			return;
		++Aims;
		Step = "the monster's tap";
		tap(at.X, at.Y);
		if (choosing())
		{
			++Missed;
			std::ostringstream text;
			text << "\n  the tap at (" << at.X << ", " << at.Y << ") after " << way % 4 << " missed "
				 << enemy->m_CharInfo.Key << ", now at (" << bodyOnScreen(enemy).X << ", " << bodyOnScreen(enemy).Y << ")";
			if (Missed <= 4)
				MissedAt += text.str();
			tap(AttackX, AttackY);
		}
	}

	void fight()
	{
		Watching = true;
		int ways = 0;
		for (int f = 0; f < 200 * Second && !over(); ++f)
		{
			if (popupShown())
			{
				tap(OkX, OkY);
				frame(Second / 2);
			}
			else if (Battle->GetGameState() == GAME_STATE_PLAY && !Hero->IsFallen() && standingEnemy() &&
				gaugeFull() && Hero->IsEmptyActionWaitListInUI() && !choosing())
				attackAtAPersonsPace(ways++);
			frame();
		}
		ASSERT_TRUE(over()) << "the battle came to no result";
		EXPECT_GT(Aims, 1) << "the hero's attacks waited for their targets";
		EXPECT_EQ(0, Moved) << Moved << " of " << AimFrames << " frames of aiming:" << MovedAt;
		EXPECT_EQ(0, Missed) << Missed << " of " << Aims << " late taps missed:" << MissedAt;
		std::cout << GetParam().name << ": " << Aims << " aims, " << AimFrames << " frames of aiming\n";
	}

	bool Watching = false;
	bool Held = false;
	vector3df HeldEye, HeldAhead;
	int FrameNo = 0, AimFrames = 0, Moved = 0, Aims = 0, Missed = 0;
	std::string MovedAt, MissedAt;
	const char* Step = "";
};

} // namespace

TEST_P(BattlePersonPaceView, HoldsFromTheCommandsTapUntilItsTarget)
{
	ASSERT_NO_FATAL_FAILURE(fight());
}

INSTANTIATE_TEST_SUITE_P(Demo, BattlePersonPaceView, testing::ValuesIn(Fights),
	[](const testing::TestParamInfo<Paced>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(FilmAtTheTap, BattlePersonPaceView, testing::ValuesIn(FilmAtTheTap),
	[](const testing::TestParamInfo<Paced>& info) { return std::string(info.param.name); });
