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
//! A bitmap fill's kind byte and bitmap id from [clipped] [nosmooth] id N; the matrices follow.
void bitmapFillHead(SwfBits& b, const DescriptionLine& line, std::map<std::string, std::string>& o);
//! The words of a LINESTYLE2 after its width: [startcap C] [endcap C] [join J] [miter F]
//! [nohscale] [novscale] [hinting] [noclose]; its fill or colour follows.
void lineStyle2Flags(SwfBits& b, const DescriptionLine& line, std::map<std::string, std::string>& o, bool hasFill);
//! The flags a line style's options may hold.
extern const std::vector<std::string> k_line_style_flags;

#endif
