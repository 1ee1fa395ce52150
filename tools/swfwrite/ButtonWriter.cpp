/*
 * Encodes buttons and their sounds and colour transforms as SWF tags 7, 34, 17 and 23. A button's
 * body is walked once: records gather in one buffer and action blocks in others, and they are
 * joined only afterwards, because type 2 writes offsets ahead of the data they skip. Option words
 * are looked up in small name tables, and a line that does not fit goes to fail, which ends the
 * program.
 */
#include "ButtonWriter.h"

#include "ActionAssembler.h"
#include "SwfRecords.h"

namespace
{

// Pairs a word of the description with the bit it sets; sameWord does the matching, so case does
// not matter.
struct Flag
{
	const char* Name;
	unsigned Bit;
};

// BUTTONCONDACTION's transitions, as the u16 reads in little-endian order.
const Flag s_conditions[] = {{"IdleToOverUp", 0x0001}, {"OverUpToIdle", 0x0002}, {"OverUpToOverDown", 0x0004},
	{"OverDownToOverUp", 0x0008}, {"OverDownToOutDown", 0x0010}, {"OutDownToOverDown", 0x0020},
	{"OutDownToIdle", 0x0040}, {"IdleToOverDown", 0x0080}, {"OverDownToIdle", 0x0100}};

// The button states a character shows in.
const Flag s_states[] = {{"up", 0x01}, {"over", 0x02}, {"down", 0x04}, {"hit", 0x08}};

} // namespace

//! button id N [type 1|2] [menu], then `record` lines and `actions` (type 1) or
//! `condition FLAGS [key K]` (type 2) blocks closed by `endactions`.
void ButtonWriter::defineButton(SwfBits& out, const DescriptionLine& head, const std::vector<DescriptionLine>& body)
{
	auto o = options(head, 1, {"menu"});
	const bool second = number(head, o.count("type") ? o["type"] : "1") == 2;
	if (!second && o.count("menu"))
		fail(head, "only DefineButton2 tracks as a menu");
	SwfBits records;
	std::vector<std::vector<uint8_t>> conditions;
	for (std::size_t i = 0; i < body.size(); ++i)
	{
		// l stays on the opening line even after actionBlock has moved i on to endactions; the
		// loop's own ++i then steps past that line. A type 1 button takes a single actions block,
		// since a second one finds conditions filled and falls through to fail.
		const DescriptionLine& l = body[i];
		if (l.Words[0] == "record")
			buttonRecord(records, l, second);
		else if (l.Words[0] == "actions" && !second && conditions.empty())
			conditions.push_back(ActionAssembler::assemble(actionBlock(body, i), true));
		else if (l.Words[0] == "condition" && second)
		{
			SwfBits c;
			c.u16(conditionFlags(l));
			c.raw(ActionAssembler::assemble(actionBlock(body, i), true));
			conditions.push_back(c.Bytes);
		}
		else
			fail(l, "not a line of this button: " + l.Words[0]);
	}
	// A zero byte ends the record list. It goes in before the size is taken, so the offset below
	// counts it too.
	records.u8(0);
	SwfBits b;
	b.u16(static_cast<unsigned>(characterId(head, o["id"])));
	if (!second)
	{
		// Without an actions block a lone zero byte, the End action, stands for the empty list.
		b.raw(records.Bytes);
		b.raw(conditions.empty() ? std::vector<uint8_t>{0} : conditions[0]);
		writeTag(out, 7, b.Bytes);
		return;
	}
	// The menu flag has a byte of its own and lies outside the offset that follows. With 11 bytes
	// of records, end byte included, that offset is 2 + 11 = 13; it is 0 when there are no
	// conditions.
	b.u8(o.count("menu") ? 1 : 0);
	// Offsets count from the field that holds them.
	b.u16(conditions.empty() ? 0 : static_cast<unsigned>(2 + records.Bytes.size()));
	b.raw(records.Bytes);
	for (std::size_t k = 0; k < conditions.size(); ++k)
	{
		// The size covers this field, the flags and the actions: 2 flag bytes and 5 action bytes
		// give 2 + 7 = 9. The last condition has 0 instead, which tells a reader to stop.
		b.u16(k + 1 == conditions.size() ? 0 : static_cast<unsigned>(2 + conditions[k].size()));
		b.raw(conditions[k]);
	}
	writeTag(out, 34, b.Bytes);
}

