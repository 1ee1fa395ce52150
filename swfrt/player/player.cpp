/*
 * Loads movies, makes the objects that play them and reclaims those objects again. A path goes
 * through the registered file opener into a definition, which the library keeps by path; a root
 * and its characters are then made from the definition. Characters no longer in use wait in pools
 * by type and are recycled before new ones are allocated. Script objects sit in a heap that
 * clear_garbage sweeps by generation stamp. The opener, the fscommand handler, the cache file
 * switch and the plug-in libraries are shared by all players of the process.
 */
#include "swfrt/player/player.h"

#include <cstdio>
#include <new>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_loadlib.h"
#include "swfrt/base/kx_random.h"
#include "swfrt/base/kx_timer.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/sprite_definition.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/abc_class_finder.h"
#include "swfrt/player/abc_def.h"
#include "swfrt/player/as_key.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/button_loaders.h"
#include "swfrt/player/do_action.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/ref_sweep.h"
#include "swfrt/player/sprite_instance.h"

namespace swfrt
{

namespace
{

// Null until the host registers one; read_movie refuses to load anything before that.
file_opener_function s_opener_function = nullptr;
fscommand_callback s_fscommand_handler = nullptr;
bool s_use_cache_files = false;
const bool s_use_cached_movie_def = true;

// A function's static, so the table exists from its first use, whatever the order in which other
// statics are built.
hash<kx_string, kx_loadlib*, string_hash_functor>& player_shared_libs()
{
	static hash<kx_string, kx_loadlib*, string_hash_functor> s_shared_libs;
	return s_shared_libs;
}

//! Players alive: the plug-in libraries they share go with the last one.
int s_live_players = 0;

//! Closes and frees a file the opener made.
void player_close_file(kx_file* file)
{
	file->close();
	delete file;
}

} // namespace

player::player(player_context* context)
	: m_garbage_generation(1), m_start_time(0), m_host_pointer(nullptr), m_render_caching(false), m_context(context)
{
	m_global = new (swf::MEMHINT_DEFAULT) as_object(this);
	m_stage = new (swf::MEMHINT_DEFAULT) as_stage(this);
	if (m_stage)
	{
		m_stage->set_member("width", as_value(1));
		m_stage->set_member("height", as_value(1));
	}
	m_movie_clip_ctor.set_as_c_function(as_global_movieclip_ctor);
	action_init();
	++s_live_players;
	if (m_context)
		m_context->add_player(this);
	// Movies read after this point keep their DoAction and DoInitAction blocks.
	register_action_loaders();
	register_button_loaders();
	register_class_constructor_finder(find_abc_class_constructor);
	// Moves the random sequence on by 0 to 255 draws, taken from the low byte of the clock: a time
	// ending in 0x34 skips 52 numbers.
	const uint32_t t = kx_timer::get_systime();
	for (uint32_t i = 0; i < (t & 0xFF); ++i)
		kx_random::next_random();
}

// The order matters. Pools, root and global object let go first, so that clear_heap cuts what is
// left. The library follows the heap, because its leak report counts references and living
// instances would still hold their definitions. The shared libraries close last, and only when no
// other player is alive.
player::~player()
{
	clear_unused_instances();
	m_root = nullptr;
	m_global = nullptr;
	if (m_context)
		m_context->remove_player(this);
	clear_heap();
	m_abc_blocks.release_buffer();
	clear_library();
	m_blend_modes.release_buffer();
	m_movie_clip_ctor = as_value();
	m_stage = nullptr;
	if (--s_live_players == 0)
		clear_shared_libs();
}

void player::set_workdir(const char* workdir)
{
	if (workdir)
		m_workdir = workdir;
}

void player::verbose_parse(bool on)
{
	set_verbose_parse(on);
}

void player::verbose_action(bool on)
{
	set_verbose_action(on);
}

// A path already in the library gives the same definition again without opening the file;
// otherwise the file is read now. Null for a null path or a failed read.
movie_def_impl* player::create_movie(const char* path)
{
	if (!path)
		return nullptr;
	smart_ptr<movie_def_impl> found;
	if (s_use_cached_movie_def && m_library.get(kx_stringi(path), &found))
		return found.get_ptr();
	return read_movie(path);
}

movie_def_impl* player::read_movie(const char* path)
{
	if (!s_opener_function)
	{
		log_error("error: no file opener function; can't create movie.\tSee swfrt::register_file_opener_callback\n");
		return nullptr;
	}
	kx_file* file = s_opener_function(path);
	if (!file)
	{
		log_error("failed to open '%s'; can't create movie.\n", path);
		return nullptr;
	}
	if (file->get_error() != kx_file::KX_FILE_NO_ERROR)
	{
		log_error("error: file opener can't open '%s'\n", path);
		player_close_file(file);
		return nullptr;
	}
	ensure_loaders_registered();
	movie_def_impl* def = new (swf::MEMHINT_DEFAULT) movie_def_impl(this, 0, 1);
	if (!def)
	{
		player_close_file(file);
		return nullptr;
	}
	// The library (or the caller's reference) keeps it; read() runs imports meanwhile.
	const smart_ptr<movie_def_impl> hold(def);
	def->read(file);
	if (s_use_cache_files)
	{
		// The cached data sits beside the movie under its full name: "a.swf" looks for
		// "a.swf.gsc". A cache file that is absent or can't be opened is no error, and the movie
		// is used as read.
		kx_string cache_path(path);
		cache_path += ".gsc";
		if (kx_file* cache = s_opener_function(cache_path.c_str()))
		{
			if (cache->get_error() == kx_file::KX_FILE_NO_ERROR)
				def->input_cached_data(cache);
			player_close_file(cache);
		}
	}
	if (s_use_cached_movie_def)
		m_library.set(kx_stringi(path), def);
	return def;
}

smart_ptr<root> player::load_file(const char* path)
{
	log_msg("Loading SWF ******************* %s\n", path ? path : "");
	std::fflush(stdout);
	const smart_ptr<movie_def_impl> def(create_movie(path));
	if (!def)
	{
		std::fprintf(stderr, "error: can't create a movie from '%s'\n", path ? path : "");
		return smart_ptr<root>();
	}
	smart_ptr<root> r(def->create_instance());
	if (!r)
		std::fprintf(stderr, "error: can't create movie instance\n");
	return r;
}

root* player::create_root(movie_def_impl* def)
{
	root* r = new (swf::MEMHINT_DEFAULT) root(this, def);
	if (!r)
		return nullptr;
	// The clip needs its root at construction, so the root is made first and gets the clip
	// afterwards. This reference keeps the clip alive until set_root_movie. No frame has run yet:
	// that is left to start_root.
	const smart_ptr<sprite_instance> movie(create_sprite_instance(def, r, nullptr, -1));
	if (movie)
	{
		as_value version;
		if (const kx_string* text = get_const_string(get_swfrt_version()))
			version.set_kx_string(*text);
		movie->set_member("$version", version);
	}
	r->set_root_movie(movie.get_ptr());
	return r;
}

void player::start_root(root* r)
{
	if (character* movie = r ? r->get_root_movie() : nullptr)
		movie->execute_frame_tags(0, false);
}

character* player::create_sprite_character(movie_definition_sub* def, character* parent, int id)
{
	return create_sprite_instance(def, parent ? parent->get_root() : get_root(), parent, id);
}

// Reuses the last instance of a pool, or returns null when the pool is empty. The pool's reference
// is dropped only at the end, once the heap holds the instance; popping earlier could free it. The
// new stamp matters too, since a sweep of the current generation would drop an instance that still
// carries an old one.
template <typename T>
T* player::take_pooled(array<smart_ptr<T> >& pool, character* parent, int id)
{
	if (pool.empty())
		return nullptr;
	T* instance = pool.back().get_ptr();
	instance->recycle(parent, id);
	// The collector dropped it from the heap while it waited here.
	if (!instance->is_in_heap())
		add_to_heap(instance);
	instance->set_generation(m_garbage_generation);
	pool.pop_back();
	return instance;
}

sprite_instance* player::create_sprite_instance(movie_definition_sub* def, root* r, character* parent, int id)
{
	if (m_sprite_pool.empty())
		return new (swf::MEMHINT_DEFAULT) sprite_instance(this, def, r, parent, id);
	// This must be the very instance take_pooled picks, so nothing may touch the pool in between.
	// Root and definition are set first, because recycle runs inside take_pooled and should find
	// the new ones.
	sprite_instance* clip = m_sprite_pool.back().get_ptr();
	clip->set_root(r);
	clip->set_definition(def);
	return take_pooled(m_sprite_pool, parent, id);
}

edit_text_character* player::create_edit_text_character(edit_text_character_def* def, character* parent, int id)
{
	if (m_text_pool.empty())
		return new (swf::MEMHINT_DEFAULT) edit_text_character(this, parent, def, id);
	m_text_pool.back()->set_definition(def);
	return take_pooled(m_text_pool, parent, id);
}

generic_character* player::create_generic_character(character_def* def, character* parent, int id)
{
	if (m_generic_pool.empty())
		return new (swf::MEMHINT_DEFAULT) generic_character(this, def, parent, id);
	m_generic_pool.back()->set_character_def(def);
	return take_pooled(m_generic_pool, parent, id);
}

character* player::create_character_instance(character_def* def, character* parent, int id)
{
	if (!def)
		return nullptr;
	// The definition gets the first say, as a text field's does to make its own kind of character.
	// A null answer falls back to a generic character that just shows the definition.
	if (character* own = def->create_character_instance(parent, id))
		return own;
	return create_generic_character(def, parent, id);
}

void player::notify_unused_instance(character* ch)
{
	// Keeps ch alive until a pool has its own reference. A type without a pool leaves through the
	// default case, with its members and references untouched.
	const smart_ptr<character> hold(ch);
	ch->detach_weak_proxy();
	switch (ch->get_type())
	{
	case AS_GENERIC_CHARACTER:
	{
		generic_character* generic = static_cast<generic_character*>(ch);
		generic->set_character_def(nullptr);
		m_generic_pool.push_back(generic);
		break;
	}
	case AS_EDIT_TEXT:
	{
		edit_text_character* text = static_cast<edit_text_character*>(ch);
		// set_text rather than set_text_value, so that the variable bound to the field doesn't
		// receive the empty text.
		text->set_text("", false);
		m_text_pool.push_back(text);
		break;
	}
	case AS_SPRITE:
	{
		sprite_instance* clip = static_cast<sprite_instance*>(ch);
		clip->clear_display_objects();
		m_sprite_pool.push_back(clip);
		break;
	}
	default:
		return;
	}
	ch->clear_members();
	ref_sweep sweep(ch);
	ch->clear_refs(&sweep);
}

abc_def* player::get_abc_block(movie_def_impl* movie)
{
	if (!movie || movie->get_abc_bytes().size() == 0)
		return nullptr;
	for (int i = 0; i < m_abc_blocks.size(); ++i)
		if (m_abc_blocks[i].movie.get_ptr() == movie)
			return m_abc_blocks[i].block.get_ptr();
	// Parsed at the first request and kept with its movie. A null block is stored as well, so a
	// movie whose block couldn't be read isn't parsed again on each call.
	abc_block entry;
	entry.movie = movie;
	entry.block = abc_def::read_block(movie->get_abc_bytes(), this);
	m_abc_blocks.push_back(entry);
	return entry.block.get_ptr();
}

void player::clear_unused_instances()
{
	m_sprite_pool.release_buffer();
	m_generic_pool.release_buffer();
	m_text_pool.release_buffer();
}

void player::notify_key_event(int code, bool down)
{
	if (root* r = get_root())
		r->notify_key_event(this, code, down);
	else
		notify_key_object(code, down);
}

void player::notify_key_object(int code, bool down)
{
	as_value key;
	if (m_global)
		m_global->get_member("Key", &key);
	as_key* k = cast_to<as_key>(key.to_object());
	// Looked up by name on each call, so a Key member that has been replaced by an object of
	// another type ends in the error below.
	if (!k)
	{
		log_error("swfrt::notify_key_event(): no Key built-in\n");
		return;
	}
	if (down)
		k->set_key_down(code);
	else
		k->set_key_up(code);
}

// Whatever carries the current generation stamp survives, whether marked from the global object
// here or earlier in the same generation. The first pass makes the unmarked objects drop their
// references, which breaks cycles that counting alone would never free. Objects with a count of 1
// are skipped there, as only the heap holds them and they go in the second pass. Returns the
// sweep's visit count.
int player::clear_garbage()
{
	if (m_global)
		m_global->this_alive();
	// The heap holds every object the sweep may cut, so none is freed before the heap lets go.
	ref_sweep sweep = ref_sweep::unmarked_heap(m_garbage_generation);
	for (int i = m_heap.size() - 1; i >= 0; --i)
	{
		as_object* obj = m_heap[i].get_ptr();
		if (obj->get_generation() != m_garbage_generation && obj->get_ref_count() > 1)
			obj->clear_refs(&sweep);
	}
	for (int i = m_heap.size() - 1; i >= 0; --i)
	{
		as_object* obj = m_heap[i].get_ptr();
		if (obj->get_generation() == m_garbage_generation)
			continue;
		obj->set_in_heap(false);
		// Fills the gap with the last entry. Walking downwards makes this work: with A, B, C, D
		// and B dead, D moves into slot 1, and D has already been looked at.
		m_heap[i] = m_heap.back();
		m_heap.pop_back();
	}
	return sweep.get_visits();
}

int player::clear_heap()
{
	ref_sweep sweep = ref_sweep::whole_heap();
	for (smart_ptr<as_object>& obj : m_heap)
		if (obj->get_ref_count() > 1)
			obj->clear_refs(&sweep);
	// An object that someone outside still holds outlives the heap, so its flag has to be cleared
	// before the heap lets go.
	for (smart_ptr<as_object>& obj : m_heap)
		obj->set_in_heap(false);
	m_heap.release_buffer();
	return sweep.get_visits();
}

void player::clear_library()
{
	for (const auto& entry : m_library)
	{
		// The library itself accounts for one reference, so a higher count means another holder.
		// The loop takes entries by reference, since a copy would raise the count and report every
		// definition.
		if (entry.second && entry.second->get_ref_count() > 1)
		{
			std::printf("memory leaks is found out: on exit movie_definition_sub ref_count > 1\n");
			std::printf("this = 0x%p, ref_count = %d\n", static_cast<void*>(entry.second.get_ptr()),
				entry.second->get_ref_count());
		}
	}
	std::fflush(stdout);
	m_library.clear();
}

void player_context::remove_player(player* p)
{
	for (int i = 0; i < m_players.size(); ++i)
	{
		if (m_players[i] != p)
			continue;
		// Moves the later players down one place to keep their order: a, b, c without b becomes a,
		// c, c, and the last is popped. An unlisted player changes nothing.
		for (int j = i; j + 1 < m_players.size(); ++j)
			m_players[j] = m_players[j + 1];
		m_players.pop_back();
		return;
	}
}

const char* get_swfrt_version()
{
	return "LINUX";
}

void register_file_opener_callback(file_opener_function opener)
{
	s_opener_function = opener;
}

file_opener_function get_file_opener_callback()
{
	return s_opener_function;
}

void register_fscommand_callback(fscommand_callback handler)
{
	s_fscommand_handler = handler;
}

fscommand_callback get_fscommand_callback()
{
	return s_fscommand_handler;
}

void set_use_cache_files(bool on)
{
	s_use_cache_files = on;
}

hash<kx_string, kx_loadlib*, string_hash_functor>& get_shared_libs()
{
	return player_shared_libs();
}

void clear_shared_libs()
{
	hash<kx_string, kx_loadlib*, string_hash_functor>& libs = player_shared_libs();
	for (const auto& entry : libs)
		delete entry.second;
	libs.clear();
}

} // namespace swfrt
