/*
 * Splits property text into lines, each line at its first '=', and stores the trimmed key and its
 * value in a map. The parsing helpers write terminators into one working copy, so key and value
 * are pointers into it until AddProperty copies them.
 */
#include "game/world/UserProperties.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace
{

const char Quote[] = "%22";
const std::size_t QuoteLength = 3;

bool isKeyStart(char c)
{
	// The cast is needed because isalnum is undefined for negative char values.
	return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool isBlank(char c)
{
	return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

UserProperties::UserProperties(const char* text)
{
	if (text)
		_ParseProperties(text);
}

UserProperties::~UserProperties() {}

void UserProperties::AddProperty(const char* key, const char* value)
{
	// A std::string cannot be assigned from a null pointer.
	if (key)
		m_mapProperties[key] = value ? value : "";
}

const char* UserProperties::GetProperty(const char* key) const
{
	const PropertyMap::const_iterator it = m_mapProperties.find(key ? key : "");
	return it == m_mapProperties.end() ? "" : it->second.c_str();
}

void UserProperties::_ParseProperties(const char* text)
{
	// Lines are cut in place in a copy; the caller's text stays as it is.
	std::vector<char> work(text, text + std::strlen(text) + 1);
	char* line = work.data();
	for (;;)
	{
		char* end = std::strchr(line, '\n');
		if (end)
			*end = 0;
		if (*line)
			_ParseLine(line);
		if (!end)
			break;
		line = end + 1;
	}
}

void UserProperties::_ParseLine(char* line)
{
	char* equals = std::strchr(line, '=');
	if (!equals)
	{
		_ParseKeyValue(line, nullptr);
		return;
	}
	*equals = 0;
	_ParseKeyValue(line, equals + 1);
}

void UserProperties::_ParseKeyValue(char* key, char* value)
{
	while (*key && !isKeyStart(*key))
		++key;
	if (!*key)
		return;
	char* keyEnd = key;
	while (*keyEnd && !isBlank(*keyEnd))
		++keyEnd;
	*keyEnd = 0;

	if (!value)
	{
		AddProperty(key, "");
		return;
	}
	// From foo = %22a b%22 the key is foo and the value a b; without the marks the blank after '='
	// would stay. With no closing mark the value runs to the end of the line.
	char* open = std::strstr(value, Quote);
	if (open)
	{
		value = open + QuoteLength;
		char* close = std::strstr(value, Quote);
		if (close)
			*close = 0;
	}
	AddProperty(key, value);
}
