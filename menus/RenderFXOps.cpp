/*
 * Carries out the operations a menu performs on its movie: jumping to frames, setting text,
 * colours, positions and textures, loading or dropping fonts and bitmaps, and listing the
 * hierarchy. Overloads taking a path resolve it with Find and hand the character to the same work
 * as the pointer versions. Small cast helpers return null for the wrong kind of character, so a
 * call on one does nothing or returns a neutral value. Operations that can change which characters
 * exist, such as frame jumps and texture swaps, end with InvalidateFindCache so that later
 * searches don't use old results. The search index is separate and is rebuilt on request.
 */
#include "menus/RenderFX.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/os.h"
#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/utf8.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"
#include "swfrt/render/text/glyph_preload.h"

namespace
{

float renderfx_ops_finite(float value)
{
	return std::isfinite(value) ? value : 0.0f;
}

// Doubles as a type test: null or any character that is not a sprite gives null, which callers
// check instead of testing the type themselves.
swfrt::sprite_instance* renderfx_ops_clip(swfrt::character* ch)
{
	return ch && ch->is(swfrt::AS_SPRITE) ? static_cast<swfrt::sprite_instance*>(ch) : nullptr;
}

swfrt::edit_text_character* renderfx_ops_text(swfrt::character* ch)
{
	return ch && ch->is(swfrt::AS_EDIT_TEXT) ? static_cast<swfrt::edit_text_character*>(ch) : nullptr;
}

bool renderfx_ops_clip_enabled(swfrt::character* clip)
{
	swfrt::as_value value;
	if (!clip->get_member(swfrt::kx_stringi("enabled"), &value))
		return true;
	return value.to_bool();
}

//! Calls visit for ch and every character below it, parents first.
template <typename F>
void renderfx_ops_walk(swfrt::character* ch, F& visit)
{
	// Covers a null start as well as an empty slot in a display list, so callers need not test
	// either.
	if (!ch)
		return;
	visit(ch);
	if (swfrt::sprite_instance* clip = renderfx_ops_clip(ch))
	{
		const swfrt::display_list& children = clip->get_display_list();
		for (int i = 0; i < children.size(); ++i)
			renderfx_ops_walk(children.get_character(i), visit);
	}
}

// The default context can itself be null, so callers test the result again before using it.
swfrt::player_context* renderfx_ops_context(swfrt::player_context* context)
{
	return context ? context : RenderFX::s_default_context;
}

} // namespace

// Context-wide operations.

void RenderFX::ClearFonts(swfrt::player_context* context)
{
	// Empties the text fields of each player's movie, then drops the loaded faces and fonts. The
	// texts are not restored, so the caller has to set them again afterwards.
	context = renderfx_ops_context(context);
	if (!context)
		return;
	const swfrt::array<swfrt::player*>& players = context->get_players();
	for (int i = 0; i < players.size(); ++i)
	{
		swfrt::player* p = players[i];
		swfrt::root* r = p ? p->get_root() : nullptr;
		auto empty = [](swfrt::character* ch) {
			if (swfrt::edit_text_character* text = renderfx_ops_text(ch))
				text->set_text_value("", false);
		};
		if (r)
			renderfx_ops_walk(r->get_root_movie(), empty);
	}
	// Either glyph source may be absent, so the two are tested separately.
	const swfrt::glyph_sources sources = swfrt::get_glyph_sources(context);
	if (sources.m_freetype)
		sources.m_freetype->clear_faces();
	if (sources.m_bitmap)
		sources.m_bitmap->clear_fonts();
}

// Resets the glyph textures but, unlike ClearFonts, leaves the faces, the fonts and the movies'
// texts in place.
void RenderFX::ClearGlyphTextureCaches(swfrt::player_context* context)
{
	context = renderfx_ops_context(context);
	if (!context)
		return;
	const swfrt::glyph_sources sources = swfrt::get_glyph_sources(context);
	if (sources.m_freetype && sources.m_freetype->get_texture_cache())
		sources.m_freetype->get_texture_cache()->reset();
	if (sources.m_bitmap && sources.m_bitmap->get_texture_cache())
		sources.m_bitmap->get_texture_cache()->reset();
}

