#ifndef SWFRT_BASE_ACTION_BLOCK_H
#define SWFRT_BASE_ACTION_BLOCK_H

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/ref_counted.h"

namespace swfrt
{

class stream;

//! The bytes of one ActionScript block, up to and including its end action, and the interned
//! strings its pushes refer to (owned by the player). Every action buffer and clip event made
//! from the block shares it, so a string push rewritten by one run serves every later run.
class action_block : public ref_counted
{
public:
	//! Appends action records up to and including the end action. A block that reaches end (or
	//! the data's end) first is closed there with an end action, and a record that would run
	//! past end is dropped, so a run never meets a record longer than the bytes.
	void read(stream* in, int end);
	//! Replaces the bytes (a block assembled in memory); the string table is emptied.
	void set_bytes(const void* bytes, int size);

	int get_length() const { return m_bytes.size(); }
	const membuf& get_bytes() const { return m_bytes; }
	unsigned char* get_code() { return static_cast<unsigned char*>(m_bytes.data()); }
	array<const kx_string*>& get_dictionary() { return m_dictionary; }
	const array<const kx_string*>& get_dictionary() const { return m_dictionary; }

private:
	void append_end_action();

	membuf m_bytes;
	array<const kx_string*> m_dictionary;
};

} // namespace swfrt

#endif
