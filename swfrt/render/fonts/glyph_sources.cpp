/*
 * Maps a player context's address to the glyph sources set for it, in one process-wide table that
 * holds plain pointers and owns nothing.
 */
#include "swfrt/render/fonts/glyph_sources.h"

#include "swfrt/base/hash.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"

namespace swfrt
{

namespace
{

hash<const player_context*, glyph_sources>& glyph_sources_table()
{
	static hash<const player_context*, glyph_sources> table;
	return table;
}

// How the render handler finds the glyph textures of a context to unlock them before drawing.
void glyph_sources_caches(player_context* context, texture_cache** glyphs, texture_cache** bitmap_glyphs)
{
	// Goes through the table on every call, so it answers null for a context whose entry was
	// removed.
	const glyph_sources sources = get_glyph_sources(context);
	*glyphs = sources.m_freetype ? sources.m_freetype->get_texture_cache() : nullptr;
	*bitmap_glyphs = sources.m_bitmap ? sources.m_bitmap->get_texture_cache() : nullptr;
}

} // namespace

void set_glyph_sources(const player_context* context, const glyph_sources& sources)
{
	if (!context)
		return;
	texture_cache::register_context_caches(glyph_sources_caches);
	// Two null sources mean removal, so the table holds no empty entries.
	if (!sources.m_bitmap && !sources.m_freetype)
		glyph_sources_table().remove(context);
	else
		glyph_sources_table().set(context, sources);
}

glyph_sources get_glyph_sources(const player_context* context)
{
	// Starts with both pointers null, which is the answer when the lookup finds nothing.
	glyph_sources sources;
	if (context)
		glyph_sources_table().get(context, &sources);
	return sources;
}

} // namespace swfrt
