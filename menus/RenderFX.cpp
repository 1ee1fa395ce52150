/*
 * Hosts Flash movies for the game: process-wide set-up, loading, advancing, drawing, script calls
 * and the search for characters by name. Initialize registers the callbacks and makes the default
 * context that Load falls back on, so it has to run first. Load builds a player with a back link
 * to its RenderFX, and through that link script commands find their way to the listener. Find sits
 * under the path-taking calls and remembers answers, so code here that may change a display list
 * empties that memory, and a running-scripts count bypasses it altogether. Destroyed contexts with
 * live movies wait in a list that Load and Unload clear.
 */
#include "menus/RenderFX.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/os.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/base/texture_substitution.h"
#include "swfrt/player/action_disassembler.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/button_loaders.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/player.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/player/standard_member.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/render/filters/filter_texture_cache.h"
#include "swfrt/render/fonts/default_bitmap_glyph_provider.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "swfrt/render/shapes/canvas.h"
#include "swfrt/render/shapes/shape_loaders.h"
#include "swfrt/render/text/text_loaders.h"

using namespace pelune;

// Set by the last step of Initialize and cleared by Finalize, so it also tells whether the Flash
// layer is up.
swfrt::player_context* RenderFX::s_default_context = nullptr;

namespace
{

//! Movie files are read through the game's file functions.
swfrt::kx_file* renderfx_open_movie_file(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

void renderfx_discard_log(bool, const char*) {}

//! Contexts destroyed while movies still ran in them.
swfrt::array<swfrt::player_context*>& renderfx_orphaned_contexts()
{
	// Built on first use, so it does not depend on the order in which static objects of different
	// files are constructed.
	static swfrt::array<swfrt::player_context*> contexts;
	return contexts;
}

//! Frees the destroyed contexts whose last movie is gone.
void renderfx_free_orphaned_contexts()
{
	swfrt::array<swfrt::player_context*>& contexts = renderfx_orphaned_contexts();
	// Walks backwards because a freed slot is filled with the last element, which has then already
	// been checked. With A, B, C and only B unused: C is kept, B is dropped and C moves to slot 1,
	// then A is checked.
	for (int i = contexts.size() - 1; i >= 0; --i)
		if (contexts[i]->get_players().size() == 0)
		{
			// Gives back the reference taken by CreateContext, which DestroyContext left in place
			// when it put the context on this list.
			contexts[i]->drop_ref();
			contexts[i] = contexts[contexts.size() - 1];
			contexts.pop_back();
		}
	if (contexts.size() == 0)
		contexts.release_buffer();
}

//! Answers the cache keeps before it starts again.
const int k_renderfx_find_cache_size = 16;

} // namespace

// The default for listeners that do not override it: no event is refused.
bool RenderFX::EventListener::CanHandleEvent(RenderFX::Event&)
{
	return true;
}

// These are counted references, so a character of the old movie would outlive its root if they
// stayed. Load and Unload therefore call this before they let go of root and player.
void RenderFX::Controller::releaseCharacters()
{
	focus = nullptr;
	hover = nullptr;
	cursor = nullptr;
	pendingClick = nullptr;
	pressed = nullptr;
}

// Process-wide start-up and shutdown.

// The player's lines end in a line feed; the logger adds its own.
void RenderFX::LogToEngine(bool error, const char* message)
{
	if (!message)
		return;
	// Works on a copy because the message is const. All trailing line feeds go, so "a\n\n" is
	// logged as "a"; line feeds inside the text stay.
	std::string line(message);
	while (!line.empty() && line.back() == '\n')
		line.pop_back();
	pelune::os::Printer::log(line.c_str(), error ? pelune::ELL_WARNING : pelune::ELL_INFORMATION);
}

void RenderFX::Initialize(InitializationParameters& parameters)
{
	// The default context is made last, so if its creation fails, the next call runs the whole
	// start-up again.
	if (s_default_context)
		return;
	swfrt::register_file_opener_callback(renderfx_open_movie_file);
	swfrt::register_log_callback(swfrt::get_verbose_parse() ? renderfx_discard_log : LogToEngine);
	// The callbacks are static and serve every movie; fscommand_callback_handler finds the right
	// RenderFX through the player's host pointer.
	swfrt::register_fscommand_callback(fscommand_callback_handler);
	swfrt::register_as_native_function("NativeGetLangIndex", NativeGetLangIndex);
	swfrt::register_sprite_can_handle_mouse_event_callback(CanHandleMouseEvent);

	swfrt::s_render_handler = swfrt::create_render_handler_pelune(parameters.videoDriver);
	if (swfrt::s_render_handler)
	{
		swfrt::s_render_handler->open();
		swfrt::s_render_handler->set_antialiased(true);
	}
	if (parameters.textureLoader)
		swfrt::register_texture_loader_callback(parameters.textureLoader);

	// The base loaders first: the table fills itself only while it is empty.
	swfrt::ensure_loaders_registered();
	swfrt::register_shape_loaders();
	swfrt::register_font_loaders();
	swfrt::register_text_loaders();
	swfrt::register_button_loaders();
	swfrt::register_canvas();

	swfrt::standard_method_map_init();
	s_default_context = CreateContext(parameters);
}

// Sets each field itself because the struct's defaults differ: they would give a 1024 x 1024 glyph
// cache and a glyph flag of false.
void RenderFX::Initialize(pelune::video::IVideoDriver* driver)
{
	swfrt::log_msg("RenderFX::Initialize(swfrt::video_driver* videoDriver) deprecated. Use "
				   "RenderFX::Initialize(InitializationParameters& parameters) instead.\n");
	InitializationParameters parameters;
	parameters.videoDriver = driver;
	parameters.textureLoader = nullptr;
	parameters.glyphTextureCacheWidth = 0;
	parameters.glyphTextureCacheHeight = 0;
	parameters.bitmapGlyphTextureCacheWidth = 0;
	parameters.bitmapGlyphTextureCacheHeight = 0;
	parameters.glyphFlag = true;
	parameters.glyphScale = 1.0f;
	Initialize(parameters);
}

void RenderFX::InitializeGlyphTextureCache(int, int)
{
	swfrt::log_msg("RenderFX::InitializeGlyphTextureCache(int width, int height) deprecated. Use "
				   "RenderFX::Initialize(InitializationParameters& parameters) instead.\n");
}

swfrt::player_context* RenderFX::CreateContext(InitializationParameters& parameters)
{
	swfrt::player_context* context = new (swf::MEMHINT_DEFAULT) swfrt::player_context(parameters.videoDriver);
	if (!context)
		return nullptr;
	// This reference belongs to whoever created the context and is returned through
	// DestroyContext, not by dropping it directly, since the glyph providers made below have to be
	// deleted as well.
	context->add_ref();
	swfrt::glyph_sources sources;
	sources.m_freetype = new (swf::MEMHINT_DEFAULT) swfrt::glyph_provider(parameters.glyphTextureCacheWidth,
		parameters.glyphTextureCacheHeight, parameters.glyphFlag, parameters.glyphScale);
	// Both sides must be above 0, otherwise both are passed as 0: a request for 512 x 0 becomes 0
	// x 0, not a half-valid size.
	const bool bitmapCache = parameters.bitmapGlyphTextureCacheWidth > 0 && parameters.bitmapGlyphTextureCacheHeight > 0;
	sources.m_bitmap = new (swf::MEMHINT_DEFAULT) swfrt::default_bitmap_glyph_provider(parameters.glyphFlag,
		bitmapCache ? parameters.bitmapGlyphTextureCacheWidth : 0,
		bitmapCache ? parameters.bitmapGlyphTextureCacheHeight : 0);
	swfrt::set_glyph_sources(context, sources);
	return context;
}

void RenderFX::DestroyContext(swfrt::player_context* context)
{
	if (!context)
		return;
	// The providers are copied out and unlinked from the context before they are deleted, so a
	// context that lives on never points at freed ones.
	const swfrt::glyph_sources sources = swfrt::get_glyph_sources(context);
	swfrt::set_glyph_sources(context, swfrt::glyph_sources());
	delete sources.m_freetype;
	delete sources.m_bitmap;
	// Players keep a plain link to their context and unlink themselves when they go: while any
	// is alive the context stays (without glyph sources) and goes with the last of its movies.
	if (context->get_players().size() > 0)
	{
		swfrt::log_error("RenderFX::DestroyContext: %d movies still use the context; it goes with them\n",
			context->get_players().size());
		// The creator's reference moves to the list undropped; renderfx_free_orphaned_contexts
		// drops it at a later Load or Unload, once no player is left.
		renderfx_orphaned_contexts().push_back(context);
		return;
	}
	context->drop_ref();
}

// Takes down what Initialize built, the context first. If movies are still loaded, their context
// goes to the orphan list and is freed by a later Unload, which copes with the render handler
// being null by then. Clearing s_default_context lets Initialize run again.
void RenderFX::Finalize()
{
	DestroyContext(s_default_context);
	s_default_context = nullptr;
	delete swfrt::s_render_handler;
	swfrt::s_render_handler = nullptr;
	swfrt::clears_tag_loaders();
	swfrt::clear_shared_libs();
	swfrt::clear_standard_fnames();
	swfrt::clear_standard_method_map();
	swfrt::clear_standard_property_map();
	swfrt::clear_disasm();
}

void RenderFX::SetWireFrame(bool on)
{
	if (swfrt::s_render_handler)
		swfrt::s_render_handler->set_wire_frame(on);
}

void RenderFX::SetOrientation(swfrt::orientation_mode mode)
{
	if (swfrt::s_render_handler)
		swfrt::s_render_handler->set_orientation(mode);
}

void RenderFX::fscommand_callback_handler(swfrt::character* movie, const char* command, const char* args)
{
	if (!movie)
		return;
	swfrt::player* p = movie->get_player();
	if (!p)
		return;
	// Load stores this link before it reads the file, so commands can be routed from the first
	// moment the movie exists.
	RenderFX* host = static_cast<RenderFX*>(p->get_host_pointer());
	if (host)
		host->FSCommand(command ? command : "", args ? args : "");
}

void RenderFX::NativeGetLangIndex(const swfrt::fn_call& fn)
{
	int index = 0;
	if (fn.nargs > 0)
	{
		// The bounds below are strict because converting a double outside the range of int is
		// undefined in C++. A fraction is cut off, so 2.9 gives 2, while 3000000000 and NaN leave
		// the index at 0.
		const double value = fn.arg(0).to_number();
		// Scripts may hand anything: a value that is no integer reads as 0.
		if (std::isfinite(value) && value > -2147483648.0 && value < 2147483648.0)
			index = static_cast<int>(value);
	}
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "  NativeGetLangIndex :: %d", index);
	if (fn.result)
		fn.result->set_double(index);
}