// Undoes the layout of the bitmaps in each root movie's definition. The bitmap_info objects stay
// in the definition, and ForceTexturesToVRAM walks the same list to lay them out again.
void RenderFX::UnloadTextures(swfrt::player_context* context)
{
	context = renderfx_ops_context(context);
	if (!context)
		return;
	const swfrt::array<swfrt::player*>& players = context->get_players();
	for (int i = 0; i < players.size(); ++i)
	{
		swfrt::root* r = players[i] ? players[i]->get_root() : nullptr;
		swfrt::movie_def_impl* def = r ? r->get_movie_definition() : nullptr;
		if (!def)
			continue;
		for (int b = 0; b < def->get_bitmap_info_count(); ++b)
			if (swfrt::bitmap_info* bi = def->get_bitmap_info(b))
				bi->unlayout();
	}
}

// Lays out the glyph cache bitmaps and then each movie's bitmaps ahead of their first use. With
// draw set, each movie bitmap is also submitted to the renderer once.
void RenderFX::ForceTexturesToVRAM(bool draw, swfrt::player_context* context)
{
	context = renderfx_ops_context(context);
	if (!context)
		return;
	const swfrt::glyph_sources sources = swfrt::get_glyph_sources(context);
	if (sources.m_freetype && sources.m_freetype->get_texture_cache() &&
		sources.m_freetype->get_texture_cache()->get_bitmap())
		sources.m_freetype->get_texture_cache()->get_bitmap()->layout();
	if (sources.m_bitmap && sources.m_bitmap->get_texture_cache() &&
		sources.m_bitmap->get_texture_cache()->get_bitmap())
		sources.m_bitmap->get_texture_cache()->get_bitmap()->layout();
	const swfrt::array<swfrt::player*>& players = context->get_players();
	for (int i = 0; i < players.size(); ++i)
	{
		// Holds the root through its begin_display and end_display pair.
		swfrt::smart_ptr<swfrt::root> r = players[i] ? players[i]->get_root() : nullptr;
		swfrt::movie_def_impl* def = r ? r->get_movie_definition() : nullptr;
		if (!def)
			continue;
		// Without a render handler the bitmaps are still laid out, just not drawn. The same flag
		// guards begin_display and end_display, which keeps them paired.
		const bool drawing = draw && swfrt::s_render_handler;
		if (drawing)
			r->begin_display();
		// An empty rectangle has no area, so the draw call uses the whole texture (uv 0 to 1)
		// without showing anything.
		swfrt::rect none;
		none.m_x_min = none.m_x_max = none.m_y_min = none.m_y_max = 0;
		swfrt::rect uv;
		uv.m_x_min = 0;
		uv.m_x_max = 1;
		uv.m_y_min = 0;
		uv.m_y_max = 1;
		for (int b = 0; b < def->get_bitmap_info_count(); ++b)
		{
			swfrt::bitmap_info* bi = def->get_bitmap_info(b);
			if (!bi)
				continue;
			bi->layout();
			if (drawing)
				swfrt::s_render_handler->draw_bitmap(swfrt::matrix::identity, bi, none, uv,
					swfrt::rgba(255, 255, 255, 255));
		}
		if (drawing)
			r->end_display();
	}
}

// Search index.

RenderFX::SearchIndex::~SearchIndex()
{
	Clear();
}

// The map stores plain pointers to arrays this index allocated, so they must be deleted before the
// map forgets them.
void RenderFX::SearchIndex::Clear()
{
	for (auto it = m_names.begin(); it != m_names.end(); ++it)
		delete it->second;
	m_names.clear();
}

// Files the character under its own name, together with a copy of its full path. Characters
// sharing a name share one array, in the order they were added, and Find returns the first that
// fits. Returns false for null arguments, a path too long for the entry or a failed allocation.
bool RenderFX::SearchIndex::Add(swfrt::character* ch, const char* fullPath)
{
	if (!ch || !fullPath)
		return false;
	const std::size_t length = std::strlen(fullPath);
	// The path needs length + 1 bytes with its terminator, so a length of MAX_PATH is already too
	// long.
	if (length >= MAX_PATH)
		return false;
	const swfrt::kx_string& name = ch->get_name();
	swfrt::array<Entry>* entries = nullptr;
	if (!m_names.get(name, &entries))
	{
		entries = new (swf::MEMHINT_DEFAULT) swfrt::array<Entry>();
		if (!entries)
			return false;
		if (!m_names.add(name, entries))
		{
			// The map did not take the array, so nothing else would free it.
			delete entries;
			return false;
		}
	}
	Entry entry;
	entry.character = ch;
	std::memcpy(entry.path, fullPath, length + 1);
	return entries->push_back(entry);
}

