#ifndef SWFRT_RENDER_TEXT_LAYOUT_H
#define SWFRT_RENDER_TEXT_LAYOUT_H

#include "swfrt/base/array.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/text/text_glyph_record.h"

namespace swfrt
{

class bitmap_info;
class font;

//! The style of one run of text.
struct text_attributes
{
	smart_ptr<font> m_font;
	//! Em height in twips.
	int m_size = 0;
	rgba m_color;
	bool m_underline = false;
};

//! The paragraph format a text field lays its text out with, lengths in twips.
struct text_paragraph_format
{
	enum alignment { k_left = 0, k_right = 1, k_center = 2, k_justify = 3 };

	int m_alignment = k_left;
	float m_left_margin = 0;
	float m_right_margin = 0;
	float m_indent = 0;
	float m_leading = 0;
	float m_letter_spacing = 0;
};

//! Turns runs of text into glyph records: places glyphs on baselines, breaks lines at newlines
//! and at the box width, aligns finished lines and keeps the caret and the text's extent.
//! Positions are twips in the field's space, y down, (0, 0) at the box's top-left.
class text_layout
{
public:
	//! The width limit and the alignment leave this much room at the right of the box.
	static const int k_right_gutter = 80;

	//! Empties the records and puts the pen at the top-left.
	void reset();
	//! Lays out one run after what is there. text_offset is the byte position of the run in
	//! the field's text: the caret (a byte index) is compared with positions in that unit.
	//! entities: "&nbsp;" is read as a no-break space (HTML runs).
	void append_text(const char* text, const text_attributes& a, bool entities, int text_offset);
	//! Places one inline picture of width x height pixels after what is there.
	void append_image(bitmap_info* image, int width, int height);
	//! Shifts the records from first on for right or centre alignment of a line ending at end.
	void align_line(int alignment, int first, float end);
	//! Aligns the last line and applies the single-line adjustment.
	void finish();

	// Inputs, set before laying out.
	rect m_box;
	bool m_multiline = false;
	//! Caret as a byte index into the field's text.
	int m_cursor = 0;
	//! The FreeType glyph provider's scale (1 without one).
	float m_scale = 1.0f;
	text_paragraph_format m_format;

	// Results.
	array<text_glyph_record> m_records;
	float m_layout_x = 0;
	float m_layout_y = 0;
	int m_line_start_record = 0;
	int m_last_space_record = 0;
	int m_last_space_glyph = -1;
	float m_xcursor = 0;
	float m_ycursor = 0;
	rect m_text_bounding_box;

private:
	struct run_state;

	float first_line_x() const;
	float line_limit() const;
	text_glyph_record start_record(const text_attributes& a, float baseline);
	void new_line_record(text_glyph_record& r, const text_attributes& a, float x, float y) const;
	void break_full_line(run_state& st, const text_attributes& a);
	void place_glyph(run_state& st, uint32_t code, const text_attributes& a, bool breaks, float factor);
	void grow_extent(float x, float y);
};

} // namespace swfrt

#endif