// One movie.

RenderFX::RenderFX()
	: m_context(nullptr), m_inputBehavior(0), m_eventListener(nullptr), m_eventResult(false),
	  m_findCacheContext(nullptr), m_scriptsRunning(0)
{
}

RenderFX::~RenderFX()
{
	// A virtual call inside a destructor runs this class's version, so an override of Unload in a
	// derived class is not reached from here.
	Unload();
	m_fileName = "";
	m_found.release();
	m_depthSearch.release();
	m_searchIndex.Clear();
	m_findCache.release_buffer();
}

// Replaces the current movie, if there is one. A null path still creates a player but no root, so
// the result is false; a file that fails to load leaves the same state.
bool RenderFX::Load(const char* path, swfrt::player_context* context)
{
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, " file name-----------------------------------------> :: %s", path ? path : "(null)");
	if (!context)
		context = s_default_context;
	if (path)
		m_fileName = path;
	InvalidateFindCache();
	// A movie loaded over another one lets go of the old one's characters first.
	for (Controller& c : m_controllers)
		c.releaseCharacters();
	// m_context is a plain pointer into the old movie, so it is cleared before the root that keeps
	// its target alive.
	m_context = nullptr;
	m_root = nullptr;
	m_player = nullptr;
	// Has to follow the release of the old player: that one may have been the last movie of a
	// destroyed context, which can be freed only now.
	renderfx_free_orphaned_contexts();
	m_player = new (swf::MEMHINT_DEFAULT) swfrt::player(context);
	if (!m_player)
		return false;
	m_player->set_host_pointer(this);
	if (path)
	{
		const char* end = path + std::strlen(path);
		// Steps back to just after the last slash of either kind. "data/menus/a.swf" gives the
		// working directory "data/menus/", separator included; "a.swf" has none, and the working
		// directory is not set.
		const char* cut = end;
		while (cut > path && cut[-1] != '/' && cut[-1] != '\\')
			--cut;
		if (cut > path)
		{
			const swfrt::kx_string workdir(path, static_cast<int>(cut - path));
			m_player->set_workdir(workdir.c_str());
		}
		m_root = m_player->load_file(path);
	}
	// Searches start at the top movie clip until SetContext chooses another character.
	m_context = m_root ? m_root->get_root_movie() : nullptr;
	return m_root != nullptr;
}

