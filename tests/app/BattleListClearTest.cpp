// The Skill and Item lists open where they cover none of the member in command and as little of
// the other fighters as the list's places clear of the HUD allow, through Orin's battle over several turns with
// the monsters striking back and through the first battle: the list's places are the HUD's own
// (where it stood, above the command panel, right above the members' plates, mid-screen).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/Singleton.h"
#include "game/rpg/CInventory.h"
#include "menus/GameOption.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

const float ScaleX = 1024.0f / 480.0f;
const float ScaleY = 600.0f / 320.0f;
//! Where the list may stand: its left edge and its bottom edge in the design space.
const float Places[][2] = {{152, 320}, {4, 206}, {334, 228}, {170, 228}};

class BattleListClear : public apptest::DemoBattleWithLystyFixture
{
protected:
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	apptest::ScreenBox designBody(const CCharacterLogic* f) const
	{
		const apptest::ScreenBox b = bodyScreenBox(f);
		return apptest::ScreenBox{b.left / ScaleX, b.top / ScaleY, b.right / ScaleX, b.bottom / ScaleY};
	}
	float member(const char* clip, const char* field) const { return float(apptest::hudMember(Hud, clip, field).to_number()); }
	//! The list on show checked against the fighters on show: as it opens, clear of the member
	//! in command and covering the least of the others (least); false while it is shut.
	bool checkList(const std::string& what, bool least = true)
	{
		if (!apptest::hudMember(Hud, "list_bg", "_visible").to_bool())
			return false;
		const float x = member("list_bg", "_x"), y = member("list_bg", "_y");
		const float w = member("list_bg", "_width"), h = member("list_bg", "_height");
		const apptest::ScreenBox list{x, y, x + w, y + h};
		const CCharacterLogic* acting = Db->GetCharacterLogic(s16(Db->m_nControlIndex));
		const apptest::ScreenBox actingBody = designBody(acting);
		// II at the top right always has a place clear of it: left of it, or under it.
		const apptest::ScreenBox pause{member("pause_btn", "_x"), member("pause_btn", "_y"),
			member("pause_btn", "_x") + member("pause_btn", "_width"), member("pause_btn", "_y") + member("pause_btn", "_height")};
		EXPECT_FALSE(apptest::boxesMeet(list, pause))
			<< what << ", turn " << Turn << ": the list (" << list.left << ", " << list.top << " to " << list.right << ", "
			<< list.bottom << ") covers II for " << acting->m_CharInfo.Key;
		EXPECT_FALSE(apptest::boxesMeet(list, actingBody))
			<< what << ", turn " << Turn << ": the list (" << list.left << ", " << list.top << " to " << list.right << ", "
			<< list.bottom << ") covers " << acting->m_CharInfo.Key << " (" << actingBody.left << ", " << actingBody.top << " to "
			<< actingBody.right << ", " << actingBody.bottom << ")";
		if (!least)
			return true;
		std::vector<apptest::ScreenBox> others;
		for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum && s < CCharacterManager::BattleSlots; ++s)
		{
			const CCharacterLogic* f = Db->GetCharacterLogic(s);
			if (f && f != acting && f->GetMeshNode() && f->GetMeshNode()->isVisible())
				others.push_back(designBody(f));
		}
		const auto covered = [&](const apptest::ScreenBox& box) {
			float area = 0.0f;
			for (const apptest::ScreenBox& other : others)
				area += apptest::boxOverlap(box, other);
			return area;
		};
		// The HUD's panels and buttons, which the list never covers while a place leaves them free.
		std::vector<apptest::ScreenBox> hud;
		for (const char* clip : {"command_bg", "action_gauge_txt", "auto_mc", "char0_bg", "char1_bg", "char2_bg", "queue1_btn",
				 "queue2_btn", "queue3_btn", "current_bg", "pause_btn", "win_btn", "stay_btn", "select_btn"})
			if (apptest::hudMember(Hud, clip, "_visible").to_bool())
				hud.push_back(apptest::ScreenBox{member(clip, "_x"), member(clip, "_y"), member(clip, "_x") + member(clip, "_width"),
					member(clip, "_y") + member(clip, "_height")});
		// The least any place clear of the member in command and of the HUD covers of the others.
		float fewest = 1e9f;
		for (const auto& place : Places)
		{
			const apptest::ScreenBox box{place[0], place[1] - h, place[0] + w, place[1]};
			const bool offHud = std::none_of(hud.begin(), hud.end(), [&](const apptest::ScreenBox& panel) {
				return apptest::boxesMeet(box, panel);
			});
			if (box.top >= 0.0f && offHud && !apptest::boxesMeet(box, actingBody))
				fewest = std::min(fewest, covered(box));
		}
		if (fewest < 1e9f)
		{
			EXPECT_LE(covered(list), fewest + 1.0f)
				<< what << ", turn " << Turn << ": the list at " << list.left << ", " << list.top << " covers " << covered(list)
				<< " of the other fighters where a place covers " << fewest;
		}
		return true;
	}
	//! The Skill and the Item lists of the member in command opened and checked.
	int checkBothLists()
	{
		int checked = 0;
		// A frame after the list opens (the view may cut as the tab is tapped), and still clear
		// of the member in command half a second on.
		tap(SkillTabX, SkillTabY);
		frame();
		checked += checkList("the skill list") ? 1 : 0;
		frame(Second / 2);
		checkList("the skill list, later", false);
		tap(ItemTabX, ItemTabY);
		frame();
		checked += checkList("the item list") ? 1 : 0;
		frame(Second / 2);
		checkList("the item list, later", false);
		Hud->OnFSCommand("28", "");
		frame(Second / 4);
		return checked;
	}
	int Turn = 0;
};

class BattleListClearInOrinsBattle : public BattleListClear, public testing::WithParamInterface<u32>
{
protected:
	void SetUp() override
	{
		Seed = GetParam();
		ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_list_clear"));
		Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 9);
	}
	// The monsters fight too.
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
			DemoBattleFixture::frame();
	}
};

} // namespace

TEST_P(BattleListClearInOrinsBattle, TheListsCoverNoneOfTheActingMemberAndLeastOfTheOthers)
{
	int checked = 0;
	for (Turn = 0; Turn < 6 && awaitTurn(); ++Turn)
	{
		checked += checkBothLists();
		strike();
	}
	EXPECT_GT(Turn, 1) << "the battle went on for turns";
	EXPECT_GT(checked, 2) << "the lists opened";
}

INSTANTIATE_TEST_SUITE_P(Seeds, BattleListClearInOrinsBattle, testing::Values(53u, 54u));

TEST_F(BattleListClear, InTheFirstBattleForZadozod)
{
	ASSERT_NO_FATAL_FAILURE(startWithLysty("battle_list_clear_first"));
	Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 9);
	CCharacterLogic* zadozod = Db->GetCharacterLogic(0);
	for (int f = 0; f < 30 * Second && inPlay() && zadozod->m_CharInfo.Gauge < zadozod->m_CharInfo.GaugeMax; ++f)
		frame();
	EXPECT_EQ(2, checkBothLists()) << "Zadozod's lists opened";
}
