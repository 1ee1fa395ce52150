#ifndef KV_TOOLS_SWFWRITE_STYLERECORDS_H
#define KV_TOOLS_SWFWRITE_STYLERECORDS_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

// The parts of fill and line styles that shapes and morph shapes write alike.

//! The index of w among names (compared without case), else w as a number.
unsigned namedValue(const DescriptionLine& line, const std::string& w, const std::vector<const char*>& names);
//! A style array's count: one byte, or 0xFF and 16 bits from 255 on.
void styleCountRecord(SwfBits& b, std::size_t count);
//! One gradient stop from "ratio:r,g,b[,a]".
void gradientStopRecord(SwfBits& b, const DescriptionLine& line, const std::string& stop, bool alpha);
//! A bitmap fill from the words after from: [clipped] [nosmooth] id N, then one matrix for each
//! of the matrix option names (identity where a name is missing).
void bitmapFill(SwfBits& b, const DescriptionLine& line, std::size_t from, const std::vector<const char*>& matrices);
//! The words of a LINESTYLE2 after its width: [startcap C] [endcap C] [join J] [miter F]
//! [nohscale] [novscale] [hinting] [noclose]; its fill or colour follows.
void lineStyle2Flags(SwfBits& b, const DescriptionLine& line, std::map<std::string, std::string>& o, bool hasFill);
//! A line style's words: its options before "fill" and where that word stands.
struct LineStyleWords
{
	std::map<std::string, std::string> Options;
	std::size_t FillAt;
	bool HasFill;
};
LineStyleWords lineStyleWords(const DescriptionLine& line);
//! A LINESTYLE2 after its width: the flags, then the fill the words after "fill" make, or else
//! the colour from the "color" option.
template <class Fill, class Colour>
void lineStyle2Rest(SwfBits& b, const DescriptionLine& line, LineStyleWords& w, Fill fill, Colour colour)
{
	lineStyle2Flags(b, line, w.Options, w.HasFill);
	if (w.HasFill)
		b.raw(fill(w.FillAt + 1));
	else
		colour(w.Options["color"]);
}

#endif
