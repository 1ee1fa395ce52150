// The camera through the demo's three battles as they are fought (null driver, the build's
// content): the first wolves, Orin's battle in the meadow, Taric's on the ridge, each from its
// start to its result on seeded dice, with the party attacking whenever a gauge fills and Lysty
// calling Agir once. At every drawn frame of the battle's view, nothing solid of the level stands
// between the eye and the middle of the hero's body or of the fighter who acts, and both show on
// the screen; at every frame of a party fighter's close-up, the one who acts and the ones it acts
// on show on the screen and the eye holds still. Watching everyone, every frame of every film (a
// monster's strike too) is held to what the battle's view is. Every frame is watched, those the
// commands take too: from the Attack tap until the monster is tapped the view holds still, and
// while Agir strikes for Lysty a member of the party shows on the screen with it, and Agir is seen
// whole, off the HUD's panels and the pause button.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "app/GameSeed.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/GameState.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/HudPanelCheck.h"
#include "tests/app/LevelSolids.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;

namespace
{

using apptest::DemoFight;

using Fought = apptest::DemoSeededFight;

const Fought Battles[] = {
	{"TheFirstWolves", DemoFight::First, 7},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"TaricsBattleOnTheRidge", DemoFight::Taric, 7},
};

//! The three battles on several dice: the battle's view takes one angle or the other. On seed 12 the
//! hero's blow in Taric's battle sends the view to a place beside the party from which Taric would
//! stand under the command panel.
const Fought Reseeded[] = {
	{"TheFirstWolves", DemoFight::First, 7},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"TheFirstWolvesSeed3", DemoFight::First, 3},
	{"OrinsBattleSeed3", DemoFight::Orin, 3},
	{"TheFirstWolvesSeed12", DemoFight::First, 12},
	{"OrinsBattleSeed12", DemoFight::Orin, 12},
	{"TaricsBattleOnTheRidge", DemoFight::Taric, 7},
	{"TaricsBattleOnTheRidgeSeed3", DemoFight::Taric, 3},
	{"TaricsBattleOnTheRidgeSeed12", DemoFight::Taric, 12},
};

const s32 CallOfAgir = 5;
//! How far a close-up's eye may move while its blow plays.
const float StillEye = 5.0f;

