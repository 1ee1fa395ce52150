/*
 * Assembles description lines into one buffer of SWF action records. Each line becomes a label, a
 * one-byte action or a record with a 16-bit length. Sizes and offsets not known yet are written as
 * zero and patched later: open blocks wait on a stack for their closing line, and branches to
 * labels wait until resolve() runs after the last line. Labels, blocks and fixups hold positions
 * in the buffer, so bytes may be appended or overwritten but not inserted earlier. The checks rely
 * on fail() not returning.
 */
#include "ActionAssembler.h"

#include <cstdlib>
#include <cstring>

#include "SwfBits.h"

namespace
{

// Serves two tables: Code is an action code in the first and a flag bit in the second.
struct Mnemonic
{
	const char* Name;
	unsigned Code;
};

// Actions without a payload, by their names in the SWF file format.
const Mnemonic s_shortActions[] = {{"End", 0x00}, {"NextFrame", 0x04}, {"PreviousFrame", 0x05},
	{"PrevFrame", 0x05}, {"Play", 0x06}, {"Stop", 0x07}, {"ToggleQuality", 0x08}, {"StopSounds", 0x09},
	{"Add", 0x0A}, {"Subtract", 0x0B}, {"Multiply", 0x0C}, {"Divide", 0x0D}, {"Equals", 0x0E}, {"Less", 0x0F},
	{"And", 0x10}, {"Or", 0x11}, {"Not", 0x12}, {"StringEquals", 0x13}, {"StringLength", 0x14},
	{"StringExtract", 0x15}, {"Pop", 0x17}, {"ToInteger", 0x18}, {"GetVariable", 0x1C}, {"SetVariable", 0x1D},
	{"SetTarget2", 0x20}, {"StringAdd", 0x21}, {"GetProperty", 0x22}, {"SetProperty", 0x23},
	{"CloneSprite", 0x24}, {"RemoveSprite", 0x25}, {"Trace", 0x26}, {"StartDrag", 0x27}, {"EndDrag", 0x28},
	{"StringLess", 0x29}, {"Throw", 0x2A}, {"CastOp", 0x2B}, {"ImplementsOp", 0x2C}, {"RandomNumber", 0x30},
	{"MBStringLength", 0x31}, {"CharToAscii", 0x32}, {"AsciiToChar", 0x33}, {"GetTime", 0x34},
	{"MBStringExtract", 0x35}, {"MBCharToAscii", 0x36}, {"MBAsciiToChar", 0x37}, {"Delete", 0x3A},
	{"Delete2", 0x3B}, {"DefineLocal", 0x3C}, {"CallFunction", 0x3D}, {"Return", 0x3E}, {"Modulo", 0x3F},
	{"NewObject", 0x40}, {"DefineLocal2", 0x41}, {"InitArray", 0x42}, {"InitObject", 0x43}, {"TypeOf", 0x44},
	{"TargetPath", 0x45}, {"Enumerate", 0x46}, {"Add2", 0x47}, {"Less2", 0x48}, {"Equals2", 0x49},
	{"ToNumber", 0x4A}, {"ToString", 0x4B}, {"PushDuplicate", 0x4C}, {"StackSwap", 0x4D}, {"GetMember", 0x4E},
	{"SetMember", 0x4F}, {"Increment", 0x50}, {"Decrement", 0x51}, {"CallMethod", 0x52}, {"NewMethod", 0x53},
	{"InstanceOf", 0x54}, {"Enumerate2", 0x55}, {"BitAnd", 0x60}, {"BitOr", 0x61}, {"BitXor", 0x62},
	{"BitLShift", 0x63}, {"BitRShift", 0x64}, {"BitURShift", 0x65}, {"StrictEquals", 0x66}, {"Greater", 0x67},
	{"StringGreater", 0x68}, {"Extends", 0x69}};

// DefineFunction2's flag bits.
const Mnemonic s_functionFlags[] = {{"PreloadThis", 0x0001}, {"SuppressThis", 0x0002},
	{"PreloadArguments", 0x0004}, {"SuppressArguments", 0x0008}, {"PreloadSuper", 0x0010},
	{"SuppressSuper", 0x0020}, {"PreloadRoot", 0x0040}, {"PreloadParent", 0x0080}, {"PreloadGlobal", 0x0100}};

// Word 0 is the mnemonic, so operands count from 1. Every line must have at least one word, since
// the message itself reads Words[0].
const std::string& word(const DescriptionLine& line, std::size_t i)
{
	if (i >= line.Words.size())
		fail(line, "too few words for " + line.Words[0]);
	return line.Words[i];
}

bool startsWith(const std::string& w, const char* prefix)
{
	return w.compare(0, std::strlen(prefix), prefix) == 0;
}

// Base 0 accepts "-3" and "0x1F". "1.5" stops at the point and is refused, which sends it to the
// double case in pushItem.
bool isWholeNumber(const std::string& w)
{
	char* end = nullptr;
	std::strtol(w.c_str(), &end, 0);
	return !w.empty() && !*end;
}

// 1.0 has the bits 0x3FF0000000000000, so 0x3FF00000 is written first and then 0.
void pushDouble(SwfBits& b, double v)
{
	uint64_t bits = 0;
	std::memcpy(&bits, &v, sizeof(bits));
	b.u32(static_cast<uint32_t>(bits >> 32)); // the high half comes first in push records
	b.u32(static_cast<uint32_t>(bits));
}

// Appends a type byte and its value. The order of the tests matters: quoted text comes first so
// that its content cannot be taken for a prefix, and a word matching nothing else is read as a
// double.
void pushItem(SwfBits& b, const DescriptionLine& line, const std::string& w)
{
	// Without a colon, npos + 1 wraps to 0 and rest is the whole word.
	const std::string rest = w.substr(w.find(':') + 1);
	if (isQuoted(w))
		b.u8(0), b.str(text(w));
	else if (sameWord(w, "null"))
		b.u8(2);
	else if (sameWord(w, "undefined"))
		b.u8(3);
	else if (sameWord(w, "true") || sameWord(w, "false"))
		b.u8(5), b.u8(sameWord(w, "true") ? 1 : 0);
	else if (startsWith(w, "r:"))
		b.u8(4), b.u8(static_cast<unsigned>(number(line, rest)));
	else if (startsWith(w, "b:"))
		b.u8(5), b.u8(static_cast<unsigned>(number(line, rest)));
	else if (startsWith(w, "c8:") || (startsWith(w, "c:") && number(line, rest) < 256))
		b.u8(8), b.u8(static_cast<unsigned>(number(line, rest)));
	else if (startsWith(w, "c16:") || startsWith(w, "c:"))
		b.u8(9), b.u16(static_cast<unsigned>(number(line, rest)));
	else if (startsWith(w, "f:"))
	{
		// Narrowed to single precision before its bits are taken; "d:" keeps the full double.
		const float f = static_cast<float>(realNumber(line, rest));
		uint32_t bits = 0;
		std::memcpy(&bits, &f, sizeof(bits));
		b.u8(1), b.u32(bits);
	}
	else if (startsWith(w, "d:"))
		b.u8(6), pushDouble(b, realNumber(line, rest));
	else if (startsWith(w, "i:") || isWholeNumber(w))
		b.u8(7), b.u32(static_cast<uint32_t>(number(line, startsWith(w, "i:") ? rest : w)));
	else
		b.u8(6), pushDouble(b, realNumber(line, w));
}

} // namespace

