/*
 * Turns event blocks into the clip action list of a placed object. parse reads each block into an
 * Event with assembled code, and write later lays these out for a given SWF version, which decides
 * the width of the flag fields. The key code and the KeyPress bit are tied together in parse, so
 * write relies on Key alone to decide whether a key byte follows.
 */
#include "ClipActionWriter.h"

#include "ActionAssembler.h"

namespace
{
namespace clipactions {

struct Flag
{
	const char* Name;
	uint32_t Bit;
};

// Clip event flags, as the field reads in little-endian order.
const Flag s_events[] = {{"Load", 0x1}, {"EnterFrame", 0x2}, {"Unload", 0x4}, {"MouseMove", 0x8},
	{"MouseDown", 0x10}, {"MouseUp", 0x20}, {"KeyDown", 0x40}, {"KeyUp", 0x80}, {"Data", 0x100},
	{"Initialize", 0x200}, {"Press", 0x400}, {"Release", 0x800}, {"ReleaseOutside", 0x1000}, {"RollOver", 0x2000},
	{"RollOut", 0x4000}, {"DragOver", 0x8000}, {"DragOut", 0x10000}, {"KeyPress", 0x20000}, {"Construct", 0x40000}};

// The same bit as KeyPress in the table above; the two must agree.
const uint32_t s_keyPress = 0x20000;

void eventFlags(SwfBits& b, uint32_t flags, int version)
{
	// Up to version 5 only the low 16 bits are written, so 0x18001 goes out as 0x8001.
	version > 5 ? b.u32(flags) : b.u16(flags & 0xFFFF);
}

} // namespace clipactions

} // namespace

uint32_t ClipActionWriter::flags(const DescriptionLine& line, const std::string& list)
{
	uint32_t out = 0;
	for (const std::string& f : splitList(list, ','))
	{
		// Names and numbers may be mixed: "Load,0x400" gives 0x401. A word that is neither ends in
		// fail.
		bool known = false;
		for (const clipactions::Flag& e : clipactions::s_events)
			if (sameWord(f, e.Name))
				out |= e.Bit, known = true;
		if (!known)
			out |= static_cast<uint32_t>(number(line, f));
	}
	return out;
}

std::vector<ClipActionWriter::Event> ClipActionWriter::parse(const std::vector<DescriptionLine>& body)
{
	std::vector<Event> events;
	for (std::size_t i = 0; i < body.size(); ++i)
	{
		const DescriptionLine& head = body[i];
		if (head.Words[0] != "event" || head.Words.size() < 2)
			fail(head, "expected 'event FLAGS'");
		auto o = options(head, 2, {});
		Event e;
		e.Flags = flags(head, head.Words[1]);
		e.Key = o.count("key") ? static_cast<int>(number(head, o["key"])) : -1;
		e.LengthDelta = o.count("lengthdelta") ? number(head, o["lengthdelta"]) : 0;
		// Fails when just one side holds: a key without KeyPress, or KeyPress without a key. A
		// negative key counts as none.
		if ((e.Key >= 0) != ((e.Flags & clipactions::s_keyPress) != 0))
			fail(head, "a key code goes with the KeyPress event, and only with it");
		std::vector<DescriptionLine> actions;
		// Leaves i on endactions, which the outer loop's ++i then skips.
		for (++i; i < body.size() && body[i].Words[0] != "endactions"; ++i)
			actions.push_back(body[i]);
		if (i == body.size())
			fail(head, "missing endactions");
		e.Code = ActionAssembler::assemble(actions, true);
		events.push_back(e);
	}
	return events;
}

void ClipActionWriter::write(SwfBits& b, const std::vector<Event>& events, int version)
{
	// The header carries the union of the flags of the events: Load and Press together give 0x401.
	uint32_t all = 0;
	for (const Event& e : events)
		all |= e.Flags;
	b.u16(0);
	clipactions::eventFlags(b, all, version);
	for (const Event& e : events)
	{
		// Twelve code bytes with a key give a size of 13, and a LengthDelta of 3 makes it 16. The
		// delta alters only the written number, not the bytes that follow.
		clipactions::eventFlags(b, e.Flags, version);
		// The record size counts the key code byte.
		b.u32(static_cast<uint32_t>(static_cast<long>(e.Code.size()) + (e.Key >= 0 ? 1 : 0) + e.LengthDelta));
		if (e.Key >= 0)
			b.u8(static_cast<unsigned>(e.Key));
		b.raw(e.Code);
	}
	// A zero flags field, as wide as the others, ends the list.
	clipactions::eventFlags(b, 0, version);
}
