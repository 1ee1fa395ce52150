/*
 * Reads tagged text from left to right and feeds it to a text_layout in runs of one style. parse
 * cuts the text at the angle brackets: plain stretches are appended in the style on top of
 * m_stack, and opening tags go to open_tag, where font, b, i and u push a changed copy of that
 * style. parse sets up the stack and empties it again, so a reader holds no styles between calls.
 */
#include "swfrt/render/text/html_reader.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "swfrt/render/fonts/font.h"

namespace swfrt
{

namespace
{

const char* html_find_quote(const char* from)
{
	for (const char* c = from; *c; ++c)
		if (*c == '"' || *c == '\'')
			return c;
	return nullptr;
}

//! A new font of p that copies base, for a style change.
smart_ptr<font> html_font_copy(player* p, const font* base)
{
	smart_ptr<font> copy(new (swf::MEMHINT_DEFAULT) font(p));
	if (copy && base)
		copy->copy_from(*base);
	return copy;
}

} // namespace

int html_reader::read_integer(const char* value)
{
	if (!value)
		return 0;
	// strtol holds numbers beyond long at its limits; the second step matters where long is wider
	// than int.
	const long n = std::strtol(value, nullptr, 10);
	return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}

rgba html_reader::read_color(const char* value)
{
	uint32_t bits = 0;
	if (value[0] == '#')
	{
		const int count = static_cast<int>(std::strlen(value + 1));
		for (int i = 0; i < count && i < 8; ++i)
		{
			// value[0] is the '#', so value[count] is the last digit, and it goes to the lowest
			// four bits. A short "#f80" thus reads as 000f80: red 0, green 15, blue 128. A
			// character that is no hexadecimal digit counts as 0.
			const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(value[count - i])));
			uint32_t digit = 0;
			if (c >= '0' && c <= '9')
				digit = static_cast<uint32_t>(c - '0');
			else if (c >= 'a' && c <= 'f')
				digit = static_cast<uint32_t>(c - 'a' + 10);
			bits |= digit << (4 * i);
		}
	}
	else
		bits = static_cast<uint32_t>(read_integer(value));
	return rgba(static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits), 255);
}

int html_reader::read_size(const char* value, int top)
{
	// With top 240, "150%" gives 360, "+2" gives 280, "-2" gives 200 and "12" gives 240. The sums
	// are done in 64 bits so that large numbers reach the limits below without overflowing.
	int64_t size = 0;
	if (std::strchr(value, '%'))
	{
		const kx_string number(value, static_cast<int>(std::strlen(value)) - 1);
		size = static_cast<int64_t>(top) * read_integer(number.c_str()) / 100;
	}
	else if (value[0] == '+')
		size = static_cast<int64_t>(top) + static_cast<int64_t>(read_integer(value + 1)) * 20;
	else if (value[0] == '-')
		size = static_cast<int64_t>(top) - static_cast<int64_t>(read_integer(value + 1)) * 20;
	else if (read_integer(value) > 0)
		size = static_cast<int64_t>(read_integer(value)) * 20;
	else
		return top;
	return static_cast<int>(size < k_min_size ? k_min_size : (size > k_max_size ? k_max_size : size));
}

bool html_reader::parse_tag(stringi_hash<kx_string>& attributes, const char* tag)
{
	if (tag[0] == '/')
		return false;
	const char* blank = std::strchr(tag, ' ');
	const char* slash = std::strchr(tag, '/');
	// A blank ends the name first, so a slash inside a later value does not matter; the slash
	// counts only in a tag without blanks, such as "br/".
	const char* name_end = blank ? blank : (slash ? slash : tag + std::strlen(tag));
	attributes.set(kx_stringi("name"), kx_string(tag, static_cast<int>(name_end - tag)));
	const char* equals = std::strchr(tag, '=');
	while (equals)
	{
		// The attribute's name is found backwards, from the equals sign to the blank before it.
		const char* name_start = equals;
		while (name_start > tag && name_start[-1] != ' ')
			--name_start;
		const char* open = html_find_quote(equals + 1);
		if (!open)
			return false;
		// The value ends at the same kind of quote that opened it, so an apostrophe may stand
		// inside double quotes. The next search starts behind that quote, which passes over equals
		// signs within the value.
		const char* close = std::strchr(open + 1, *open);
		if (!close)
			return false;
		attributes.set(kx_stringi(kx_string(name_start, static_cast<int>(equals - name_start))),
			kx_string(open + 1, static_cast<int>(close - open - 1)));
		equals = std::strchr(close + 1, '=');
	}
	return true;
}