class DemoBattleCamera : public apptest::DemoMeetingFixture, public testing::WithParamInterface<Fought>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetSeeded("demo_battle_camera", GetParam()));
		ASSERT_NO_FATAL_FAILURE(Solids.build(*State));
	}

	static vector3df middle(const CCharacterLogic* f) { return f->GetMeshNode()->getTransformedBoundingBox().getCenter(); }
	static bool shown(const CCharacterLogic* f) { return f && f->GetMeshNode() && f->GetMeshNode()->isVisible(); }
	static bool acting(const CCharacterLogic* f)
	{
		const u32 kind = f->GetKind();
		return kind == CCharacterLogic::KIND_ATTACK || kind == CCharacterLogic::KIND_MOVEBEFOREATTACK ||
			kind == CCharacterLogic::KIND_LIMITBREAK || kind == CCharacterLogic::KIND_USEITEM;
	}
	//! The party's fighter (or the creature it called) whose body the close-up follows, or null.
	CCharacterLogic* followed() const
	{
		const scene::ISceneNode* node = Battle->GetCurCinematicCamTarget();
		for (s16 slot = 0; node && slot < Db->m_nPartyNum; ++slot)
			if (CCharacterLogic* fighter = Db->GetCharacterLogic(slot))
			{
				if (fighter->GetMeshNode() == node)
					return fighter;
				for (CCharacterLogic* called : fighter->m_SummonList)
					if (called && called->GetMeshNode() == node)
						return called;
			}
		return nullptr;
	}
	//! A creature a party fighter called, while it shows, or null.
	CCharacterLogic* calledOnShow() const
	{
		for (s16 slot = 0; slot < Db->m_nPartyNum; ++slot)
			if (const CCharacterLogic* fighter = Db->GetCharacterLogic(slot))
				for (CCharacterLogic* called : fighter->m_SummonList)
					if (shown(called))
						return called;
		return nullptr;
	}
	//! Whether the eye stands in a closed solid of the level or in a shown fighter's body.
	bool eyeInASolid(const vector3df& eye)
	{
		if (Solids.enclosed(eye))
			return true;
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (const CCharacterLogic* fighter = Db->GetCharacterLogic(slot))
				if (shown(fighter) && fighter->GetMeshNode()->getTransformedBoundingBox().isPointInside(eye))
					return true;
		return false;
	}

	//! The hero, whenever his gauge is full and nothing is queued, taps Attack and the first
	//! standing enemy's body; Lysty, the first time her gauge is full, calls Agir (else she fights
	//! by herself).
	void command()
	{
		if (Pause > 0)
		{
			--Pause;
			return;
		}
		CCharacterLogic* enemy = standingEnemy();
		if (!enemy)
			return;
		if (!Hero->IsFallen() && Hero->m_CharInfo.Gauge >= Hero->m_CharInfo.GaugeMax && Hero->IsEmptyActionWaitListInUI())
		{
			tap(AttackX, AttackY);
			frame(Second / 4);
			const scene::ISceneNode* mesh = enemy->GetMeshNode();
			const core::position2d<s32> at = onScreen(mesh->getAbsolutePosition() + mesh->getBoundingBox().getCenter());
			tap(at.X, at.Y);
			Pause = Second;
			return;
		}
		CCharacterLogic* lysty = Db->m_nPartyNum > 1 ? Db->GetCharacterLogic(1, TEAM_PLAYER) : nullptr;
		if (lysty && !Called && !lysty->IsFallen() && lysty->m_CharInfo.Gauge >= lysty->m_CharInfo.GaugeMax &&
			lysty->IsEmptyActionWaitListInUI())
		{
			Called = true;
			std::list<short> none;
			lysty->PushActionWaitListInUI(CallOfAgir, -1, none);
			std::vector<int> confirm = {lysty->m_Index};
			Battle->OnBattleCommand(5, confirm);
		}
	}

	//! Notes a fault of the frame, keeping the first few words of each kind.
	void fault(int& count, std::string& first, const std::string& what)
	{
		if (count++ < 3)
			first += "\n  " + what;
	}
	std::string where(const char* what, const CCharacterLogic* f, int frameNo) const
	{
		std::ostringstream text;
		const core::position2d<s32> at = onScreen(middle(f));
		text << "frame " << frameNo << ": " << what << " " << f->m_CharInfo.Key << " (screen " << at.X << ", " << at.Y
			 << ")";
		return text.str();
	}
	bool onTheScreen(const CCharacterLogic* f, const vector3df& eye, const vector3df& ahead) const
	{
		const vector3df p = middle(f);
		const core::position2d<s32> at = onScreen(p);
		return (p - eye).dotProduct(ahead) > 0.0f && at.X >= 0 && at.X < 1024 && at.Y >= 0 && at.Y < 600;
	}

	//! What the battle's view is held to.
	enum class Watch
	{
		//! Nothing solid before the hero and the one who acts, from play on.
		Actors,
		//! Also both on the screen.
		ActorsOnScreen,
		//! Every standing fighter, from the battle's first drawn frame, in the battle's view and in
		//! every film: feet, middle and top on the screen, the body clear of the HUD's panels while
		//! they show, nothing solid before it; and the eye in no closed solid and no body.
		Everyone
	};
	bool inTheFrame(CCharacterLogic* f, const vector3df& eye, const vector3df& ahead) const
	{
		for (const vector3df& p : {f->m_vPos, middle(f), f->GetTop(true)})
		{
			const core::position2d<s32> at = onScreen(p);
			if (!((p - eye).dotProduct(ahead) > 0.0f && at.X >= 0 && at.X < 1024 && at.Y >= 0 && at.Y < 600))
				return false;
		}
		return true;
	}
	bool underAPanel(const CCharacterLogic* f, const std::vector<core::rect<s32>>& panels) const
	{
		const core::rect<s32> body = apptest::bodyOnScreenRect(f, [this](const vector3df& at) { return onScreen(at); });
		for (const core::rect<s32>& panel : panels)
			if (body.isRectCollided(panel))
				return true;
		return false;
	}

	//! What the watch has met so far.
	struct Faults
	{
		int underPanel = 0, eyeIn = 0, hidden = 0, offScreen = 0, closeUpOut = 0, closeUpMoved = 0, aimMoved = 0,
			summonAlone = 0, summonCut = 0;
		std::string eyeInAt, underPanelAt, hiddenAt, offScreenAt, closeUpOutAt, closeUpMovedAt, aimMovedAt, summonAloneAt,
			summonCutAt;
		int wideFrames = 0, closeUpFrames = 0, filmFrames = 0, aimFrames = 0, summonFrames = 0;
	};

	//! Every frame, the ones the commands take too, is watched once the fight is.
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			// The frame draws the pose of the camera that was current when it began.
			const CCustomCamera* drawn = State->m_pCurCamera;
			const CCharacterLogic* shot = Watching && drawn == &Battle->m_CinematicCamera ? followed() : nullptr;
			DemoMeetingFixture::frame();
			if (Watching)
				watch(drawn, shot);
		}
	}

	//! One drawn frame checked as the watch asks.
	void watch(const CCustomCamera* drawn, const CCharacterLogic* shot)
	{
		const int f = FrameNo++;
		const bool wideOnScreen = Kind != Watch::Actors;
		const bool everyone = Kind == Watch::Everyone;
		Faults& n = Met;
		if (State->m_chProcMode != PROC_BATTLE_PROG || Battle->GetGameState() >= GAME_STATE_CEREMONY)
			return;
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		vector3df ahead = camera->getTarget() - eye;
		ahead.normalize();
		// From the Attack tap to the monster's, the view the person looks over holds still.
		const bool aiming = Battle->GetGameState() == GAME_STATE_PLAY && isChoosing(Battle->m_nSelectMode) &&
			drawn == State->m_pCurCamera;
		if (aiming && Aimed)
		{
			++n.aimFrames;
			if (eye.getDistanceFrom(AimEye) > 0.01f || ahead.dotProduct(AimAhead) < 0.999999f)
				fault(n.aimMoved, n.aimMovedAt,
					"frame " + std::to_string(f) + ": the view moved by " + std::to_string(eye.getDistanceFrom(AimEye)) +
						" while the target was chosen");
		}
		Aimed = aiming;
		AimEye = eye;
		AimAhead = ahead;
		if ((Battle->GetGameState() < GAME_STATE_PLAY && !everyone) || drawn != State->m_pCurCamera)
		{
			InCloseUp = false;
			return;
		}
		// While a called creature strikes for its caller (its side steps aside for it), it is in view.
		if (CCharacterLogic* called = calledOnShow())
		{
			++n.summonFrames;
			const char* film = State->m_pCurCamera == &State->m_BattleCamera ? "" : " in its film";
			if (!inTheFrame(called, eye, ahead))
				fault(n.summonAlone, n.summonAloneAt, where("out of the frame:", called, f) + film);
			// Seen whole: its body on the screen, off the HUD's panels and the pause button.
			const core::rect<s32> body = apptest::bodyOnScreenRect(called, [this](const vector3df& at) { return onScreen(at); });
			const bool whole = body.UpperLeftCorner.X >= 0 && body.UpperLeftCorner.Y >= 0 && body.LowerRightCorner.X < 1024 &&
				body.LowerRightCorner.Y < 600;
			const bool under = App->getMenuMgr()->getSlotState(MenuMgr::SlotBattle).visible &&
			                   underAPanel(called, apptest::hudPanelsShown(App->getMenuMgr()->Get_UIBattle()));
			if (!whole || under)
				fault(n.summonCut, n.summonCutAt,
					where(whole ? "under a panel of the HUD:" : "cut by the screen's edge:", called, f) + " body (" +
						std::to_string(body.UpperLeftCorner.X) + ", " + std::to_string(body.UpperLeftCorner.Y) + ")-(" +
						std::to_string(body.LowerRightCorner.X) + ", " + std::to_string(body.LowerRightCorner.Y) + ")" + film);
		}
		if (everyone && eyeInASolid(eye))
			fault(n.eyeIn, n.eyeInAt, "frame " + std::to_string(f) + ": the eye stands in a solid or a body");
		const bool wide = State->m_pCurCamera == &State->m_BattleCamera;
		// Every view the battle shows, its films too, holds every standing fighter.
		if (wide || everyone)
		{
			if (wide)
			{
				InCloseUp = false;
				++n.wideFrames;
			}
			else
				++n.filmFrames;
			std::vector<CCharacterLogic*> watched = {Hero};
			for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
				if (CCharacterLogic* fighter = Db->GetCharacterLogic(slot))
					if (fighter != Hero && !fighter->IsFallen() && (everyone || acting(fighter)))
						watched.push_back(fighter);
			const bool hudShown = App->getMenuMgr()->getSlotState(MenuMgr::SlotBattle).visible;
			std::vector<core::rect<s32>> panels =
				everyone && hudShown ? apptest::hudPanelsShown(App->getMenuMgr()->Get_UIBattle()) : std::vector<core::rect<s32>>();
			// The HUD shows and moves its panels after the frame's view is placed: the view
			// makes room for them from the next frame.
			std::swap(panels, LastPanels);
			if (panels != LastPanels)
				panels.clear();
			for (CCharacterLogic* fighter : watched)
			{
				if (!shown(fighter) || (everyone && fighter->IsFallen()))
					continue;
				if (Solids.blocked(eye, middle(fighter)))
					fault(n.hidden, n.hiddenAt, where("something solid stands before", fighter, f) + (wide ? "" : " in a film"));
				if (wideOnScreen && !(everyone ? inTheFrame(fighter, eye, ahead) : onTheScreen(fighter, eye, ahead)))
					fault(n.offScreen, n.offScreenAt, where("off the screen:", fighter, f) + (wide ? "" : " in a film"));
				if (underAPanel(fighter, panels))
					fault(n.underPanel, n.underPanelAt, where("under a panel of the HUD:", fighter, f) + (wide ? "" : " in a film"));
			}
			if (wide)
				return;
		}
		CCharacterLogic* actor = State->m_pCurCamera == &Battle->m_CinematicCamera ? followed() : nullptr;
		if (!actor || actor != shot)
		{
			InCloseUp = false;
			return;
		}
		++n.closeUpFrames;
		if (!InCloseUp)
			CloseUpEye = eye;
		InCloseUp = true;
		if (eye.getDistanceFrom(CloseUpEye) > StillEye)
			fault(n.closeUpMoved, n.closeUpMovedAt,
				where("the eye moved", actor, f) + " by " + std::to_string(eye.getDistanceFrom(CloseUpEye)));
		std::vector<const CCharacterLogic*> inShot = {actor};
		for (short slot : actor->m_TargetList)
			if (const CCharacterLogic* aimed = Db->GetCharacterLogic(slot))
				if (aimed != actor && shown(aimed))
					inShot.push_back(aimed);
		for (const CCharacterLogic* fighter : inShot)
			if (!onTheScreen(fighter, eye, ahead))
				fault(n.closeUpOut, n.closeUpOutAt, where("the close-up leaves out", fighter, f));
	}

	//! The battle fought to its result, every drawn frame checked as watch asks.
	void fightAndWatch(Watch watch)
	{
		Kind = watch;
		Watching = true;
		int f = 0;
		for (; f < 150 * Second; ++f)
		{
			const bool playing = Battle->GetGameState() == GAME_STATE_PLAY;
			if (popupShown())
			{
				tap(OkX, OkY);
				frame(Second / 2);
			}
			else if (playing)
				command();
			frame();
			if (State->m_chProcMode != PROC_BATTLE_PROG || Battle->GetGameState() >= GAME_STATE_CEREMONY)
				break;
		}
		const Faults& n = Met;
		ASSERT_GE(Battle->GetGameState(), GAME_STATE_CEREMONY)
			<< "the battle came to no result: " << Hero->m_CharInfo.Stat.HP << " HP, state " << std::hex
			<< Hero->m_CurState << std::dec << ", " << n.hidden << " hidden, " << n.offScreen << " off the screen, "
			<< n.closeUpOut << " close-ups leaving out, " << n.closeUpMoved << " moved";
		EXPECT_GT(n.wideFrames, 10 * Second);
		EXPECT_GT(n.aimFrames, Second / 4) << "the hero's attacks waited for their targets";
		const int viewFrames = n.wideFrames + n.filmFrames;
		EXPECT_EQ(0, n.hidden) << n.hidden << " of " << viewFrames << " frames of the battle's view and films:" << n.hiddenAt;
		EXPECT_EQ(0, n.offScreen) << n.offScreen << " of " << viewFrames << " frames of the battle's view and films:" << n.offScreenAt;
		EXPECT_EQ(0, n.underPanel) << n.underPanel << " of " << viewFrames << " frames of the battle's view and films:" << n.underPanelAt;
		EXPECT_EQ(0, n.eyeIn) << n.eyeIn << " frames:" << n.eyeInAt;
		EXPECT_EQ(0, n.closeUpOut) << n.closeUpOut << " of " << n.closeUpFrames << " close-up frames:" << n.closeUpOutAt;
		EXPECT_EQ(0, n.closeUpMoved) << n.closeUpMoved << " of " << n.closeUpFrames << " close-up frames:" << n.closeUpMovedAt;
		EXPECT_EQ(0, n.aimMoved) << n.aimMoved << " of " << n.aimFrames << " frames of aiming:" << n.aimMovedAt;
		if (GetParam().fight != DemoFight::First)
		{
			EXPECT_GT(n.summonFrames, Second) << "Lysty called Agir";
		}
		EXPECT_EQ(0, n.summonAlone) << n.summonAlone << " of " << n.summonFrames << " frames of the called creature:" << n.summonAloneAt;
		EXPECT_EQ(0, n.summonCut) << n.summonCut << " of " << n.summonFrames << " frames of the called creature:" << n.summonCutAt;
		std::cout << GetParam().name << " (angle " << Battle->m_nCameraElevation << "/" << Battle->m_nCameraAzimuth
				  << "): " << n.wideFrames << " frames of the battle's view, " << n.closeUpFrames
				  << " of close-ups, " << n.filmFrames << " of films, " << n.aimFrames << " of aiming, " << n.summonFrames
				  << " of a called creature, " << FrameNo
				  << " in all\n";
	}

	Watch Kind = Watch::Actors;
	bool Watching = false;
	Faults Met;
	int FrameNo = 0;
	std::vector<core::rect<s32>> LastPanels;
	bool InCloseUp = false;
	vector3df CloseUpEye;
	bool Aimed = false;
	vector3df AimEye, AimAhead;
	bool Called = false;
	int Pause = 0;
	apptest::LevelSolids Solids;
};

} // namespace

TEST_P(DemoBattleCamera, ShowsTheFightersPastTheSceneryFromStartToResult)
{
	ASSERT_NO_FATAL_FAILURE(fightAndWatch(Watch::Actors));
}

TEST_P(DemoBattleCamera, KeepsTheHeroAndTheOneWhoActsOnTheScreen)
{
	ASSERT_NO_FATAL_FAILURE(fightAndWatch(Watch::ActorsOnScreen));
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoBattleCamera, testing::ValuesIn(Battles),
	[](const testing::TestParamInfo<Fought>& info) { return std::string(info.param.name); });

// Every standing fighter, at every drawn frame of the battle's view from its opening shot to the
// result, on whichever angle the dice pick.
class DemoBattleCameraEveryone : public DemoBattleCamera
{
};

TEST_P(DemoBattleCameraEveryone, ShowsEveryStandingFighterPastTheSceneryAndClearOfTheHud)
{
	ASSERT_NO_FATAL_FAILURE(fightAndWatch(Watch::Everyone));
}

INSTANTIATE_TEST_SUITE_P(Dice, DemoBattleCameraEveryone, testing::ValuesIn(Reseeded),
	[](const testing::TestParamInfo<Fought>& info) { return std::string(info.param.name); });
