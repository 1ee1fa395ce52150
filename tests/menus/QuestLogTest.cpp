// The quest log with the game's own movie from the asset folder: the buttons and the log the
// game fills, the picked quest kept across openings, and closing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SubQuest.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

typedef FakeMenuHost QuestLogHost;

// Counts the requests to go back to the in-game menu, so a test can tell one request from none or
// two.
class QuestLogLinks : public IScreenHost
{
public:
	void reopenInGameMenu() override { ++reopened; }
	int reopened = 0;
};

// Drives the real movie through the same calls the game makes and compares two sides: what the
// screen remembers and what the movie shows.
class QuestLogTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_host);
		m_manager.init();
		// The host is static and points at a member of this fixture, so TearDown has to unset it
		// before the fixture is gone.
		MenuMgr::setScreenHost(&m_links);
		const std::string path = menuTestGameMovie("subQuest_ipad");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		// The screen is a member and would outlive TearDown, so its movie is unloaded by hand
		// while Flash is still running.
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		menuTestFinishFlash(m_startedFlash);
	}

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }

	bool visible(const char* path) { return menuTestClipShown(m_screen, path); }

	double selectedInMovie()
	{
		// Reads the movie's own "sel", which is separate from the screen's getSelectedIndex.
		// Comparing both shows whether a remembered pick was really sent.
		swfrt::as_value value;
		if (swfrt::character* root = m_screen.GetFlashRoot())
			root->get_member(swfrt::kx_stringi("sel"), &value);
		return value.to_number();
	}

	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	//! What the in-game menu does: open, the game's fill, then the selection.
	void openAndFill(int count)
	{
		m_screen.init();
		for (int i = 0; i < count; ++i)
		{
			const std::string title = "Quest " + std::to_string(i);
			const std::string body = "Body " + std::to_string(i);
			// A count of 3 gives indices 0 to 2 with the ids 10 to 12. Title and body carry the
			// index, so a mixed-up button shows in the text.
			m_screen.setQuestButton(count, i, 10 + i, i == 0 ? 1 : 2, title.c_str(), body.c_str());
		}
		m_screen.setLog("Done A\nDone B\n");
		// Comes after the buttons because a restored pick needs its quest in place: with five
		// quests and pick 3 it brings back the mark and "Body 3". Without a pick it leaves the
		// movie's -1 alone.
		m_screen.setSelectedQuestBtn();
	}

	bool m_startedFlash = false;
	QuestLogHost m_host;
	QuestLogLinks m_links;
	MenuMgr m_manager;
	UI_SubQuest m_screen;
};

TEST_F(QuestLogTest, TheFirstOpeningShowsTheQuestsWithoutASelection)
{
	// -1 means that nothing has been picked yet. Opening and filling the log must not change it.
	EXPECT_EQ(-1, m_screen.getSelectedIndex());
	openAndFill(3);
	EXPECT_TRUE(m_screen.isOpen());
	EXPECT_EQ(100, m_manager.getSlotState(MenuMgr::SlotSubQuest).hideCounter) << "slot 14 enabled";
	const CTextManager* texts = CTextManager::GetInstance();
	// Compared with the text manager's entry instead of a fixed word, so the check holds whatever
	// wording is loaded.
	EXPECT_EQ(texts->GetStr(UI_SubQuest::kTextIds[0]), text("_root.title_txt"));
	EXPECT_EQ("Quest 2", text("_root.quest2_btn.label_txt"));
	// Three quests use buttons 0 to 2, so button 2 is the last one shown and button 3 the first
	// one hidden.
	EXPECT_TRUE(visible("_root.quest2_btn"));
	EXPECT_FALSE(visible("_root.quest3_btn"));
	EXPECT_EQ("Done A\nDone B\n", text("_root.log_txt"));
	EXPECT_EQ(-1, selectedInMovie()) << "no setSelectedQuestIndex before a pick";
	EXPECT_FALSE(visible("_root.sel_mark"));
	EXPECT_TRUE(m_host.events.empty());
}

