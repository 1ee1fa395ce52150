#ifndef SWFRT_PLAYER_ACTION_DISASSEMBLER_H
#define SWFRT_PLAYER_ACTION_DISASSEMBLER_H

#include <cstdint>

#include "swfrt/base/array.h"

namespace swfrt
{

class abc_def;
class membuf;

// Debugging aids that print action code in readable form.

//! Prints one AVM1 action record through the log: record points at its opcode, followed for
//! opcodes 0x80 and above by the u16 payload length and the payload; nothing is read past
//! available bytes.
void log_disasm(const uint8_t* record, int available);

//! What an operand of an AVM2 instruction is and how it prints.
enum arg_format_avm2
{
	ARG_END = 0,
	ARG_MULTINAME = 1,
	ARG_NAMESPACE = 2,
	ARG_BYTE = 3,
	ARG_VALUE = 4,
	ARG_INT = 5,
	ARG_UINT = 6,
	ARG_DOUBLE = 7,
	ARG_STRING = 8,
	ARG_COUNT = 9,
	ARG_CLASS = 10,
	ARG_METHOD = 11,
	ARG_EXCEPTION = 12,
	ARG_REGISTER = 13,
	ARG_SLOT_INDEX = 14,
	ARG_OFFSET = 15,
	ARG_CASE_COUNT = 16
};

//! One AVM2 instruction of the disassembler's table: its name and operand formats.
struct inst_info_avm2
{
	const char* m_name;
	array<int> m_arg_formats;

	//! Prints a line per operand of the instruction at code (available bytes from its opcode
	//! on) with the block's names and constants, and answers the bytes it takes.
	int process(const abc_def& block, const uint8_t* code, int available) const;
};

//! Prints every instruction of a method body: the names to the standard output, the operands
//! through the log.
void log_disasm_avm2(const membuf& code, const abc_def& block);

//! Frees the AVM2 instruction table; the next AVM2 disassembly builds it again.
void clear_disasm();

} // namespace swfrt

#endif
