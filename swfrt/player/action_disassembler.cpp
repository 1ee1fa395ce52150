/*
 * Prints single AVM1 action records as text for debugging. log_disasm looks the opcode up in a
 * static table for its name and payload format, bounds the payload by both the declared length and
 * the bytes available, and passes it to the printer for that format. The printers share a
 * disasm_payload cursor, which they must ask for room before reading numbers. Data that ends early
 * is reported in the output and ends the printing of that record.
 */
#include "swfrt/player/action_disassembler.h"

#include <cstring>

#include "swfrt/base/log.h"

namespace swfrt
{

namespace
{

// How the payload of an AVM1 action prints.
enum disasm_avm1_format
{
	DISASM_NONE = 0,
	DISASM_STRING = 1,
	DISASM_HEX = 2,
	DISASM_U8 = 3,
	DISASM_U16 = 4,
	DISASM_S16 = 5,
	DISASM_PUSH_DATA = 6,
	DISASM_CONSTANT_POOL = 7,
	DISASM_FUNCTION2 = 8
};

struct disasm_avm1_instruction
{
	// Opcode 0 marks the last entry of the table.
	int m_opcode;
	const char* m_name;
	int m_format;
};

// It carries its own newline, so a printer that emits it has finished the line.
const char k_disasm_length_exceeded[] = "<disasm error -- length exceeded>\n";

//! A payload with a read position that never passes its length.
class disasm_payload
{
public:
	disasm_payload(const uint8_t* data, int length) : m_data(data), m_length(length), m_pos(0) {}

