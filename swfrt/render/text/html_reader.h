#ifndef SWFRT_RENDER_HTML_READER_H
#define SWFRT_RENDER_HTML_READER_H

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/rgba.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/stringi_hash.h"
#include "swfrt/render/text/text_layout.h"

namespace swfrt
{

class bitmap_info;
class player;

//! Where the pictures of "img" tags come from.
class html_picture_source
{
public:
	virtual ~html_picture_source() {}
	//! The picture called name, or null.
	virtual bitmap_info* find_picture(const kx_string& name, int width, int height) = 0;
};

//! Reads a text field's HTML subset (p, font face/color/size, b, i, u, img) and lays it out
//! in runs of one style. Tag names are matched as written; attribute names in any case.
class html_reader
{
public:
	//! The characters of one tag (between "<" and ">") that are looked at.
	static const int k_tag_buffer = 512;
	//! Font sizes a tag may set, in twips: those a field's format may set.
	static const int k_min_size = edit_text_character::k_min_text_height;
	static const int k_max_size = edit_text_character::k_max_text_height;

	//! Lays text out after what the layout holds, starting from the field's style. New fonts
	//! (faces, bold, italic) are made for p; pictures come from pictures (may be null).
	void parse(const kx_string& text, const text_attributes& field_style, text_layout& layout, player* p,
		html_picture_source* pictures);

	//! Splits one tag into "name" and its attributes; false for a closing tag or an attribute
	//! without its quotes (what was read before stays in the table).
	static bool parse_tag(stringi_hash<kx_string>& attributes, const char* tag);
	//! "#rrggbb" (hexadecimal, the last digit lowest) or a decimal number; alpha 255.
	static rgba read_color(const char* value);
	//! A font size: "n%" of top, "+n" or "-n" pixels from top, n pixels, else top. Twips; a
	//! size given is held to k_min_size to k_max_size.
	static int read_size(const char* value, int top);
	//! The decimal integer at the start of value (blanks and a sign allowed), 0 without digits.
	static int read_integer(const char* value);

private:
	void open_tag(const char* tag, text_layout& layout, player* p, html_picture_source* pictures, int offset);

	array<text_attributes> m_stack;
	int m_paragraphs = 0;
};

//! Keeps the text between the last ">" before the first "</" and that "</" (at most 511
//! bytes); a text without them stays as it is.
void removeHTML(kx_string& text);

} // namespace swfrt

#endif
