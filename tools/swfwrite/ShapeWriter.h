#ifndef KV_TOOLS_SWFWRITE_SHAPEWRITER_H
#define KV_TOOLS_SWFWRITE_SHAPEWRITER_H

#include <cstdint>
#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

//! The styles and records of one shape (DefineShape 1-4) or one font glyph, from lines of
//! `fill`, `line` (styles), `style`, `edge`, `edges` and `curve` (records).
class ShapeWriter
{
public:
	//! `version` 1-4 is the DefineShape tag's; 0 is a glyph (no styles of its own, one fill bit).
	explicit ShapeWriter(int version) : Version(version) {}
	void line(const DescriptionLine& line);
	//! SHAPEWITHSTYLE: the style arrays, the bit counts and the records up to the end record.
	void writeWithStyles(SwfBits& out) const;
	//! SHAPE of a glyph: fill bits 1, line bits 0, the records.
	void writeGlyph(SwfBits& out) const;
	//! SHAPE whose style indices refer to styles written elsewhere (a morph shape's edges):
	//! the bit counts that `fills` and `lines` styles need, then the records.
	void writeRecords(SwfBits& out, std::size_t fills, std::size_t lines) const;

private:
	struct Styles
	{
		std::vector<std::vector<uint8_t>> Fills;
		std::vector<std::vector<uint8_t>> Lines;
	};
	struct Record
	{
		char Kind = 'e'; //!< 's' style change, 'e' straight edge, 'c' curve
		int LineNumber = 0;
		bool Move = false;
		int X = 0, Y = 0;
		long Fill0 = -1, Fill1 = -1, Line = -1;
		bool NewStyles = false;
		Styles Set;
		int D[4] = {0, 0, 0, 0};
	};

	Styles& openStyles(const DescriptionLine& line);
	std::vector<uint8_t> fillStyle(const DescriptionLine& line, std::size_t from) const;
	std::vector<uint8_t> lineStyle(const DescriptionLine& line) const;
	void styleRecord(const DescriptionLine& line);
	void edge(const DescriptionLine& line, const std::string& csv);
	void styleArrays(SwfBits& b, const Styles& s) const;
	void records(SwfBits& b, int fillBits, int lineBits) const;
	static void index(SwfBits& b, const Record& r, long value, int bits);
	bool hasAlpha() const { return Version >= 3; }

	int Version;
	Styles First;
	std::vector<Record> Records;
};

#endif
