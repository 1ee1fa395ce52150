// The battle's Skill tab as a person reads it (null driver, the build's content): in Taric's battle
// each of the three members' lists shows every skill's entry within its button and the list's
// note wholly on its panel and on the screen, over none of the entries; in Orin's battle Lysty's
// Wolfsbane Rite lights up in the open list, and LB on the Skill tab, once her limit gauge is
// full, and is then commanded from there.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

//! The HUD's Next and Auto on the screen.
const int NextX = 83, NextY = 570;
const int AutoX = 237, AutoY = 570;
//! Wolfsbane Rite (content/scripts/battlescript/skill_info.lua).
const int WolfsbaneRite = 147;

//! A battle with the whole party led and the monsters held back: only what the test does moves it.
class DemoSkillListFixture : public apptest::DemoMeetingFixture
{
protected:
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoMeetingFixture::TearDown();
	}
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			for (u16 e = 0; Db && e < Db->m_nEnemyNum; ++e)
				if (CCharacterLogic* monster = Db->GetCharacterLogic(e, TEAM_ENEMY))
					monster->m_CharInfo.Gauge = 0.0f;
			DemoMeetingFixture::frame();
		}
	}
	void toPlay()
	{
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		Hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, Hud);
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
	double number(const std::string& clip, const char* field) const { return member(clip.c_str(), field).to_number(); }
	//! Next tapped until the member of that slot takes the commands, then frames until its
	//! gauge is full.
	void command(int slot)
	{
		for (int t = 0; t < 4 && Db->m_nControlIndex != slot; ++t)
		{
			tap(NextX, NextY);
			frame(Second / 4);
		}
		ASSERT_EQ(slot, int(Db->m_nControlIndex)) << "Next handed the commands on";
		CCharacterLogic* fighter = Db->GetCharacterLogic(s16(slot));
		for (int f = 0; f < 30 * Second && inPlay() && fighter->m_CharInfo.Gauge < fighter->m_CharInfo.GaugeMax; ++f)
			frame();
		ASSERT_GE(fighter->m_CharInfo.Gauge, fighter->m_CharInfo.GaugeMax);
		frame(Second / 4);
	}
	//! The list's entry whose label starts with name, or -1.
	int entryOf(const std::string& name) const
	{
		for (int i = 0; i < 6; ++i)
		{
			const std::string path = "_root.list" + std::to_string(i) + "_btn";
			if (menuTestClipShown(*Hud, path.c_str()) && menuTestFieldText(*Hud, (path + ".label_txt").c_str()).rfind(name, 0) == 0)
				return i;
		}
		return -1;
	}
	void tapEntry(int i) { tap(entryX(i), entryY(i)); }
	//! A tap on the target button named name, where it is drawn; false when none shows.
	bool tapTarget(const std::string& name)
	{
		for (int i = 1; i <= 3; ++i)
		{
			const std::string clip = "target" + std::to_string(i) + "_btn";
			if (!member(clip.c_str(), "_visible").to_bool() ||
				menuTestFieldText(*Hud, ("_root." + clip + ".label_txt").c_str()) != name)
				continue;
			tap(int((number(clip, "_x") + 40.0) * 1024.0 / 480.0), int((number(clip, "_y") + 12.0) * 600.0 / 320.0));
			return true;
		}
		return false;
	}

	UI_Battle* Hud = nullptr;
};

class DemoSkillListOfThree : public DemoSkillListFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meet("skill_list_three", apptest::DemoFight::Taric, {0.7071f, 0.7071f, 0}));
		ASSERT_EQ(3, Db->m_nPartyNum) << "Zadozod, Lysty and Taric";
		ASSERT_NO_FATAL_FAILURE(toPlay());
		// Auto off: the player leads the whole party.
		if (!State->m_bFullPartyControl)
		{
			tap(AutoX, AutoY);
			frame(Second / 4);
		}
		ASSERT_TRUE(State->m_bFullPartyControl);
	}
};

class DemoLimitBreakInOrinsBattle : public DemoSkillListFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetOrinWithTheWholeParty("limit_break_orin"));
		Lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		ASSERT_EQ("lysty", Lysty->m_CharInfo.Key);
		ASSERT_NO_FATAL_FAILURE(toPlay());
	}

	CCharacterLogic* Lysty = nullptr;
};

} // namespace

