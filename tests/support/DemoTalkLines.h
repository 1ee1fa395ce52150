// What the demo's talks hand to the conversation box: the text ids the scripts pass to it and
// the rows of the text tables, read from the content's sources.

#pragma once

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

namespace demotalklines
{

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& file)
{
	std::ifstream in(file, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

inline std::vector<fs::path> filesUnder(const fs::path& dir, const char* extension)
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
inline std::set<unsigned> talkIds()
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
inline std::map<unsigned, std::string> textRows(const char* table)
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

} // namespace demotalklines
