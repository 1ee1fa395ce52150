/*
 * Declares a set of static functions that take parsed description lines and append to a caller's
 * SwfBits, so no font data is held between calls.
 */
#ifndef KV_TOOLS_SWFWRITE_FONTWRITER_H
#define KV_TOOLS_SWFWRITE_FONTWRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

//! DefineFont, DefineFont2 and DefineFont3 from a `font` block of glyphs; DefineFontInfo and
//! DefineFontInfo2.
class FontWriter
{
public:
	static void defineFont(SwfBits& out, const DescriptionLine& head, const std::vector<DescriptionLine>& body);
	static void defineFontInfo(SwfBits& out, const DescriptionLine& line);

private:
	struct Glyph
	{
		std::vector<uint8_t> Shape;
		unsigned Code = 0;
		int Advance = 0;
		// Same comma-separated form as the x0,x1,y0,y1 text that rectRecord parses; the default is
		// an empty rectangle.
		std::string Bounds = "0,0,0,0";
	};
	struct Kerning
	{
		unsigned First, Second;
		int Adjustment;
	};

	// Gives two results: the glyphs as the return value and the pairs through the non-const
	// kerning reference.
	static std::vector<Glyph> glyphs(const std::vector<DescriptionLine>& body, std::vector<Kerning>& kerning);
	static void firstFont(SwfBits& b, const std::vector<Glyph>& glyphs);
	static void laterFont(SwfBits& b, const DescriptionLine& head, const std::vector<Glyph>& glyphs,
		const std::vector<Kerning>& kerning, bool third);
};

#endif