TEST_F(QuestLogTest, ThePickedQuestIsRestoredOnEveryLaterOpening)
{
	openAndFill(5);
	press("quest3_btn");
	EXPECT_EQ(3, m_screen.getSelectedIndex());
	EXPECT_EQ(std::vector<int>{15}, m_host.events);
	EXPECT_EQ("Body 3", text("_root.desc_txt"));

	press("back_btn");
	EXPECT_FALSE(m_screen.isOpen());
	EXPECT_EQ(1, m_links.reopened);
	EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotSubQuest).hideCounter) << "slot 14 counts down to hiding";

	// Opens twice, because a pick that was used up by the first restoring would only be missed on
	// the second.
	for (int opening = 0; opening < 2; ++opening)
	{
		SCOPED_TRACE(opening);
		openAndFill(5);
		EXPECT_EQ(3, selectedInMovie());
		EXPECT_EQ("Body 3", text("_root.desc_txt"));
		EXPECT_TRUE(visible("_root.sel_mark"));
		m_screen.OnFSCommand("1", "");
	}
	// The list still holds just the 15 from the press. Restoring the mark must not look to the
	// host like a new pick.
	EXPECT_EQ(std::vector<int>{15}, m_host.events) << "reopening sends no selection event";
}

TEST_F(QuestLogTest, OtherCommandsChangeNothing)
{
	openAndFill(2);
	// With two quests the argument "1" is a valid index, so an unknown command that was wrongly
	// taken for a pick would change the selected index.
	const char* const commands[][2] = {{"0", "1"}, {"3", "1"}, {"x", "2"}, {nullptr, nullptr}, {"20000", "/etc/passwd"}};
	for (const auto& command : commands)
		m_screen.OnFSCommand(command[0], command[1]);
	EXPECT_TRUE(m_screen.isOpen());
	EXPECT_EQ(-1, m_screen.getSelectedIndex());
	EXPECT_TRUE(m_host.events.empty());
	EXPECT_EQ(0, m_links.reopened);
}

// A null clip leaves the value unset, so callers check the clip first to be sure they compare real
// numbers.
double memberOf(swfrt::character* clip, const char* name)
{
	swfrt::as_value value;
	if (clip)
		clip->get_member(swfrt::kx_stringi(name), &value);
	return value.to_number();
}

TEST_F(QuestLogTest, FiveLongLogEntriesStayInTheirBoxAboveBack)
{
	// The demo's five longest entries, each wrapping to two lines.
	m_screen.init();
	m_screen.setLog("Taric, the herder by the fire, joined you; the wolves that smelled his smoke were beaten.\n"
					"Orin sent you and Lysty against the boars of the clearing.\n"
					"Lysty offered to travel with you once the wolves were gone.\n"
					"Heard Bram's tale of the wolves from the ridge.\n"
					"Reached the crystal at the heart of the ridge.\n");
	swfrt::character* log = m_screen.Find("_root.log_txt");
	swfrt::character* box = m_screen.Find("_root.log_bg");
	swfrt::character* back = m_screen.Find("_root.back_btn");
	ASSERT_NE(nullptr, log);
	ASSERT_NE(nullptr, box);
	ASSERT_NE(nullptr, back);
	const double height = memberOf(log, "textHeight");
	// Guards the checks below: a text of 108 or less would fit the box easily and prove nothing
	// about long entries.
	EXPECT_GT(height, 6 * 18) << "the entries wrap past five lines";
	// Uses the height of the text itself, not of its field, because the field can be taller or
	// shorter than what is written in it.
	const double bottom = memberOf(log, "_y") + height;
	EXPECT_LE(bottom, memberOf(box, "_y") + memberOf(box, "_height"));
	EXPECT_LE(bottom, memberOf(back, "_y"));
	// Checked apart from the text, so the box keeps clear of the button even when the log is
	// short.
	EXPECT_LE(memberOf(box, "_y") + memberOf(box, "_height"), memberOf(back, "_y"));
}

TEST_F(QuestLogTest, NoMarkStaysBesideAQuestThatIsDone)
{
	openAndFill(3);
	press("quest2_btn");
	ASSERT_TRUE(visible("_root.sel_mark"));

	// The third quest is done: two buttons are left and the kept pick marks nothing.
	openAndFill(2);
	// Pick 2 needs three quests; with two left, only indices 0 and 1 exist. Mark and description
	// are cleared, but the screen keeps the pick, which is why the third opening shows "Body 2"
	// again without a press.
	EXPECT_FALSE(visible("_root.quest2_btn"));
	EXPECT_FALSE(visible("_root.sel_mark"));
	EXPECT_EQ("", text("_root.desc_txt"));

	openAndFill(3);
	EXPECT_TRUE(visible("_root.sel_mark")) << "the pick comes back with its quest";
	EXPECT_EQ("Body 2", text("_root.desc_txt"));
}

} // namespace
