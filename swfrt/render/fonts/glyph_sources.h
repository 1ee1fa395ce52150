#ifndef SWFRT_RENDER_GLYPH_SOURCES_H
#define SWFRT_RENDER_GLYPH_SOURCES_H

namespace swfrt
{

class bitmap_glyph_provider;
class glyph_provider;
class player_context;

//! The device glyph sources of a player context: the bitmap-font source, asked first, and the
//! FreeType source. Both stay their creator's (the host's context set-up); either may be null.
struct glyph_sources
{
	bitmap_glyph_provider* m_bitmap = nullptr;
	glyph_provider* m_freetype = nullptr;
};

//! Gives the context its sources; all-null sources (or a null context) forget the entry. The
//! host clears the entry before it destroys the sources or the context.
void set_glyph_sources(const player_context* context, const glyph_sources& sources);
//! The sources of the context, all null when it has none.
glyph_sources get_glyph_sources(const player_context* context);

} // namespace swfrt

#endif
