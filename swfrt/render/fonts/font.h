#ifndef SWFRT_RENDER_FONT_H
#define SWFRT_RENDER_FONT_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/character_def.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"

namespace swfrt
{

class glyph_provider;
class bitmap_glyph_provider;
class movie_definition_sub;
class player;
class shape_character_def;
class stream;
struct glyph;

//! One SWF font: built by DefineFont, DefineFont2 or DefineFont3 and completed by
//! DefineFontInfo(2) and DefineFontAlignZones, or made by a caller that sets its name and
//! style. Glyph images come from the player context's device glyph sources (bitmap fonts
//! first, then FreeType); the font's own code and advance tables answer when neither has one.
//! Font units are a 1024-unit em, 20 times finer for a font with align zones.
class font : public character_def
{
public:
	enum { class_id = AS_FONT };

	struct kerning_pair
	{
		uint16_t m_char0;
		uint16_t m_char1;
		bool operator==(const kerning_pair& other) const
		{
			return m_char0 == other.m_char0 && m_char1 == other.m_char1;
		}
	};

	struct zone_data
	{
		float m_alignment_coordinate;
		float m_range;
	};

	struct zone_record
	{
		array<zone_data> m_zone_data;
		bool m_x_mask = false;
		bool m_y_mask = false;
	};

	//! The code itself.
	struct simple_code_hash
	{
		uint32_t operator()(uint16_t code) const { return code; }
	};

	//! An empty font: "Times New Roman", ANSI, no tables. The player may be null.
	explicit font(player* p);
	~font() override;

	bool is(int type_id) const override { return type_id == AS_FONT || character_def::is(type_id); }

	//! The body of a DefineFont (10), DefineFont2 (48) or DefineFont3 (75) after the font id;
	//! other tag types read nothing. Counts and offsets are held to the open tag. The outlines
	//! are kept as bytes, each read when it is first asked for. False (logged) when the glyph
	//! offsets fall, point into their own table or pass the code table (the end of the tag for
	//! DefineFont); the font then has no glyphs.
	bool read(stream* in, int tag_type, movie_definition_sub* m);
	//! DefineFontInfo (13) or DefineFontInfo2 (62) after the font id.
	void read_font_info(stream* in, int tag_type);
	//! One code per glyph slot, added to the code table (a repeated code maps to the later glyph).
	void read_code_table(stream* in);
	//! DefineFontAlignZones after the font id.
	void read_font_alignzones(stream* in, int tag_type);

	//! Fills g for the code at size pixels; true when g has an image or the code is known.
	bool get_glyph(glyph& g, uint16_t code, int size) const;
	//! The outline of a glyph, read from its own bytes the first time; null outside the glyph range.
	shape_character_def* get_glyph_by_index(int index) const;
	//! Kerning of the pair taken as two 16-bit codes, 0 when none.
	float get_kerning_adjustment(int code0, int code1) const;
	//! 1024 for a bitmap font, the face's units per em for a FreeType face, else 1.
	float get_units_per_em() const;
	//! Line height in font units: a bitmap font's height x 20, a FreeType face's ascender minus
	//! descender, else 0.
	float get_height() const;
	//! Name, the six flags, ascent, descent, leading and the CSM table hint of other.
	void copy_from(const font& other);

	bool has_align_zones() const { return !m_zone_table.empty(); }
	int get_glyph_count() const { return m_glyphs.size(); }
	const kx_string& get_name() const { return m_name; }
	void set_name(const kx_string& name) { m_name = name; }
	bool is_bold() const { return m_is_bold; }
	void set_bold(bool bold) { m_is_bold = bold; }
	bool is_italic() const { return m_is_italic; }
	void set_italic(bool italic) { m_is_italic = italic; }
	bool is_small_text() const { return m_is_small_text; }
	bool is_shift_jis() const { return m_is_shift_jis; }
	bool is_ansi() const { return m_is_ansi; }
	bool has_wide_codes() const { return m_wide_codes; }
	float get_ascent() const { return m_ascent; }
	float get_descent() const { return m_descent; }
	float get_leading() const { return m_leading; }
	int get_csm_table_hint() const { return m_csm_table_hint; }
	const array<float>& get_advance_table() const { return m_advance_table; }
	const array<zone_record>& get_zone_table() const { return m_zone_table; }
	movie_definition_sub* get_owning_movie() const { return m_owning_movie; }

private:
	bool read_define_font(stream* in);
	bool read_define_font2(stream* in);
	//! Checks the offsets (from table_base: at or past the table, rising, none past end) and keeps
	//! the bytes from the first glyph to end, each glyph's span ending where the next begins.
	bool keep_outlines(stream* in, int table_base, const array<uint32_t>& offsets, uint32_t table_size, int64_t end,
		int shape_tag);
	shape_character_def* read_outline(int index) const;
	void read_layout(stream* in);
	player* get_player() const;
	bitmap_glyph_provider* get_bitmap_source() const;
	glyph_provider* get_freetype_source() const;

	//! Outlines read so far, null until asked for.
	mutable array<smart_ptr<shape_character_def> > m_glyphs;
	array<uint8_t> m_outline_bytes;
	//! Where each glyph's bytes start in m_outline_bytes, and one past the last.
	array<uint32_t> m_glyph_starts;
	//! The shape tag the outlines are read as.
	int m_outline_tag;
	kx_string m_name;
	movie_definition_sub* m_owning_movie;
	bool m_is_small_text;
	bool m_is_shift_jis;
	bool m_is_ansi;
	bool m_is_italic;
	bool m_is_bold;
	bool m_wide_codes;
	hash<uint16_t, int16_t, simple_code_hash> m_code_table;
	float m_ascent;
	float m_descent;
	float m_leading;
	array<float> m_advance_table;
	hash<kerning_pair, float> m_kerning_pairs;
	uint8_t m_csm_table_hint;
	array<zone_record> m_zone_table;
	weak_ptr<player> m_player;
};

} // namespace swfrt

#endif
