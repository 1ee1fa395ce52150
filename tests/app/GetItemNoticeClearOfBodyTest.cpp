// The first quest's end as a new player meets it (null driver, the build's content, seeded dice):
// Bram's quest taken, the roaming wolf met and beaten, the result closed; when the field is back
// the notice that the quest is done stands clear of the leader's whole drawn body, head to feet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/InfoBoxText.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

const char* const NoticeWolvesDone = "Quest done: Wolves in the Clearing. Reward: 50 gold, Potion.";

class GetItemNoticeClearOfBody : public apptest::DemoMeetingFixture, public testing::WithParamInterface<apptest::DemoMeeting>
{
protected:
	//! The box round the leader's drawn parts as the screen shows them, cut to the screen.
	apptest::ScreenBox leaderOnScreen() const
	{
		const core::aabbox3df b = demofield::drawnParts(State->m_pFieldCharacter->GetMeshNode(), true);
		apptest::ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
		for (int c = 0; c < 8; ++c)
		{
			const core::position2d<s32> at = onScreen(core::vector3df((c & 1) ? b.MaxEdge.X : b.MinEdge.X,
				(c & 2) ? b.MaxEdge.Y : b.MinEdge.Y, (c & 4) ? b.MaxEdge.Z : b.MinEdge.Z));
			box.left = std::min(box.left, float(at.X));
			box.right = std::max(box.right, float(at.X));
			box.top = std::min(box.top, float(at.Y));
			box.bottom = std::max(box.bottom, float(at.Y));
		}
		box.left = std::max(box.left, 0.0f);
		box.top = std::max(box.top, 0.0f);
		box.right = std::min(box.right, float(demofield::ScreenW));
		box.bottom = std::min(box.bottom, float(demofield::ScreenH));
		return box;
	}
	static std::string text(const apptest::ScreenBox& b)
	{
		return "(" + std::to_string(int(b.left)) + ", " + std::to_string(int(b.top)) + ") to (" +
		       std::to_string(int(b.right)) + ", " + std::to_string(int(b.bottom)) + ")";
	}
};

const apptest::DemoMeeting FirstWolves[] = {
	{"going north", apptest::DemoFight::First, {0, 1, 0}},
	{"going east", apptest::DemoFight::First, {1, 0, 0}},
};

} // namespace

TEST_P(GetItemNoticeClearOfBody, TheFirstQuestsNoticeLeavesTheLeaderWhole)
{
	ASSERT_NO_FATAL_FAILURE(startNewGame("notice_clear_of_body"));
	run("KV.AddQuest(QUEST_CLEAR_WOLVES)");
	ASSERT_NO_FATAL_FAILURE(meetTheWolf(GetParam().facing));
	ASSERT_NO_FATAL_FAILURE(awaitBattle());
	closeTheOpeningTip();
	winByTaps(90 * Second);
	ASSERT_EQ(0, Battle->m_nOutcome) << "won";
	IMenuBase* result = awaitResultScreen();
	ASSERT_NE(nullptr, result);
	ASSERT_TRUE(menuTestPress(*result, "close_btn"));
	for (int f = 0; f < 20 * Second && apptest::infoBoxText(App.get()).empty(); ++f)
		frame();
	ASSERT_EQ(NoticeWolvesDone, apptest::infoBoxText(App.get()));
	frame(Second / 2);

	UI_GetItem* hud = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem());
	ASSERT_NE(nullptr, hud);
	swfrt::character* bg = hud->Find("info_bg");
	ASSERT_TRUE(bg && bg->get_visible());
	// As the field came back, then with the eye come in as near as it comes by a tree or a wall,
	// where he fills the screen from head to feet.
	for (const float distance : {0.0f, 300.0f, 250.0f})
	{
		if (distance > 0.0f)
		{
			State->m_FieldCamera.SetViewDistance_Immediate(distance);
			// Held in near, the view rises over his head over a few frames: the notice is
			// judged where the eye has come to rest.
			core::vector3df eye = State->m_FieldCamera.GetPos();
			for (int f = 0; f < 2 * Second; ++f)
			{
				frame();
				const core::vector3df now = State->m_FieldCamera.GetPos();
				if (f >= 2 && (now - eye).getLength() < 0.5f)
					break;
				eye = now;
			}
			frame();
		}
		const float left = bg->get_matrix().m_[0][2] / 20.0f, top = bg->get_matrix().m_[1][2] / 20.0f;
		const apptest::ScreenBox notice{left, top, left + UI_GetItem::kInfoWidth, top + UI_GetItem::kInfoHeight};
		const apptest::ScreenBox leader = leaderOnScreen();
		ASSERT_LT(leader.left, leader.right) << "the leader is in view";
		EXPECT_FALSE(apptest::boxesMeet(notice, leader))
		    << GetParam().name << ", the eye at " << State->m_FieldCamera.GetCurrentDistance() << ": the notice "
		    << text(notice) << " covers the leader " << text(leader);
	}
	EXPECT_EQ(NoticeWolvesDone, apptest::infoBoxText(App.get())) << "the notice stays up";
}

INSTANTIATE_TEST_SUITE_P(FirstWolves, GetItemNoticeClearOfBody, testing::ValuesIn(FirstWolves),
	[](const testing::TestParamInfo<apptest::DemoMeeting>& info) {
		std::string name = info.param.name;
		std::replace(name.begin(), name.end(), ' ', '_');
		return name;
	});
