#ifndef KV_TOOLS_SWFWRITE_DESCRIPTIONLINE_H
#define KV_TOOLS_SWFWRITE_DESCRIPTIONLINE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

//! One non-empty line of a movie description, split into words; a quoted word keeps a
//! leading '"' so that it can be told from a bare one.
struct DescriptionLine
{
	int Number;
	std::vector<std::string> Words;
	//! The file the line comes from (sourceName); 0 is the movie's own file.
	int Source = 0;
};

//! The index of a file that lines come from, registered on first use (the first file is 0).
int sourceIndex(const std::string& file);
const std::string& sourceName(int index);

std::vector<std::string> splitWords(const std::string& text);
//! Prints the line number (and the file, for lines of an included file) and the reason, and ends the program with status 1.
[[noreturn]] void fail(const DescriptionLine& line, const std::string& why);
//! A word without its quote mark.
std::string text(const std::string& word);
bool isQuoted(const std::string& word);
long number(const DescriptionLine& line, const std::string& word);
//! A character id: a number from 0 to 65535, else the line fails.
long characterId(const DescriptionLine& line, const std::string& word);
double realNumber(const DescriptionLine& line, const std::string& word);
//! The hex digits of the words from `from` on, as bytes.
std::vector<uint8_t> hexBytes(const DescriptionLine& line, std::size_t from);
std::vector<uint8_t> hexWord(const DescriptionLine& line, const std::string& word);
//! key value pairs after the command word; a key listed in flags takes no value and maps to "1".
std::map<std::string, std::string> options(const DescriptionLine& line, std::size_t from,
	const std::vector<std::string>& flags);
//! The index of the first `word` after the command word, or the word count when there is none.
std::size_t wordIndex(const DescriptionLine& line, const std::string& word);
//! The line's words before index `end`.
DescriptionLine wordsBefore(const DescriptionLine& line, std::size_t end);
//! "1,2.5,-3" as numbers.
std::vector<double> numberList(const std::string& csv);
//! "a;b;c" (or another separator) as its parts.
std::vector<std::string> splitList(const std::string& text, char separator);
//! Case-insensitive comparison of two words.
bool sameWord(const std::string& a, const std::string& b);

#endif
