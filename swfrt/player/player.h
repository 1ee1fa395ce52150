#ifndef SWFRT_PLAYER_PLAYER_H
#define SWFRT_PLAYER_PLAYER_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/ref_counted.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_stage.h"
#include "swfrt/player/permanent_string_cache.h"
#include "swfrt/player/root.h"

namespace swfrt
{

class player_context;

// stand-in until the player is built
//! The interpreter context of one movie: the heap of its objects with a generation-marking
//! collector, its interned strings, the global object and the Stage.
class player : public ref_counted
{
public:
	explicit player(player_context* context);
	~player() override;

	//! Fills the global object with the built-in classes and functions.
	void action_init();

	as_object* get_global() const { return m_global.get_ptr(); }
	as_stage* get_stage() const { return m_stage.get_ptr(); }
	//! Null once the root is gone (the link is cleared then).
	root* get_root() const { return m_root.get_ptr(); }
	void set_root(root* r) { m_root = r; }
	player_context* get_context() const { return m_context; }
	uint64_t get_start_time() const { return m_start_time; }
	//! The folder relative movie and image urls are read from.
	const kx_string& get_workdir() const { return m_workdir; }
	void set_workdir(const char* workdir) { m_workdir = workdir; }

	//! Interns text in this player's table; null when the heap gave no block.
	const kx_string* get_const_string(const kx_string& text) { return m_permanent_strings.intern(text); }

	//! The heap keeps one reference to every object made for this player.
	void add_to_heap(as_object* obj) { m_heap.push_back(obj); }
	int get_heap_size() const { return m_heap.size(); }
	uint32_t get_garbage_generation() const { return m_garbage_generation; }
	//! Starts a collection: what is marked from now on is alive.
	void set_as_garbage() { ++m_garbage_generation; }
	//! Marks from the global object, then cuts loose and drops every unmarked object.
	void clear_garbage();
	//! Breaks every cycle through the heap and drops it.
	void clear_heap();

private:
	player(const player&) = delete;
	player& operator=(const player&) = delete;

	array<smart_ptr<as_object> > m_heap;
	permanent_string_cache m_permanent_strings;
	uint32_t m_garbage_generation;
	smart_ptr<as_object> m_global;
	smart_ptr<as_stage> m_stage;
	uint64_t m_start_time;
	mutable weak_ptr<root> m_root;
	kx_string m_workdir;
	player_context* m_context;
};

//! "LINUX".
const char* get_swfrt_version();

} // namespace swfrt

#endif
