/*
 * Prints the AVM2 bytecode of a method as text. log_disasm_avm2 looks each opcode up in a hash
 * that is filled from a static table on first use, prints its name and, if it takes operands, lets
 * inst_info_avm2::process decode them. The operands pass through a bounded reader that tracks the
 * position, and indices into the tables of the abc_def are resolved to the names or numbers found
 * there. The length that process returns leads to the next opcode, so the operand formats also
 * decide where the following instruction is read.
 */
#include <cstdio>

#include "swfrt/base/hash.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/player/abc_def.h"
#include "swfrt/player/action_disassembler.h"
#include "swfrt/player/avm2_function.h"
#include "swfrt/player/avm2_vu30.h"

namespace swfrt
{

namespace
{

// Keyed by opcode. Being empty is the signal for log_disasm_avm2 to fill it, so it can be cleared
// between two listings.
hash<int, inst_info_avm2> s_instr;

// One instruction of the static table. m_formats lists the operands in encoded order; the entries
// a row leaves out are zero, and the fill stops at the first ARG_END, so the table depends on
// ARG_END being zero.
struct avm2_disasm_row
{
	int m_opcode;
	const char* m_name;
	int m_formats[5];
};

const avm2_disasm_row k_avm2_disasm_rows[] = {
	{0x03, "throw", {}}, {0x04, "getsuper", {ARG_MULTINAME}}, {0x05, "setsuper", {}}, {0x06, "dxns", {}},
	{0x07, "dxnslate", {}}, {0x08, "kill", {ARG_REGISTER}}, {0x09, "label", {}}, {0x0C, "ifnlt", {ARG_OFFSET}},
	{0x0D, "ifnle", {ARG_OFFSET}}, {0x0E, "ifngt", {ARG_OFFSET}}, {0x0F, "ifnge", {ARG_OFFSET}},
	{0x10, "jump", {ARG_OFFSET}}, {0x11, "iftrue", {ARG_OFFSET}}, {0x12, "iffalse", {ARG_OFFSET}},
	{0x13, "ifeq", {ARG_OFFSET}}, {0x14, "ifne", {ARG_OFFSET}}, {0x15, "iflt", {ARG_OFFSET}},
	{0x16, "ifle", {ARG_OFFSET}}, {0x17, "ifgt", {ARG_OFFSET}}, {0x18, "ifge", {ARG_OFFSET}},
	{0x19, "ifstricteq", {ARG_OFFSET}}, {0x1A, "ifstrictne", {ARG_OFFSET}},
	{0x1B, "lookupswitch", {ARG_CASE_COUNT}}, {0x1C, "pushwith", {}}, {0x1D, "popscope", {}},
	{0x1E, "nextname", {}}, {0x1F, "hasnext", {}}, {0x20, "pushnull", {}}, {0x21, "pushundefined", {}},
	{0x23, "nextvalue", {}}, {0x24, "pushbyte", {ARG_BYTE}}, {0x25, "pushshort", {ARG_VALUE}},
	{0x26, "pushtrue", {}}, {0x27, "pushfalse", {}}, {0x28, "pushnan", {}}, {0x29, "pop", {}}, {0x2A, "dup", {}},
	{0x2B, "swap", {}}, {0x2C, "pushstring", {ARG_STRING}}, {0x2D, "pushint", {ARG_INT}},
	{0x2E, "pushuint", {ARG_UINT}}, {0x2F, "pushdouble", {ARG_DOUBLE}}, {0x30, "pushscope", {}},
	{0x31, "pushnamespace", {ARG_NAMESPACE}}, {0x32, "hasnext2", {ARG_REGISTER, ARG_REGISTER}},
	{0x40, "newfunction", {ARG_METHOD}}, {0x41, "call", {ARG_COUNT}}, {0x42, "construct", {ARG_COUNT}},
	{0x43, "callmethod", {ARG_VALUE, ARG_COUNT}}, {0x44, "callstatic", {ARG_METHOD, ARG_COUNT}},
	{0x45, "callsuper", {ARG_MULTINAME, ARG_COUNT}}, {0x46, "callproperty", {ARG_MULTINAME, ARG_COUNT}},
	{0x47, "returnvoid", {}}, {0x48, "returnvalue", {}}, {0x49, "constructsuper", {ARG_COUNT}},
	{0x4A, "constructprop", {ARG_MULTINAME, ARG_COUNT}}, {0x4C, "callproplex", {ARG_MULTINAME, ARG_COUNT}},
	{0x4E, "callsupervoid", {ARG_MULTINAME, ARG_COUNT}}, {0x4F, "callpropvoid", {ARG_MULTINAME, ARG_COUNT}},
	{0x55, "newobject", {ARG_COUNT}}, {0x56, "newarray", {ARG_COUNT}}, {0x57, "newactivation", {}},
	{0x58, "newclass", {ARG_CLASS}}, {0x59, "getdescendants", {ARG_MULTINAME}},
	{0x5A, "newcatch", {ARG_EXCEPTION}}, {0x5D, "findpropstrict", {ARG_MULTINAME}},
	{0x5E, "findproperty", {ARG_MULTINAME}}, {0x60, "getlex", {ARG_MULTINAME}},
	{0x61, "setproperty", {ARG_MULTINAME}}, {0x62, "getlocal", {ARG_REGISTER}},
	{0x63, "setlocal", {ARG_REGISTER}}, {0x64, "getglobalscope", {}}, {0x65, "getscopeobject", {ARG_BYTE}},
	{0x66, "getproperty", {ARG_MULTINAME}}, {0x68, "initproperty", {ARG_MULTINAME}},
	{0x6A, "deleteproperty", {ARG_MULTINAME}}, {0x6C, "getslot", {ARG_SLOT_INDEX}},
	{0x6D, "setslot", {ARG_SLOT_INDEX}}, {0x6E, "getglobalslot", {ARG_SLOT_INDEX}},
	{0x6F, "setglobalslot", {ARG_SLOT_INDEX}}, {0x70, "convert_s", {}}, {0x71, "esc_xelem", {}},
	{0x72, "esc_xattr", {}}, {0x73, "convert_i", {}}, {0x74, "convert_u", {}}, {0x75, "convert_d", {}},
	{0x76, "convert_b", {}}, {0x77, "convert_o", {}}, {0x78, "checkfilter", {}},
	{0x80, "coerce", {ARG_MULTINAME}}, {0x82, "coerce_a", {}}, {0x85, "coerce_s", {}},
	{0x86, "astype", {ARG_MULTINAME}}, {0x87, "astypelate", {}}, {0x90, "negate", {}}, {0x91, "increment", {}},
	{0x92, "inclocal", {ARG_REGISTER}}, {0x93, "decrement", {}}, {0x94, "declocal", {ARG_REGISTER}},
	{0x95, "typeof", {}}, {0x96, "not", {}}, {0x97, "bitnot", {}}, {0xA0, "add", {}}, {0xA1, "subtract", {}},
	{0xA2, "multiply", {}}, {0xA3, "divide", {}}, {0xA4, "modulo", {}}, {0xA5, "lshift", {}},
	{0xA6, "rshift", {}}, {0xA7, "urshift", {}}, {0xA8, "bitand", {}}, {0xA9, "bitor", {}},
	{0xAA, "bitxor", {}}, {0xAB, "equals", {}}, {0xAC, "strictequals", {}}, {0xAD, "lessthan", {}},
	{0xAE, "lessequals", {}}, {0xAF, "greaterequals", {}}, {0xB1, "instanceof", {}},
	{0xB2, "istype", {ARG_MULTINAME}}, {0xB3, "istypelate", {}}, {0xB4, "in", {}}, {0xC0, "increment_i", {}},
	{0xC1, "decrement_i", {}}, {0xC2, "inclocal_i", {ARG_REGISTER}}, {0xC3, "declocal_i", {ARG_REGISTER}},
	{0xC4, "negate_i", {}}, {0xC5, "add_i", {}}, {0xC6, "subtract_i", {}}, {0xC7, "multiply_i", {}},
	{0xD0, "getlocal_0", {}}, {0xD1, "getlocal_1", {}}, {0xD2, "getlocal_2", {}}, {0xD3, "getlocal_3", {}},
	{0xD4, "setlocal_0", {}}, {0xD5, "setlocal_1", {}}, {0xD6, "setlocal_2", {}}, {0xD7, "setlocal_3", {}},
	{0xEF, "debug", {ARG_BYTE, ARG_STRING, ARG_BYTE, ARG_VALUE}}, {0xF0, "debugline", {ARG_VALUE}},
	{0xF1, "debugfile", {ARG_STRING}}};

void avm2_disasm_fill()
{
	for (const avm2_disasm_row& row : k_avm2_disasm_rows)
	{
		inst_info_avm2 info;
		info.m_name = row.m_name;
		for (int format : row.m_formats)
		{
			// Only real operands are kept, so an instruction without any ends up with an empty
			// list, which log_disasm_avm2 takes as a length of one byte.
			if (format == ARG_END)
				break;
			info.m_arg_formats.push_back(format);
		}
		s_instr.add(row.m_opcode, info);
	}
}

//! The operands of one instruction, read up to the end of the code.
class avm2_disasm_operands
{
public:
	// code points at the opcode itself, so reading starts at 1 and position() ends up as the
	// length of the whole instruction: 4 for a jump with its three offset bytes.
	avm2_disasm_operands(const uint8_t* code, int available) : m_code(code), m_available(available), m_pos(1) {}

