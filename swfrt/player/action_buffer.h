#ifndef SWFRT_PLAYER_ACTION_BUFFER_H
#define SWFRT_PLAYER_ACTION_BUFFER_H

#include "swfrt/base/action_block.h"
#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/with_stack_entry.h"

namespace swfrt
{

class as_environment;
class as_object;
class as_value;
class player;
class stream;

//! One block of ActionScript 1/2 byte code. Copies share the block (its bytes and its string
//! table), so a string push rewritten by one run serves every later run of every copy.
class action_buffer
{
public:
	action_buffer();
	//! A buffer over a block read elsewhere (a clip event's handler), shared with its owner.
	explicit action_buffer(action_block* block);
	action_buffer(const action_buffer& other);
	~action_buffer();
	action_buffer& operator=(const action_buffer& other);

	//! Appends action records up to and including the end action (action_block::read); the
	//! open tag's end bounds the block.
	void read(stream* in);
	//! Interns the constant pool whose record lies in [start, stop); once per block.
	void process_decl_dict(int start, int stop, player* p);

	//! Runs the whole block.
	void execute(as_environment* env);
	//! Runs the records in [start, start + length). Return stores through retval when it is
	//! not null; with_stack is the bottom of the run's with-stack; is_function2 selects the
	//! local registers.
	void execute(as_environment* env, int start, int length, as_value* retval,
		const array<with_stack_entry>& with_stack, bool is_function2);
	//! The object a plug-in library named after the class makes from args, or null; each class
	//! name asked for keeps one loader in the shared-library table.
	static as_object* load_as_plugin(player* p, const kx_string& class_name, const array<as_value>& args);
	//! The null end marker, then the enumerable member names of obj (when there is one).
	static void enumerate(as_environment* env, as_object* obj);

	//! 0 for a buffer whose block could not be allocated.
	int get_length() const { return m_code ? m_code->get_length() : 0; }
	unsigned char* get_code() { return m_code ? m_code->get_code() : nullptr; }
	action_block* get_code_block() const { return m_code.get_ptr(); }
	//! The string table; empty when there is no block.
	const array<const kx_string*>& get_dictionary() const;
	int get_decl_dict_offset() const { return m_decl_dict_processed_at; }
	int get_action_offset() const { return m_action_offset; }
	//! Replaces the bytes (a block assembled in memory); the string table is emptied.
	void set_bytecode(const void* bytes, int size);

private:
	smart_ptr<action_block> m_code;
	int m_decl_dict_processed_at;
	int m_action_offset;
};

} // namespace swfrt

#endif
