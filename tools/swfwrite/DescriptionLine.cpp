/*
 * Splits description lines into words and converts those words for the writers. A line is cut by
 * splitWords, its key and value words are paired by options, and number, characterId, hexWord and
 * the list helpers then read the values. Strict converters take the line along so that fail can
 * name its position and end the program. File names sit in one program-wide table, and lines refer
 * to them by index.
 */
#include "DescriptionLine.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

std::vector<std::string> splitWords(const std::string& text)
{
	std::vector<std::string> words;
	std::size_t i = 0;
	while (i < text.size())
	{
		// A '#' starts a comment only where a word could start; inside a bare word, as in a#b, it
		// is an ordinary character.
		if (isspace(static_cast<unsigned char>(text[i])))
			++i;
		else if (text[i] == '#')
			break;
		else if (text[i] == '"')
		{
			// A backslash takes the next character as it is, so an escaped quote does not end the
			// word. An empty pair of quotes still yields a word, made of the mark alone, and an
			// unclosed quote runs to the end of the line.
			std::string w;
			for (++i; i < text.size() && text[i] != '"'; ++i)
				w += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
			++i;
			words.push_back("\"" + w);
		}
		else
		{
			// Only whitespace ends a bare word, so a quote in its middle does not open a quoted
			// text: name="x y" comes out as two words.
			std::size_t j = i;
			while (j < text.size() && !isspace(static_cast<unsigned char>(text[j])))
				++j;
			words.push_back(text.substr(i, j - i));
			i = j;
		}
	}
	return words;
}

namespace
{

std::vector<std::string>& sourceNames()
{
	static std::vector<std::string> s_names;
	return s_names;
}

} // namespace

int sourceIndex(const std::string& file)
{
	// Names are compared as spelled, so two paths to one file get two indexes.
	std::vector<std::string>& names = sourceNames();
	for (std::size_t i = 0; i < names.size(); ++i)
		if (names[i] == file)
			return static_cast<int>(i);
	names.push_back(file);
	return static_cast<int>(names.size() - 1);
}

const std::string& sourceName(int index)
{
	// Gives an unknown index an empty name to refer to. Otherwise the reference points into the
	// table, and a later sourceIndex that adds a name may invalidate it.
	static const std::string s_none;
	const std::vector<std::string>& names = sourceNames();
	return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[index] : s_none;
}

void fail(const DescriptionLine& line, const std::string& why)
{
	if (line.Source > 0)
		std::fprintf(stderr, "swfwrite: %s: line %d: %s\n", sourceName(line.Source).c_str(), line.Number, why.c_str());
	else
		std::fprintf(stderr, "swfwrite: line %d: %s\n", line.Number, why.c_str());
	std::exit(1);
}

bool isQuoted(const std::string& word)
{
	return !word.empty() && word[0] == '"';
}

std::string text(const std::string& word)
{
	return isQuoted(word) ? word.substr(1) : word;
}

long number(const DescriptionLine& line, const std::string& word)
{
	char* end = nullptr;
	// Base 0 accepts 0x10 as 16 and reads 010 as octal 8. Anything left after the digits fails,
	// and so does a quoted word, because of its leading mark.
	const long v = std::strtol(word.c_str(), &end, 0);
	if (word.empty() || *end)
		fail(line, "not a number: " + word);
	return v;
}

double realNumber(const DescriptionLine& line, const std::string& word)
{
	char* end = nullptr;
	const double v = std::strtod(word.c_str(), &end);
	if (word.empty() || *end)
		fail(line, "not a number: " + word);
	return v;
}

std::vector<uint8_t> hexWord(const DescriptionLine& line, const std::string& word)
{
	std::vector<uint8_t> out;
	// An even length is checked first so that word[k + 1] exists in the loop; "0aFF" gives the
	// bytes 0x0A and 0xFF.
	if (word.size() % 2)
		fail(line, "odd hex digits: " + word);
	for (std::size_t k = 0; k < word.size(); k += 2)
	{
		if (!isxdigit(static_cast<unsigned char>(word[k])) || !isxdigit(static_cast<unsigned char>(word[k + 1])))
			fail(line, "not hex: " + word);
		out.push_back(static_cast<uint8_t>(std::strtoul(word.substr(k, 2).c_str(), nullptr, 16)));
	}
	return out;
}

std::vector<uint8_t> hexBytes(const DescriptionLine& line, std::size_t from)
{
	std::vector<uint8_t> out;
	for (std::size_t i = from; i < line.Words.size(); ++i)
	{
		// Each word must hold whole bytes, as a pair of digits cannot be split between two words.
		const std::vector<uint8_t> b = hexWord(line, line.Words[i]);
		out.insert(out.end(), b.begin(), b.end());
	}
	return out;
}

std::size_t wordIndex(const DescriptionLine& line, const std::string& word)
{
	for (std::size_t i = 1; i < line.Words.size(); ++i)
		if (line.Words[i] == word)
			return i;
	return line.Words.size();
}

DescriptionLine wordsBefore(const DescriptionLine& line, std::size_t end)
{
	// The copy keeps Number and Source, so fail still names the right place.
	DescriptionLine head = line;
	if (end < head.Words.size())
		head.Words.resize(end);
	return head;
}

std::map<std::string, std::string> options(const DescriptionLine& line, std::size_t from,
	const std::vector<std::string>& flags)
{
	std::map<std::string, std::string> out;
	for (std::size_t i = from; i < line.Words.size(); ++i)
	{
		// Keys are matched exactly and none is refused here, so a flag missing from the list would
		// swallow the next word as its value. A repeated key keeps the last value, and quoted
		// values keep their mark.
		const std::string& k = line.Words[i];
		bool isFlag = false;
		for (const std::string& f : flags)
			isFlag = isFlag || f == k;
		if (isFlag)
			out[k] = "1";
		else if (i + 1 < line.Words.size())
			out[k] = line.Words[++i];
		else
			fail(line, "missing value for " + k);
	}
	return out;
}

std::vector<std::string> splitList(const std::string& text, char separator)
{
	std::vector<std::string> out;
	std::stringstream in(text);
	std::string part;
	// Empty text gives no parts, "a,,b" gives three with an empty one in the middle, and a
	// trailing separator adds none.
	while (std::getline(in, part, separator))
		out.push_back(part);
	return out;
}

long characterId(const DescriptionLine& line, const std::string& word)
{
	const long id = number(line, word);
	if (id < 0 || id > 65535)
		fail(line, "a character id lies from 0 to 65535: " + word);
	return id;
}

std::vector<double> numberList(const std::string& csv)
{
	std::vector<double> out;
	// Unlike number, atof does not report bad text: a part that is not numeric becomes 0.
	for (const std::string& part : splitList(csv, ','))
		out.push_back(std::atof(part.c_str()));
	return out;
}

bool sameWord(const std::string& a, const std::string& b)
{
	if (a.size() != b.size())
		return false;
	for (std::size_t i = 0; i < a.size(); ++i)
		if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
			return false;
	return true;
}
