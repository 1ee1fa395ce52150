// The conversation box: line breaking by measured width, two-line pages, the colour markers,
// the typing effect and the taps, over a movie written by swfwrite whose timeline functions
// write each call into the root's "calls" member; and the game's own compiled box movie.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "menus/UTF8String.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/DialogMovieFixture.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Each function is recorded with three arguments, enough for the longest call here. Shorter calls
// leave "undefined" in the spare places, which calls() strips again.
std::string conversationWriteMovie()
{
	std::string actions;
	for (const char* name : {"setDialogMode", "showDialog", "setNameText", "showNameDialog", "setStr", "setPopupText",
			 "setTextMultiLine", "cleanText", "setShowSkip"})
		actions += menuTestRecorder(name, 3, "this");
	return menuTestCompileMovie("conversation_recorder", menuTestRecorderMovieText(actions));
}

typedef FakeMenuHost ConversationTestHost;

//! Ten pixels a character; counts the measurements.
class ConversationTestDialog : public UI_Dialog
{
public:
	explicit ConversationTestDialog(const char* path) : UI_Dialog(path) {}
	// A fixed width makes the breaks exact and independent of fonts. The length is in characters
	// and not bytes, so a kana of three bytes is 10 wide, just like a Latin letter.
	int getStrWidth(const char* text) override
	{
		++Measures;
		UTF8String view(text);
		return view.getLength() * 10;
	}
	int Measures = 0;
};

//! The pages as "first/second;" with "-" for a missing second line.
std::string conversationPages(const UI_Dialog& dialog)
{
	// A null first line is spelled "(null)" to keep it apart from an empty or blank one, since a
	// page should have its first line set.
	std::string text;
	for (const UI_Dialog::DialogPageData_* page : dialog.getPages())
		text += std::string(page->lineStr[0] ? page->lineStr[0] : "(null)") + "/" +
			(page->lineStr[1] ? page->lineStr[1] : "-") + ";";
	return text;
}

// Takes over the text, which the converter allocated with new[], and frees it after copying. Each
// result may be passed here once.
std::string conversationTake(char* text)
{
	std::string value = text ? text : "(null)";
	delete[] text;
	return value;
}

class ConversationTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = conversationWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	// Line breaking depends on the language, which is a global setting, so it is saved and set to
	// 0 for a known start. The last call to calls() throws away whatever loading and the first
	// update recorded.
	void SetUp() override
	{
		ASSERT_FALSE(s_movie.empty());
		m_language = GameOption::getLanguage();
		GameOption::setLanguage(0);
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		Screen.reset(new ConversationTestDialog(s_movie.c_str()));
		ASSERT_TRUE(Screen->Load(Screen->m_swfPath, nullptr));
		Screen->Update(40, true);
		calls();
	}

	// The screen goes before the manager, so it does not outlive it. The language is put back for
	// the tests that follow.
	void TearDown() override
	{
		Screen.reset();
		Mgr.reset();
		GameOption::setLanguage(m_language);
	}

	// Returns the calls recorded since the last time and empties the record. Trailing undefined
	// arguments are cut first, so "cleanText(0,undefined,undefined)" becomes "cleanText(0)". A
	// call with no arguments at all is left with a single "undefined", which the second expression
	// removes to give "()".
	std::string calls()
	{
		swfrt::character* root = Screen->GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		std::string text = value.to_string();
		Screen->SetMember("_root", "calls", "");
		text = std::regex_replace(text, std::regex("(,undefined)+\\)"), ")");
		return std::regex_replace(text, std::regex("\\(undefined\\)"), "()");
	}

	static std::string s_movie;
	static bool s_startedFlash;
	int m_language = 0;
	ConversationTestHost Host;
	std::unique_ptr<MenuMgr> Mgr;
	std::unique_ptr<ConversationTestDialog> Screen;
};

std::string ConversationTest::s_movie;
bool ConversationTest::s_startedFlash = false;

TEST_F(ConversationTest, TalksAreCutIntoTwoLinePagesByTheirCommands)
{
	// A "|" ends the page and a newline ends the line, and a third line opens a new page. An empty
	// line is stored as one blank, so in "One\n\nTwo" the blank takes the second line and "Two"
	// moves to the next page. An empty page in "A||B" likewise becomes a page with a blank.
	const struct
	{
		const char* text;
		const char* pages;
	} rows[] = {
		{"Hello there", "Hello there/-;"},
		{"One|Two", "One/-;Two/-;"},
		{"One\nTwo", "One/Two;"},
		{"One\n\nTwo", "One/ ;Two/-;"},
		{"Line\nX", "Line/X;"},
		{"A\nB\nC", "A/B;C/-;"},
		{"A\nB|C", "A/B;C/-;"},
		{"|", " /-;"},
		{"A||B", "A/-; /-;B/-;"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.text);
		Screen->initPage(row.text);
		EXPECT_EQ(row.pages, conversationPages(*Screen));
		EXPECT_EQ(int(Screen->getPages().size()), Screen->getPageCount());
		EXPECT_EQ(0, Screen->getCurrentPage());
	}
}

TEST_F(ConversationTest, LinesWiderThanTheBoxBreakAtTheRightCharacter)
{
	// At 10 pixels a character the eightieth is the first to overflow, so a run of 79 just fits.
	// The 75 letters leave room for a separator and the first few of the ten b's, which puts the
	// overflow inside that word.
	const std::string a79(79, 'a'), a75(75, 'a'), b10(10, 'b');
	std::string kana;
	for (int i = 0; i < 100; ++i)
		kana += "\xE3\x81\x82";
	// On overflow the line goes back to its last break, a blank or a punctuation mark, which stays
	// on the upper line. With 75 letters, a blank and ten b's the fourth b overflows, and the
	// whole word moves down. Without a break the line is cut before the overflowing character, at
	// 79. In Japanese (language 5) each character is a break, so the eightieth stays and the line
	// holds 80, which is 240 bytes of kana.
	const struct
	{
		const char* name;
		int language;
		std::string text;
		std::string pages;
	} rows[] = {
		{"overflow on a blank keeps it", 0, a79 + " bc", a79 + " /bc;"},
		{"overflow inside a word moves it", 0, a75 + " " + b10, a75 + " /" + b10 + ";"},
		{"overflow after a comma", 0, a75 + "," + b10, a75 + ",/" + b10 + ";"},
		{"overflow after an ideographic full stop", 0, a75 + "\xE3\x80\x82" + b10, a75 + "\xE3\x80\x82/" + b10 + ";"},
		{"a letter is no break outside Japanese", 0, a75 + "x" + b10, a75 + "xbbb/" + std::string(7, 'b') + ";"},
		{"a word wider than a line is cut", 0, std::string(100, 'a'), a79 + "/" + std::string(21, 'a') + ";"},
		{"the first character does not count as a break", 0, " " + std::string(99, 'a'),
			" " + std::string(78, 'a') + "/" + std::string(21, 'a') + ";"},
		{"Japanese breaks at every character", 5, kana, kana.substr(0, 240) + "/" + kana.substr(240) + ";"},
		{"Japanese on Latin letters", 5, std::string(100, 'a'), std::string(80, 'a') + "/" + std::string(20, 'a') + ";"},
		{"three lines make two pages", 0, std::string(200, 'a'),
			a79 + "/" + a79 + ";" + std::string(42, 'a') + "/-;"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.name);
		// The language must be set before initPage, as the text is broken there and not when it is
		// shown.
		GameOption::setLanguage(row.language);
		Screen->initPage(row.text.c_str());
		EXPECT_EQ(row.pages, conversationPages(*Screen));
	}
}

TEST_F(ConversationTest, MeasuringGrowsWithTheTextNotItsSquare)
{
	std::string shortText, longText;
	for (int i = 0; i < 200; ++i)
		shortText += "word ";
	for (int i = 0; i < 1600; ++i)
		longText += "word ";
	Screen->initPage(shortText.c_str());
	// The short text has 200 * 5 = 1000 characters and the long one 8000, so the count must grow
	// eightfold too. Measuring the whole line again at each step of a backward search would break
	// this.
	const int shortCount = Screen->Measures;
	Screen->Measures = 0;
	Screen->initPage(longText.c_str());
	EXPECT_EQ(int(shortText.size()), shortCount) << "one measurement a character";
	EXPECT_EQ(8 * shortCount, Screen->Measures);
}

TEST_F(ConversationTest, ColourMarkersBecomeFontTags)
{
	// A marker opens its own colour when none is open, and any marker closes the open one: in
	// "a::b;;c" the ";;" ends the cyan and starts no red. After that the next marker opens again,
	// as the second pair of backquotes in the fifth row does. A colour still open at the end is
	// closed there, single colons and semicolons stay text, and HTML in the talk passes through as
	// it is.
	const struct
	{
		const char* text;
		const char* html;
	} rows[] = {
		{"a::b;;c", "a<font color='# 00ffff '>b</font>c"},
		{"::b", "<font color='# 00ffff '>b</font>"},
		{"a:b;c", "a:b;c"},
		{"x;;r~~y", "x<font color='# ff0000 '>r</font>y"},
		{"~~g``h``i", "<font color='# 00ff00 '>g</font>h<font color='# ffffff '>i</font>"},
		{"\xC3\xA9::\xE3\x81\x82::", "\xC3\xA9<font color='# 00ffff '>\xE3\x81\x82</font>"},
		{"::", "<font color='# 00ffff '></font>"},
		{"<b>&", "<b>&"},
		{"", ""},
	};
	for (const auto& row : rows)
		EXPECT_EQ(row.html, conversationTake(UI_Dialog::convertHtmlText2(row.text))) << row.text;
	// A null text gives an allocated empty string, not null, so the caller can free it like any
	// other result.
	EXPECT_EQ("", conversationTake(UI_Dialog::convertHtmlText2(nullptr)));
}

TEST_F(ConversationTest, TypingThenTapsCompleteTurnAndEndTheTalk)
{
	Screen->initPage("Hi\nYo|Go");
	EXPECT_EQ("setStr(,);cleanText(0);cleanText(1);", calls());
	EXPECT_TRUE(Screen->isTyping());
	Screen->Update(33, false);
	EXPECT_EQ("setTextMultiLine(0,H);", calls());
	Screen->Update(33, false);
	EXPECT_EQ("setTextMultiLine(0,Hi);", calls());
	// The first line is already whole, so this update goes on to the second and sends it empty.
	// Its first letter follows one update later.
	Screen->Update(33, false);
	EXPECT_EQ("setTextMultiLine(0,Hi);setTextMultiLine(1,);", calls()) << "the second line starts";
	Screen->Update(33, false);
	EXPECT_EQ("setTextMultiLine(0,Hi);setTextMultiLine(1,Y);", calls());

	// A tap during typing jumps to the end of the page without turning it. The movie is told by
	// the next update, not by the tap.
	Screen->OnFSCommand("0", "");
	EXPECT_FALSE(Screen->isTyping());
	EXPECT_TRUE(Host.events.empty()) << "the first tap only completes the page";
	Screen->Update(33, false);
	EXPECT_EQ("setTextMultiLine(0,Hi);setTextMultiLine(1,Yo);", calls());

	// The page is whole now, so this tap turns it: event 3 goes out, the current page moves on and
	// both lines are cleared before the new text is typed.
	Screen->OnFSCommand("0", "");
	EXPECT_EQ(std::vector<int>{3}, Host.events);
	EXPECT_EQ(1, Screen->getCurrentPage());
	EXPECT_EQ("cleanText(0);cleanText(1);", calls());
	for (int i = 0; i < 4; ++i)
		Screen->Update(33, false);
	EXPECT_EQ("setTextMultiLine(0,G);setTextMultiLine(0,Go);setTextMultiLine(0,Go);setTextMultiLine(0,Go);", calls())
		<< "typing ends in the update that finds the line whole; then the page is sent every update";
	EXPECT_FALSE(Screen->isTyping());

	// On the last page the same tap sends 3 for the tap and then 2 for the end of the talk. The
	// pages are dropped and the skip button is hidden.
	Screen->OnFSCommand("0", "");
	EXPECT_EQ((std::vector<int>{3, 3, 2}), Host.events);
	EXPECT_EQ("cleanText(0);cleanText(1);setShowSkip(false);", calls());
	EXPECT_TRUE(Screen->getPages().empty());
	Screen->OnFSCommand("0", "");
	Screen->Update(33, false);
	EXPECT_EQ((std::vector<int>{3, 3, 2}), Host.events) << "taps after the end do nothing";
	EXPECT_EQ("", calls());

	Screen->initPage("");
	EXPECT_EQ("", calls()) << "an empty talk changes nothing";
}

TEST_F(ConversationTest, TypingNeverSendsHalfACharacter)
{
	// The two characters take 2 and 3 bytes, and typing advances by one byte an update. A
	// character is sent once its last byte is reached: after one byte nothing shows, after two to
	// four the first character, after five both.
	Screen->initPage("\xC3\xA9\xE3\x81\x82");
	// Drops the clearing calls of initPage, so the loop sees what the updates send and nothing
	// else.
	calls();
	const char* shown[] = {"", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9\xE3\x81\x82"};
	for (const char* text : shown)
	{
		Screen->Update(33, false);
		EXPECT_EQ(std::string("setTextMultiLine(0,") + text + ");", calls());
	}
}

TEST_F(ConversationTest, ModesShowFlagsNamesPopupsAndCommands)
{
	Screen->setDialogMode(1);
	Screen->setShow(true);
	Screen->setCharName("::Mira;;");
	// An empty name hides the name box instead of writing an empty text into it.
	Screen->setCharName("");
	EXPECT_EQ("setDialogMode(1);showDialog(true);setNameText(<font color='# 00ffff '>Mira</font>);showNameDialog(false);",
		calls());
	EXPECT_TRUE(Screen->m_showFlag[1]);
	EXPECT_FALSE(Screen->m_showFlag[0]);

	Screen->setPopupBox("Note", "~~Gate~~ open");
	EXPECT_TRUE(Screen->m_popupShown);
	EXPECT_EQ("setStr(,);setPopupText(Note,<font color='# 00ff00 '>Gate</font> open);", calls());
	Screen->OnFSCommand("1", "");
	EXPECT_FALSE(Screen->m_popupShown);
	// Skipping is tried in mode 1, where it sends 9, and again below in mode 3, where it must send
	// nothing. The 7 before it comes from command 1, which closes the popup.
	Screen->OnFSCommand("2", "");
	Screen->setDialogMode(3);
	Screen->setShow(false);
	Screen->OnFSCommand("2", "");
	Screen->OnFSCommand("x", "");
	// Commands outside the known ones, here a word and a large number with a file name as its
	// argument, must leave no event.
	Screen->OnFSCommand("20000", "../evil.wav");
	EXPECT_EQ((std::vector<int>{7, 9}), Host.events) << "skip outside the two talk modes sends nothing";
	EXPECT_TRUE(Screen->m_showFlag[1]) << "a mode outside 0 and 1 keeps the flags";
}

//! The box with the game's compiled movie: the measuring field and the text box's tap.
class ConversationMovieTest : public DialogMovieFixture
{
protected:
	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }
};

TEST_F(ConversationMovieTest, WidthsComeFromTheMeasuringFieldAndLongTalksBreak)
{
	// The real field has a proportional font, so the widths are compared with each other and not
	// with fixed numbers.
	const int one = m_screen.getStrWidth("Hello");
	const int two = m_screen.getStrWidth("Hello Hello");
	EXPECT_GT(one, 0);
	EXPECT_GT(two, one);
	// Measuring writes the text into a field of the movie, where it would remain on view if it
	// were not taken out again.
	EXPECT_EQ("", text("_root.widthTool")) << "the field is emptied after measuring";

	std::string talk;
	for (int i = 0; i < 60; ++i)
		talk += "travel ";
	m_screen.initPage(talk.c_str());
	ASSERT_GE(m_screen.getPageCount(), 2);
	for (const UI_Dialog::DialogPageData_* page : m_screen.getPages())
		for (const char* line : page->lineStr)
			if (line)
			{
				// A line may end with the blank it overflowed on.
				std::string trimmed(line);
				// Only one blank is taken off, the one that the break keeps at the end of the
				// line. The rest of the line has to fit the box.
				if (!trimmed.empty() && trimmed.back() == ' ')
					trimmed.pop_back();
				EXPECT_LE(m_screen.getStrWidth(trimmed.c_str()), UI_Dialog::kLineWidth) << line;
			}
}

TEST_F(ConversationMovieTest, TappingTheBoxTurnsThePages)
{
	m_screen.initPage("First|Last");
	// "First" needs five updates for its letters and one more to find the line whole, so eight
	// leave some to spare. If the page were still being typed, the tap below would complete it
	// instead of turning it.
	for (int i = 0; i < 8; ++i)
		m_screen.Update(33, false);
	EXPECT_EQ("First", text("_root.line0_txt"));
	// Calls the button's own release handler in the movie, so the way from the movie back to
	// OnFSCommand is tested as well.
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.next_btn", "onRelease", nullptr, 0));
	EXPECT_EQ(std::vector<int>{3}, m_host.events);
	EXPECT_EQ("", text("_root.line0_txt"));
	m_screen.Update(33, false);
	EXPECT_EQ("L", text("_root.line0_txt"));
	// One letter of "Last" is on the screen, so the first of these taps completes the page and
	// sends nothing. The second sends 3 and then 2, as this is the last page.
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.next_btn", "onRelease", nullptr, 0));
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.next_btn", "onRelease", nullptr, 0));
	EXPECT_EQ((std::vector<int>{3, 3, 2}), m_host.events);

	m_screen.setPopupBox("Title", "Body");
	EXPECT_EQ("Title", text("_root.popup_title_txt"));
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.close_btn", "onRelease", nullptr, 0));
	EXPECT_FALSE(m_screen.m_popupShown);
	EXPECT_EQ((std::vector<int>{3, 3, 2, 7}), m_host.events);
}

TEST_F(ConversationMovieTest, TheBoxShowsTheNameAndTheSkipButton)
{
	// A missing character gets an answer of its own, so a renamed or lost part of the movie cannot
	// pass as a hidden one.
	auto visible = [this](const char* path) {
		swfrt::character* ch = m_screen.Find(path);
		return ch ? (ch->get_visible() ? "shown" : "hidden") : "(missing)";
	};
	// Nothing has been shown yet, so both the talk box and the popup must start hidden when the
	// movie loads.
	EXPECT_STREQ("hidden", visible("_root.box_bg"));
	EXPECT_STREQ("hidden", visible("_root.popup_bg"));
	m_screen.setDialogMode(0);
	m_screen.setCharName("Mira");
	m_screen.setShow(true);
	EXPECT_STREQ("shown", visible("_root.box_bg"));
	EXPECT_STREQ("shown", visible("_root.skip_btn"));
	EXPECT_EQ("Mira", text("_root.name_txt"));
	m_screen.setCharName("");
	EXPECT_STREQ("hidden", visible("_root.name_bg"));
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.skip_btn", "onRelease", nullptr, 0));
	EXPECT_EQ(std::vector<int>{9}, m_host.events);
	// Ending the talk hides the skip button but not the box. That takes setShow(false), which also
	// clears the flag of mode 0.
	m_screen.EndDialog();
	EXPECT_STREQ("hidden", visible("_root.skip_btn"));
	m_screen.setShow(false);
	EXPECT_STREQ("hidden", visible("_root.line0_txt"));
	EXPECT_FALSE(m_screen.m_showFlag[0]);
}

} // namespace
