#ifndef SWFRT_BASE_CACHE_OPTIONS_H
#define SWFRT_BASE_CACHE_OPTIONS_H

namespace swfrt
{

//! What a character writes into a movie cache file.
struct cache_options
{
	bool m_include_font_bitmaps;

	cache_options() : m_include_font_bitmaps(true) {}
};

} // namespace swfrt

#endif