// The last component picks the characters with exactly that name; the earlier ones must then occur
// in order in an entry's full path. "menu.btn_ok" finds "root.menu.panel.btn_ok": "menu" matches
// after "root.", the search goes on from ".panel.btn_ok", and "btn_ok" ends the path. Levels may
// therefore be left out.
swfrt::character* RenderFX::SearchIndex::Find(const char* path) const
{
	if (!path)
		return nullptr;
	const char* last = std::strrchr(path, '.');
	const swfrt::kx_string key(last ? last + 1 : path);
	swfrt::array<Entry>* entries = nullptr;
	if (!m_names.get(key, &entries) || !entries)
		return nullptr;
	for (int i = 0; i < entries->size(); ++i)
	{
		const Entry& entry = (*entries)[i];
		const char* from = entry.path;
		const char* component = path;
		for (;;)
		{
			const char* dot = std::strchr(component, '.');
			const std::size_t length = dot ? static_cast<std::size_t>(dot - component) : std::strlen(component);
			if (!dot)
			{
				// The last name must end the full path (a first occurrence earlier on, as in
				// "item.item", does not drop the entry).
				const std::size_t left = std::strlen(from);
				// Comparing the lengths first keeps from + left - length inside the path.
				if (left >= length && std::strcmp(from + left - length, component) == 0)
					return entry.character;
				break;
			}
			// The component as a substring, from where the previous one's match ended.
			const char* match = length == 0 ? from : nullptr;
			// An empty component, as in "a..b", has matched already, so the scan is skipped.
			// Components other than the last match as substrings: "men" is found in "menu".
			for (const char* at = from; !match && *at; ++at)
				if (std::strncmp(at, component, length) == 0)
					match = at;
			if (!match)
				break;
			from = match + length;
			if (*from == '\0')
				return entry.character;
			component = dot + 1;
		}
	}
	return nullptr;
}

// Rebuilds the member index from the current context on each call, so a result obtained earlier
// changes with it. Without a context the index comes back empty.
RenderFX::SearchIndex* RenderFX::GetSearchIndex()
{
	m_searchIndex.Clear();
	if (!m_context)
		return &m_searchIndex;
	CharacterIterator& named = FindCharacters(m_context, nullptr, FIND_NAMED_ONLY);
	char path[SearchIndex::MAX_PATH];
	for (int i = 0; i < named.size(); ++i)
	{
		swfrt::character* ch = named[i];
		// The named ancestors, innermost first.
		swfrt::character* chain[SearchIndex::MAX_DEPTH];
		int depth = 0;
		bool fits = true;
		// Climbs past the context to the top of the movie, so a full path can begin above the
		// place where the search started.
		for (swfrt::character* at = ch; at; at = at->get_parent())
		{
			// Unnamed characters add no component to the path.
			if (at->get_name().size() == 0)
				continue;
			if (depth == SearchIndex::MAX_DEPTH)
			{
				// A character with too many named levels is left out rather than filed under a
				// shortened path.
				fits = false;
				break;
			}
			chain[depth++] = at;
		}
		if (!fits)
			continue;
		std::size_t used = 0;
		path[0] = '\0';
		// The chain was collected from the inside out, so it is read backwards to put the
		// outermost name first.
		for (int d = depth - 1; d >= 0 && fits; --d)
		{
			const swfrt::kx_string& name = chain[d]->get_name();
			// Counts the dot from the second name on: after "root" (4 bytes used), "menu" needs 5
			// and makes "root.menu", 9 bytes. The test below uses >= to leave one byte for the
			// terminator.
			const std::size_t need = static_cast<std::size_t>(name.size()) + (used ? 1 : 0);
			if (used + need >= sizeof(path))
			{
				fits = false;
				break;
			}
			if (used)
				path[used++] = '.';
			std::memcpy(path + used, name.c_str(), name.size());
			used += name.size();
			path[used] = '\0';
		}
		if (fits)
			m_searchIndex.Add(ch, path);
	}
	return &m_searchIndex;
}