void RenderFX::Unload()
{
	if (swfrt::s_render_handler)
		swfrt::s_render_handler->reset();
	for (Controller& c : m_controllers)
		c.releaseCharacters();
	InvalidateFindCache();
	// Root and player go only after the controllers' references and the cached answers, and the
	// orphan check comes last because it counts the players still alive.
	m_root = nullptr;
	m_player = nullptr;
	m_fileName = "";
	m_context = nullptr;
	renderfx_free_orphaned_contexts();
}

void RenderFX::Update(int milliseconds, bool catchUp)
{
	if (!m_player)
		return;
	InvalidateFindCache();
	// The local reference keeps the root alive through the advance, even if a listener reached
	// from a script unloads this movie meanwhile.
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
	{
		// While the count is raised, a Find made by a listener or script callback walks the tree
		// afresh instead of trusting answers from before the frame.
		++m_scriptsRunning;
		// The root takes seconds: 33 milliseconds become 0.033.
		r->advance(milliseconds / 1000.0f, catchUp);
		--m_scriptsRunning;
	}
	// The frame may have added or removed characters, so answers must not outlive it. Pending
	// clicks follow, because they wait for animations that have just moved on.
	InvalidateFindCache();
	if (!(m_inputBehavior & INPUT_NO_ANIMATIONS))
		completePendingClicks();
}