void html_reader::open_tag(const char* tag, text_layout& layout, player* p, html_picture_source* pictures, int offset)
{
	stringi_hash<kx_string> attributes;
	// The result is not needed: parse handles closing tags itself, and attributes read before a
	// broken one still count.
	parse_tag(attributes, tag);
	kx_string name;
	if (!attributes.get(kx_stringi("name"), &name))
		return;
	text_attributes style = m_stack.back();
	kx_string value;
	if (name == "p")
	{
		// The first paragraph starts where the text does; each later one is set off by a line
		// break in the current style.
		if (m_paragraphs > 0)
			layout.append_text("\n", m_stack.back(), true, offset);
		++m_paragraphs;
	}
	else if (name == "font")
	{
		if (attributes.get(kx_stringi("face"), &value))
		{
			// The face is changed on a copy, because runs already laid out may use the enclosing
			// style's font.
			style.m_font = html_font_copy(p, m_stack.back().m_font.get_ptr());
			if (style.m_font)
				style.m_font->set_name(value);
		}
		if (attributes.get(kx_stringi("color"), &value) && !value.empty())
			style.m_color = read_color(value.c_str());
		if (attributes.get(kx_stringi("size"), &value))
			style.m_size = read_size(value.c_str(), m_stack.back().m_size);
		m_stack.push_back(style);
	}
	else if (name == "b" || name == "i")
	{
		style.m_font = html_font_copy(p, m_stack.back().m_font.get_ptr());
		if (style.m_font && name == "b")
			style.m_font->set_bold(true);
		else if (style.m_font)
			style.m_font->set_italic(true);
		m_stack.push_back(style);
	}
	else if (name == "u")
	{
		style.m_underline = true;
		m_stack.push_back(style);
	}
	else if (name == "img")
	{
		kx_string source, width, height;
		attributes.get(kx_stringi("src"), &source);
		attributes.get(kx_stringi("width"), &width);
		attributes.get(kx_stringi("height"), &height);
		const int w = read_integer(width.c_str());
		const int h = read_integer(height.c_str());
		if (pictures)
			layout.append_image(pictures->find_picture(source, w, h), w, h);
	}
}

void html_reader::parse(const kx_string& text, const text_attributes& field_style, text_layout& layout, player* p,
	html_picture_source* pictures)
{
	if (text.empty())
		return;
	m_stack.resize(0);
	m_stack.push_back(field_style);
	m_paragraphs = 0;
	const char* all = text.c_str();
	const int size = text.size();
	int at = 0;
	while (at < size)
	{
		if (all[at] != '<')
		{
			const char* next = static_cast<const char*>(std::memchr(all + at, '<', size - at));
			const int end = next ? static_cast<int>(next - all) : size;
			const kx_string run(all + at, end - at);
			// The offset is the run's place in the source text, with the tags counted.
			layout.append_text(run.c_str(), m_stack.back(), true, at);
			if (!next)
				break;
			at = end;
			continue;
		}
		const char* close = static_cast<const char*>(std::memchr(all + at, '>', size - at));
		// A tag without its closing bracket ends the reading, and the rest is not laid out.
		if (!close || at == size - 1)
			break;
		if (all[at + 1] == '/')
		{
			// The field's own style stays at the bottom, so m_stack.back() remains valid after
			// surplus closing tags.
			if (m_stack.size() > 1)
				m_stack.pop_back();
		}
		else
		{
			char buffer[k_tag_buffer] = {};
			const int length = static_cast<int>(close - all) - at - 1;
			// At most 511 characters go into a zeroed buffer of 512, so the tag is terminated
			// however long it was.
			std::memcpy(buffer, all + at + 1, length < k_tag_buffer - 1 ? length : k_tag_buffer - 1);
			open_tag(buffer, layout, p, pictures, at);
		}
		at = static_cast<int>(close - all) + 1;
	}
	m_stack.resize(0);
}

void removeHTML(kx_string& text)
{
	const char* all = text.c_str();
	const char* closing = std::strstr(all, "</");
	if (!closing)
		return;
	const char* open_end = nullptr;
	// Walking back from the first closing tag finds the innermost opening one: for a b tag inside
	// a p tag around "Hi", just "Hi" is kept.
	for (const char* c = closing; c > all; --c)
		if (c[-1] == '>')
		{
			open_end = c;
			break;
		}
	if (!open_end)
		return;
	int length = static_cast<int>(closing - open_end);
	if (length > html_reader::k_tag_buffer - 1)
		length = html_reader::k_tag_buffer - 1;
	// open_end points into text's own buffer, so the new string is built completely before it is
	// assigned.
	text = kx_string(open_end, length);
}

} // namespace swfrt
