#ifndef KV_TOOLS_SWFWRITE_SWFRECORDS_H
#define KV_TOOLS_SWFWRITE_SWFRECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

//! A tag header and its body; the long header when the body needs it or `forceLong` asks.
void writeTag(SwfBits& out, int type, const std::vector<uint8_t>& body, bool forceLong = false);
//! RECT from four twip values.
void rectRecord(SwfBits& b, int x0, int x1, int y0, int y1);
//! RECT from "x0,x1,y0,y1".
void rectRecord(SwfBits& b, const DescriptionLine& line, const std::string& csv);
//! MATRIX from tx, ty [, sx, sy [, r0, r1]].
void matrixRecord(SwfBits& b, const std::vector<double>& m);
//! CXFORM or CXFORMWITHALPHA from "mr,mg,mb[,ma],ar,ag,ab[,aa]" (multipliers as 8.8 integers).
void cxformRecord(SwfBits& b, const std::vector<double>& v, bool alpha);
//! RGB or RGBA from "r,g,b[,a]" (alpha 255 when not given).
void colorRecord(SwfBits& b, const DescriptionLine& line, const std::string& csv, bool alpha);
//! SOUNDINFO from "ID[/stop][/nomultiple][/in=N][/out=N][/loops=N][/env=POS:L:R+...]"; the sound id
//! is written first.
void soundInfoRecord(SwfBits& b, const DescriptionLine& line, const std::string& spec);
//! Bits an unsigned field needs for v (0 for 0).
int unsignedBits(uint32_t v);
std::vector<uint8_t> deflate(const std::vector<uint8_t>& in);

#endif
