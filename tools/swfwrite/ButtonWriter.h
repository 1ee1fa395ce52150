#ifndef KV_TOOLS_SWFWRITE_BUTTONWRITER_H
#define KV_TOOLS_SWFWRITE_BUTTONWRITER_H

#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

//! DefineButton and DefineButton2 from a `button` block; DefineButtonSound and DefineButtonCxform.
class ButtonWriter
{
public:
	static void defineButton(SwfBits& out, const DescriptionLine& head, const std::vector<DescriptionLine>& body);
	static void buttonSound(SwfBits& out, const DescriptionLine& line);
	static void buttonCxform(SwfBits& out, const DescriptionLine& line);

private:
	static void buttonRecord(SwfBits& b, const DescriptionLine& line, bool second);
	//! The lines after `from` up to the next `endactions`; `from` is left on it.
	static std::vector<DescriptionLine> actionBlock(const std::vector<DescriptionLine>& body, std::size_t& from);
	static unsigned conditionFlags(const DescriptionLine& line);
};

#endif
