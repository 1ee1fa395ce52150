/*
 * Reads SWF font tags and answers glyph, advance, kerning and height queries from the result. The
 * read step checks the offset table and keeps the outlines as raw bytes with a slot for each
 * glyph; the code, layout and zone readers size themselves by that slot count, so they must run
 * after it. Queries ask the player context's bitmap source first, then FreeType, and get_glyph
 * falls back on the font's own code and advance tables. The index it gives there is what
 * get_glyph_by_index takes to parse an outline on demand.
 */
#include "swfrt/render/fonts/font.h"

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/stream.h"
#include "swfrt/player/player.h"
#include "swfrt/render/fonts/bitmap_font_entity.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/glyph.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/shapes/shape_character_def.h"

namespace swfrt
{

namespace
{

// Bytes from the position to the open tag's end; with no tag open there is no bound.
int font_bytes_left(stream* in)
{
	return in->get_open_tag_count() > 0 ? in->get_tag_bytes_left() : 0x7fffffff;
}

// A count read from the file, held to what the rest of the tag can hold at bytes_each a record.
int font_bounded_count(stream* in, int count, int bytes_each)
{
	// With 5 bytes left and 2 bytes a record, a claimed count of 1000 becomes 2.
	const int most = font_bytes_left(in) / bytes_each;
	return count < most ? count : most;
}

} // namespace

font::font(player* p)
	: m_outline_tag(0),
	  m_name("Times New Roman"),
	  m_owning_movie(nullptr),
	  m_is_small_text(false),
	  m_is_shift_jis(false),
	  m_is_ansi(true),
	  m_is_italic(false),
	  m_is_bold(false),
	  m_wide_codes(false),
	  m_ascent(0),
	  m_descent(0),
	  m_leading(0),
	  m_csm_table_hint(0),
	  m_player(p)
{
}

font::~font() {}

bool font::read(stream* in, int tag_type, movie_definition_sub* m)
{
	// Only a tag bounds the outlines.
	if (in->get_open_tag_count() == 0)
		return false;
	bool read = false;
	if (tag_type == 10)
		read = read_define_font(in);
	else if (tag_type == 48 || tag_type == 75)
		read = read_define_font2(in);
	else
		return false;
	m_owning_movie = m;
	if (read)
		return true;
	log_error("define_font: glyph offsets fall or pass the code table; the font is skipped\n");
	return false;
}

bool font::read_define_font(stream* in)
{
	const int table_base = in->get_position();
	// The first offset equals the size of the table itself: 6 means three 2-byte offsets. A value
	// of 0 or 1 gives a font without glyphs.
	const int first = in->read_u16();
	// The first offset also gives the count; the other count - 1 offsets must lie in the tag.
	const int count = first / 2 > 0 ? 1 + font_bounded_count(in, first / 2 - 1, 2) : 0;
	array<uint32_t> offsets;
	offsets.resize(count);
	if (count > 0)
		offsets[0] = static_cast<uint32_t>(first);
	for (int i = 1; i < count; ++i)
		offsets[i] = in->read_u16();
	// The outlines run to the end of the tag.
	const int64_t end = static_cast<int64_t>(in->get_position()) + font_bytes_left(in) - table_base;
	return keep_outlines(in, table_base, offsets, static_cast<uint32_t>(2 * count), end, 2);
}

bool font::read_define_font2(stream* in)
{
	const bool has_layout = in->read_bool();
	m_is_shift_jis = in->read_bool();
	m_is_small_text = in->read_bool();
	m_is_ansi = in->read_bool();
	const bool wide_offsets = in->read_bool();
	m_wide_codes = in->read_bool();
	m_is_italic = in->read_bool();
	m_is_bold = in->read_bool();
	in->read_u8(); // language code
	in->read_string_with_length(&m_name);
	const int offset_bytes = wide_offsets ? 4 : 2;
	const int count = font_bounded_count(in, in->read_u16(), offset_bytes);
	const int table_base = in->get_position();
	array<uint32_t> offsets;
	offsets.resize(count);
	for (int i = 0; i < count; ++i)
		offsets[i] = wide_offsets ? in->read_u32() : in->read_u16();
	// A font without glyphs may end here and still loads, with no codes or layout; one with glyphs
	// is refused.
	if (font_bytes_left(in) < offset_bytes)
		return count == 0;
	const uint32_t code_table_offset = wide_offsets ? in->read_u32() : in->read_u16();
	const int64_t tag_end = static_cast<int64_t>(in->get_position()) + font_bytes_left(in) - table_base;
	// The code table offset counts as part of the table: 3 glyphs with 2-byte offsets take (3 + 1)
	// * 2 = 8 bytes, and no outline may start before byte 8.
	const uint32_t table_size = static_cast<uint32_t>((count + 1) * offset_bytes);
	if (code_table_offset > tag_end || code_table_offset < table_size)
		return count == 0;
	if (!keep_outlines(in, table_base, offsets, table_size, code_table_offset, 22))
		return false;
	// With no glyphs keep_outlines returns without moving the stream, so the position is set here
	// for both cases. The layout follows the codes directly, which fixes the order of the next two
	// reads.
	in->set_position(table_base + static_cast<int>(code_table_offset));
	read_code_table(in);
	if (has_layout)
		read_layout(in);
	return true;
}

bool font::keep_outlines(stream* in, int table_base, const array<uint32_t>& offsets, uint32_t table_size, int64_t end,
	int shape_tag)
{
	// Equal neighbours pass and make an empty glyph. With a table of 8 bytes and end at 40,
	// offsets 8, 20, 20 are kept as starts 0, 12, 12 and the closing 32, so glyph 1 has no bytes.
	uint32_t previous = table_size;
	for (uint32_t offset : offsets)
	{
		if (offset < previous || offset > end)
			return false;
		previous = offset;
	}
	if (offsets.empty())
		return true;
	const int bytes = static_cast<int>(end - offsets[0]);
	m_glyph_starts.resize(offsets.size() + 1);
	for (int i = 0; i < offsets.size(); ++i)
		m_glyph_starts[i] = offsets[i] - offsets[0];
	m_glyph_starts[offsets.size()] = static_cast<uint32_t>(bytes);
	m_outline_bytes.resize(bytes);
	in->set_position(table_base + static_cast<int>(offsets[0]));
	if (bytes > 0 && in->read_bytes(&m_outline_bytes[0], bytes) != bytes)
		return false;
	m_outline_tag = shape_tag;
	// Sized only once the bytes are in: on a new font a refusal above leaves no slots, and
	// get_glyph_by_index then never reaches read_outline.
	m_glyphs.resize(offsets.size());
	return true;
}

shape_character_def* font::read_outline(int index) const
{
	const uint32_t start = m_glyph_starts[index];
	const int length = static_cast<int>(m_glyph_starts[index + 1] - start);
	static uint8_t s_none = 0;
	// An empty last glyph starts one past the end of m_outline_bytes, which must not be indexed,
	// so an empty glyph points at a dummy byte instead.
	uint8_t* bytes = length > 0 ? const_cast<uint8_t*>(&m_outline_bytes[static_cast<int>(start)]) : &s_none;
	kx_file file(kx_file::memory_buffer, length, bytes);
	stream in(&file, false);
	shape_character_def* shape = new (swf::MEMHINT_DEFAULT) shape_character_def();
	if (shape)
		shape->read(&in, m_outline_tag, false, nullptr);
	return shape;
}

void font::read_layout(stream* in)
{
	m_ascent = in->read_s16();
	m_descent = in->read_s16();
	m_leading = in->read_s16();
	const int count = m_glyphs.size();
	m_advance_table.resize(count);
	for (int i = 0; i < count; ++i)
		m_advance_table[i] = in->read_s16();
	for (int i = 0; i < count && font_bytes_left(in) > 0; ++i)
	{
		// The bounds are not kept, but they must be read to get to the kerning count behind them.
		rect bounds;
		bounds.read(in);
	}
	const int code_bytes = m_wide_codes ? 2 : 1;
	// A record is two codes and a 16-bit adjustment: 4 bytes with narrow codes, 6 with wide ones.
	const int kerning_count = font_bounded_count(in, in->read_u16(), 2 * code_bytes + 2);
	for (int i = 0; i < kerning_count; ++i)
	{
		kerning_pair pair;
		pair.m_char0 = m_wide_codes ? in->read_u16() : in->read_u8();
		pair.m_char1 = m_wide_codes ? in->read_u16() : in->read_u8();
		m_kerning_pairs.set(pair, static_cast<float>(in->read_s16()));
	}
}

void font::read_code_table(stream* in)
{
	const int count = font_bounded_count(in, m_glyphs.size(), m_wide_codes ? 2 : 1);
	for (int i = 0; i < count; ++i)
	{
		// The place in the table is the glyph index, so the third code read maps to glyph 2.
		const uint16_t code = m_wide_codes ? in->read_u16() : in->read_u8();
		m_code_table.set(code, static_cast<int16_t>(i));
	}
}

void font::read_font_info(stream* in, int tag_type)
{
	in->read_string_with_length(&m_name);
	const int flags = in->read_u8();
	m_is_small_text = (flags & 0x20) != 0;
	m_is_shift_jis = (flags & 0x10) != 0;
	m_is_ansi = (flags & 0x08) != 0;
	m_is_italic = (flags & 0x04) != 0;
	m_is_bold = (flags & 0x02) != 0;
	// Must be set before read_code_table, which takes the width of a code from it.
	m_wide_codes = (flags & 0x01) != 0;
	if (tag_type == 62)
		in->read_u8(); // language code
	read_code_table(in);
}

void font::read_font_alignzones(stream* in, int)
{
	m_csm_table_hint = static_cast<uint8_t>(in->read_uint(2));
	in->read_uint(6);
	// One record is read for each glyph slot, so the glyphs must be there first. A table that is
	// not empty turns on has_align_zones, and with it the factor 20 in get_glyph.
	const int count = m_glyphs.size();
	m_zone_table.resize(count);
	for (int i = 0; i < count; ++i)
	{
		zone_record& zone = m_zone_table[i];
		const int n = font_bounded_count(in, in->read_u8(), 4);
		zone.m_zone_data.resize(n);
		for (int k = 0; k < n; ++k)
		{
			zone.m_zone_data[k].m_alignment_coordinate = in->read_float16();
			zone.m_zone_data[k].m_range = in->read_float16();
		}
		// Six unused bits and the two masks, y before x, fill one byte.
		in->read_uint(6);
		zone.m_y_mask = in->read_bool();
		zone.m_x_mask = in->read_bool();
	}
}

player* font::get_player() const
{
	// Null when the font was made without a player or, the pointer being weak, once the player is
	// gone; queries then do without device sources.
	return m_player.get_ptr();
}

bitmap_glyph_provider* font::get_bitmap_source() const
{
	const player* p = get_player();
	return p ? get_glyph_sources(p->get_context()).m_bitmap : nullptr;
}

glyph_provider* font::get_freetype_source() const
{
	const player* p = get_player();
	return p ? get_glyph_sources(p->get_context()).m_freetype : nullptr;
}

bool font::get_glyph(glyph& g, uint16_t code, int size) const
{
	// The index stays -1 for a device glyph, which has an image and needs no outline. The starting
	// advance of 512 is half of the 1024-unit em.
	g.m_glyph_index = -1;
	g.m_advance = 512;
	const float zone_factor = has_align_zones() ? 20.0f : 1.0f;
	if (bitmap_glyph_provider* source = get_bitmap_source())
	{
		g.m_kind = glyph::k_font_glyph;
		bitmap_font_entity* entity = source->get_font_entity(m_name, m_is_bold, m_is_italic);
		// An entity that lacks this code does not end the search: FreeType is asked next and its
		// face replaces this entity in g.
		g.m_entity = entity;
		if (entity)
		{
			if (bitmap_info* image = entity->get_char_image(code, size, g.m_bounds, g.m_advance))
			{
				g.m_image = image;
				// An advance of 500 becomes 10000 in a font with align zones.
				g.m_advance *= zone_factor;
				return true;
			}
		}
	}
	if (glyph_provider* source = get_freetype_source())
	{
		g.m_kind = glyph::k_font_glyph;
		g.m_image = source->get_char_image(code, m_name, m_is_bold, m_is_italic, size, g.m_bounds, g.m_advance);
		g.m_entity = source->get_face_entity(m_name, m_is_bold, m_is_italic);
		if (g.m_image)
		{
			g.m_advance *= zone_factor;
			return true;
		}
	}
	int16_t index = -1;
	if (!m_code_table.get(code, &index))
		return false;
	g.m_glyph_index = index;
	// Table advances are used as read, being in the font's own units already. Without an entry the
	// advance held so far is scaled: an untouched 512 becomes 10240 with align zones.
	if (index >= 0 && index < m_advance_table.size())
		g.m_advance = m_advance_table[index];
	else
		g.m_advance *= zone_factor;
	return true;
}

shape_character_def* font::get_glyph_by_index(int index) const
{
	if (index < 0 || index >= m_glyphs.size())
		return nullptr;
	// Fills the mutable slot from a const call. The slot keeps the reference, so the caller's
	// pointer is borrowed; if the shape could not be allocated the slot stays null and the next
	// call tries again.
	if (!m_glyphs[index])
		m_glyphs[index] = read_outline(index);
	return m_glyphs[index].get_ptr();
}

float font::get_kerning_adjustment(int code0, int code1) const
{
	float adjustment = 0;
	// Codes are cut to 16 bits, so 65601 looks up the pair for 65.
	const kerning_pair pair = {static_cast<uint16_t>(code0), static_cast<uint16_t>(code1)};
	m_kerning_pairs.get(pair, &adjustment);
	return adjustment;
}

float font::get_units_per_em() const
{
	// The entity alone decides here, even for a font where get_glyph takes some codes from
	// FreeType.
	if (bitmap_glyph_provider* source = get_bitmap_source())
		if (source->get_font_entity(m_name, m_is_bold, m_is_italic))
			return 1024;
	if (glyph_provider* source = get_freetype_source())
		if (face_entity* face = source->get_face_entity(m_name, m_is_bold, m_is_italic))
			return face->get_units_per_em();
	return 1;
}

float font::get_height() const
{
	// A bitmap font of height 12 gives 240. The ascent and descent read from the tag are not
	// consulted.
	if (bitmap_glyph_provider* source = get_bitmap_source())
		if (bitmap_font_entity* entity = source->get_font_entity(m_name, m_is_bold, m_is_italic))
			return entity->get_height() * 20;
	// FreeType descenders are normally negative, so 900 and -200 give 1100.
	if (glyph_provider* source = get_freetype_source())
		if (face_entity* face = source->get_face_entity(m_name, m_is_bold, m_is_italic))
			return static_cast<float>(face->get_ascender() - face->get_descender());
	return 0;
}

void font::copy_from(const font& other)
{
	// The glyphs and the code, advance, kerning and zone tables are not copied, nor are the player
	// and the owning movie. A new font filled this way therefore gets its glyphs from the device
	// sources alone.
	m_name = other.m_name;
	m_is_small_text = other.m_is_small_text;
	m_is_shift_jis = other.m_is_shift_jis;
	m_is_ansi = other.m_is_ansi;
	m_is_italic = other.m_is_italic;
	m_is_bold = other.m_is_bold;
	m_wide_codes = other.m_wide_codes;
	m_ascent = other.m_ascent;
	m_descent = other.m_descent;
	m_leading = other.m_leading;
	m_csm_table_hint = other.m_csm_table_hint;
}

} // namespace swfrt
