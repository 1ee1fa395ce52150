#ifndef SWFRT_RENDER_BITMAP_FONT_ENTITY_H
#define SWFRT_RENDER_BITMAP_FONT_ENTITY_H

#include <cstdint>

#include "swfrt/base/hash.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/ref_counted.h"

namespace swfrt
{

class bitmap_glyph_provider;
class bitmap_info;
struct bitmap_glyph_data;
struct bitmap_glyph_metrics;
struct glyph_entity;
struct rect;

//! A font drawn from pre-rendered glyph pictures, made by a bitmap glyph provider for one
//! file. It caches each glyph's box and advance per code and size; the pictures themselves
//! are packed into the provider's glyph texture.
class bitmap_font_entity : public ref_counted
{
public:
	bitmap_font_entity(bitmap_glyph_provider* source, const kx_string& path);
	~bitmap_font_entity() override;

	//! The glyph's box (in units of its texture region) and advance (font units x 20), and the
	//! glyph texture; null when the glyph cannot be had or there is no glyph texture.
	bitmap_info* get_char_image(uint16_t code, int size, rect& box, float& advance);
	//! Decodes one glyph: its pixels into data and its placement into metrics (either may be
	//! null). False for a code the font lacks or a size not above 0.
	virtual bool get_char_image(bitmap_glyph_data* data, uint16_t code, int size, bitmap_glyph_metrics* metrics) = 0;
	//! The font's nominal line height in 1/20 of its em.
	virtual float get_height() const = 0;

	const kx_string& get_path() const { return m_path; }

	//! Copies rows of bytes_per_row bytes, starting at pixel (x, y) of source, packed into
	//! destination.
	static void copy_argb(const uint8_t* source, int x, int y, int source_pitch, uint8_t* destination,
		int bytes_per_row, int rows);

protected:
	bitmap_glyph_provider* get_source() const { return m_source; }

private:
	bitmap_font_entity(const bitmap_font_entity&) = delete;
	bitmap_font_entity& operator=(const bitmap_font_entity&) = delete;

	bitmap_glyph_provider* m_source;
	kx_string m_path;
	hash<uint64_t, glyph_entity*> m_boxes;
};

} // namespace swfrt

#endif