// Character operations.

void RenderFX::GotoFrame(swfrt::character* target, int frame, bool play)
{
	swfrt::sprite_instance* clip = renderfx_ops_clip(target);
	if (!clip)
		return;
	// Actions run by the jump may remove the clip from the movie, and it is still used afterwards.
	swfrt::smart_ptr<swfrt::character> hold = clip;
	// A counter rather than a flag, so a jump made from inside another one leaves it raised until
	// the outer jump ends.
	++m_scriptsRunning;
	clip->goto_frame(frame);
	--m_scriptsRunning;
	// Set after the jump, so the caller's choice wins over a play state the jump itself left
	// behind.
	clip->set_play_state(play ? swfrt::character::PLAY : swfrt::character::STOP);
	InvalidateFindCache();
}

void RenderFX::GotoFrame(const char* path, int frame, bool play)
{
	GotoFrame(Find(path), frame, play);
}

// Returns false for a target that is not a sprite, a null label or a label the clip lacks. A
// missing label leaves the play state and the find cache alone, which lets callers try one label
// and fall back to another.
bool RenderFX::GotoFrame(swfrt::character* target, const char* label, bool play)
{
	swfrt::sprite_instance* clip = renderfx_ops_clip(target);
	if (!clip || !label)
		return false;
	swfrt::smart_ptr<swfrt::character> hold = clip;
	++m_scriptsRunning;
	const bool found = clip->goto_labeled_frame(swfrt::kx_stringi(label));
	--m_scriptsRunning;
	if (!found)
		return false;
	clip->set_play_state(play ? swfrt::character::PLAY : swfrt::character::STOP);
	InvalidateFindCache();
	return true;
}

bool RenderFX::GotoFrame(const char* path, const char* label, bool play)
{
	return GotoFrame(Find(path), label, play);
}

// The last argument is ignored. The result tells whether the label exists, not whether the
// animation has finished.
bool RenderFX::PlayAnim(swfrt::character* target, const char* label, int)
{
	return GotoFrame(target, label, true);
}

bool RenderFX::PlayAnim(const char* path, const char* label, int)
{
	return GotoFrame(Find(path), label, true);
}

// Frames count from 0, so a clip of 10 frames is over at frame 9. The play state is not consulted.
// Anything but a sprite gives false, so a loop waiting on one would not end.
bool RenderFX::IsAnimOver(swfrt::character* target)
{
	swfrt::sprite_instance* clip = renderfx_ops_clip(target);
	return clip && clip->get_current_frame() >= clip->get_frame_count() - 1;
}

bool RenderFX::IsAnimOver(const char* path)
{
	return IsAnimOver(Find(path));
}

// Returns 0 for a null target or one that is not a sprite.
int RenderFX::GetFrameCount(swfrt::character* target)
{
	swfrt::sprite_instance* clip = renderfx_ops_clip(target);
	return clip ? clip->get_frame_count() : 0;
}

int RenderFX::GetFrameCount(const char* path)
{
	return GetFrameCount(Find(path));
}

// Null text empties the field. Targets other than text fields are ignored.
void RenderFX::SetText(swfrt::character* target, const char* text, bool html)
{
	swfrt::edit_text_character* field = renderfx_ops_text(target);
	if (field)
		field->set_text_value(text ? text : "", html);
}

void RenderFX::SetText(const char* path, const char* text, bool html)
{
	SetText(Find(path), text, html);
}

