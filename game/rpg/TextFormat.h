#ifndef KV_GAME_RPG_TEXTFORMAT_H
#define KV_GAME_RPG_TEXTFORMAT_H

#include <initializer_list>
#include <string>

//! Fills a text-table format: each "%s" takes the next argument ("" once they run out)
//! and "%%" gives "%"; every other character, other '%' sequences included, is copied.
//! Table texts are data, so they never reach printf as a format.
std::string FormatText(const std::string& format, std::initializer_list<std::string> args);

#endif