// Runs the lines in order, then the steps that need all of them: the check for open blocks and the
// patching of branches.
std::vector<uint8_t> ActionAssembler::assemble(const std::vector<DescriptionLine>& lines, bool endAction)
{
	ActionAssembler a;
	for (const DescriptionLine& l : lines)
		a.line(l);
	// An open block means at least one line was read, so lines.back() exists.
	if (!a.Blocks.empty())
		fail(lines.back(), "block opened on line " + std::to_string(a.Blocks.back().Line) + " is not closed");
	// A label after the last action already holds this position, so a branch to it lands on the
	// End action.
	if (endAction)
		a.Bytes.push_back(0);
	a.resolve();
	return a.Bytes;
}

void ActionAssembler::line(const DescriptionLine& line)
{
	const std::string& w = line.Words[0];
	// Only a lone word counts as a label, and this is tested before any mnemonic. "loop:" defines
	// "loop" at the current end of Bytes, which is where the next action will start.
	if (w.size() > 1 && w.back() == ':' && line.Words.size() == 1)
	{
		const std::string name = w.substr(0, w.size() - 1);
		for (const auto& l : Labels)
			if (l.first == name)
				fail(line, "label defined twice: " + name);
		Labels.emplace_back(name, Bytes.size());
	}
	else if (!shortAction(line))
		longAction(line);
}

// Returns false when the mnemonic is not in the table, and line() then tries longAction.
bool ActionAssembler::shortAction(const DescriptionLine& line)
{
	for (const Mnemonic& m : s_shortActions)
		if (sameWord(line.Words[0], m.Name))
		{
			if (line.Words.size() > 1)
				fail(line, std::string(m.Name) + " takes no operands");
			Bytes.push_back(static_cast<uint8_t>(m.Code));
			return true;
		}
	return false;
}

