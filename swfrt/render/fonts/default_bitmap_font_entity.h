#ifndef SWFRT_RENDER_DEFAULT_BITMAP_FONT_ENTITY_H
#define SWFRT_RENDER_DEFAULT_BITMAP_FONT_ENTITY_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/membuf.h"
#include "swfrt/render/fonts/bitmap_font_entity.h"

namespace swfrt
{

class kx_file;

//! A bitmap font read from a ".fnt" file: a big-endian header (glyph count, cell size,
//! baseline, nominal size, extra advance, first code), a table of glyph offsets and one
//! run-length packed RGBA picture a glyph. A header that the file cannot hold leaves the
//! entity empty: it answers no glyph and height 1.
class default_bitmap_font_entity : public bitmap_font_entity
{
public:
	//! Reads the file through the player's files; keeps it open unless the source keeps data.
	default_bitmap_font_entity(bitmap_glyph_provider* source, const kx_string& path);
	~default_bitmap_font_entity() override;

	using bitmap_font_entity::get_char_image;
	bool get_char_image(bitmap_glyph_data* data, uint16_t code, int size, bitmap_glyph_metrics* metrics) override;
	float get_height() const override { return m_height; }

	//! False when the file did not open or its header was refused.
	bool is_loaded() const { return m_loaded; }

private:
	bool read_header(kx_file* file, int length);
	uint32_t header_word(int index) const;
	int header_bytes() const;
	//! The record of glyph index (its first byte and size), read from the kept bytes or the file.
	bool glyph_record(int index, const uint8_t** bytes, int* size);
	void decode_pixels(const uint8_t* packets, int size, int pixel_count);

	float m_height;
	bool m_loaded;
	int m_file_length;
	array<uint32_t> m_pixels;
	membuf m_read_scratch;
	membuf m_header;
	membuf* m_data;
	kx_file* m_file;
};

} // namespace swfrt

#endif
