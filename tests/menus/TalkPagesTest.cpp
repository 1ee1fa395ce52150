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
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{
namespace talkpages
{

namespace fs = std::filesystem;

std::string readFile(const fs::path& file)
{
	std::ifstream in(file, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

std::vector<fs::path> filesUnder(const fs::path& dir, const char* extension)
{
	std::vector<fs::path> files;
	if (!fs::is_directory(dir))
		return files;
	for (const auto& entry : fs::recursive_directory_iterator(dir))
		if (entry.path().extension() == extension)
			files.push_back(entry.path());
	std::sort(files.begin(), files.end());
	return files;
}

//! The text ids that the scripts pass to the talk box: the TEXT_ names inside the calls of
//! SetNormalTalkList, SetDialog and the scripts' own say(), resolved by their definitions.
std::set<unsigned> talkIds()
{
	const fs::path scripts = fs::path(KV_SOURCE_DIR) / "content" / "scripts";
	std::map<std::string, unsigned> values;
	std::set<std::string> used;
	// "TEXT_A = 1" and "local TEXT_A, TEXT_B = 1, 2".
	const std::regex definition(R"((TEXT_[A-Z0-9_]+(?:\s*,\s*TEXT_[A-Z0-9_]+)*)\s*=\s*([0-9]+(?:\s*,\s*[0-9]+)*))");
	const std::regex number("[0-9]+");
	const std::regex name(R"(TEXT_[A-Z0-9_]+)");
	for (const fs::path& file : filesUnder(scripts, ".lua"))
	{
		const std::string text = readFile(file);
		for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it)
		{
			const std::string names = (*it)[1], numbers = (*it)[2];
			std::sregex_iterator n(names.begin(), names.end(), name), v(numbers.begin(), numbers.end(), number);
			for (std::sregex_iterator done; n != done && v != done; ++n, ++v)
				values[n->str()] = unsigned(std::stoul(v->str()));
		}
		for (const char* call : {"SetNormalTalkList(", "SetDialog(", "say("})
		{
			for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1))
			{
				size_t k = at + std::strlen(call);
				int depth = 1;
				const size_t begin = k;
				while (k < text.size() && depth > 0)
				{
					depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
					++k;
				}
				const std::string args = text.substr(begin, k - begin);
				for (std::sregex_iterator it(args.begin(), args.end(), name), end; it != end; ++it)
					used.insert(it->str());
			}
		}
	}
	std::set<unsigned> ids;
	for (const std::string& id : used)
		if (values.count(id))
			ids.insert(values[id]);
	return ids;
}

//! Rows of a text table and its parts: row number to text.
std::map<unsigned, std::string> textRows(const char* table)
{
	const fs::path tables = fs::path(KV_SOURCE_DIR) / "content" / "tables";
	std::vector<fs::path> files = {tables / (std::string(table) + ".tsv")};
	for (const fs::path& part : filesUnder(tables / (std::string(table) + ".d"), ".tsv"))
		files.push_back(part);
	std::map<unsigned, std::string> rows;
	for (const fs::path& file : files)
	{
		std::istringstream in(readFile(file));
		std::string line;
		bool header = true;
		while (std::getline(in, line))
		{
			if (line.empty() || line[0] == '#')
				continue;
			if (header)
			{
				header = false;
				continue;
			}
			std::vector<std::string> cells;
			std::stringstream split(line);
			for (std::string cell; std::getline(split, cell, '\t');)
				cells.push_back(cell);
			if (cells.size() >= 4 && !cells[0].empty() && std::isdigit(static_cast<unsigned char>(cells[0][0])))
				rows[unsigned(std::stoul(cells[0]))] = cells[3];
		}
	}
	return rows;
}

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

class TalkPagesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		m_language = GameOption::getLanguage();
		GameOption::setLanguage(0);
		m_manager.setHost(&m_host);
		m_manager.init();
		const std::string path = menuTestGameMovie("dialog_ipad");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		m_screen.Unload();
		GameOption::setLanguage(m_language);
		menuTestFinishFlash(m_startedFlash);
	}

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

	bool m_startedFlash = false;
	int m_language = 0;
	FakeMenuHost m_host;
	MenuMgr m_manager;
	UI_Dialog m_screen;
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
