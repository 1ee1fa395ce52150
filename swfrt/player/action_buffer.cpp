/*
 * Holds AVM1 byte code and starts its execution. A buffer is a thin handle on a shared
 * action_block: bytes arrive through read or set_bytecode, process_decl_dict fills the block's
 * string table from a constant pool record, and execute hands a range of records to an action_run.
 * Runs nest when scripts call functions, and a file-wide counter bounds their depth. Two static
 * helpers serve the actions: one makes objects from plug-in libraries, the other pushes member
 * names for enumeration.
 */
#include "swfrt/player/action_buffer.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "swfrt/base/kx_loadlib.h"
#include "swfrt/base/log.h"
#include "swfrt/base/nesting_limits.h"
#include "swfrt/base/stream.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/player.h"

namespace swfrt
{

namespace
{

//! The pool may scan this far past its record before a string counts as overrun.
const int k_decl_dict_slack = 3;

//! Runs nest through function calls; a script that recurses without end stops at
//! nesting_limits::k_max_nested_runs instead of exhausting the thread's stack.
int s_nested_runs = 0;

} // namespace

// The block may be missing when memory runs out, which is why the methods test m_code before using
// it.
action_buffer::action_buffer()
	: m_code(new (swf::MEMHINT_DEFAULT) action_block()), m_decl_dict_processed_at(-1), m_action_offset(0)
{
}

action_buffer::action_buffer(action_block* block) : m_code(block), m_decl_dict_processed_at(-1), m_action_offset(0) {}

action_buffer::action_buffer(const action_buffer& other)
	: m_code(other.m_code), m_decl_dict_processed_at(other.m_decl_dict_processed_at),
	  m_action_offset(other.m_action_offset)
{
}

action_buffer::~action_buffer() {}

action_buffer& action_buffer::operator=(const action_buffer& other)
{
	m_code = other.m_code;
	m_decl_dict_processed_at = other.m_decl_dict_processed_at;
	m_action_offset = other.m_action_offset;
	return *this;
}

const array<const kx_string*>& action_buffer::get_dictionary() const
{
	// The result is a reference, so the empty table must outlive the call.
	static const array<const kx_string*> s_empty;
	return m_code ? m_code->get_dictionary() : s_empty;
}

void action_buffer::set_bytecode(const void* bytes, int size)
{
	if (!m_code)
		return;
	m_code->set_bytes(bytes, size);
	// The old mark belongs to the replaced bytes; without the reset a pool in the new ones would
	// be refused.
	m_decl_dict_processed_at = -1;
}

void action_buffer::read(stream* in)
{
	if (!m_code)
		return;
	// A compressed SWF keeps its first 8 bytes outside the compressed data, so they are added
	// back: position 100 becomes offset 108.
	m_action_offset = in->get_position() + (in->is_compressed() ? 8 : 0);
	m_code->read(in, in->get_tag_end_position());
}

void action_buffer::process_decl_dict(int start, int stop, player* p)
{
	// A pool record that is reached again, in a loop for instance, costs nothing the second time.
	if (start == m_decl_dict_processed_at || !m_code)
		return;
	if (m_decl_dict_processed_at != -1)
	{
		log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n", start, stop,
			m_decl_dict_processed_at);
		return;
	}
	const int size = get_length();
	// A record needs five bytes before its strings: opcode, u16 payload length and u16 string
	// count. A refusal here leaves the buffer unmarked.
	if (!p || start < 0 || start + 5 > size || stop > size)
		return;
	m_decl_dict_processed_at = start;
	const unsigned char* code = get_code();
	const int count = code[start + 3] | (code[start + 4] << 8);
	array<const kx_string*>& dictionary = m_code->get_dictionary();
	if (!dictionary.resize(count))
		return;
	// The scan ends at the slack or at the end of the code, whichever is nearer: with stop 20 the
	// limit is 23 in 30 bytes of code, but 22 in 22 bytes.
	const int limit = stop + k_decl_dict_slack < size ? stop + k_decl_dict_slack : size;
	int at = start + 5;
	for (int i = 0; i < count; ++i)
	{
		// The comparison keeps a start beyond the limit from turning into a huge unsigned length
		// for memchr.
		const void* nul = at < limit ? std::memchr(code + at, 0, limit - at) : nullptr;
		if (!nul)
		{
			// The remaining entries all get a placeholder, so a later lookup below count still
			// finds a string.
			log_error("error: action buffer dict length exceeded\n");
			const kx_string* invalid = p->get_const_string("<invalid>");
			for (; i < count; ++i)
				dictionary[i] = invalid;
			return;
		}
		const int length = static_cast<int>(static_cast<const unsigned char*>(nul) - (code + at));
		dictionary[i] = p->get_const_string(kx_string(reinterpret_cast<const char*>(code + at), length));
		at += length + 1;
	}
}

void action_buffer::execute(as_environment* env)
{
	static const array<with_stack_entry> s_no_with_stack;
	execute(env, 0, get_length(), nullptr, s_no_with_stack, false);
}

void action_buffer::execute(as_environment* env, int start, int length, as_value* retval,
	const array<with_stack_entry>& with_stack, bool is_function2)
{
	if (!env || !m_code)
		return;
	if (s_nested_runs >= nesting_limits::k_max_nested_runs)
	{
		log_error("error: action runs nested deeper than %d; the call is skipped\n", nesting_limits::k_max_nested_runs);
		return;
	}
	// Only the outermost run starts a script; nested calls belong to the one already running.
	if (s_nested_runs == 0)
		action_run::start_script();
	++s_nested_runs;
	{
		// The inner block destroys the run before the nesting count goes down.
		action_run run(this, env, retval, with_stack, is_function2);
		run.run(start, length);
	}
	--s_nested_runs;
}

as_object* action_buffer::load_as_plugin(player* p, const kx_string& class_name, const array<as_value>& args)
{
	typedef as_object* (*module_init)(player*, const array<as_value>&);
	hash<kx_string, kx_loadlib*, string_hash_functor>& libs = get_shared_libs();
	kx_loadlib* lib = nullptr;
	if (!libs.get(class_name, &lib))
	{
		lib = new (swf::MEMHINT_DEFAULT) kx_loadlib(class_name.c_str());
		if (!lib)
			return nullptr;
		// The loader is stored before its entry point is looked up, so a library without one is
		// not loaded again at the next request.
		libs.add(class_name, lib);
	}
	void* entry = lib->get_function("swfrt_module_init");
	module_init init = nullptr;
	// A library's entry is a data pointer in its table: copied bitwise into the function type.
	static_assert(sizeof entry == sizeof init, "entry points fit a data pointer");
	std::memcpy(&init, &entry, sizeof init);
	return init ? init(p, args) : nullptr;
}

void action_buffer::enumerate(as_environment* env, as_object* obj)
{
	if (!env)
		return;
	// Pushed first, the null lies beneath the names, so a loop that pops names meets it last.
	// Without an object it is all that is pushed.
	env->push(as_value(static_cast<as_object*>(nullptr)));
	if (obj)
		obj->enumerate(env);
}

} // namespace swfrt