// Writes the code, the length low byte first, then the payload. As the payload comes last, callers
// find its final u16 at Bytes.size() - 2 right after the call.
void ActionAssembler::longRecord(unsigned code, const std::vector<uint8_t>& payload)
{
	Bytes.push_back(static_cast<uint8_t>(code));
	Bytes.push_back(static_cast<uint8_t>(payload.size()));
	Bytes.push_back(static_cast<uint8_t>(payload.size() >> 8));
	Bytes.insert(Bytes.end(), payload.begin(), payload.end());
}

// Builds the payload in p and hands it to longRecord. Actions that open or close blocks, or may
// need a fixup, go to their own methods.
void ActionAssembler::longAction(const DescriptionLine& line)
{
	const std::string& w = line.Words[0];
	auto is = [&](const char* name) { return sameWord(w, name); };
	SwfBits p;
	if (is("GotoFrame"))
		p.u16(static_cast<unsigned>(number(line, word(line, 1)))), longRecord(0x81, p.Bytes);
	else if (is("GetURL"))
		p.str(text(word(line, 1))), p.str(text(word(line, 2))), longRecord(0x83, p.Bytes);
	else if (is("StoreRegister"))
		p.u8(static_cast<unsigned>(number(line, word(line, 1)))), longRecord(0x87, p.Bytes);
	else if (is("ConstantPool"))
	{
		// The count leaves out the mnemonic itself.
		p.u16(static_cast<unsigned>(line.Words.size() - 1));
		for (std::size_t i = 1; i < line.Words.size(); ++i)
			p.str(text(line.Words[i]));
		longRecord(0x88, p.Bytes);
	}
	else if (is("WaitForFrame"))
		p.u16(static_cast<unsigned>(number(line, word(line, 1)))), p.u8(static_cast<unsigned>(number(line, word(line, 2)))),
			longRecord(0x8A, p.Bytes);
	else if (is("SetTarget"))
		p.str(text(word(line, 1))), longRecord(0x8B, p.Bytes);
	else if (is("GotoLabel"))
		p.str(text(word(line, 1))), longRecord(0x8C, p.Bytes);
	else if (is("WaitForFrame2"))
		p.u8(static_cast<unsigned>(number(line, word(line, 1)))), longRecord(0x8D, p.Bytes);
	else if (is("DefineFunction") || is("DefineFunction2"))
		defineFunction(line, is("DefineFunction2"));
	else if (is("EndFunction"))
		closeBlock(line, BlockKind::Function);
	else if (is("Try"))
		openTry(line);
	else if (is("Catch") || is("Finally"))
		trySection(line, is("Catch") ? 1 : 2);
	else if (is("EndTry"))
		closeBlock(line, BlockKind::Try);
	else if (is("With"))
	{
		auto o = options(line, 1, {});
		p.u16(o.count("size") ? static_cast<unsigned>(number(line, o["size"])) : 0);
		longRecord(0x94, p.Bytes);
		// The size is the record's last u16, and the body starts right after the record. A size
		// given in the text marks the block as fixed, so closeBlock leaves it alone.
		Blocks.push_back({BlockKind::With, Bytes.size() - 2, Bytes.size(), o.count("size") > 0, 0, 0, line.Number});
	}
	else if (is("EndWith"))
		closeBlock(line, BlockKind::With);
	else if (is("Push"))
		push(line);
	else if (is("Jump") || is("If"))
		branch(line, is("Jump") ? 0x99 : 0x9D);
	else if (is("GetURL2"))
	{
		// Real files keep the send method in the low two bits, load-target in 0x40 and
		// load-variables in 0x80.
		auto o = options(line, 1, {"target", "variables"});
		const std::string m = o.count("method") ? o["method"] : "none";
		// A method that is not one of the three names is read as a number. "post" with "target"
		// gives 2 | 0x40 = 0x42.
		unsigned flags = sameWord(m, "get") ? 1 : sameWord(m, "post") ? 2 : sameWord(m, "none") ? 0 : number(line, m);
		flags |= (o.count("target") ? 0x40 : 0) | (o.count("variables") ? 0x80 : 0);
		// An explicit "flags" replaces the computed value entirely.
		p.u8(o.count("flags") ? static_cast<unsigned>(number(line, o["flags"])) : flags), longRecord(0x9A, p.Bytes);
	}
	else if (is("Call"))
		longRecord(0x9E, {});
	else if (is("GotoFrame2"))
	{
		auto o = options(line, 1, {"play"});
		// Bit 2 announces the bias word, so the u16 below is written only when that bit is set.
		p.u8((o.count("play") ? 1 : 0) | (o.count("bias") ? 2 : 0));
		if (o.count("bias"))
			p.u16(static_cast<unsigned>(number(line, o["bias"])));
		longRecord(0x9F, p.Bytes);
	}
	else if (is("Bytes"))
	{
		// Goes in without a record header, yet still counts in label positions and block sizes.
		const std::vector<uint8_t> raw = hexBytes(line, 1);
		Bytes.insert(Bytes.end(), raw.begin(), raw.end());
	}
	else if (is("Action"))
		rawAction(line);
	else
		fail(line, "unknown action " + w);
}

