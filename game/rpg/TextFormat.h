#ifndef KV_GAME_RPG_TEXTFORMAT_H
#define KV_GAME_RPG_TEXTFORMAT_H

#include <cstddef>
#include <initializer_list>
#include <string>

//! Fills a text-table format: each "%s" takes the next argument ("" once they run out)
//! and "%%" gives "%"; every other character, other '%' sequences included, is copied.
//! Table texts are data, so they never reach printf as a format.
std::string FormatText(const std::string& format, std::initializer_list<std::string> args);

//! What a one-value fill does with the "%s" after the first one.
enum class ETextLaterFill
{
	Drop, //!< they give "", as in FormatText
	Keep  //!< they stay as "%s"
};

//! Fills the first "%s" of format (null gives "") with value, "%%" gives "%" and every other
//! character is copied; the result is cut to at most maxBytes bytes without splitting a
//! UTF-8 sequence.
std::string FormatTextCut(const char* format, const std::string& value, std::size_t maxBytes, ETextLaterFill later);

//! The length of the first maxBytes bytes of text without a split UTF-8 sequence at the end.
std::size_t Utf8CutSize(const std::string& text, std::size_t maxBytes);

#endif