//! record states up,over,down,hit id N depth D [matrix M] [cxform C] [blend N]
void ButtonWriter::buttonRecord(SwfBits& b, const DescriptionLine& line, bool second)
{
	auto o = options(line, 1, {});
	unsigned states = 0;
	for (const std::string& s : splitList(o["states"], ','))
	{
		bool known = false;
		for (const Flag& f : s_states)
			if (sameWord(s, f.Name))
				states |= f.Bit, known = true;
		if (!known)
			fail(line, "unknown button state " + s);
	}
	if (!second && (o.count("cxform") || o.count("blend")))
		fail(line, "colour transforms and blend modes of button records need DefineButton2");
	// Bit 0x20 announces the blend byte written at the very end of the record, so both depend on
	// the same option. For "up,hit" with a blend the byte is 0x01 | 0x08 | 0x20 = 0x29.
	b.u8(states | (o.count("blend") ? 0x20 : 0));
	b.u16(static_cast<unsigned>(characterId(line, o["id"]))), b.u16(static_cast<unsigned>(number(line, o["depth"])));
	matrixRecord(b, numberList(o.count("matrix") ? o["matrix"] : ""));
	// A type 2 record has this field even when no cxform is given; the default multiplies by 256,
	// which is 1.0 in 8.8 fixed point, and adds nothing.
	if (second)
		cxformRecord(b, numberList(o.count("cxform") ? o["cxform"] : "256,256,256,256,0,0,0,0"), true);
	if (o.count("blend"))
		b.u8(static_cast<unsigned>(number(line, o["blend"])));
}

std::vector<DescriptionLine> ButtonWriter::actionBlock(const std::vector<DescriptionLine>& body, std::size_t& from)
{
	std::vector<DescriptionLine> lines;
	// Kept so that a missing endactions is reported at the line that opened the block, not at the
	// end of the body.
	const DescriptionLine& opener = body[from];
	for (++from; from < body.size(); ++from)
	{
		if (body[from].Words[0] == "endactions")
			return lines;
		lines.push_back(body[from]);
	}
	fail(opener, "missing endactions");
}

unsigned ButtonWriter::conditionFlags(const DescriptionLine& line)
{
	// Options start at word 2 because word 1 is the list of transitions.
	auto o = options(line, 2, {});
	if (line.Words.size() < 2)
		fail(line, "a condition needs its transitions");
	unsigned flags = 0;
	for (const std::string& c : splitList(line.Words[1], ','))
	{
		bool known = false;
		for (const Flag& f : s_conditions)
			if (sameWord(c, f.Name))
				flags |= f.Bit, known = true;
		// A word that is no transition name must be a number, and its bits are merged in:
		// "IdleToOverUp,0x10" gives 0x11. A misspelt name therefore ends in fail inside number.
		if (!known)
			flags |= static_cast<unsigned>(number(line, c));
	}
	if (o.count("key"))
	{
		const long key = number(line, o["key"]);
		if (key < 0 || key > 127)
			fail(line, "a key code takes 7 bits");
		// The nine transitions fill bits 0 to 8, so the key code sits in bits 9 to 15: key 13 adds
		// 0x1A00.
		flags |= static_cast<unsigned>(key) << 9;
	}
	return flags;
}

//! buttonsound id B [overuptoidle S] [idletooverup S] [overuptooverdown S] [overdowntooverup S]
void ButtonWriter::buttonSound(SwfBits& out, const DescriptionLine& line)
{
	auto o = options(line, 1, {});
	SwfBits b;
	b.u16(static_cast<unsigned>(characterId(line, o["id"])));
	// The four slots carry no label in the tag, so this order is the order in the file and must
	// stay.
	for (const char* state : {"overuptoidle", "idletooverup", "overuptooverdown", "overdowntooverup"})
	{
		// The sound id is the part before the first '/'. An absent option or an id of 0 writes
		// just a zero id, with no sound info after it.
		if (o.count(state) && number(line, splitList(o[state], '/')[0]) != 0)
			soundInfoRecord(b, line, o[state]);
		else
			b.u16(0);
	}
	writeTag(out, 17, b.Bytes);
}

//! buttoncxform id B cxform mr,mg,mb,ar,ag,ab
void ButtonWriter::buttonCxform(SwfBits& out, const DescriptionLine& line)
{
	auto o = options(line, 1, {});
	SwfBits b;
	b.u16(static_cast<unsigned>(characterId(line, o["id"])));
	cxformRecord(b, numberList(o["cxform"]), false);
	writeTag(out, 23, b.Bytes);
}
