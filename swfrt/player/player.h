#ifndef SWFRT_PLAYER_PLAYER_H
#define SWFRT_PLAYER_PLAYER_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/movie_host.h"
#include "swfrt/base/ref_counted.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_stage.h"
#include "swfrt/player/permanent_string_cache.h"
#include "swfrt/player/root.h"

namespace swfrt
{

class character;
class character_def;
class edit_text_character;
class edit_text_character_def;
class generic_character;
class kx_file;
class kx_loadlib;
class movie_def_impl;
class player_context;
class abc_def;
class sprite_instance;

//! Opens a movie file for the player: a new file, or null.
typedef kx_file* (*file_opener_function)(const char* path);
//! Receives the fscommands of movies: the calling movie clip, the command and its arguments.
typedef void (*fscommand_callback)(character* movie, const char* command, const char* arguments);

//! The interpreter context of one running movie: the global object with its built-in classes,
//! the Stage, the library of movie definitions it loaded (one per path, any case), the heap of
//! its objects with a generation-marking collector, its interned strings and the pools of
//! display instances it recycles. It sees its root only weakly; the host owns the root.
class player : public ref_counted, public movie_host
{
public:
	explicit player(player_context* context);
	~player() override;

	//! Fills the global object with the built-in classes and functions.
	void action_init();
	void action_clear() {}

	//! The definition of path, from the library when it is there; null (logged) on failure. No
	//! reference is added for the caller: the library keeps it.
	movie_def_impl* create_movie(const char* path) override;
	//! The movie of path as a new running root (frame 0's tags already run), or null.
	smart_ptr<root> load_file(const char* path);
	const char* get_workdir() const override { return m_workdir.c_str(); }
	//! A null path is ignored.
	void set_workdir(const char* workdir);

	root* create_root(movie_def_impl* def) override;
	void start_root(root* r) override;
	character* create_sprite_character(movie_definition_sub* def, character* parent, int id) override;

	//! Ready instances, recycled from the pools when they hold one.
	sprite_instance* create_sprite_instance(movie_definition_sub* def, root* r, character* parent, int id);
	edit_text_character* create_edit_text_character(edit_text_character_def* def, character* parent, int id);
	generic_character* create_generic_character(character_def* def, character* parent, int id);
	//! The instance of def for parent: its own kind for a sprite, a generic character otherwise.
	character* create_character_instance(character_def* def, character* parent, int id);
	//! Takes back an instance that nothing else holds (clips, generic characters, text fields).
	void notify_unused_instance(character* ch);
	void clear_unused_instances();
	int get_pooled_sprite_count() const { return m_sprite_pool.size(); }

	as_object* get_global() const { return m_global.get_ptr(); }
	as_stage* get_stage() const { return m_stage.get_ptr(); }
	//! Null once the root is gone (the link is cleared then).
	root* get_root() const { return m_root.get_ptr(); }
	void set_root(root* r) { m_root = r; }
	player_context* get_context() const { return m_context; }
	uint64_t get_start_time() const { return m_start_time; }
	const hash<kx_stringi, smart_ptr<movie_def_impl>, stringi_hash_functor>& get_chardef_library() const
	{
		return m_library;
	}
	const kx_string& get_flash_vars() const { return m_flash_vars; }
	void set_flash_vars(const char* vars) { m_flash_vars = vars ? vars : ""; }
	void* get_host_pointer() const { return m_host_pointer; }
	void set_host_pointer(void* host) { m_host_pointer = host; }
	bool get_render_caching() const { return m_render_caching; }
	void set_render_caching(bool on) { m_render_caching = on; }
	array<int>& get_blend_mode_stack() { return m_blend_modes; }
	//! The MovieClip constructor, the constructor value of every clip.
	const as_value& get_movie_clip_ctor() const { return m_movie_clip_ctor; }
	void verbose_parse(bool on);
	void verbose_action(bool on);

	//! Forwards a key to the root (the Key object alone when there is no root).
	void notify_key_event(int code, bool down);
	//! Updates the global Key object.
	void notify_key_object(int code, bool down);

	//! Interns text in this player's table; null when the heap gave no block.
	const kx_string* get_const_string(const kx_string& text) { return m_permanent_strings.intern(text); }

	//! The heap keeps one reference to every object made for this player.
	void add_to_heap(as_object* obj)
	{
		if (m_heap.push_back(obj))
			obj->set_in_heap(true);
	}
	int get_heap_size() const { return m_heap.size(); }
	uint32_t get_garbage_generation() const { return m_garbage_generation; }
	//! Starts a collection: what is marked from now on is alive.
	void set_as_garbage() { ++m_garbage_generation; }
	//! Marks from the global object, then cuts loose and drops every unmarked object; answers how
	//! many objects the cutting visited.
	int clear_garbage();
	//! Breaks every cycle through the heap and drops it; answers how many objects that visited.
	int clear_heap();

	//! The ActionScript 3 block of a movie, read once and kept (with the movie) while the
	//! player lives, since its methods hold it weakly; null when the movie has none or it
	//! does not read.
	abc_def* get_abc_block(movie_def_impl* movie);

private:
	struct abc_block
	{
		smart_ptr<movie_def_impl> movie;
		smart_ptr<abc_def> block;
	};

	player(const player&) = delete;
	player& operator=(const player&) = delete;

	movie_def_impl* read_movie(const char* path);
	//! The last pooled instance made ready for parent and id, or null for an empty pool.
	template <typename T>
	T* take_pooled(array<smart_ptr<T> >& pool, character* parent, int id);
	void clear_library();

	array<smart_ptr<as_object> > m_heap;
	permanent_string_cache m_permanent_strings;
	uint32_t m_garbage_generation;
	smart_ptr<as_object> m_global;
	smart_ptr<as_stage> m_stage;
	uint64_t m_start_time;
	mutable weak_ptr<root> m_root;
	kx_string m_workdir;
	hash<kx_stringi, smart_ptr<movie_def_impl>, stringi_hash_functor> m_library;
	kx_string m_flash_vars;
	as_value m_movie_clip_ctor;
	void* m_host_pointer;
	bool m_render_caching;
	array<int> m_blend_modes;
	player_context* m_context;
	array<smart_ptr<sprite_instance> > m_sprite_pool;
	array<smart_ptr<generic_character> > m_generic_pool;
	array<smart_ptr<edit_text_character> > m_text_pool;
	array<abc_block> m_abc_blocks;
};

//! What several players share: the engine's video driver and the list of players.
class player_context : public ref_counted
{
public:
	explicit player_context(void* video_driver = nullptr) : m_video_driver(video_driver) {}
	~player_context() override { m_players.release_buffer(); }

	void* get_video_driver() const { return m_video_driver; }
	const array<player*>& get_players() const { return m_players; }
	void add_player(player* p) { m_players.push_back(p); }
	void remove_player(player* p);

private:
	void* m_video_driver;
	array<player*> m_players;
};

//! "LINUX".
const char* get_swfrt_version();
//! The opener every player reads movies through; a later call replaces it.
void register_file_opener_callback(file_opener_function opener);
file_opener_function get_file_opener_callback();
void register_fscommand_callback(fscommand_callback handler);
fscommand_callback get_fscommand_callback();
//! Whether create_movie reads a ".gsc" cache file beside each movie (off at start).
void set_use_cache_files(bool on);
//! Plug-in libraries by class name.
hash<kx_string, kx_loadlib*, string_hash_functor>& get_shared_libs();
void clear_shared_libs();

} // namespace swfrt

#endif