// Sets the whole text or nothing. vsnprintf uses up args, so a caller must not read them again,
// only end them with va_end.
bool RenderFX::setTextFormatted(swfrt::character* target, bool html, const char* format, va_list args)
{
	if (!renderfx_ops_text(target) || !format)
		return false;
	char buffer[FORMAT_BUFFER_SIZE];
	const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
	// vsnprintf returns the length the full text needs without its terminator, so a value equal to
	// the buffer size already means a cut. A negative value is a formatting error.
	if (written < 0 || written >= static_cast<int>(sizeof(buffer)))
	{
		// A cut text could end inside a character or a tag: keep the field's text instead.
		swfrt::log_error("RenderFX: text of %d bytes does not fit %d; not set\n", written,
			static_cast<int>(sizeof(buffer)) - 1);
		return false;
	}
	SetText(target, buffer, html);
	return true;
}

bool RenderFX::FormatText(swfrt::character* target, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const bool done = setTextFormatted(target, false, format, args);
	va_end(args);
	return done;
}

bool RenderFX::FormatText(const char* path, const char* format, ...)
{
	swfrt::character* target = Find(path);
	va_list args;
	va_start(args, format);
	const bool done = setTextFormatted(target, false, format, args);
	va_end(args);
	return done;
}

// Arguments are inserted as they are, so a "<" in one of them reaches the field as markup.
bool RenderFX::FormatHTML(swfrt::character* target, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const bool done = setTextFormatted(target, true, format, args);
	va_end(args);
	return done;
}

bool RenderFX::FormatHTML(const char* path, const char* format, ...)
{
	swfrt::character* target = Find(path);
	va_list args;
	va_start(args, format);
	const bool done = setTextFormatted(target, true, format, args);
	va_end(args);
	return done;
}

// Null means the target is not a text field; an empty field gives "". Copy the result if it is
// needed after the text changes.
const char* RenderFX::GetText(swfrt::character* target)
{
	swfrt::edit_text_character* field = renderfx_ops_text(target);
	return field ? field->get_text_value().c_str() : nullptr;
}

const char* RenderFX::GetText(const char* path)
{
	return GetText(Find(path));
}

void RenderFX::SetVisible(const char* path, bool visible)
{
	if (swfrt::character* ch = Find(path))
		ch->set_visible(visible);
}

void RenderFX::SetEnabled(swfrt::character* target, bool enabled)
{
	swfrt::sprite_instance* clip = renderfx_ops_clip(target);
	if (!clip)
		return;
	swfrt::smart_ptr<swfrt::character> hold = clip;
	// The animation plays only when the state really changes, so repeated calls with the same
	// value don't restart it.
	if (renderfx_ops_clip_enabled(clip) != enabled && !(m_inputBehavior & INPUT_NO_ANIMATIONS))
	{
		if (enabled)
		{
			// A clip without an "activated" label returns to its unfocused look through
			// "focus_out".
			if (!PlayAnim(clip, "activated"))
				PlayAnim(clip, "focus_out");
		}
		else
			PlayAnim(clip, "disabled");
	}
	// Written after the animation has started, so actions run by the jump still see the old value.
	// It is written even when unchanged, which gives the clip the member if it had none.
	clip->set_member(swfrt::kx_stringi("enabled"), swfrt::as_value(enabled));
}

void RenderFX::SetEnabled(const char* path, bool enabled)
{
	SetEnabled(Find(path), enabled);
}

void RenderFX::SetAlpha(const char* path, pelune::f32 alpha)
{
	swfrt::character* ch = Find(path);
	if (!ch)
		return;
	// Starts from a new transform, so colours set earlier with SetColorTransform are replaced.
	// Alpha is a factor, where 1 is opaque, and is not clamped.
	swfrt::cxform c;
	c.m_[3][0] = renderfx_ops_finite(alpha);
	ch->set_cxform(c);
}

// Row 3 is alpha and column 0 its multiplier. A null character gives 0, the same as a fully
// transparent one.
pelune::f32 RenderFX::GetAlpha(swfrt::character* ch)
{
	return ch ? ch->get_cxform().m_[3][0] : 0.0f;
}

