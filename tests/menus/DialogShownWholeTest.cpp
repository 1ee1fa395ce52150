// Every talk line of the demo, in English and in French, shown through the game's own box
// movie page by page to the end of its typing: the words that reach the box's two text fields,
// read in order over the pages, are the line's words, none lost at a line's or a page's end.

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
namespace dialogwhole
{

using namespace demotalklines;

//! The words of the text, the colour markers and the page marks left out.
std::vector<std::string> words(std::string text)
{
	for (const char* marker : UI_Dialog::htmlCommand)
		for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
			text.erase(at, 2);
	std::replace(text.begin(), text.end(), '|', ' ');
	std::replace(text.begin(), text.end(), '\n', ' ');
	std::istringstream in(text);
	std::vector<std::string> out;
	for (std::string word; in >> word;)
		out.push_back(word);
	return out;
}

std::string joined(const std::vector<std::string>& words)
{
	std::string out;
	for (const std::string& word : words)
		out += (out.empty() ? "" : " ") + word;
	return out;
}

class DialogShownWhole : public DialogMovieFixture
{
protected:
	//! The words the box's fields show over the talk, each page typed to its end and turned.
	std::vector<std::string> shown(const std::string& text)
	{
		m_screen.setDialogMode(1);
		m_screen.initPage(text.c_str());
		m_screen.setShow(true);
		std::vector<std::string> out;
		for (int page = 0; page < 40 && m_screen.getCurrentPage() < m_screen.getPageCount(); ++page)
		{
			for (int f = 0; f < 2000 && m_screen.isTyping(); ++f)
				m_screen.Update(33, true);
			m_screen.Update(33, true);
			for (const char* field : {"_root.line0_txt", "_root.line1_txt"})
				for (const std::string& word : words(menuTestFieldText(m_screen, field)))
					out.push_back(word);
			m_screen.gotoNextPage();
		}
		return out;
	}
};

} // namespace dialogwhole
} // namespace

using dialogwhole::DialogShownWhole;

TEST_F(DialogShownWhole, EveryTalkLineReachesTheBoxWholeOverItsPages)
{
	const std::set<unsigned> ids = dialogwhole::talkIds();
	ASSERT_GE(ids.size(), 25u) << "the villagers', the members' and the warden's lines";
	for (const char* table : {"TEXT_VALUE", "TEXT_VALUE_FR"})
	{
		SCOPED_TRACE(table);
		const std::map<unsigned, std::string> rows = dialogwhole::textRows(table);
		for (unsigned id : ids)
		{
			const auto row = rows.find(id);
			ASSERT_NE(rows.end(), row) << id << ": the talk line has a text";
			EXPECT_EQ(dialogwhole::joined(dialogwhole::words(row->second)), dialogwhole::joined(shown(row->second))) << id;
		}
	}
}
