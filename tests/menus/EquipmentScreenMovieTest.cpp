// The equipment screen with the game's own movie from the asset folder: what the screen shows
// through it and what the movie's buttons send back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_Inven.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

class EquipMovieGame : public IScreenHost
{
public:
	bool hasMember(int roster) const override { return roster == 0 || roster == 2; }
	GameCommon::SCharStat ability(int roster) const override
	{
		GameCommon::SCharStat s;
		s.HP = 90.5f + float(roster);
		s.MaxHP = 120;
		s.Attack = 30;
		return s;
	}
	unsigned level(int) const override { return 7; }
	unsigned gold() const override { return 55; }
	CItem wornItem(int, unsigned) const override { return CItem(); }
	std::vector<CItem> equipList(int, unsigned tab) const override
	{
		std::vector<CItem> list(tab == 0 ? 2 : 0);
		for (std::size_t i = 0; i < list.size(); ++i)
			list[i].m_nID = 10001 + unsigned(i);
		return list;
	}
	CItem absoluteItem(int, unsigned id, unsigned) const override
	{
		CItem item;
		item.m_nID = id;
		item.m_Stat.Attack = pelune::u16(id - 10000);
		return item;
	}
	bool changeEquipment(int roster, unsigned id, unsigned tab) override
	{
		Log += "change " + std::to_string(roster) + " " + std::to_string(id) + " " + std::to_string(tab) + ";";
		return true;
	}
	std::string displayName(const std::string& key) const override { return "N_" + key; }
	std::string itemName(unsigned id) const override { return "item" + std::to_string(id); }
	std::string itemDescription(unsigned) const override { return "d"; }
	std::string text(unsigned id) const override { return "t" + std::to_string(id); }
	void reopenInGameMenu() override { Log += "menu;"; }

	std::string Log;
};

class EquipmentScreenMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		// Taric first in the party's order, the page's first member.
		m_party.AddPartyMembers("taric", new CPlayer());
		m_party.AddPartyMembers("zadozod", new CPlayer());
		CPartySystem::RegisterGameParty(&m_party);
		MenuMgr::setScreenHost(&m_game);
		const std::string path = menuTestGameMovie("inven_ipad");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		CPartySystem::RegisterGameParty(nullptr);
		m_party.ReleaseAll();
		menuTestFinishFlash(m_startedFlash);
	}

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }

	bool visible(const char* path) { return menuTestClipShown(m_screen, path); }

	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	double number(const char* path, const char* member)
	{
		swfrt::as_value value;
		if (swfrt::character* clip = m_screen.Find(path))
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	}

	//! The shown text fields whose text is smaller than px pixels, as "name:size" pairs.
	std::string smallTexts(double px)
	{
		std::string small;
		RenderFX::CharacterIterator& shown =
		    m_screen.FindCharacters(m_screen.GetFlashRoot(), nullptr, RenderFX::FIND_VISIBLE_ONLY);
		for (int i = 0; i < shown.size(); ++i)
		{
			const swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(shown[i]);
			if (field && !field->get_text_value().empty() && field->m_text_height < px * 20.0)
				small += std::string(" ") + field->get_name().c_str() + ":" + std::to_string(field->m_text_height / 20.0);
		}
		return small;
	}

	bool m_startedFlash = false;
	CPartySystem m_party;
	EquipMovieGame m_game;
	UI_Inven m_screen;
};

TEST_F(EquipmentScreenMovieTest, ShowsTheMemberAndItsItemsAndTheButtonsDriveTheScreen)
{
	m_screen.initInven(0);
	EXPECT_EQ("N_taric", text("_root.name_txt"));
	EXPECT_EQ("t1061 92 / 120", text("_root.stat_txt0"));
	EXPECT_EQ("t1063 30", text("_root.stat_txt2"));
	EXPECT_EQ("", text("_root.inc_txt0"));
	EXPECT_EQ("t1028", text("_root.inv_btn0.label_txt"));
	EXPECT_EQ("t1029", text("_root.wdesc_txt0"));
	EXPECT_EQ("t2218", text("_root.tab_txt0"));
	EXPECT_FALSE(visible("_root.item_btn0"));

	press("inv_btn0");
	EXPECT_TRUE(visible("_root.item_btn1"));
	EXPECT_FALSE(visible("_root.item_btn2"));
	EXPECT_EQ("item10002", text("_root.item_btn1.label_txt"));
	EXPECT_NE(std::string::npos, text("_root.item_txt1").find("t1063 2 (+2)")) << text("_root.item_txt1");

	press("item_btn1");
	EXPECT_EQ("change 2 10002 0;", m_game.Log);

	press("next_btn");
	EXPECT_EQ(1, m_screen.getCurrentMember());
	EXPECT_EQ("N_zadozod", text("_root.name_txt"));

	// Another tab empties the rows; its empty list leaves them empty.
	press("inv_btn1");
	EXPECT_FALSE(visible("_root.item_btn0"));

	m_game.Log.clear();
	press("close_btn");
	EXPECT_EQ("menu;", m_game.Log);
	EXPECT_FALSE(m_screen.checkVisible());
}

// Every text a person reads stands at 13 pixels or more; an item's row names only the figures
// that it has or changes, each with its difference, inside the row's box; and the status page
// (no equipment tabs) lists the skills at the top where the tabs would be, leaving no gap.
TEST_F(EquipmentScreenMovieTest, TheTextsAreLegibleTheRowsCompareWhatChangesAndTheStatusPageHasNoGap)
{
	m_screen.initInven(0);
	press("inv_btn0");
	press("sk_btn0");
	ASSERT_TRUE(visible("_root.item_btn1"));
	EXPECT_EQ("", smallTexts(13.0));
	const std::string row = text("_root.item_txt1");
	EXPECT_NE(std::string::npos, row.find("t1063 2 (+2)")) << row;
	EXPECT_EQ(std::string::npos, row.find("t1061")) << "HP, neither had nor changed: " << row;
	EXPECT_EQ(std::string::npos, row.find("t2202")) << "Evade, neither had nor changed: " << row;
	EXPECT_LE(number("_root.item_txt1", "textHeight"), number("_root.item_txt1", "_height"));
	EXPECT_LE(number("_root.item_txt0", "_y") + number("_root.item_txt0", "_height"), number("_root.item_btn1", "_y"))
	    << "a row's comparison stays above the next row";
	EXPECT_GE(number("_root.sk_btn0", "_y"), number("_root.wdesc_txt3", "_y") + number("_root.wdesc_txt3", "_height"))
	    << "the skill lists under the worn items";

	m_screen.initInven(1);
	press("sk_btn0");
	EXPECT_FALSE(visible("_root.inv_btn0"));
	EXPECT_EQ("", smallTexts(13.0));
	EXPECT_LT(number("_root.sk_btn0", "_y"), 100.0) << "the skill lists take the tabs' place";
	EXPECT_LT(number("_root.skill_txt0", "_y"), 150.0);

	// Back to the equipment: the skill lists go down under the tabs again.
	m_screen.initInven(0);
	EXPECT_GE(number("_root.sk_btn0", "_y"), number("_root.wdesc_txt3", "_y") + number("_root.wdesc_txt3", "_height"));
}

} // namespace
