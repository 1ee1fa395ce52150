// The end of the demo's first chapter as the party reaches the ridge's crystal (null driver, the
// build's content): the result cards read each member's level and experience clear of the card's
// edges, and what the player reads after it agrees with the card: the demo has no second chapter,
// so the loading screen back to the meadow and the auto-save made there say the first is done.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CQuestProc.h"
#include "menus/MenuMgr.h"
#include "menus/UI_ChapterResult.h"
#include "menus/UI_SaveLoad.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;
using pelune::core::vector3df;

namespace
{

class DemoChapterEnd : public demofield::DemoField
{
protected:
	//! In from the last chamber's doorway, straight at the crystal (content/levels/demo_ridge.py),
	//! until the chapter's result shows.
	void endTheChapter()
	{
		ASSERT_NO_FATAL_FAILURE(findTheSatchel());
		Card = dynamic_cast<UI_ChapterResult*>(App->getMenuMgr()->getChapterResult());
		ASSERT_NE(nullptr, Card);
		place(vector3df(880, 1900, 0));
		frame(Second);
		for (int f = 0; f < 8 * Second && !Card->isShown(); ++f)
			pushOnce(vector3df(1300, 1900, 0));
		stick(0.0f, 0.0f);
		ASSERT_TRUE(Card->isShown()) << "the chapter ends by the crystal";
		frame(Second / 2);
	}
	//! Where a field's letters start and end down the screen (its laid-out text from the
	//! field's top), and across.
	struct Letters
	{
		std::string what;
		double x0, y0, x1, y1;
	};
	Letters lettersOf(IMenuBase& screen, const std::string& name) const
	{
		const std::string path = "_root." + name;
		swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(screen.Find(path.c_str()));
		EXPECT_NE(nullptr, field) << name;
		if (!field || !field->get_engine())
			return Letters{name, 0, 0, 0, 0};
		const swfrt::rect bounds = field->get_engine()->get_text_bounds();
		swfrt::character* parent = field->get_parent();
		double x = menuTestClipNumber(field, "_x"), y = menuTestClipNumber(field, "_y");
		// A field inside a button: the button's place added.
		if (parent && name.find('.') != std::string::npos)
		{
			x += menuTestClipNumber(parent, "_x");
			y += menuTestClipNumber(parent, "_y");
		}
		return Letters{name + " \"" + menuTestFieldText(screen, path.c_str()) + "\"", x + bounds.m_x_min / 20.0,
			y + bounds.m_y_min / 20.0, x + bounds.m_x_max / 20.0, y + bounds.m_y_max / 20.0};
	}
	UI_ChapterResult* Card = nullptr;
};

} // namespace

// Each member's card holds its name, then its level, then its experience, one under the other,
// apart, and each at least 10 pixels inside the card's edges.
TEST_F(DemoChapterEnd, TheCardsTextsStandInsideTheirCards)
{
	ASSERT_NO_FATAL_FAILURE(endTheChapter());
	const double room = 10.0;
	int cards = 0;
	for (int k = 0; k < 3; ++k)
	{
		const std::string card = "char" + std::to_string(k) + "_btn";
		if (!menuTestClipShown(*Card, ("_root." + card).c_str()))
			continue;
		++cards;
		swfrt::character* button = Card->Find(("_root." + card).c_str());
		const double top = menuTestClipNumber(button, "_y"), bottom = top + menuTestClipNumber(button, "_height");
		const Letters lines[] = {lettersOf(*Card, card + ".label_txt"), lettersOf(*Card, "lv" + std::to_string(k) + "_txt"),
			lettersOf(*Card, "exp" + std::to_string(k) + "_txt")};
		for (const Letters& line : lines)
		{
			EXPECT_GT(line.y1 - line.y0, 8.0) << line.what << " shows letters";
			EXPECT_GE(line.y0, top + room) << line.what << " starts at " << line.y0 << ", the card at " << top;
			EXPECT_LE(line.y1, bottom - room) << line.what << " ends at " << line.y1 << ", the card at " << bottom;
		}
		for (int i = 0; i + 1 < 3; ++i)
			EXPECT_GE(lines[i + 1].y0, lines[i].y1) << lines[i + 1].what << " runs into " << lines[i].what;
		// The three lines stand in the card's middle: as much room above the name as under the
		// experience, give or take a line's gap.
		const double above = lines[0].y0 - top, under = bottom - lines[2].y1;
		EXPECT_LE(std::abs(above - under), 12.0) << card << ": " << above << " above the name, " << under
												 << " under the experience";
	}
	EXPECT_GE(cards, 1) << "the leader's card at least";
}

// The card says chapter 1 is complete; back at the meadow by the cairn, the loading screen and the
// auto-save made on arrival say chapter 1 is done, not a chapter 2 the demo does not have.
TEST_F(DemoChapterEnd, AfterTheLastChapterTheLoadingScreenAndTheSaveSayItIsDone)
{
	ASSERT_NO_FATAL_FAILURE(endTheChapter());
	EXPECT_EQ("Chapter 1: The Ridge", menuTestFieldText(*Card, "_root.line1_txt"));
	Card->OnFSCommand("0", "");
	frame(Second);
	// The cairn's way back: the loading screen's line read while it shows.
	MenuMgr* menus = App->getMenuMgr();
	State->m_strLevelName = "demo_field";
	State->m_strNextStartPos = "field_from_ridge";
	State->Set_Child_State(PROC_LEVEL_LEAVING);
	std::string line = "(not shown)";
	for (int f = 0; f < 400 && line == "(not shown)"; ++f)
	{
		frame();
		IMenuBase* loading = menus->getLoading();
		if (loading && menus->getSlotState(MenuMgr::SlotLoading).visible)
			line = menuTestFieldText(*loading, "_root.chapter_txt");
	}
	EXPECT_EQ("Chapter 1 done", line) << "the loading screen";
	ASSERT_NO_FATAL_FAILURE(toTheNextField());
	ASSERT_EQ("demo_field", State->m_strCurrentLevel);

	// A save made there, as the auto-save is, and the save page's label of it.
	const unsigned lastSlot = 3;
	ASSERT_TRUE(State->KV_DoSave(lastSlot, nullptr));
	State->SetSaveUISetting();
	const UI_SaveLoad* page = dynamic_cast<const UI_SaveLoad*>(menus->getSaveLoad());
	ASSERT_NE(nullptr, page);
	EXPECT_EQ("Chapter 1 done", std::string(page->getChapterLabel())) << "the save's label";
}