swfrt::character* RenderFX::GetFlashRoot() const
{
	return m_root ? m_root->get_root_movie() : nullptr;
}

void RenderFX::SetContext(swfrt::character* context)
{
	// No reference is taken: the caller must keep the character alive or set another context
	// before it goes. Null is allowed, and Find then searches from the root movie.
	m_context = context;
	InvalidateFindCache();
}

void RenderFX::FSCommand(const char* command, const char* args)
{
	if (m_eventListener)
		m_eventListener->OnFSCommand(command, args);
}

void RenderFX::SetTextBufferingEnabled(bool on)
{
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
		r->m_text_buffering = on;
}

void RenderFX::SetAutoLoadGlyphsEnabled(bool on)
{
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
		r->m_auto_load_glyphs = on;
}

void RenderFX::SetRenderCachingEnabled(bool on)
{
	if (m_player)
		m_player->set_render_caching(on);
}

void RenderFX::SetViewport(int x, int y, int width, int height)
{
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
		r->set_display_viewport(x, y, width, height);
}

void RenderFX::SetBounds(int x, int y, int width, int height, swfrt::scale_mode mode)
{
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
		r->set_display_bounds(x, y, width, height, mode);
}

void RenderFX::Render()
{
	// Display callbacks can call back into the game while drawing, so a local reference holds the
	// root until display returns.
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
		r->display();
}

