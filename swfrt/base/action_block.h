#ifndef SWFRT_BASE_ACTION_BLOCK_H
#define SWFRT_BASE_ACTION_BLOCK_H

#include "swfrt/base/membuf.h"
#include "swfrt/base/ref_counted.h"

namespace swfrt
{

class stream;

// stand-in until the action machine is built
//! The bytes of one ActionScript block, up to and including its end action; shared by the
//! handlers made from it.
class action_block : public ref_counted
{
public:
	//! Reads action records until the end action or end, whichever comes first.
	void read(stream* in, int end);
	int get_length() const { return m_bytes.size(); }
	const membuf& get_bytes() const { return m_bytes; }

private:
	membuf m_bytes;
};

} // namespace swfrt

#endif
