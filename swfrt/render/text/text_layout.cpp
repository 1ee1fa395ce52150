/*
 * Lays out runs of text and pictures as glyph records. Each append call opens a record at the pen,
 * adds glyphs to it and pushes it at the end; newlines and full lines push it earlier and go on in
 * a fresh one. The pen is carried between calls in m_layout_x and m_layout_y, and the start of the
 * line and its last space are kept as record indices. The inputs are set first, then come reset,
 * the appends in text order and finish, which aligns the line still open.
 */
#include "swfrt/render/text/text_layout.h"

#include <algorithm>
#include <cstring>

#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/log.h"
#include "swfrt/base/utf8.h"
#include "swfrt/render/fonts/font.h"

namespace swfrt
{

namespace
{

const int k_layout_missing_glyph_logs = 10;

//! The missing-glyph complaint, at most ten times in the program's run.
void layout_log_missing_glyph(uint32_t code, const font& f)
{
	static int logged = 0;
	if (logged >= k_layout_missing_glyph_logs)
		return;
	++logged;
	log_error("edit_text_character::display() -- missing glyph for char %d -- make sure character shapes for "
			  "font %s are being exported into your SWF file!\n",
		static_cast<int>(code), f.get_name().c_str());
}

float layout_advances(const array<glyph>& glyphs, int from)
{
	float sum = 0;
	for (int i = from; i < glyphs.size(); ++i)
		sum += glyphs[i].m_advance;
	return sum;
}

} // namespace

// The pen and the open record of one append_text call. The record r is not in m_records yet, so
// its index will be m_records.size().
struct text_layout::run_state
{
	text_glyph_record r;
	float x = 0;
	float y = 0;
	float s = 1;
	float h = 0;
	float next_baseline = 0;
};

void text_layout::reset()
{
	m_records.resize(0);
	m_layout_x = 0;
	m_layout_y = 0;
	m_line_start_record = 0;
	m_last_space_record = 0;
	// -1 means that the line has no space to break at.
	m_last_space_glyph = -1;
	m_text_bounding_box = rect(0, 0, 0, 0);
}

float text_layout::first_line_x() const
{
	// A negative indent hangs the first line to the left, but not past the box edge: margin 100
	// and indent -300 give 0.
	return std::max(0.0f, m_format.m_left_margin + m_format.m_indent);
}

float text_layout::line_limit() const
{
	// A box 2180 wide with a right margin of 100 leaves 2180 - 100 - 80 = 2000.
	return (m_box.m_x_max - m_box.m_x_min) - m_format.m_right_margin - k_right_gutter;
}

text_glyph_record text_layout::start_record(const text_attributes& a, float baseline)
{
	text_glyph_record r;
	if (m_records.empty())
		r.m_y_offset = baseline;
	else
	{
		// The records of a line share the same baseline value, so the loop below finds them from
		// the back by exact comparison. A smaller run keeps the line's baseline; a larger one, say
		// 300 after 260, moves the whole line to 300.
		const float last = m_records.back().m_y_offset;
		r.m_y_offset = last;
		if (baseline > last)
		{
			// The current line moves down to the new baseline.
			for (int i = m_records.size() - 1; i >= 0 && m_records[i].m_y_offset == last; --i)
				m_records[i].m_y_offset = baseline;
			r.m_y_offset = baseline;
		}
	}
	new_line_record(r, a, first_line_x() + m_layout_x, r.m_y_offset);
	return r;
}

void text_layout::new_line_record(text_glyph_record& r, const text_attributes& a, float x, float y) const
{
	r.m_font = a.m_font;
	r.m_color = a.m_color;
	r.m_underline = a.m_underline;
	r.m_text_height = static_cast<float>(a.m_size);
	r.m_x_offset = x;
	r.m_y_offset = y;
	r.m_has_x_offset = true;
	r.m_has_y_offset = true;
	r.m_has_font = true;
	r.m_glyphs.resize(0);
}

void text_layout::grow_extent(float x, float y)
{
	rect& b = m_text_bounding_box;
	b.m_x_min = std::min(b.m_x_min, x);
	b.m_x_max = std::max(b.m_x_max, x);
	b.m_y_min = std::min(b.m_y_min, y);
	b.m_y_max = std::max(b.m_y_max, y);
}

// Ends the line once the pen has reached the limit, and carries the glyphs after the last space
// over to the next one. With "ab cd" at 100 a glyph and the pen at 500, the space is glyph 2, "cd"
// moves (200), the finished line ends at 500 - 100 - 200 = 200, and the pen restarts at the left
// margin plus 200.
void text_layout::break_full_line(run_state& st, const text_attributes& a)
{
	m_records.push_back(st.r);
	text_glyph_record& line = m_records.back();
	const int line_index = m_records.size() - 1;
	text_glyph_record next;
	new_line_record(next, a, m_format.m_left_margin, st.next_baseline);
	float end = st.x;
	float moved = 0;
	// Without a space only the glyph that reached the limit moves. The limit is tested once per
	// placed glyph, so a glyph wider than the box cannot cause endless breaks.
	if (m_last_space_glyph == -1)
	{
		if (!line.m_glyphs.empty())
		{
			moved = line.m_glyphs.back().m_advance;
			next.m_glyphs.push_back(line.m_glyphs.back());
			line.m_glyphs.pop_back();
			end = st.x - moved;
		}
	}
	else
	{
		const int q = m_last_space_record;
		const int k = m_last_space_glyph;
		const bool same = q == line_index;
		// If the space lies in an earlier record, all glyphs of this one move.
		const int keep = same ? k + 1 : 0;
		float space = 0;
		if (q >= 0 && q < m_records.size() && k < m_records[q].m_glyphs.size())
			space = m_records[q].m_glyphs[k].m_advance;
		moved = layout_advances(line.m_glyphs, keep);
		for (int i = keep; i < line.m_glyphs.size(); ++i)
			next.m_glyphs.push_back(line.m_glyphs[i]);
		// The breaking space is dropped with the moved glyphs.
		line.m_glyphs.resize(same ? std::min(k, line.m_glyphs.size()) : 0);
		end = st.x - space - moved;
	}
	// Must come before the line start is changed below, since it shifts the records from that
	// index on.
	align_line(m_format.m_alignment, m_line_start_record, end);
	m_last_space_glyph = -1;
	m_line_start_record = m_records.size();
	m_last_space_record = m_records.size();
	st.r = next;
	st.x = m_format.m_left_margin + moved;
	st.y = st.next_baseline;
}

void text_layout::place_glyph(run_state& st, uint32_t code, const text_attributes& a, bool breaks, float factor)
{
	if (breaks)
	{
		// Both values are taken before the glyph is added, so they name the space itself in the
		// record still open.
		m_last_space_glyph = st.r.m_glyphs.size();
		m_last_space_record = m_records.size();
	}
	glyph g;
	// Twenty twips make a pixel: a size of 240 asks for a 12-pixel glyph.
	const int pixels = static_cast<int>(a.m_size / 20.0f);
	const uint16_t drawn = static_cast<uint16_t>(code);
	if (!a.m_font->get_glyph(g, drawn, pixels))
		layout_log_missing_glyph(code, *a.m_font);
	// The factor also scales the letter spacing, so a factor of 0 gives a glyph that takes no
	// width at all.
	g.m_advance = (g.m_advance + m_format.m_letter_spacing) * factor * st.s;
	g.m_font_size = static_cast<uint16_t>(pixels);
	g.m_code = drawn;
	st.r.m_glyphs.push_back(g);
	st.x += g.m_advance;
	if (line_limit() <= st.x)
		break_full_line(st, a);
}

void text_layout::append_text(const char* text, const text_attributes& a, bool entities, int text_offset)
{
	if (!text || !a.m_font)
		return;
	const font& f = *a.m_font;
	const float size = static_cast<float>(a.m_size);
	run_state st;
	// Turns advances in 1024ths of the em into twips: at size 240 and scale 1, an advance of 512
	// becomes 120. Fonts with align zones use units twenty times finer, so there 10240 becomes
	// 120.
	st.s = size / (1024.0f * m_scale);
	if (f.has_align_zones())
		st.s /= 20.0f;
	const float upem = f.get_units_per_em();
	st.h = upem != 0 ? size * f.get_height() / upem : 0;
	// A font without a height or an em size gets the text size as its line height, so that lines
	// do not fall on top of each other.
	if (st.h == 0)
		st.h = size;
	const float baseline = size + m_layout_y + (f.get_leading() - f.get_descent()) * st.s;
	st.r = start_record(a, baseline);
	const float y0 = st.r.m_y_offset;
	m_xcursor = st.r.m_x_offset;
	m_ycursor = st.r.m_y_offset;
	st.x = st.r.m_x_offset;
	st.y = st.r.m_y_offset;
	int previous = -1;
	const char* cursor = text;
	for (;;)
	{
		// Taken before decoding, so it is the position of the character's first byte, also for
		// multi-byte characters and entities.
		const int position = text_offset + static_cast<int>(cursor - text);
		uint32_t c = decode_next_unicode_character(&cursor);
		if (c == 0)
			break;
		st.x += f.get_kerning_adjustment(previous, static_cast<int>(c)) * st.s;
		st.next_baseline = st.y + st.h + m_format.m_leading + st.s * f.get_leading();
		// A 13 followed by 10 is one line break. Setting previous to 10 lets a further 10 count as
		// a break of its own.
		if (c == 10 && previous == 13)
		{
			previous = 10;
			continue;
		}
		if (c == 10 || c == 13)
		{
			// Pushed before aligning, because align_line only shifts records already in the list.
			m_records.push_back(st.r);
			align_line(m_format.m_alignment, m_line_start_record, st.x);
			// A newline starts a paragraph and gets the indent again, while a wrapped line starts
			// at the plain left margin.
			new_line_record(st.r, a, first_line_x(), st.next_baseline);
			m_last_space_glyph = -1;
			m_line_start_record = m_records.size();
			m_last_space_record = m_records.size();
			st.x = st.r.m_x_offset;
			st.y = st.next_baseline;
			previous = static_cast<int>(c);
			continue;
		}
		if (c == 8)
		{
			if (!st.r.m_glyphs.empty())
			{
				st.x -= st.r.m_glyphs.back().m_advance;
				// The glyph stays in the record without width, so the next one lands at the same
				// place.
				st.r.m_glyphs.back().m_advance = 0;
			}
			previous = 8;
			continue;
		}
		if (c == '&' && entities && std::strncmp(cursor, "nbsp;", 5) == 0)
		{
			cursor += 5;
			c = 160;
		}
		// Code 17 is a place to break without width; code 160 is drawn as a space but gives no
		// place to break.
		if (c == 32)
			place_glyph(st, 32, a, true, 1.0f);
		else if (c == 17)
			place_glyph(st, 32, a, true, 0.0f);
		else if (c == 160)
			place_glyph(st, 32, a, false, 1.0f);
		else
			place_glyph(st, c, a, false, 1.0f);
		// The caret ends up behind the last character that starts before it: at byte 2 of "abc" it
		// stands after "b".
		if (position < m_cursor)
		{
			m_xcursor = st.x;
			m_ycursor = st.y;
		}
		grow_extent(st.x, st.y + st.s * f.get_descent());
		previous = static_cast<int>(c);
	}
	m_xcursor += st.s * f.get_leading();
	m_ycursor -= size + (f.get_leading() - f.get_descent()) * st.s;
	m_records.push_back(st.r);
	// Stored relative to the first line's start, because start_record adds that again: with a
	// start of 140, a pen at 540 is kept as 400.
	m_layout_x = st.x - first_line_x();
	m_layout_y += st.y - y0;
}

void text_layout::append_image(bitmap_info* image, int width, int height)
{
	if (!image)
		return;
	if (width < 1)
		width = image->get_width();
	if (height < 1)
		height = image->get_height();
	text_attributes picture;
	picture.m_size = 1024;
	// The picture stands on the baseline, so one taller than the line's text pushes the line down.
	text_glyph_record r = start_record(picture, m_layout_y + height * 20.0f);
	r.m_has_font = false;
	glyph g;
	g.m_advance = width * 20.0f;
	g.m_image = image;
	g.m_bounds = rect(0, width * 20.0f, 0, height * 20.0f);
	g.m_font_size = 1024;
	g.m_code = 65535;
	g.m_kind = glyph::k_picture;
	r.m_glyphs.push_back(g);
	m_layout_x += width * 20.0f;
	m_records.push_back(r);
}

void text_layout::align_line(int alignment, int first, float end)
{
	// With the limit at 2000 and a line ending at 1400, centring shifts by 300 and right alignment
	// by 600. Left and justified lines stay where they are.
	const float room = line_limit() - end;
	float extra = 0;
	if (alignment == text_paragraph_format::k_center)
		extra = room / 2;
	else if (alignment == text_paragraph_format::k_right)
		extra = room;
	if (extra == 0)
		return;
	for (int i = std::max(0, first); i < m_records.size(); ++i)
		if (m_records[i].m_has_x_offset)
			m_records[i].m_x_offset += extra;
	m_xcursor += extra;
}

void text_layout::finish()
{
	align_line(m_format.m_alignment, m_line_start_record, m_layout_x);
	if (m_multiline || m_records.size() < 2)
		return;
	float top = 0;
	for (int i = 0; i < m_records.size(); ++i)
		if (m_records[i].m_has_y_offset)
			top = std::max(top, m_records[i].m_y_offset);
	const text_glyph_record& first = m_records[0];
	// The same shift goes to all placed records, so their relative heights stay. Two records at
	// 260, the first 240 high, move by 260 - 120 - 130 = 10.
	const float d = first.m_y_offset - first.m_text_height / 2 - top / 2;
	for (int i = 0; i < m_records.size(); ++i)
		if (m_records[i].m_has_y_offset)
			m_records[i].m_y_offset += d;
}

} // namespace swfrt