	// Compares with what is left instead of adding to the position, so a large n cannot overflow.
	// u8, u16 and u32 do no check of their own: callers must ask here first.
	bool has(int n) const { return n <= m_length - m_pos; }
	int position() const { return m_pos; }
	int length() const { return m_length; }
	uint8_t u8() { return m_data[m_pos++]; }
	uint16_t u16()
	{
		// Low byte first: the bytes 34 12 give 0x1234.
		const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
		m_pos += 2;
		return v;
	}
	uint32_t u32()
	{
		// The low half is read in a statement of its own, because the order of two reads within
		// one expression is not fixed.
		const uint32_t low = u16();
		return low | (static_cast<uint32_t>(u16()) << 16);
	}
	//! Up to a zero byte (taken) or the payload's end; false when the end came first.
	bool text(const char** start, int* size)
	{
		*start = reinterpret_cast<const char*>(m_data + m_pos);
		// The size handed back leaves out the zero byte, and the text is not terminated when the
		// end came first, so callers print it by size.
		const void* zero = std::memchr(m_data + m_pos, 0, static_cast<size_t>(m_length - m_pos));
		if (!zero)
		{
			*size = m_length - m_pos;
			m_pos = m_length;
			return false;
		}
		*size = static_cast<int>(static_cast<const uint8_t*>(zero) - (m_data + m_pos));
		m_pos += *size + 1;
		return true;
	}

private:
	const uint8_t* m_data;
	int m_length;
	int m_pos;
};

// A linear scan, so the entries need no order. The closing entry has opcode 0 and stops the
// search; asking for opcode 0 itself returns that entry, which prints as "<end>".
const disasm_avm1_instruction* disasm_find_avm1(int opcode)
{
	static const disasm_avm1_instruction s_instruction_table[] = {
		{0x04, "next_frame", 0}, {0x05, "prev_frame", 0}, {0x06, "play", 0}, {0x07, "stop", 0},
		{0x08, "toggle_qlty", 0}, {0x09, "stop_sounds", 0}, {0x0A, "add", 0}, {0x0B, "sub", 0},
		{0x0C, "mul", 0}, {0x0D, "div", 0}, {0x0E, "equ", 0}, {0x0F, "lt", 0}, {0x10, "and", 0},
		{0x11, "or", 0}, {0x12, "not", 0}, {0x13, "str_eq", 0}, {0x14, "str_len", 0}, {0x15, "substr", 0},
		{0x17, "pop", 0}, {0x18, "floor", 0}, {0x1C, "get_var", 0}, {0x1D, "set_var", 0},
		{0x20, "set_target_exp", 0}, {0x21, "str_cat", 0}, {0x22, "get_prop", 0}, {0x23, "set_prop", 0},
		{0x24, "dup_sprite", 0}, {0x25, "rem_sprite", 0}, {0x26, "trace", 0}, {0x27, "start_drag", 0},
		{0x28, "stop_drag", 0}, {0x29, "str_lt", 0}, {0x2B, "cast_object", 0}, {0x30, "random", 0},
		{0x31, "mb_length", 0}, {0x32, "ord", 0}, {0x33, "chr", 0}, {0x34, "get_timer", 0},
		{0x35, "substr_mb", 0}, {0x36, "ord_mb", 0}, {0x37, "chr_mb", 0}, {0x3A, "delete", 0},
		{0x3B, "delete_all", 0}, {0x3C, "set_local", 0}, {0x3D, "call_func", 0}, {0x3E, "return", 0},
		{0x3F, "mod", 0}, {0x40, "swfnew", 0}, {0x41, "decl_local", 0}, {0x42, "decl_array", 0},
		{0x43, "decl_obj", 0}, {0x44, "type_of", 0}, {0x45, "get_target", 0}, {0x46, "enumerate", 0},
		{0x47, "add_t", 0}, {0x48, "lt_t", 0}, {0x49, "eq_t", 0}, {0x4A, "number", 0}, {0x4B, "string", 0},
		{0x4C, "dup", 0}, {0x4D, "swap", 0}, {0x4E, "get_member", 0}, {0x4F, "set_member", 0},
		{0x50, "inc", 0}, {0x51, "dec", 0}, {0x52, "call_method", 0}, {0x53, "new_method", 0},
		{0x54, "is_inst_of", 0}, {0x55, "enum_object", 0}, {0x60, "bit_and", 0}, {0x61, "bit_or", 0},
		{0x62, "bit_xor", 0}, {0x63, "shl", 0}, {0x64, "asr", 0}, {0x65, "lsr", 0}, {0x66, "eq_strict", 0},
		{0x67, "gt_t", 0}, {0x68, "gt_str", 0}, {0x69, "extends", 0},
		{0x81, "goto_frame", DISASM_U16}, {0x83, "get_url", DISASM_STRING},
		{0x87, "store_register", DISASM_U8}, {0x88, "decl_dict", DISASM_CONSTANT_POOL},
		{0x8A, "wait_for_frame", DISASM_HEX}, {0x8B, "set_target", DISASM_STRING},
		{0x8C, "goto_frame_lbl", DISASM_STRING}, {0x8D, "wait_for_fr_exp", DISASM_HEX},
		{0x8E, "function2", DISASM_FUNCTION2}, {0x94, "with", DISASM_U16}, {0x96, "push_data", DISASM_PUSH_DATA},
		{0x99, "goto", DISASM_S16}, {0x9A, "get_url2", DISASM_HEX}, {0x9B, "func", DISASM_HEX},
		{0x9D, "branch_if_true", DISASM_S16}, {0x9E, "call_frame", DISASM_HEX},
		{0x9F, "goto_frame_exp", DISASM_HEX}, {0, "<end>", 0}};
	for (const disasm_avm1_instruction* i = s_instruction_table;; ++i)
	{
		if (i->m_opcode == opcode || i->m_opcode == 0)
			return i->m_opcode == opcode ? i : nullptr;
	}
}

// Goes by size because the text may lack a terminator.
void disasm_print_text(const char* start, int size)
{
	for (int i = 0; i < size; ++i)
		log_msg("%c", start[i]);
}

void disasm_hex(disasm_payload& p)
{
	while (p.has(1))
		log_msg(" 0x%02X", p.u8());
	log_msg("\n");
}

// Prints the whole payload inside one pair of quotes and does not stop at zero bytes, so both
// strings of a get_url record come out together.
void disasm_string(disasm_payload& p)
{
	log_msg(" \"");
	while (p.has(1))
		log_msg("%c", p.u8());
	log_msg("\"\n");
}

void disasm_number(disasm_payload& p, int format)
{
	const int size = format == DISASM_U8 ? 1 : 2;
	if (!p.has(size))
	{
		log_msg(" %s", k_disasm_length_exceeded);
		return;
	}
	// The signed format is for branch offsets: the bytes FB FF read as 0xFFFB and print as -5, a
	// jump backwards.
	if (format == DISASM_U8)
		log_msg(" %d\n", p.u8());
	else if (format == DISASM_U16)
		log_msg(" %d\n", p.u16());
	else
		log_msg(" %d\n", static_cast<int16_t>(p.u16()));
}

//! One item of a push; false when its data runs past the payload.
bool disasm_push_item(disasm_payload& p)
{
	// Data bytes by item type, 0 to 9. Type 0 is a string whose length is found by scanning, and
	// types 2 and 3 have no data.
	static const int s_item_sizes[] = {0, 4, 0, 0, 1, 1, 8, 4, 1, 2};
	const uint8_t type = p.u8();
	log_msg("\t\t");
	if (type == 0)
	{
		const char* start;
		int size;
		// An unterminated string takes the rest of the payload; what there is of it is printed
		// before the error text.
		const bool ended = p.text(&start, &size);
		log_msg("\"");
		disasm_print_text(start, size);
		log_msg("%s\"\n", ended ? "" : k_disasm_length_exceeded);
		return ended;
	}
	if (type > 9)
		return true;
	// One check covers the reads in the switch below, so the sizes in the table must match what
	// each case takes.
	if (!p.has(s_item_sizes[type]))
	{
		log_msg("%s", k_disasm_length_exceeded);
		return false;
	}
	switch (type)
	{
	case 1:
	{
		const uint32_t bits = p.u32();
		float f;
		// Copying the bits avoids reading an integer through a float pointer: 0x3F800000 becomes
		// 1.0.
		std::memcpy(&f, &bits, sizeof f);
		log_msg("(float) %f\n", static_cast<double>(f));
		break;
	}
	case 2:
		log_msg("NULL\n");
		break;
	case 3:
		log_msg("undef\n");
		break;
	case 4:
		log_msg("reg[%d]\n", p.u8());
		break;
	case 5:
		log_msg("bool(%d)\n", p.u8());
		break;
	case 6:
	{
		// A double is stored with its high word first, though each word is little-endian: 00 00 F0
		// 3F 00 00 00 00 gives a high word of 0x3FF00000 and the value 1.0.
		const uint64_t high = p.u32();
		const uint64_t bits = (high << 32) | p.u32();
		double d;
		std::memcpy(&d, &bits, sizeof d);
		log_msg("(double) %f\n", d);
		break;
	}
	case 7:
		log_msg("(int) %d\n", static_cast<int32_t>(p.u32()));
		break;
	// Types 8 and 9 both index the constant pool, with a one-byte and a two-byte index; the
	// disassembler prints the index and does not look the string up.
	case 8:
		log_msg("dict_lookup[%d]\n", p.u8());
		break;
	default:
		log_msg("dict_lookup_lg[%d]\n", p.u16());
		break;
	}
	return true;
}

void disasm_push_data(disasm_payload& p)
{
	log_msg("\n");
	// Each item takes at least its type byte, so the loop ends even on malformed data.
	while (p.has(1) && disasm_push_item(p))
	{
	}
}

void disasm_constant_pool(disasm_payload& p)
{
	if (!p.has(2))
	{
		log_msg(" %s", k_disasm_length_exceeded);
		return;
	}
	const int n = p.u16();
	log_msg(" [%d]\n", n);
	// The count comes from the record and may promise more strings than there are; the loop also
	// stops at the payload's end, where an unterminated string leaves the position.
	for (int i = 0; i < n && p.has(1); ++i)
	{
		const char* start;
		int size;
		const bool ended = p.text(&start, &size);
		log_msg("\t\t\"");
		disasm_print_text(start, size);
		log_msg("%s\"\n", ended ? "" : k_disasm_length_exceeded);
	}
}

void disasm_function2(disasm_payload& p)
{
	const char* name;
	int name_size;
	// The five bytes after the name are the argument count (2), register count (1) and flags (2).
	if (!p.text(&name, &name_size) || !p.has(5))
	{
		log_msg("\n\t\t%s", k_disasm_length_exceeded);
		return;
	}
	const int args = p.u16();
	const int registers = p.u8();
	const int flags = p.u16();
	log_msg("\n\t\tname = '%.*s', arg_count = %d, reg_count = %d\n", name_size, name, args, registers);
	// The flags print from bit 8 (pg) down to bit 0 (pt): a value of 0x0101 shows pg = 1 and pt =
	// 1 and zeros between them.
	log_msg("\t\t        pg = %d\n\t\t        pp = %d\n\t\t        pr = %d\n\t\tss = %d, ps = %d\n\t\tsa = %d, pa = %d\n"
			"\t\tst = %d, pt = %d\n",
		(flags >> 8) & 1, (flags >> 7) & 1, (flags >> 6) & 1, (flags >> 5) & 1, (flags >> 4) & 1, (flags >> 3) & 1,
		(flags >> 2) & 1, (flags >> 1) & 1, flags & 1);
	for (int i = 0; i < args; ++i)
	{
		const char* arg;
		int arg_size;
		// Running out between arguments leads to the length check after the loop, which prints the
		// error.
		if (!p.has(1))
			break;
		const int reg = p.u8();
		if (!p.text(&arg, &arg_size))
		{
			log_msg("\t\t%s", k_disasm_length_exceeded);
			return;
		}
		log_msg("\t\targ[%d] - reg[%d] - '%.*s'\n", i, reg, arg_size, arg);
	}
	if (!p.has(2))
	{
		log_msg("\t\t%s", k_disasm_length_exceeded);
		return;
	}
	// This is the size of the body, whose code follows the record and is not part of this payload.
	log_msg("\t\tfunction length = %d\n", p.u16());
}

void disasm_payload_lines(disasm_payload& p, int format)
{
	switch (format)
	{
	case DISASM_HEX:
		return disasm_hex(p);
	case DISASM_STRING:
		return disasm_string(p);
	case DISASM_U8:
	case DISASM_U16:
	case DISASM_S16:
		return disasm_number(p, format);
	case DISASM_PUSH_DATA:
		return disasm_push_data(p);
	case DISASM_CONSTANT_POOL:
		return disasm_constant_pool(p);
	case DISASM_FUNCTION2:
		return disasm_function2(p);
	default:
		break;
	}
}

} // namespace

void log_disasm(const uint8_t* record, int available)
{
	if (!record || available < 1)
		return;
	const int opcode = record[0];
	const disasm_avm1_instruction* found = disasm_find_avm1(opcode);
	// Unknown opcodes fall back to a hex dump, so their payload stays visible.
	int format = DISASM_HEX;
	if (found)
	{
		log_msg("%-15s", found->m_name);
		format = found->m_format;
	}
	else
		log_msg("<unknown>[0x%02X]", opcode);
	// Opcodes below 0x80 are a single byte with no length or payload.
	if (opcode < 0x80)
	{
		log_msg("\n");
		return;
	}
	if (available < 3)
	{
		log_msg(" %s", k_disasm_length_exceeded);
		return;
	}
	const int declared = record[1] | (record[2] << 8);
	// With 10 bytes available and a declared length of 20, the payload is cut to 7 bytes and the
	// error text follows what could be printed.
	const bool cut = declared > available - 3;
	disasm_payload payload(record + 3, cut ? available - 3 : declared);
	disasm_payload_lines(payload, format);
	if (cut)
		log_msg("%s", k_disasm_length_exceeded);
}

} // namespace swfrt
