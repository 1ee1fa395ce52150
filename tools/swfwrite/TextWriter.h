#ifndef KV_TOOLS_SWFWRITE_TEXTWRITER_H
#define KV_TOOLS_SWFWRITE_TEXTWRITER_H

#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

//! DefineText and DefineText2 from a `text` block of glyph runs; DefineEditText from one line.
class TextWriter
{
public:
	static void defineText(SwfBits& out, const DescriptionLine& head, const std::vector<DescriptionLine>& body);
	static void defineEditText(SwfBits& out, const DescriptionLine& line);

private:
	struct Run
	{
		DescriptionLine Line;
		std::vector<std::pair<long, long>> Glyphs; //!< index, advance
	};
	static void textRecord(SwfBits& b, const Run& run, bool alpha, int glyphBits, int advanceBits);
};

#endif