// Packs all values of the line into one record in the order written, so the last one ends on top
// of the stack.
void ActionAssembler::push(const DescriptionLine& line)
{
	if (line.Words.size() < 2)
		fail(line, "Push needs at least one value");
	SwfBits p;
	for (std::size_t i = 1; i < line.Words.size(); ++i)
		pushItem(p, line, line.Words[i]);
	// The record's length field has only 16 bits.
	if (p.Bytes.size() > 0xFFFF)
		fail(line, "Push record too long");
	longRecord(0x96, p.Bytes);
}

// A whole number is a literal offset, so a label named like a number cannot be a target here. -5
// is stored as 0xFFFB.
void ActionAssembler::branch(const DescriptionLine& line, unsigned code)
{
	const std::string& target = word(line, 1);
	const bool literal = isWholeNumber(target);
	SwfBits p;
	p.u16(literal ? static_cast<unsigned>(number(line, target)) & 0xFFFF : 0);
	longRecord(code, p.Bytes);
	// A branch record is 5 bytes: one starting at 10 has its offset field at 13 and counts from
	// 15.
	if (!literal)
		Fixups.push_back({Bytes.size() - 2, Bytes.size(), target, line});
}

// Both forms share the name, the parameter count, the parameters and the body size; the second
// adds a register count and flags before the parameters. The size must stay last, because the
// block finds it at Bytes.size() - 2.
void ActionAssembler::defineFunction(const DescriptionLine& line, bool second)
{
	auto o = options(line, 2, {});
	SwfBits p;
	p.str(text(word(line, 1)));
	const std::vector<std::string> params = o.count("params") ? splitList(text(o["params"]), ',') : std::vector<std::string>{};
	p.u16(static_cast<unsigned>(params.size()));
	if (second)
	{
		p.u8(static_cast<unsigned>(o.count("regs") ? number(line, o["regs"]) : 0));
		unsigned flags = 0;
		// Names and numbers can be mixed: "PreloadThis,0x0002" gives 3.
		for (const std::string& f : splitList(o.count("flags") ? o["flags"] : "", ','))
		{
			bool known = false;
			for (const Mnemonic& m : s_functionFlags)
				if (sameWord(f, m.Name))
					flags |= m.Code, known = true;
			if (!known)
				flags |= static_cast<unsigned>(number(line, f));
		}
		p.u16(flags);
	}
	for (const std::string& param : params)
	{
		// A parameter may be "register:name". In the second form "1:a" stores register 1 and a
		// plain "a" stores 0; the first form has no register byte and keeps just the name.
		const std::size_t colon = param.find(':');
		if (second)
			p.u8(colon == std::string::npos ? 0 : static_cast<unsigned>(number(line, param.substr(0, colon))));
		p.str(colon == std::string::npos ? param : param.substr(colon + 1));
	}
	p.u16(o.count("size") ? static_cast<unsigned>(number(line, o["size"])) : 0);
	longRecord(second ? 0x8E : 0x9B, p.Bytes);
	Blocks.push_back({BlockKind::Function, Bytes.size() - 2, Bytes.size(), o.count("size") > 0, 0, 0, line.Number});
}

void ActionAssembler::openTry(const DescriptionLine& line)
{
	auto o = options(line, 1, {});
	SwfBits p;
	p.u8(o.count("register") ? 0x04 : 0);
	// Sizes of the try, catch and finally bodies, filled in as each section ends. A section that
	// is absent keeps 0.
	p.u16(0), p.u16(0), p.u16(0);
	if (o.count("register"))
		p.u8(static_cast<unsigned>(number(line, o["register"])));
	else
		p.str(o.count("name") ? text(o["name"]) : "");
	// Taken before the record is appended: 3 skips its code and length, which leads to the flags
	// byte. For a record starting at 20 the flags are at 23 and the sizes at 24, 26 and 28.
	const std::size_t at = Bytes.size() + 3;
	longRecord(0x8F, p.Bytes);
	Blocks.push_back({BlockKind::Try, at + 1, Bytes.size(), false, at, 0, line.Number});
}

