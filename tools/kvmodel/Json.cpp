/*
 * Parses JSON text into a tree of CJson values and gives lookups that tolerate missing data. The
 * parser descends recursively with a single position, At: value() looks at the first character and
 * hands over to object(), array() or string(), which call back for what they contain. Each step
 * returns false on failure, and the first message, with its byte position, travels up unchanged to
 * parse().
 */
#include "Json.h"

#include <cmath>
#include <cstdlib>

namespace kvmodel
{

namespace
{

// One shared value for every failed lookup, so a chain of [] can run through missing members and
// be tested once at its end.
const CJson& none()
{
	static const CJson n;
	return n;
}

//! Nesting deeper than this is refused rather than recursed into.
const int MaxDepth = 64;

} // namespace

struct CJson::SParser
{
	const std::string& S;
	std::size_t At = 0;
	std::string Error;

	explicit SParser(const std::string& s) : S(s) {}

	bool fail(const char* what)
	{
		Error = std::string(what) + " at byte " + std::to_string(At);
		return false;
	}

	void space()
	{
		while (At < S.size() && (S[At] == ' ' || S[At] == '\t' || S[At] == '\n' || S[At] == '\r'))
			++At;
	}

	// Moves At only on a full match, so the caller can try another word at the same place.
	bool word(const char* w)
	{
		std::size_t n = 0;
		while (w[n])
			++n;
		if (S.compare(At, n, w) != 0)
			return false;
		At += n;
		return true;
	}

	static int hex(char c)
	{
		return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
	}

	// Appends the code as one to three bytes: 0xE9 becomes C3 A9.
	void utf8(unsigned code, std::string& out)
	{
		if (code < 0x80)
			out += static_cast<char>(code);
		else if (code < 0x800)
		{
			out += static_cast<char>(0xC0 | (code >> 6));
			out += static_cast<char>(0x80 | (code & 0x3F));
		}
		else
		{
			out += static_cast<char>(0xE0 | (code >> 12));
			out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (code & 0x3F));
		}
	}

	// Starts with At on the opening quote and leaves it after the closing one. Text is appended to
	// out.
	bool string(std::string& out)
	{
		++At;
		while (At < S.size() && S[At] != '"')
		{
			char c = S[At++];
			if (c != '\\')
			{
				out += c;
				continue;
			}
			if (At >= S.size())
				return fail("unfinished escape");
			c = S[At++];
			switch (c)
			{
			case 'n': out += '\n'; break;
			case 't': out += '\t'; break;
			case 'r': out += '\r'; break;
			case 'b': out += '\b'; break;
			case 'f': out += '\f'; break;
			case 'u':
			{
				unsigned code = 0;
				for (int k = 0; k < 4; ++k)
				{
					const int h = At < S.size() ? hex(S[At++]) : -1;
					if (h < 0)
						return fail("bad \\u escape");
					code = code * 16 + static_cast<unsigned>(h);
				}
				utf8(code, out);
				break;
			}
			// Covers the quote, the backslash and the slash, which stand for themselves.
			default: out += c; break;
			}
		}
		if (At >= S.size())
			return fail("unfinished string");
		++At;
		return true;
	}

	// The outermost value has depth 0, so one inside 65 brackets is refused.
	bool value(CJson& v, int depth)
	{
		if (depth > MaxDepth)
			return fail("nesting too deep");
		space();
		if (At >= S.size())
			return fail("value expected");
		const char c = S[At];
		if (c == '{')
			return object(v, depth);
		if (c == '[')
			return array(v, depth);
		if (c == '"')
		{
			v.Kind = String;
			return string(v.Text);
		}
		const bool yes = word("true");
		if (yes || word("false"))
		{
			v.Kind = Bool;
			v.Value = yes ? 1.0 : 0.0;
			return true;
		}
		if (word("null"))
			return true;
		const char* begin = S.c_str() + At;
		char* end = nullptr;
		v.Value = std::strtod(begin, &end);
		// No characters used means there was no number. An overflow such as 1e999 gives infinity
		// and is refused as well.
		if (end == begin || !std::isfinite(v.Value))
			return fail("bad value");
		v.Kind = Number;
		At += static_cast<std::size_t>(end - begin);
		return true;
	}

	bool array(CJson& v, int depth)
	{
		v.Kind = Array;
		++At;
		space();
		if (At < S.size() && S[At] == ']')
		{
			++At;
			return true;
		}
		for (;;)
		{
			// The element is parsed in place. After a comma a value must follow, so "[1,]" fails.
			v.Elements.emplace_back();
			if (!value(v.Elements.back(), depth + 1))
				return false;
			space();
			if (At < S.size() && S[At] == ',')
			{
				++At;
				continue;
			}
			if (At < S.size() && S[At] == ']')
			{
				++At;
				return true;
			}
			return fail("',' or ']' expected");
		}
	}

	bool object(CJson& v, int depth)
	{
		v.Kind = Object;
		++At;
		space();
		if (At < S.size() && S[At] == '}')
		{
			++At;
			return true;
		}
		for (;;)
		{
			space();
			std::string key;
			// When string() has failed, its more exact message is kept.
			if (At >= S.size() || S[At] != '"' || !string(key))
				return Error.empty() ? fail("member name expected") : false;
			space();
			if (At >= S.size() || S[At] != ':')
				return fail("':' expected");
			++At;
			if (!value(v.Members[key], depth + 1))
				return false;
			space();
			if (At < S.size() && S[At] == ',')
			{
				++At;
				continue;
			}
			if (At < S.size() && S[At] == '}')
			{
				++At;
				return true;
			}
			return fail("',' or '}' expected");
		}
	}
};

// Only white space may follow the value. On failure out may hold the part already read.
bool CJson::parse(const std::string& text, CJson& out, std::string& error)
{
	out = CJson();
	SParser p(text);
	if (!p.value(out, 0))
	{
		error = "JSON: " + p.Error;
		return false;
	}
	p.space();
	if (p.At != text.size())
	{
		error = "JSON: text after the value at byte " + std::to_string(p.At);
		return false;
	}
	return true;
}

// Gives the fallback unless the number is whole and fits an int: 3.0 gives 3, 2.5 the fallback.
// The range is tested first because converting a double outside it is undefined.
int CJson::integer(int fallback) const
{
	if (Kind != Number || Value != std::floor(Value) || Value < -2147483648.0 || Value > 2147483647.0)
		return fallback;
	return static_cast<int>(Value);
}

const CJson& CJson::operator[](std::size_t i) const { return Kind == Array && i < Elements.size() ? Elements[i] : none(); }

// Returns a reference into the tree, so it lasts only as long as the value it was taken from.
const CJson& CJson::operator[](const char* member) const
{
	if (Kind != Object)
		return none();
	const auto it = Members.find(member);
	return it == Members.end() ? none() : it->second;
}

} // namespace kvmodel