void RenderFX::SetColorTransform(swfrt::character* target, pelune::u32 multiply, pelune::u32 add)
{
	if (!target)
		return;
	// Channels r, g, b, a sit at bits 16, 8, 0 and 24.
	const int shifts[4] = {16, 8, 0, 24};
	swfrt::cxform c;
	for (int i = 0; i < 4; ++i)
	{
		// Multipliers are scaled to 0 to 1 while the added part stays in 0 to 255. A multiply of
		// 0x80FF0000 gives r = 1, g = b = 0 and a = 128 / 255, about 0.5.
		c.m_[i][0] = renderfx_ops_finite(static_cast<float>((multiply >> shifts[i]) & 0xFF) / 255.0f);
		c.m_[i][1] = renderfx_ops_finite(static_cast<float>((add >> shifts[i]) & 0xFF));
	}
	target->set_cxform(c);
}

void RenderFX::SetColorTransform(const char* path, pelune::u32 multiply, pelune::u32 add)
{
	SetColorTransform(Find(path), multiply, add);
}

// Replaces the colour of one filter in the target's list. An index outside the list does nothing.
void RenderFX::SetColorFilter(swfrt::character* target, int index, pelune::u32 colour)
{
	if (!target)
		return;
	const swfrt::effect& current = target->get_effect();
	if (index < 0 || index >= current.m_filters.size())
		return;
	// The current effect is const, so the change is made in a copy and handed back whole. If the
	// copy runs out of memory, the target keeps its effect.
	swfrt::effect copy;
	copy.m_blend_mode = current.m_blend_mode;
	for (int i = 0; i < current.m_filters.size(); ++i)
		if (!copy.m_filters.push_back(current.m_filters[i]))
			return;
	swfrt::filter& f = copy.m_filters[index];
	// Other filter types keep their settings; the copy is then set back with them unchanged.
	if (f.m_type == swfrt::filter::DROP_SHADOW || f.m_type == swfrt::filter::GLOW)
	{
		// The lowest byte goes to m_color[0], unlike SetColorTransform, where red sits at bit 16.
		// 0x11223344 is stored as 0x44, 0x33, 0x22, 0x11.
		f.m_color[0] = static_cast<uint8_t>(colour & 0xFF);
		f.m_color[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
		f.m_color[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
		f.m_color[3] = static_cast<uint8_t>((colour >> 24) & 0xFF);
	}
	target->set_effect(copy);
}

void RenderFX::SetColorFilter(const char* path, int index, pelune::u32 colour)
{
	SetColorFilter(Find(path), index, colour);
}

// Moves the character to x, y in pixels within its parent, keeping its scale, rotation and
// mirroring.
void RenderFX::SetPosition(swfrt::character* target, int x, int y)
{
	if (!target)
		return;
	const swfrt::matrix& old = target->get_matrix();
	// Scales from the columns; a negative determinant is a mirrored x.
	float xScale = std::sqrt(old.m_[0][0] * old.m_[0][0] + old.m_[1][0] * old.m_[1][0]);
	const float yScale = std::sqrt(old.m_[0][1] * old.m_[0][1] + old.m_[1][1] * old.m_[1][1]);
	// For a mirrored, unrotated character with m_[0][0] = -1 and m_[1][1] = 1 the determinant is
	// -1, so xScale becomes -1. The angle below is then atan2(0, 1) = 0; with an unsigned scale it
	// would come out as half a turn.
	if (old.m_[0][0] * old.m_[1][1] - old.m_[0][1] * old.m_[1][0] < 0)
		xScale = -xScale;
	// The angle of the first column over the signed x scale, so that a mirrored character
	// rebuilds with its own rotation.
	const float rotation =
		xScale != 0.0f ? std::atan2(old.m_[1][0] / xScale, old.m_[0][0] / xScale) : old.get_rotation();
	swfrt::matrix m;
	// The matrix is rebuilt from scales and one angle, so a skew in the old one is not carried
	// over.
	m.set_scale_rotation(xScale, yScale, renderfx_ops_finite(rotation));
	// Matrix translations are in twips, 20 to a pixel: x = 10 becomes 200.
	m.m_[0][2] = renderfx_ops_finite(static_cast<float>(x) * 20.0f);
	m.m_[1][2] = renderfx_ops_finite(static_cast<float>(y) * 20.0f);
	target->set_matrix(m);
}

void RenderFX::SetPosition(const char* path, int x, int y)
{
	SetPosition(Find(path), x, y);
}

// Puts a bitmap character showing the texture in place of the one at path. The swap needs a parent
// sprite, so the root movie is refused with a logged error.
void RenderFX::SetTexture(const char* path, pelune::video::ITexture* texture, bool fitBounds)
{
	// The swap takes this character out of its parent; the reference keeps it valid until the end.
	swfrt::smart_ptr<swfrt::character> ch = Find(path);
	if (!ch || !texture || !swfrt::s_render_handler)
		return;
	swfrt::sprite_instance* parent = renderfx_ops_clip(ch->get_parent());
	swfrt::player* p = ch->get_player();
	if (!parent || !p)
	{
		swfrt::log_error("RenderFX: the root movie can't be replaced\n");
		return;
	}
	swfrt::smart_ptr<swfrt::bitmap_info> info = swfrt::s_render_handler->create_bitmap_info_texture(texture);
	if (!info)
		return;
	swfrt::smart_ptr<swfrt::bitmap_character> bitmap;
	if (fitBounds)
	{
		swfrt::rect bounds;
		ch->get_bound(&bounds);
		swfrt::matrix inverse;
		// Takes the bounds back through the character's own matrix, so that the bitmap covers the
		// same area once that matrix applies again. With a translation of 200, bounds of 200 to
		// 600 become 0 to 400.
		inverse.set_inverse(ch->get_matrix());
		inverse.transform(&bounds);
		bitmap = new (swf::MEMHINT_DEFAULT) swfrt::bitmap_character(info.get_ptr(), &bounds);
	}
	else
		bitmap = new (swf::MEMHINT_DEFAULT) swfrt::bitmap_character(info.get_ptr(), nullptr);
	if (!bitmap)
		return;
	// A sprite can replace itself. Other characters are swapped through the parent, at the same
	// depth and with the same name, ratio and clip depth, so that paths and layering hold.
	if (swfrt::sprite_instance* clip = renderfx_ops_clip(ch.get_ptr()))
		clip->replace_me(bitmap.get_ptr());
	else
	{
		swfrt::smart_ptr<swfrt::character> instance = p->create_character_instance(bitmap.get_ptr(), parent, 0);
		if (instance)
		{
			// A local copy, so the name does not depend on the character being replaced.
			const swfrt::kx_string name(ch->get_name());
			parent->replace_display_object(instance.get_ptr(), name.c_str(), ch->get_depth(), nullptr, nullptr,
				nullptr, ch->get_ratio(), ch->get_clip_depth());
		}
	}
	InvalidateFindCache();
}

// Changes the bitmap inside the movie's exported resource, whereas SetTexture swaps one placed
// character. No character is created or removed, so the find cache stays valid.
void RenderFX::ReplaceTexture(const char* exportName, pelune::video::ITexture* texture)
{
	swfrt::character* movie = GetFlashRoot();
	if (!movie || !exportName)
		return;
	swfrt::movie_definition_sub* def = movie->get_movie_definition();
	if (!def || !def->is(swfrt::AS_MOVIE_DEF_IMPL))
		return;
	swfrt::character_def* resource = def->get_exported_resource(swfrt::kx_string(exportName));
	// The type must be checked first, since the cast below does not check it.
	if (!resource || !resource->is(swfrt::AS_BITMAP_CHARACTER))
		return;
	if (swfrt::bitmap_info* bi = static_cast<swfrt::bitmap_character*>(resource)->get_bitmap_info())
		bi->set_texture(texture);
}

// Null starts at the root movie. Returns true even when no text field was found.
bool RenderFX::PreloadGlyphs(swfrt::character* start)
{
	if (!start)
		start = GetFlashRoot();
	CharacterIterator& all = FindCharacters(start, nullptr, 0);
	for (int i = 0; i < all.size(); ++i)
		if (swfrt::edit_text_character* field = renderfx_ops_text(all[i]))
			field->preload_glyphs();
	return true;
}

int RenderFX::PreloadGlyphs(unsigned short* codes, int count, const char* fontName, int size, bool bold, bool italic,
	const swfrt::filter* filter)
{
	if (!m_player || !codes || count <= 0)
		return 0;
	// A temporary font that only carries the name and style for the lookup; it is released on
	// return.
	swfrt::smart_ptr<swfrt::font> f = new (swf::MEMHINT_DEFAULT) swfrt::font(m_player.get_ptr());
	if (!f)
		return 0;
	f->set_name(swfrt::kx_string(fontName ? fontName : ""));
	f->set_bold(bold);
	f->set_italic(italic);
	return swfrt::preload_glyph_codes(m_player->get_context(), codes, count, f.get_ptr(), size, filter);
}

int RenderFX::PreloadGlyphs(const char* utf8Text, const char* fontName, int size, bool bold, bool italic,
	const swfrt::filter* filter)
{
	if (!utf8Text)
		return 0;
	swfrt::array<unsigned short> codes;
	const char* cursor = utf8Text;
	for (;;)
	{
		const uint32_t code = swfrt::decode_next_unicode_character(&cursor);
		if (code == 0)
			break;
		// Codes are 16 bits wide and no surrogate pairs are made, so anything above 0xFFFF, such
		// as 0x1F600, becomes the replacement character 0xFFFD.
		if (!codes.push_back(static_cast<unsigned short>(code > 0xFFFF ? 0xFFFD : code)))
			return 0;
	}
	// Taking the address of codes[0] requires at least one element.
	if (codes.size() == 0)
		return 0;
	return PreloadGlyphs(&codes[0], codes.size(), fontName, size, bold, italic, filter);
}

// Debug listings.

void RenderFX::TraceHierarchy(swfrt::character* ch, int flags, int depth)
{
	if (!ch)
		ch = GetFlashRoot();
	// The heading is printed for depth 0 alone. A negative depth leaves it out and is then treated
	// as 0.
	if (depth == 0)
		swfrt::log_msg("Hierarchy:\n");
	if (ch)
		traceCharacter(ch, flags, depth < 0 ? 0 : depth);
}

void RenderFX::traceCharacter(swfrt::character* ch, int flags, int depth)
{
	// Flag 1 skips characters that are hidden or have zero alpha in the world; flag 8 skips hidden
	// ones alone. Returning here drops everything below the character too.
	if ((flags & 1) && (!ch->get_visible() || ch->get_world_cxform().m_[3][0] == 0.0f))
		return;
	if ((flags & 8) && !ch->get_visible())
		return;
	// Three blanks per level, so depth 2 gives 6. Levels beyond 32 are still listed but indented
	// no further, which keeps the blanks within the buffer. Depth must not be negative;
	// TraceHierarchy sees to that.
	char indent[3 * 32 + 1];
	const int blanks = 3 * (depth < 32 ? depth : 32);
	std::memset(indent, ' ', blanks);
	indent[blanks] = '\0';
	const char* name = ch->get_name().c_str();
	if (swfrt::edit_text_character* text = renderfx_ops_text(ch))
		swfrt::log_msg("%s%s \"%s\" %p\n", indent, name, text->get_text_value().c_str(), static_cast<void*>(ch));
	else if (swfrt::sprite_instance* clip = renderfx_ops_clip(ch))
	{
		swfrt::log_msg("%s%s %d %s %p\n", indent, name, clip->get_current_frame(),
			clip->get_play_state() == swfrt::character::STOP ? "STOP" : "PLAY", static_cast<void*>(ch));
		const swfrt::display_list& children = clip->get_display_list();
		for (int i = 0; i < children.size(); ++i)
			if (swfrt::character* child = children.get_character(i))
				traceCharacter(child, flags, depth + 1);
	}
	else
		swfrt::log_msg("%s%s %p\n", indent, name, static_cast<void*>(ch));
}

// Logs ch itself and everything below it. Unlike TraceHierarchy, a null ch prints nothing instead
// of starting at the root.
void RenderFX::DBG_TraceContextInformation(swfrt::character* ch)
{
	// Named rather than passed inline because renderfx_ops_walk takes its visitor by non-const
	// reference.
	auto print = [](swfrt::character* at) {
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "Found child named %s", at->get_name().c_str());
		if (at->is(swfrt::AS_SPRITE))
			pelune::os::Printer::logf(pelune::ELL_INFORMATION, "child is a sprite ...");
	};
	renderfx_ops_walk(ch, print);
}