void RenderFX::BeginDisplay()
{
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
		r->begin_display();
}

void RenderFX::EndDisplay()
{
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r)
		r->end_display();
}

void RenderFX::PreRender()
{
	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (r && swfrt::filter_texture_cache::s_instance)
		swfrt::filter_texture_cache::s_instance->run(r.get_ptr());
}

// ActionScript bridge.

bool RenderFX::InvokeASCallback(swfrt::character* target, const char* name, const swfrt::as_value* args, int count)
{
	if (!target || !name)
		return false;
	// The function runs in the environment of a sprite: the target itself, or its parent when the
	// target is something else, such as a text field. If the parent is no sprite either, no call
	// is made.
	swfrt::character* owner = target;
	if (!owner->is(swfrt::AS_SPRITE))
	{
		owner = target->get_parent();
		if (!owner || !owner->is(swfrt::AS_SPRITE))
			return false;
	}
	swfrt::as_environment* env = owner->get_environment();
	if (!env)
		return false;
	// A negative count, or a count without an argument array, turns into a call without arguments
	// instead of a refusal.
	if (count < 0 || (count > 0 && !args))
		count = 0;
	// The script may remove the target or its parent from the stage; these references keep both
	// valid until the call has returned.
	swfrt::smart_ptr<swfrt::character> hold = target;
	swfrt::smart_ptr<swfrt::character> holdOwner = owner;
	// A count and not a flag, because calls nest: one made during Update goes from 1 to 2 and back
	// to 1, so Find stays uncached until the outer run ends.
	++m_scriptsRunning;
	swfrt::call_method(env, target, name, args, count);
	--m_scriptsRunning;
	// The function may have changed any display list.
	InvalidateFindCache();
	return true;
}

bool RenderFX::InvokeASCallback(const char* path, const char* name, const swfrt::as_value* args, int count)
{
	return InvokeASCallback(Find(path), name, args, count);
}

namespace
{

//! The character of path, or else whatever object the root movie's target path names.
swfrt::as_object* renderfx_member_target(RenderFX& fx, const char* path)
{
	// Characters come first; the fallback also reaches plain script objects, which Find never
	// returns. A null path gives null from both.
	if (swfrt::character* ch = fx.Find(path))
		return ch;
	swfrt::character* movie = fx.GetFlashRoot();
	return movie && path ? movie->find_target(path) : nullptr;
}

} // namespace

void RenderFX::SetMember(const char* path, const char* member, const swfrt::as_value& value)
{
	if (!member)
		return;
	swfrt::smart_ptr<swfrt::as_object> target = renderfx_member_target(*this, path);
	if (!target)
		return;
	// Raised as for a function call, so a search reached through the assignment does not use the
	// cache.
	++m_scriptsRunning;
	target->set_member(swfrt::kx_stringi(member), value);
	--m_scriptsRunning;
	// A member such as _name changes which character a path leads to, so old answers are dropped.
	InvalidateFindCache();
}

void RenderFX::SetMember(const char* path, const char* member, int value)
{
	SetMember(path, member, swfrt::as_value(value));
}

void RenderFX::SetMember(const char* path, const char* member, const char* value)
{
	SetMember(path, member, swfrt::as_value(value ? value : ""));
}

