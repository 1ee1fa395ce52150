#ifndef SWFRT_PLAYER_WITH_STACK_ENTRY_H
#define SWFRT_PLAYER_WITH_STACK_ENTRY_H

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_object.h"

namespace swfrt
{

//! One With block in force: the object whose members names resolve against first, and the code
//! offset at which the block ends.
struct with_stack_entry
{
	smart_ptr<as_object> m_object;
	int m_block_end;

	with_stack_entry() : m_block_end(0) {}
	with_stack_entry(as_object* obj, int block_end) : m_object(obj), m_block_end(block_end) {}
};

} // namespace swfrt

#endif
