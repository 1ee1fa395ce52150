/*
 * Reads static text from its tag and draws it. A loop in read takes a style change, a glyph count
 * and that many bit-packed glyph entries, and stores them as one record; a zero flag byte, a zero
 * count or the end of the tag stops it. One style object lives through the loop, so a record
 * inherits the font, colour and height it does not set. Drawing hands the stored records and the
 * text's matrix to display_glyph_records.
 */
#include "swfrt/render/text/text_character_def.h"

#include <cstdint>

#include "swfrt/base/log.h"
#include "swfrt/base/stream.h"
#include "swfrt/render/text/glyph_record_display.h"

namespace swfrt
{

text_character_def::text_character_def(movie_definition_sub* m) : m_movie_def(m) {}

bool text_character_def::read_style(stream* in, int tag_type, text_glyph_record& style)
{
	in->align();
	const int flags = in->read_u8();
	if (flags == 0)
		return false;
	if (flags & 0x08)
		style.m_font_id = in->read_u16();
	if (flags & 0x04)
	{
		if (tag_type == 11)
			style.m_color.read_rgb(in);
		else
			style.m_color.read_rgba(in);
	}
	// Offsets are not inherited: without its flag an offset goes back to 0 and is marked as
	// absent.
	style.m_has_x_offset = (flags & 0x01) != 0;
	style.m_x_offset = style.m_has_x_offset ? in->read_s16() : 0;
	style.m_has_y_offset = (flags & 0x02) != 0;
	style.m_y_offset = style.m_has_y_offset ? in->read_s16() : 0;
	// The height shares the font's flag but follows the offsets in the stream, hence the second
	// test of the same bit.
	if (flags & 0x08)
		style.m_text_height = in->read_u16();
	return true;
}

void text_character_def::read(stream* in, int tag_type)
{
	m_rect.read(in);
	m_matrix.read(in);
	in->align();
	const int glyph_bits = in->read_u8();
	const int advance_bits = in->read_u8();
	if (glyph_bits > 32 || advance_bits > 32)
	{
		log_error("define_text: glyph bits %d and advance bits %d do not fit\n", glyph_bits, advance_bits);
		return;
	}
	// The records end with the tag, whether or not an end record comes first.
	const int64_t end = in->get_open_tag_count() > 0 ? in->get_tag_end_position() : INT64_MAX;
	const int entry_bits = glyph_bits + advance_bits;
	text_glyph_record style;
	while (!in->is_at_end() && in->get_position() < end && read_style(in, tag_type, style))
	{
		in->align();
		// With no room for the count byte, -1 leads to the error below instead of passing for a
		// normal end.
		const int count = in->get_position() < end ? in->read_u8() : -1;
		if (count == 0)
			break;
		// With 7 glyph bits and 9 advance bits, 10 glyphs take 160 bits, so 20 bytes must be left
		// before the end.
		if (count < 0 || static_cast<int64_t>(count) * entry_bits > (end - in->get_position()) * 8)
		{
			log_error("define_text: a text record runs past its tag; the rest is skipped\n");
			break;
		}
		text_glyph_record record;
		record.m_font_id = style.m_font_id;
		record.m_color = style.m_color;
		record.m_text_height = style.m_text_height;
		record.m_x_offset = style.m_x_offset;
		record.m_y_offset = style.m_y_offset;
		record.m_has_x_offset = style.m_has_x_offset;
		record.m_has_y_offset = style.m_has_y_offset;
		if (!record.m_glyphs.resize(count))
			return;
		for (int i = 0; i < count; ++i)
		{
			record.m_glyphs[i].m_glyph_index = static_cast<int16_t>(in->read_uint(glyph_bits));
			record.m_glyphs[i].m_advance = static_cast<float>(in->read_sint(advance_bits));
		}
		m_text_glyph_records.push_back(record);
	}
}

void text_character_def::display(character* instance)
{
	display_glyph_records(&m_matrix, instance, m_text_glyph_records, m_movie_def, nullptr, 0, 0, 0);
}

void text_character_def::read_csm_settings(stream* in, bool& use_flash_type, uint32_t& grid_fit, float& thickness,
	float& sharpness)
{
	// The three bit fields, 2 + 3 + 3, make up one byte; the unused ones are read to keep the
	// stream in step.
	use_flash_type = in->read_uint(2) != 0;
	grid_fit = in->read_uint(3);
	in->read_uint(3);
	thickness = in->read_fixed();
	sharpness = in->read_fixed();
	in->read_u8();
}

void text_character_def::csm_textsetting(stream* in)
{
	read_csm_settings(in, m_use_flash_type, m_grid_fit, m_thickness, m_sharpness);
}

} // namespace swfrt
