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
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{
namespace dialogwhole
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

class DialogShownWhole : public ::testing::Test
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

	bool m_startedFlash = false;
	int m_language = 0;
	FakeMenuHost m_host;
	MenuMgr m_manager;
	UI_Dialog m_screen;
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