// Ends the running section by storing its size, then starts the next one at the current end of
// Bytes.
void ActionAssembler::trySection(const DescriptionLine& line, int section)
{
	// The section number must grow, so Finally may follow the try body directly but Catch cannot
	// follow Finally. A block still open inside the Try is refused too, since only the innermost
	// one is looked at.
	if (Blocks.empty() || Blocks.back().Kind != BlockKind::Try || Blocks.back().Section >= section)
		fail(line, line.Words[0] + " outside a Try block or out of order");
	Block& b = Blocks.back();
	// The section number picks the size field: 0 for try, 1 for catch, 2 for finally.
	putU16(b.SizeAt + 2 * b.Section, Bytes.size() - b.BodyFrom, line);
	b.Section = section;
	b.BodyFrom = Bytes.size();
	// Sets the bit that says this section is present, keeping the register bit from openTry.
	Bytes[b.FlagsAt] = static_cast<uint8_t>(Bytes[b.FlagsAt] | (section == 1 ? 0x01 : 0x02));
}

// Only the innermost block can be closed, which forces proper nesting.
void ActionAssembler::closeBlock(const DescriptionLine& line, BlockKind kind)
{
	if (Blocks.empty() || Blocks.back().Kind != kind)
		fail(line, line.Words[0] + " without its opening action");
	// Copied, because pop_back would leave a reference dangling.
	const Block b = Blocks.back();
	Blocks.pop_back();
	// For a Try this stores the size of whichever section was opened last; the earlier ones were
	// stored by trySection.
	if (kind == BlockKind::Try)
		putU16(b.SizeAt + 2 * b.Section, Bytes.size() - b.BodyFrom, line);
	else if (!b.FixedSize)
		putU16(b.SizeAt, Bytes.size() - b.BodyFrom, line);
}

//! "Action CODE [length N] [HEX ...]": any record as written, for broken or unlisted actions.
void ActionAssembler::rawAction(const DescriptionLine& line)
{
	const unsigned code = static_cast<unsigned>(number(line, word(line, 1)));
	std::size_t from = 2;
	// -1 means that no length was given, so 0 remains a usable value.
	long length = -1;
	if (line.Words.size() > 3 && line.Words[2] == "length")
		length = number(line, line.Words[3]), from = 4;
	const std::vector<uint8_t> payload = hexBytes(line, from);
	// Codes below 0x80 have no length field, so any bytes given simply follow the code.
	if (code < 0x80)
	{
		Bytes.push_back(static_cast<uint8_t>(code));
		Bytes.insert(Bytes.end(), payload.begin(), payload.end());
		return;
	}
	longRecord(code, payload);
	// Overwrites the real length, which sits two bytes before the payload. "length 10" with three
	// bytes of hex stores 10 but still appends only three.
	if (length >= 0)
		putU16(Bytes.size() - payload.size() - 2, static_cast<std::size_t>(length), line);
}

// Overwrites two bytes that must already exist, low byte first. The line is used only for the
// message.
void ActionAssembler::putU16(std::size_t at, std::size_t value, const DescriptionLine& line)
{
	if (value > 0xFFFF)
		fail(line, "block larger than 65535 bytes");
	Bytes[at] = static_cast<uint8_t>(value);
	Bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Runs after all lines, so a branch can name a label defined further down.
void ActionAssembler::resolve()
{
	for (const Fixup& f : Fixups)
	{
		const std::pair<std::string, std::size_t>* target = nullptr;
		for (const auto& l : Labels)
			if (l.first == f.Label)
				target = &l;
		if (!target)
			fail(f.Line, "unknown label " + f.Label);
		// Signed arithmetic allows backward branches: a label at 10 with the base at 15 gives -5,
		// stored as FB FF. A label directly after the branch gives 0.
		const long offset = static_cast<long>(target->second) - static_cast<long>(f.Base);
		// The field is a signed 16-bit number, so a farther target cannot be stored.
		if (offset < -32768 || offset > 32767)
			fail(f.Line, "branch to " + f.Label + " is too far");
		Bytes[f.At] = static_cast<uint8_t>(offset & 0xFF);
		Bytes[f.At + 1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
	}
}
