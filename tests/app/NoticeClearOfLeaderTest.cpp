// The field's notices as a player meets them (null driver, the build's content, a new game):
// the lever pulled before the satchel is sought and a quest's reward each say so in the notice
// whose button reads OK, and the notice leaves the leader in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CSwitchObject.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/InfoBoxText.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace noticeclearofleadertest
{

class NoticeClearOfLeader : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	//! The notice shown within five seconds, or empty.
	std::string awaitNotice()
	{
		for (int f = 0; f < 5 * Second; ++f)
		{
			const std::string shown = apptest::infoBoxText(App.get());
			if (!shown.empty())
			{
				frame(2);
				return shown;
			}
			frame();
		}
		return "";
	}
	//! Empty when the shown notice leaves the villager's feet, middle and head uncovered, else what it hides.
	std::string coversBody(const CCharNPC& npc)
	{
		swfrt::character* box = Hud->Find("info_bg");
		if (!box || !box->get_visible())
			return "no notice";
		const float top = box->get_matrix().m_[1][2] / 20.0f, left = box->get_matrix().m_[0][2] / 20.0f;
		std::string out;
		for (const float up : {-1.0f, 0.0f, 1.0f})
		{
			const core::position2d<s32> at = screen(npc.m_vPosition + vector3df(0, 0, up * npc.m_vHalfSize.Z));
			if (at.X >= left && at.X <= left + UI_GetItem::kInfoWidth && at.Y >= top && at.Y <= top + UI_GetItem::kInfoHeight)
				out += "his " + std::string(up < 0 ? "feet" : up > 0 ? "head" : "middle") + " at " + std::to_string(at.X) +
				       ", " + std::to_string(at.Y) + " under the box at " + std::to_string(static_cast<int>(left)) + ", " +
				       std::to_string(static_cast<int>(top)) + "; ";
		}
		return out;
	}
	//! Empty when the shown notice leaves the leader's feet and head uncovered, else what it hides.
	std::string coversTheLeader()
	{
		swfrt::character* box = Hud->Find("info_bg");
		if (!box || !box->get_visible())
			return "no notice";
		const float top = box->get_matrix().m_[1][2] / 20.0f, left = box->get_matrix().m_[0][2] / 20.0f;
		const float bottom = top + UI_GetItem::kInfoHeight, right = left + UI_GetItem::kInfoWidth;
		std::string out;
		for (const float up : {0.0f, 80.0f, 160.0f})
		{
			const core::position2d<s32> at = screen(Leader->m_vPos + vector3df(0, 0, up));
			if (at.X >= left && at.X <= right && at.Y >= top && at.Y <= bottom)
				out += "the point " + std::to_string(static_cast<int>(up)) + " above his feet at " +
				       std::to_string(at.X) + ", " + std::to_string(at.Y) + " lies under the box (rows " +
				       std::to_string(static_cast<int>(top)) + " to " + std::to_string(static_cast<int>(bottom)) + "); ";
		}
		if (!out.empty())
		{
			const core::position2d<s32> head = screen(Leader->m_vPos + vector3df(0, 0, 160));
			out += "his head at " + std::to_string(head.X) + ", " + std::to_string(head.Y);
		}
		return out;
	}
};

} // namespace noticeclearofleadertest
} // namespace

using noticeclearofleadertest::NoticeClearOfLeader;

// On the ridge before Bram is heard, the lever does nothing: the field's notice says so.
TEST_F(NoticeClearOfLeader, TheLeverThatDoesNothingSaysSoInANoticeWithItsOK)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_FALSE(CQuestProc::GetInstance()->IsQuestHave(12));
	CSwitchObject* lever = object<CSwitchObject>("ridge_lever");
	ASSERT_NE(nullptr, lever);
	ASSERT_NO_FATAL_FAILURE(approach(vector3df(300, 850, 0), lever));
	menuEvent(MenuEvent::Action);
	EXPECT_EQ("Nothing happens.", awaitNotice());
	EXPECT_EQ("OK", menuTestFieldText(*Hud, "_root.info_btn.label_txt"));
	EXPECT_EQ("", coversTheLeader());
	apptest::closeInfoBox(App.get());
	frame(Second / 2);
	EXPECT_EQ("", apptest::infoBoxText(App.get())) << "OK closes it";
}

// A quest's reward told as the field comes back, the eye behind the leader, turned and tilted
// the ways a drag leaves it: the notice keeps clear of him.
TEST_F(NoticeClearOfLeader, AQuestsNoticeLeavesTheLeaderInView)
{
	ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
	// His talk's notice of the quests he gives first.
	EXPECT_EQ("New quests: Wolves in the Clearing, Bram's Satchel.", awaitNotice());
	apptest::closeInfoBox(App.get());
	frame(Second / 2);
	const struct
	{
		const char* view;
		vector3df eye;
	} views[] = {{"level", {0, 1, 0.1f}}, {"looking down", {0, 1, -0.6f}}, {"from his side", {1, 0, -0.3f}},
	             {"looking up", {0, -1, 0.4f}}};
	int told = 0;
	for (const auto& v : views)
	{
		place(vector3df(0, -300, 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(v.eye).normalize());
		frame(Second / 2);
		if (told++ == 0)
			CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
		else
			run("KV.ShowGetItemText(\"Quest done: Wolves in the Clearing. Reward: 50 gold, Potion.\")");
		const std::string shown = awaitNotice();
		EXPECT_EQ("Quest done: Wolves in the Clearing. Reward: 50 gold, Potion.", shown) << v.view;
		EXPECT_EQ("", coversTheLeader()) << v.view;
		apptest::closeInfoBox(App.get());
		frame(Second / 2);
	}
}

// A notice put up with a villager beside the leader, the eye low behind the two, turned round
// them: it keeps clear of the villager as well as of him.
TEST_F(NoticeClearOfLeader, ANoticeLeavesTheVillagerBesideHimInView)
{
	const CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, bram);
	const vector3df at = bram->m_vPos;
	int faults = 0;
	for (int heading = 0; heading < 8; ++heading)
		for (const float tilt : {0.1f, 0.3f})
		{
			const float way = 0.785398f * static_cast<float>(heading);
			const vector3df out(std::cos(way), std::sin(way), 0.0f);
			place(at + out * 160.0f);
			Leader->SetDir(-out);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(out.X, out.Y, tilt).normalize());
			frame(Second);
			run("KV.ShowGetItemText(\"Taric joined the party.\")");
			ASSERT_EQ("Taric joined the party.", awaitNotice());
			const std::string over = coversBody(*bram), leader = coversTheLeader();
			if ((!over.empty() || !leader.empty()) && faults++ < 6)
				ADD_FAILURE() << "at " << heading << " eighths round, tilt " << tilt << ": bram: " << over
				              << " the leader: " << leader;
			apptest::closeInfoBox(App.get());
			frame(Second / 2);
		}
	EXPECT_EQ(0, faults);
}