void RenderFX::SetLocalVariable(const char* path, const char* name, const swfrt::as_value& value)
{
	if (!name)
		return;
	swfrt::smart_ptr<swfrt::as_object> target = renderfx_member_target(*this, path);
	// Stricter than SetMember: only a sprite is accepted, since the variable goes into the
	// environment of its timeline.
	if (!target || !target->is(swfrt::AS_SPRITE))
		return;
	if (swfrt::as_environment* env = target->get_environment())
		env->set_local(swfrt::kx_string(name), value);
	InvalidateFindCache();
}

bool RenderFX::RegisterDisplayCallback(swfrt::character* target, swfrt::display_callback callback, void* user)
{
	if (!target)
		return false;
	target->set_display_callback(callback, user);
	return true;
}

bool RenderFX::RegisterDisplayCallback(const char* path, swfrt::display_callback callback, void* user)
{
	return RegisterDisplayCallback(Find(path), callback, user);
}

// Search.

void RenderFX::InvalidateFindCache()
{
	m_findCache.resize(0);
	// Notes which context the empty cache belongs to. Find compares it with m_context and starts
	// over when they differ, which covers Load and Unload changing m_context after this call.
	m_findCacheContext = m_context;
}

// Remembers hits and misses alike, by exact path. A miss stays valid until the cache is emptied,
// so code that adds characters directly must call InvalidateFindCache or the new one may not be
// found.
swfrt::character* RenderFX::Find(const char* path)
{
	if (!path)
		return nullptr;
	// A running script may change display lists between any two calls.
	if (m_scriptsRunning > 0)
	{
		InvalidateFindCache();
		return findUncached(path);
	}
	if (m_findCacheContext != m_context)
		InvalidateFindCache();
	const int length = static_cast<int>(std::strlen(path));
	for (int i = 0; i < m_findCache.size(); ++i)
	{
		FindCacheEntry& e = m_findCache[i];
		if (e.path.size() != length || std::memcmp(e.path.c_str(), path, length) != 0)
			continue;
		if (!e.found)
			return nullptr;
		// Only a weak link is kept, so the cache does not hold removed characters alive; a dead
		// link reads as null and leads to a new search.
		if (swfrt::character* ch = e.result.get_ptr())
			return ch;
		// The answer is gone: look again.
		m_findCache[i] = m_findCache[m_findCache.size() - 1];
		m_findCache.pop_back();
		break;
	}
	swfrt::character* found = findUncached(path);
	// A full cache is emptied instead of dropping its oldest entry: the 17th different path starts
	// a new list.
	if (m_findCache.size() >= k_renderfx_find_cache_size)
		m_findCache.resize(0);
	FindCacheEntry entry;
	entry.path = path;
	entry.result = found;
	entry.found = found != nullptr;
	// Without a weak link the answer could not be checked later: do not keep it.
	if (!entry.found || entry.result.get_ptr())
		m_findCache.push_back(entry);
	return found;
}

swfrt::character* RenderFX::findUncached(const char* path)
{
	// A null context is fine here, as the two-argument Find then answers null and the root movie
	// is tried.
	if (swfrt::character* ch = Find(path, m_context))
		return ch;
	swfrt::character* movie = GetFlashRoot();
	if (!movie)
		return nullptr;
	// With the root movie as context the second walk would repeat the first.
	if (movie != m_context)
		if (swfrt::character* ch = Find(path, movie))
			return ch;
	// A target path can name any script object, so the type is checked before the cast.
	swfrt::as_object* target = movie->find_target(path);
	if (target && target->is(swfrt::AS_CHARACTER))
		return static_cast<swfrt::character*>(target);
	return nullptr;
}

