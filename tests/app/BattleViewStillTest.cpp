// The battle's one view through whole demo battles (null driver, the build's content, seeded
// dice): the hero attacks whenever his gauge fills, Lysty calls Agir once, the monsters strike
// back. At every frame of play the drawn eye and look are the held view's; only a limit break's
// or the summon's own film may show another, and a fighter coming onto the field (the spirit) may
// frame the view anew.
#include <gtest/gtest.h>

#include <iostream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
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

const apptest::DemoSeededFight StillFights[] = {
	{"TheFirstWolves", DemoFight::First, 7},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"TaricsBattleOnTheRidge", DemoFight::Taric, 7},
	{"TaricsBattleOnTheRidgeSeed3", DemoFight::Taric, 3},
};

const s32 StillCallOfAgir = 5;

class BattleViewStill : public apptest::DemoMeetingFixture, public testing::WithParamInterface<apptest::DemoSeededFight>
{
protected:
	static bool shown(const CCharacterLogic* f) { return f && f->GetMeshNode() && f->GetMeshNode()->isVisible(); }
	//! The fighters standing and shown and the creatures they called, one bit a slot.
	unsigned cast() const
	{
		unsigned bits = 0;
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum && slot < 16; ++slot)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(slot))
			{
				if (!f->IsFallen() && shown(f))
					bits |= 1u << slot;
				for (const CCharacterLogic* called : f->m_SummonList)
					if (shown(called))
						bits |= 1u << (16 + slot);
			}
		return bits;
	}
	//! A film the battle keeps: a limit break's, or one of the summon's own (its clip named so).
	bool keptFilm() const
	{
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(slot))
			{
				if (f->GetKind() == CCharacterLogic::KIND_LIMITBREAK)
					return true;
				if (CLogicRefTable::GetStateTypeAnimation(f->m_CurState).find("summon") != std::string::npos)
					return true;
				for (const CCharacterLogic* called : f->m_SummonList)
					if (shown(called))
						return true;
			}
		return false;
	}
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
		if (!Hero->IsFallen() && gaugeFull() && Hero->IsEmptyActionWaitListInUI())
		{
			tap(AttackX, AttackY);
			frame(Second / 4);
			const core::position2d<s32> at = bodyOnScreen(enemy);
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
			lysty->PushActionWaitListInUI(StillCallOfAgir, -1, none);
			std::vector<int> confirm = {lysty->m_Index};
			Battle->OnBattleCommand(5, confirm);
		}
	}
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			DemoMeetingFixture::frame();
			if (Watching)
				watch();
		}
	}
	void watch()
	{
		const int f = FrameNo++;
		if (over() || !inPlay())
			return;
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		vector3df ahead = camera->getTarget() - eye;
		ahead.normalize();
		const bool film = State->m_pCurCamera != &State->m_BattleCamera;
		if (film && keptFilm())
		{
			++KeptFilmFrames;
			Known = false;
			return;
		}
		++Looked;
		vector3df held = Battle->m_vSteadyTarget - Battle->m_vSteadyEye;
		held.normalize();
		const bool onHeld = Battle->m_bSteadyView && eye.getDistanceFrom(Battle->m_vSteadyEye) < 0.01f &&
		                    ahead.dotProduct(held) > 0.99999f;
		// The held view itself stays from turn to turn but for a fighter come onto the field.
		const bool moved = Known && cast() == KnownCast && (eye.getDistanceFrom(KnownEye) > 0.01f || ahead.dotProduct(KnownAhead) < 0.99999f);
		if (!onHeld || moved)
		{
			if (Differed++ < 4)
			{
				std::ostringstream text;
				text << "\n  frame " << f << (film ? " (a film)" : "") << ": eye (" << int(eye.X) << ", " << int(eye.Y) << ", "
					 << int(eye.Z) << "), held (" << int(Battle->m_vSteadyEye.X) << ", " << int(Battle->m_vSteadyEye.Y) << ", "
					 << int(Battle->m_vSteadyEye.Z) << ")" << (moved ? ", moved since the last frame" : "");
				DifferedAt += text.str();
			}
		}
		Known = true;
		KnownCast = cast();
		KnownEye = eye;
		KnownAhead = ahead;
	}

	bool Watching = false, Called = false, Known = false;
	int Pause = 0, FrameNo = 0, Looked = 0, Differed = 0, KeptFilmFrames = 0;
	unsigned KnownCast = 0;
	vector3df KnownEye, KnownAhead;
	std::string DifferedAt;
};

} // namespace

TEST_P(BattleViewStill, HoldsTheViewThroughEveryBlowButTheFilmsOfItsOwn)
{
	ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_view_still", GetParam()));
	Watching = true;
	for (int f = 0; f < 150 * Second && !over(); ++f)
	{
		if (popupShown())
		{
			tap(OkX, OkY);
			frame(Second / 2);
			continue;
		}
		if (inPlay())
			command();
		frame();
	}
	ASSERT_TRUE(over()) << "the battle came to no result";
	std::cout << GetParam().name << ": " << Looked << " frames of play looked at, " << KeptFilmFrames
			  << " of a limit break's or the summon's film\n";
	EXPECT_GT(Looked, 10 * Second);
	EXPECT_EQ(0, Differed) << Differed << " of " << Looked << " frames away from the held view:" << DifferedAt;
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleViewStill, testing::ValuesIn(StillFights),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });
