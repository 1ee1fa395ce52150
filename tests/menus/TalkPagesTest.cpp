// The talks of the demo as the conversation box pages them, in English and in French: every
// line the scripts hand to the box, broken by the game's own box movie. Neither a page nor a
// page's second line holds one stray word, and a page that does not end the line ends at a
// sentence's end whenever one lies on it.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "tests/support/DemoTalkLines.h"
#include "tests/support/DialogMovieFixture.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{
namespace talkpages
{

using namespace demotalklines;

std::string trimmed(std::string text)
{
	while (!text.empty() && text.back() == ' ')
		text.pop_back();
	while (!text.empty() && text.front() == ' ')
		text.erase(text.begin());
	return text;
}

//! Whether the text ends a sentence: a full stop, "!", "?" or an ellipsis, with any closing
//! quote or bracket after it.
bool endsSentence(const std::string& text)
{
	std::string t = trimmed(text);
	while (!t.empty() && (t.back() == '"' || t.back() == ')' || t.back() == '\''))
		t.pop_back();
	if (t.size() >= 3 && t.compare(t.size() - 3, 3, "\xC2\xBB") == 0)
		t = trimmed(t.substr(0, t.size() - 2));
	return !t.empty() && (t.back() == '.' || t.back() == '!' || t.back() == '?');
}

//! Whether a sentence ends inside the text, before its last word: ". ", "! " or "? " followed
//! by more.
bool holdsSentenceEnd(const std::string& text)
{
	const std::string t = trimmed(text);
	for (size_t k = 0; k + 1 < t.size(); ++k)
		if ((t[k] == '.' || t[k] == '!' || t[k] == '?') && t[k + 1] == ' ')
		{
			// "..." inside a sentence ("Ready at the gate... go!") runs on in lower case.
			size_t next = k + 1;
			while (next < t.size() && t[next] == ' ')
				++next;
			if (next < t.size() && std::islower(static_cast<unsigned char>(t[next])))
				continue;
			return true;
		}
	return false;
}

//! The words of the text: its blank-separated runs that hold a letter ("Allez !" is one).
int wordCount(const std::string& text)
{
	std::istringstream in(text);
	int words = 0;
	for (std::string word; in >> word;)
		words += std::any_of(word.begin(), word.end(), [](char c) {
			return static_cast<unsigned char>(c) >= 0x80 || std::isalpha(static_cast<unsigned char>(c));
		});
	return words;
}

class TalkPagesTest : public DialogMovieFixture
{
protected:
	//! The pages of a talk, each line's text joined with a blank; the pages' second lines go
	//! to seconds.
	std::vector<std::string> pagesOf(const std::string& text, std::vector<std::string>& seconds)
	{
		m_screen.initPage(text.c_str());
		std::vector<std::string> pages;
		for (const UI_Dialog::DialogPageData_* page : m_screen.getPages())
		{
			std::string shown = page->lineStr[0] ? page->lineStr[0] : "";
			if (page->lineStr[1])
			{
				shown = trimmed(shown) + " " + page->lineStr[1];
				seconds.push_back(page->lineStr[1]);
			}
			pages.push_back(trimmed(shown));
		}
		return pages;
	}
};

} // namespace talkpages
} // namespace

using talkpages::TalkPagesTest;

TEST_F(TalkPagesTest, EveryTalkLinePagesWithNoStrayWordAndPagesEndAtSentenceEnds)
{
	const std::set<unsigned> ids = talkpages::talkIds();
	ASSERT_GE(ids.size(), 25u) << "the villagers', the members' and the warden's lines";
	for (const char* table : {"TEXT_VALUE", "TEXT_VALUE_FR"})
	{
		SCOPED_TRACE(table);
		const std::map<unsigned, std::string> rows = talkpages::textRows(table);
		for (unsigned id : ids)
		{
			SCOPED_TRACE(id);
			const auto row = rows.find(id);
			ASSERT_NE(rows.end(), row) << "the talk line has a text";
			std::vector<std::string> seconds;
			const std::vector<std::string> pages = pagesOf(row->second, seconds);
			ASSERT_FALSE(pages.empty());
			std::string all;
			for (const std::string& page : pages)
				all += page + " / ";
			for (const std::string& second : seconds)
				EXPECT_NE(1, talkpages::wordCount(second)) << "a page's second line of one word, \"" << second << "\": " << all;
			for (size_t p = 0; p < pages.size(); ++p)
			{
				if (pages.size() > 1)
				{
					EXPECT_GT(talkpages::wordCount(pages[p]), 1) << "a page of one word: " << all;
				}
				if (p + 1 < pages.size() && !talkpages::endsSentence(pages[p]))
				{
					EXPECT_FALSE(talkpages::holdsSentenceEnd(pages[p]))
						<< "the page runs past a sentence's end into the next: " << all;
				}
			}
		}
	}
}
