// The battle's opening view (null driver, the build's content, seeded dice): from the first frame
// the battle's view is drawn until the first command, every standing fighter shows whole on the
// screen and clear of every panel and strip the HUD shows or is about to show: the command panel,
// the "Auto" strip over it, the gauge, the members' panels and the lit frame round the acting
// one's, the pause button.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/MenuMgr.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/HudPanelCheck.h"

using namespace pelune;

namespace
{

using apptest::DemoFight;

const apptest::DemoSeededFight OpeningFights[] = {
	{"TheFirstWolves", DemoFight::First, 7},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"OrinsBattleSeed3", DemoFight::Orin, 3},
	{"TaricsBattleOnTheRidge", DemoFight::Taric, 7},
	{"TaricsBattleOnTheRidgeSeed3", DemoFight::Taric, 3},
	{"TaricsBattleOnTheRidgeSeed12", DemoFight::Taric, 12},
};

//! The HUD's clips a body keeps off, in the movie's 480 x 320 stage.
const char* const OpeningHudClips[] = {"command_bg", "auto_mc", "action_gauge_txt", "party_mode_txt", "char0_bg",
	"char1_bg", "char2_bg", "acting_mc", "pause_btn"};

struct OpeningPanel
{
	std::string name;
	core::rect<s32> area;
};

class BattleViewOpening : public apptest::DemoMeetingFixture, public testing::WithParamInterface<apptest::DemoSeededFight>
{
protected:
	//! The HUD's panels and strips that show now, on the 1024 x 600 screen.
	std::vector<OpeningPanel> panelsShown() const
	{
		std::vector<OpeningPanel> panels;
		IMenuBase* hud = App->getMenuMgr()->Get_UIBattle();
		if (!hud || !App->getMenuMgr()->getSlotState(MenuMgr::SlotBattle).visible)
			return panels;
		for (const char* name : OpeningHudClips)
		{
			swfrt::character* clip = hud->Find((std::string("_root.") + name).c_str());
			if (!clip || !clip->get_visible())
				continue;
			const auto member = [clip](const char* key) {
				swfrt::as_value value;
				clip->get_member(swfrt::kx_stringi(key), &value);
				return value.to_number();
			};
			const double x = member("_x") * 1024.0 / 480.0, y = member("_y") * 600.0 / 320.0;
			const double w = member("_width") * 1024.0 / 480.0, h = member("_height") * 600.0 / 320.0;
			if (w > 0.0 && h > 0.0)
				panels.push_back(OpeningPanel{name, core::rect<s32>(s32(x), s32(y), s32(x + w), s32(y + h))});
		}
		return panels;
	}
	struct Body
	{
		std::string where;
		core::rect<s32> area;
	};
	//! The standing fighters' bodies on the screen now.
	std::vector<Body> bodies(const std::string& when) const
	{
		std::vector<Body> all;
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			const CCharacterLogic* f = Db->GetCharacterLogic(slot);
			if (!f || f->IsFallen() || !f->GetMeshNode() || !f->GetMeshNode()->isVisible())
				continue;
			const core::rect<s32> body =
				apptest::bodyOnScreenRect(f, [this](const core::vector3df& at) { return onScreen(at); });
			all.push_back(Body{when + ": " + f->m_CharInfo.Key + "'s body (" + std::to_string(body.UpperLeftCorner.X) + ", " +
			                       std::to_string(body.UpperLeftCorner.Y) + ")-(" + std::to_string(body.LowerRightCorner.X) +
			                       ", " + std::to_string(body.LowerRightCorner.Y) + ")",
				body});
		}
		return all;
	}
	//! Each body whole on the screen and off the panels; the first few faults told, each kind once.
	int check(const std::vector<Body>& all, const std::vector<OpeningPanel>& panels, std::string& told)
	{
		int faults = 0;
		const auto tell = [&](const Body& body, const std::string& what) {
			++faults;
			const std::string kind = body.where.substr(body.where.find(": ") + 2, body.where.find('\'') - body.where.find(": ") - 2) + what;
			if (std::find(Told.begin(), Told.end(), kind) != Told.end() || Told.size() >= 6)
				return;
			Told.push_back(kind);
			told += "\n  " + body.where + what;
		};
		for (const Body& body : all)
		{
			const core::rect<s32>& b = body.area;
			if (b.UpperLeftCorner.X < 0 || b.UpperLeftCorner.Y < 0 || b.LowerRightCorner.X > 1024 || b.LowerRightCorner.Y > 600)
			{
				tell(body, " is cut by the screen's edge");
				continue;
			}
			for (const OpeningPanel& panel : panels)
				if (b.isRectCollided(panel.area))
					tell(body, " is under " + panel.name + " (" + std::to_string(panel.area.UpperLeftCorner.X) + ", " +
					               std::to_string(panel.area.UpperLeftCorner.Y) + ")-(" +
					               std::to_string(panel.area.LowerRightCorner.X) + ", " +
					               std::to_string(panel.area.LowerRightCorner.Y) + ")");
		}
		return faults;
	}
	std::vector<std::string> Told;
};

} // namespace

TEST_P(BattleViewOpening, ShowsEveryFighterWholeAndClearOfTheHud)
{
	ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_view_opening", GetParam()));
	// The frames until the first command can be given: the popup read when there is one.
	int drawn = 0, faults = 0;
	std::string told;
	std::vector<OpeningPanel> known;
	std::vector<Body> waiting;
	for (int f = 0; f < 12 * Second && !(inPlay() && gaugeFull()); ++f)
	{
		if (popupShown())
		{
			tap(OkX, OkY);
			frame(Second / 2);
			continue;
		}
		frame();
		if (State->m_chProcMode != PROC_BATTLE_PROG || State->m_pCurCamera != &State->m_BattleCamera)
			continue;
		// Before the HUD first shows, its panels as they come up are the ones kept clear of.
		const std::vector<OpeningPanel> now = panelsShown();
		if (!now.empty())
			known = now;
		++drawn;
		const std::vector<Body> seen = bodies("frame " + std::to_string(f));
		if (known.empty())
			waiting.insert(waiting.end(), seen.begin(), seen.end());
		else
		{
			faults += check(waiting, known, told);
			waiting.clear();
			faults += check(seen, known, told);
		}
	}
	ASSERT_GT(drawn, 0) << "the battle's view was drawn";
	ASSERT_FALSE(known.empty()) << "the HUD came up";
	EXPECT_EQ(0, faults) << "over " << drawn << " frames of the opening:" << told;
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleViewOpening, testing::ValuesIn(OpeningFights),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });
