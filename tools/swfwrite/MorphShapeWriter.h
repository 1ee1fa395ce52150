#ifndef KV_TOOLS_SWFWRITE_MORPHSHAPEWRITER_H
#define KV_TOOLS_SWFWRITE_MORPHSHAPEWRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

//! DefineMorphShape and DefineMorphShape2 from a `morphshape` block: paired fill and line
//! styles, then the start records after `start` and the end records after `end`.
class MorphShapeWriter
{
public:
	static void defineMorphShape(SwfBits& out, const DescriptionLine& head, const std::vector<DescriptionLine>& body);

private:
	explicit MorphShapeWriter(int version) : Version(version) {}
	std::vector<uint8_t> fillStyle(const DescriptionLine& line, std::size_t from) const;
	std::vector<uint8_t> lineStyle(const DescriptionLine& line) const;
	static void colorPair(SwfBits& b, const DescriptionLine& line, const std::string& pair);

	int Version;
};

#endif