TEST_F(DemoSkillListOfThree, EveryMembersSkillsAndTheListsNoteFitTheirBoxes)
{
	int notes = 0;
	for (int slot = 0; slot < 3; ++slot)
	{
		ASSERT_NO_FATAL_FAILURE(command(slot));
		CCharacterLogic* fighter = Db->GetCharacterLogic(s16(slot));
		SCOPED_TRACE(fighter->m_CharInfo.Key);
		tap(SkillTabX, SkillTabY);
		frame(Second / 2);
		ASSERT_TRUE(member("list0_btn", "_visible").to_bool()) << "the skills are listed";
		const double panelTop = number("list_bg", "_y"), panelBottom = panelTop + number("list_bg", "_height");
		int entries = 0;
		for (int i = 0; i < 6; ++i)
		{
			const std::string button = "list" + std::to_string(i) + "_btn";
			if (!member(button.c_str(), "_visible").to_bool())
				continue;
			++entries;
			swfrt::character* label = Hud->Find(("_root." + button + ".label_txt").c_str());
			ASSERT_NE(nullptr, label);
			swfrt::as_value width;
			label->get_member(swfrt::kx_stringi("textWidth"), &width);
			EXPECT_LE(width.to_number(), number(button, "_width") - 4.0)
				<< "\"" << menuTestFieldText(*Hud, ("_root." + button + ".label_txt").c_str()) << "\" fits its button";
		}
		EXPECT_GE(entries, int(fighter->GetTotalSkillList().size()) - 1) << "every skill but the basic attack";
		if (member("list_note_txt", "_visible").to_bool())
		{
			++notes;
			const double top = number("list_note_txt", "_y");
			// The letters start a little under the field's top.
			const double bottom = top + number("list_note_txt", "textHeight") + 4.0;
			SCOPED_TRACE(testing::Message() << "the note \"" << std::string(member("list_note_txt", "text").to_string()) << "\" from "
											<< top << " to " << bottom << ", its panel from " << panelTop << " to " << panelBottom);
			EXPECT_LE(number("list_note_txt", "textWidth"), number("list_note_txt", "_width"));
			// On the list's panel, or, where the list with its note would hide a fighter, apart
			// from it beside the entries.
			if (bottom > panelTop && top < panelBottom)
			{
				EXPECT_GE(top, panelTop) << "on the list's panel";
				EXPECT_LE(bottom, panelBottom) << "on the list's panel";
			}
			EXPECT_LE(bottom, 320.0) << "on the screen";
			for (int i = 0; i < 6; ++i)
			{
				const std::string button = "list" + std::to_string(i) + "_btn";
				if (member(button.c_str(), "_visible").to_bool())
				{
					const double y = number(button, "_y");
					EXPECT_TRUE(bottom <= y || top >= y + number(button, "_height")) << "over " << button;
				}
			}
		}
		// The list shut again without a command.
		Hud->OnFSCommand("28", "");
		frame(Second / 4);
	}
	EXPECT_GE(notes, 2) << "Zadozod's and Lysty's lists hold a limit break";
}

TEST_F(DemoLimitBreakInOrinsBattle, WolfsbaneRiteLightsUpOnceTheGaugeIsFullAndIsCommandedFromTheList)
{
	ASSERT_NO_FATAL_FAILURE(command(1));
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	const int rite = entryOf("Wolfsbane Rite");
	ASSERT_GE(rite, 0) << "Wolfsbane Rite is on Lysty's list";
	const std::string entry = "list" + std::to_string(rite) + "_btn";
	EXPECT_NEAR(35.0, number(entry, "_alpha"), 0.5) << "greyed while her limit gauge is short";
	EXPECT_FALSE(member("limit_txt", "_visible").to_bool()) << "no LB on the Skill tab yet";
	// Her gauge fills, as her blows and the bites fill it, while the list is open.
	Lysty->ModifyLimitBreakGage(Lysty->m_CharInfo.LimitGaugeMax);
	frame(Second / 4);
	EXPECT_NEAR(100.0, number(entry, "_alpha"), 0.5) << "lit once her limit gauge is full";
	EXPECT_TRUE(member("limit_txt", "_visible").to_bool()) << "LB on the Skill tab";
	EXPECT_EQ("LB", std::string(member("limit_txt", "text").to_string()));
	tapEntry(rite);
	frame(Second / 2);
	ASSERT_TRUE(tapTarget("All enemies")) << "the rite is aimed through All enemies";
	frame(Second / 4);
	bool commanded = Lysty->GetKind() == CCharacterLogic::KIND_LIMITBREAK;
	for (std::size_t i = 0; i < Lysty->GetActionListInUI().size(); ++i)
	{
		GameCommon::SSKILL_USE use;
		Lysty->GetSkillUseDataInActionListInUI(int(i), use);
		commanded = commanded || use.SkillID == WolfsbaneRite;
	}
	EXPECT_TRUE(commanded) << "Lysty queued or began Wolfsbane Rite";
}