// Searches level by level, so the shallowest match wins. Components must appear in order but may
// have other characters between them, as an unmatched character hands the whole rest to its
// children. For "panel.btn" below an unnamed start, the start passes on "panel.btn", panel passes
// on "btn", and btn, having no dot left, is the answer. The start itself is tested too, and an
// empty path matches the first unnamed character.
swfrt::character* RenderFX::Find(const char* path, swfrt::character* start)
{
	if (!path || !start)
		return nullptr;
	DepthSearchData& work = m_depthSearch;
	work.clear();
	work.levelStarts.push_back(0);
	DepthSearchEntry first = {start, path};
	work.entries.push_back(first);
	for (int level = 0;; ++level)
	{
		const int begin = work.levelStarts[level];
		// The end is fixed before the loop because the loop appends the next level to the same
		// array.
		const int end = work.entries.size();
		work.levelStarts.push_back(end);
		for (int i = begin; i < end; ++i)
		{
			// Both fields are copied out, since push_back below may move the array. The rest
			// points into the caller's path, so entries are good only during this call.
			swfrt::character* ch = work.entries[i].character;
			const char* rest = work.entries[i].rest;
			const char* dot = std::strchr(rest, '.');
			// Length up to the dot, or to the end for the last component: 5 for "panel.btn", then
			// 3 for "btn".
			const int componentLength = dot ? static_cast<int>(dot - rest) : static_cast<int>(std::strlen(rest));
			const swfrt::kx_string& name = ch->get_name();
			if (name.size() == componentLength && std::memcmp(name.c_str(), rest, componentLength) == 0)
			{
				if (!dot)
					return ch;
				rest = dot + 1;
			}
			if (ch->is(swfrt::AS_SPRITE))
			{
				const swfrt::display_list& children = static_cast<swfrt::sprite_instance*>(ch)->get_display_list();
				for (int c = 0; c < children.size(); ++c)
				{
					swfrt::character* child = children.get_character(c);
					if (!child)
						continue;
					DepthSearchEntry next = {child, rest};
					if (!work.entries.push_back(next))
						return nullptr;
				}
			}
		}
		// No child was added by this level, so the tree is exhausted.
		if (work.entries.size() == end)
			return nullptr;
	}
}

namespace
{

//! The clip's own enabled flag (not its parents').
bool renderfx_own_enabled(swfrt::character* clip)
{
	swfrt::as_value value;
	// A clip without the member counts as enabled.
	if (!clip->get_member(swfrt::kx_stringi("enabled"), &value))
		return true;
	return value.to_bool();
}

} // namespace

RenderFX::CharacterIterator& RenderFX::FindCharacters(swfrt::character* start, const char* pattern, int flags)
{
	// The list is a member shared by all calls: a caller that needs the result after another
	// FindCharacters must copy it. A null start gives an empty list.
	m_found.clear();
	if (start)
		findCharactersFrom(start, pattern, flags);
	return m_found;
}

// Adds a character before its children. A hidden character, or a disabled clip, ends the walk for
// its whole branch when the matching flag is set, whereas a name that does not match only leaves
// out the character itself.
void RenderFX::findCharactersFrom(swfrt::character* ch, const char* pattern, int flags)
{
	if ((flags & FIND_VISIBLE_ONLY) && !ch->get_visible())
		return;
	const bool clip = ch->is(swfrt::AS_SPRITE);
	if ((flags & FIND_ENABLED_ONLY) && clip && !renderfx_own_enabled(ch))
		return;
	const swfrt::kx_string& name = ch->get_name();
	// The pattern may stand anywhere in the name: "btn" matches both "btn_ok" and "my_btn". A null
	// pattern matches every name.
	const bool matches = !pattern || std::strstr(name.c_str(), pattern) != nullptr;
	// FIND_NAMED_ONLY leaves an unnamed character out of the list, but its children are still
	// visited below.
	if (matches && !((flags & FIND_NAMED_ONLY) && name.size() == 0))
		m_found.push_back(ch);
	if (!clip)
		return;
	const swfrt::display_list& children = static_cast<swfrt::sprite_instance*>(ch)->get_display_list();
	for (int c = 0; c < children.size(); ++c)
		if (swfrt::character* child = children.get_character(c))
			findCharactersFrom(child, pattern, flags);
}