	int position() const { return m_pos; }
	bool u30(uint32_t* out)
	{
		// The reader gets only the bytes that are left; zero bytes used means that no number could
		// be read, and the position stays where it was.
		const int used = read_vu30(out, m_code + m_pos, m_available - m_pos);
		m_pos += used;
		return used > 0;
	}
	bool u8(uint32_t* out)
	{
		if (m_pos >= m_available)
			return false;
		*out = m_code[m_pos++];
		return true;
	}
	bool s24(int* out)
	{
		if (m_available - m_pos < 3)
			return false;
		// Little-endian, then sign-extended by moving bit 23 up to bit 31 and back: the bytes FE
		// FF FF give 0xFFFFFE, shifted up 0xFFFFFE00, and the result is -2.
		const uint32_t v = m_code[m_pos] | (m_code[m_pos + 1] << 8) | (m_code[m_pos + 2] << 16);
		*out = static_cast<int>(v << 8) >> 8;
		m_pos += 3;
		return true;
	}

private:
	const uint8_t* m_code;
	int m_available;
	int m_pos;
};

void avm2_disasm_outside(const char* what, uint32_t index)
{
	log_msg("\t\t%s: index %u is outside the table\n", what, index);
}

bool avm2_disasm_switch(avm2_disasm_operands& in)
{
	int offset;
	uint32_t cases;
	if (!in.s24(&offset) || !in.u30(&cases))
		return false;
	log_msg("\t\tdefault offset: %i\n", offset);
	// One offset more than the count says follows, so a count of 2 reads three. A count too large
	// for the code ends at the first missing offset, where s24 fails.
	for (uint32_t i = 0; i <= cases; ++i)
	{
		if (!in.s24(&offset))
			return false;
		log_msg("\t\toffset %i: %i\n", static_cast<int>(i), offset);
	}
	return true;
}

//! Prints one operand; false when the code ends inside it.
bool avm2_disasm_operand(const abc_def& block, int format, avm2_disasm_operands& in)
{
	// Offsets have a fixed three-byte form and a switch has a variable tail, so both are handled
	// before the single-value read below. Offsets print as encoded, not as target positions.
	if (format == ARG_OFFSET)
	{
		int offset;
		if (!in.s24(&offset))
			return false;
		log_msg("\t\toffset: %i\n", offset);
		return true;
	}
	if (format == ARG_CASE_COUNT)
		return avm2_disasm_switch(in);
	uint32_t v;
	// ARG_BYTE takes exactly one byte; each format left besides it is a variable-length number. A
	// format the switch does not name still consumes its number, which keeps later operands in
	// step.
	if (!(format == ARG_BYTE ? in.u8(&v) : in.u30(&v)))
		return false;
	// A large v can turn negative here, so the table cases compare the unsigned v first and use i
	// as an index only after that.
	const int i = static_cast<int>(v);
	switch (format)
	{
	case ARG_MULTINAME:
		if (v < static_cast<uint32_t>(block.m_multiname.size()))
			log_msg("\t\tmultiname: %s\n", block.get_multiname_name(i).c_str());
		else
			log_msg("\t\tmultiname: runtime %i\n", i);
		break;
	case ARG_NAMESPACE:
		if (v < static_cast<uint32_t>(block.m_namespace.size()))
			log_msg("\t\tnamespace: %s\n", block.get_string(block.m_namespace[i].m_name).c_str());
		else
			avm2_disasm_outside("namespace", v);
		break;
	case ARG_BYTE:
	case ARG_VALUE:
		log_msg("\t\tvalue: %i\n", i);
		break;
	case ARG_INT:
		if (v < static_cast<uint32_t>(block.m_integer.size()))
			log_msg("\t\tvalue: %i\n", block.m_integer[i]);
		else
			avm2_disasm_outside("value", v);
		break;
	case ARG_UINT:
		if (v < static_cast<uint32_t>(block.m_uinteger.size()))
			log_msg("\t\tvalue: %ui\n", block.m_uinteger[i]);
		else
			avm2_disasm_outside("value", v);
		break;
	case ARG_DOUBLE:
		if (v < static_cast<uint32_t>(block.m_double.size()))
			log_msg("\t\tvalue: %f\n", block.m_double[i]);
		else
			avm2_disasm_outside("value", v);
		break;
	case ARG_STRING:
		if (v < static_cast<uint32_t>(block.m_string.size()))
			log_msg("\t\tstring: %s\n", block.m_string[i].c_str());
		else
			avm2_disasm_outside("string", v);
		break;
	case ARG_COUNT:
		log_msg("\t\tcount: %i\n", i);
		break;
	case ARG_CLASS:
		log_msg("\t\tclass: %i\n", i);
		break;
	case ARG_METHOD:
		// A slot of the method table may be null, so the pointer is tested as well as the index.
		if (v < static_cast<uint32_t>(block.m_method.size()) && block.m_method[i])
			log_msg("\t\tfunction: %s\n", block.get_string(block.m_method[i]->m_name).c_str());
		else
			avm2_disasm_outside("function", v);
		break;
	case ARG_EXCEPTION:
		log_msg("\t\texception: %i\n", i);
		break;
	case ARG_REGISTER:
		log_msg("\t\tregister: %i\n", i);
		break;
	case ARG_SLOT_INDEX:
		log_msg("\t\tslot index: %i\n", i);
		break;
	default:
		break;
	}
	return true;
}

} // namespace

// Returns the length including the opcode. available counts from the opcode to the end of the
// code; returning all of it after a truncated operand makes the caller's loop end there.
int inst_info_avm2::process(const abc_def& block, const uint8_t* code, int available) const
{
	avm2_disasm_operands in(code, available);
	for (int format : m_arg_formats)
	{
		if (!avm2_disasm_operand(block, format, in))
		{
			log_msg("\t\t<disasm error -- code ends inside the operands>\n");
			return available;
		}
	}
	return in.position();
}

void log_disasm_avm2(const membuf& code, const abc_def& block)
{
	if (s_instr.is_empty())
		avm2_disasm_fill();
	const uint8_t* bytes = static_cast<const uint8_t*>(code.data());
	int pos = 0;
	while (pos < code.size())
	{
		const inst_info_avm2* info = s_instr.find(bytes[pos]);
		if (!info)
		{
			log_msg(":\tunknown opcode 0x%02X\n", bytes[pos]);
			// The operand length of an unknown opcode is unknown too, so only this one byte is
			// skipped and decoding resumes at the next.
			++pos;
			continue;
		}
		std::printf(":\t%s\n", info->m_name);
		// The loop moves on by at least one byte either way: the position process returns starts
		// at 1, and available is positive here.
		if (info->m_arg_formats.empty())
			++pos;
		else
			pos += info->process(block, bytes + pos, code.size() - pos);
	}
	// The instruction names were written with printf, so stdout is flushed to bring them out by
	// the end of the listing.
	std::fflush(stdout);
}

void clear_disasm()
{
	s_instr.clear();
}

} // namespace swfrt
