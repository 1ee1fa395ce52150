/*
 * Checks edit text fields from their tag to their drawing, using a small movie that holds two
 * field definitions and one exported font. EditTextMovie builds the movie, creates fields from the
 * definitions and keeps them alive. The drawing tests then display a field and compare the strips
 * a recording handler received, while the format tests apply a text format and read the field's
 * values back. The handler is never passed to a field, so it must exist before display() is
 * called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TextLayoutTestSupport.h"
#include "swfrt/base/effect.h"
#include "swfrt/player/as_textformat.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/player.h"
#include "swfrt/render/text/edit_text_layout_engine.h"
#include "swfrt/render/text/text_loaders.h"

using swfrt::as_value;
using swfrt::edit_text_character;
using swfrt::edit_text_character_def;
using swfrt::smart_ptr;

namespace
{

// Field 3 sets nearly every option, so each value can be traced to its own flag. Field 4 has no
// border, mask or margins, so a single letter z draws a single strip. Both use font 1, which is
// exported as "Lay".
const char* const k_edit_text_tag =
	"edittext id 3 rect 0,2000,0,400 font 1 height 240 color 1,2,3,255 maxlength 30 align 2 leftmargin 20 "
	"rightmargin 40 indent 60 leading 80 variable \"v\" text \"<p><font face='x'>Hi</font></p><p>Two</p>\" "
	"wordwrap multiline password border html\n"
	"edittext id 4 rect 0,2000,0,400 font 1 height 240 readonly text \"z\"\n"
	"export 1 Lay\n";

struct EditTextMovie
{
	EditTextMovie()
	{
		swfrt::register_text_loaders();
		// The text loaders are registered before the movie with these tags is made.
		lf.reset(new texttest::LayoutFont(k_edit_text_tag));
		parent = lf->fp.player->create_generic_character(nullptr, nullptr, 1);
	}
	edit_text_character_def* def(int id) const
	{
		// Gives null when the id belongs to something other than a text field, so callers check
		// the result; field() does not, and needs a valid id.
		return swfrt::cast_to<edit_text_character_def>(lf->movie->get_character_def(id));
	}
	edit_text_character* field(int id)
	{
		swfrt::character* made = def(id)->create_character_instance(parent.get_ptr(), 0);
		// The list holds a reference, so the raw pointer returned stays valid as long as the
		// EditTextMovie. Being declared last, it is also released first, before the parent and the
		// movie.
		keep.push_back(made);
		return swfrt::cast_to<edit_text_character>(made);
	}
	std::unique_ptr<texttest::LayoutFont> lf;
	smart_ptr<swfrt::character> parent;
	std::vector<smart_ptr<swfrt::character>> keep;
};

swfrt::filter editTextFilter(int type, float blur, float strength)
{
	swfrt::filter f;
	f.m_type = static_cast<uint32_t>(type);
	// The three colour values differ, so a swap of red and blue would show in the tests.
	f.m_color[0] = 30; // blue
	f.m_color[1] = 20;
	f.m_color[2] = 10; // red
	f.m_color[3] = 255;
	f.m_blur_x = f.m_blur_y = blur;
	f.m_strength = strength;
	return f;
}

} // namespace

TEST(EditText, DefineEditTextGivesItsFlagsLayoutAndThePlainInitialText)
{
	EditTextMovie m;
	edit_text_character_def* d = m.def(3);
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(d->m_rect.m_x_max, 2000);
	EXPECT_TRUE(d->m_word_wrap && d->m_multiline && d->m_password && d->m_border && d->m_html);
	EXPECT_FALSE(d->m_readonly);
	EXPECT_EQ(d->m_font_id, 1);
	EXPECT_EQ(d->m_text_height, 240);
	EXPECT_EQ(d->m_color.m_b, 3);
	EXPECT_EQ(d->m_max_length, 30);
	EXPECT_EQ(d->m_alignment, 2);
	EXPECT_EQ(d->m_left_margin, 20);
	EXPECT_EQ(d->m_right_margin, 40);
	EXPECT_EQ(d->m_indent, 60);
	EXPECT_EQ(d->m_leading, 80);
	EXPECT_EQ(std::string(d->m_variable_name.c_str()), "v");
	EXPECT_EQ(std::string(d->m_default_text.c_str()), "Hi") << "only the first run is kept";
	ASSERT_NE(m.def(4), nullptr);
	EXPECT_TRUE(m.def(4)->m_readonly);
}

TEST(EditText, AFieldDrawsItsBorderItsGlyphsAndARedCaret)
{
	EditTextMovie m;
	texttest::RecordingTextHandler handler;
	edit_text_character* f = m.field(3);
	ASSERT_NE(f, nullptr);
	f->set_member("text", as_value("zz"));
	ASSERT_TRUE(f->on_event(swfrt::event_id(swfrt::event_id::SET_FOCUS)));
	f->display();
	EXPECT_EQ(handler.meshes, 1) << "the background";
	// One border, one strip for each of the two masked letters and one caret make 4.
	ASSERT_EQ(handler.strips.size(), 4u) << "border, two glyph boxes (the password stars are not in the font), caret";
	// Points are stored as x, y pairs, so ten numbers are five points: four corners and the return
	// to the first.
	EXPECT_EQ(handler.strips[0].points.size(), 10u);
	EXPECT_EQ(handler.strips[1].color.m_b, 3) << "the text colour";
	const auto& caret = handler.strips[3];
	EXPECT_EQ(caret.color.m_r, 255);
	EXPECT_EQ(caret.color.m_g, 0);
	ASSERT_EQ(caret.points.size(), 4u);
	// Indices 1 and 3 are the y values of the caret's two ends, and 240 is the text height from
	// the tag.
	EXPECT_EQ(caret.points[3] - caret.points[1], 240) << "as tall as the text";
	const auto* engine = static_cast<swfrt::edit_text_layout_engine*>(f->get_engine());
	EXPECT_EQ(engine->get_layout().m_records[0].m_glyphs[0].m_code, '*') << "the password masks the text";
}

TEST(EditText, FiltersDrawFromTheLastWithTheirOffsetsAndColours)
{
	EditTextMovie m;
	texttest::RecordingTextHandler handler;
	edit_text_character* f = m.field(4);
	ASSERT_NE(f, nullptr);
	swfrt::effect fx;
	fx.m_filters.push_back(editTextFilter(swfrt::filter::GLOW, 3, 5));
	swfrt::filter shadow = editTextFilter(swfrt::filter::DROP_SHADOW, 1, 0);
	// With blur 1 the shadow moves by (2 * 1 - 1) * 20 = 20 across and (2 * 0 - 1) * 20 = -20
	// down.
	shadow.m_distance = 2;
	fx.m_filters.push_back(shadow);
	f->set_effect(fx);
	f->display();
	ASSERT_EQ(handler.strips.size(), 3u) << "shadow, glow, plain text";
	// The plain text comes last, and the filter offsets are measured from it so that the field's
	// own position drops out.
	const float x = handler.strips[2].m.m_[0][2];
	const float y = handler.strips[2].m.m_[1][2];
	EXPECT_FLOAT_EQ(handler.strips[0].m.m_[0][2] - x, 20) << "(distance x cos 0 - blur) x 20";
	EXPECT_FLOAT_EQ(handler.strips[0].m.m_[1][2] - y, -20);
	EXPECT_EQ(handler.strips[0].color.m_r, 10) << "filter colours are stored blue first";
	EXPECT_EQ(handler.strips[0].color.m_b, 30);
	// The glow has no distance, so its blur of 3 alone shifts it by -3 * 20.
	EXPECT_FLOAT_EQ(handler.strips[1].m.m_[0][2] - x, -60);
	EXPECT_EQ(handler.strips[1].color.m_a, 127) << "glow strength 5 halves the alpha";

	struct Case
	{
		float blur;
		size_t strips;
	} cases[] = {{0.5f, 1}, {1.0f, 1}};
	for (const Case& c : cases)
	{
		// A new handler for each case starts with an empty list of strips.
		texttest::RecordingTextHandler blurred;
		swfrt::effect blur;
		blur.m_filters.push_back(editTextFilter(swfrt::filter::BLUR, c.blur, 0));
		f->set_effect(blur);
		f->display();
		ASSERT_EQ(blurred.strips.size(), c.strips) << c.blur;
		const float shift = blurred.strips[0].m.m_[0][2] - x;
		// Both cases draw one strip, so the shift tells them apart: at blur 1 the blurred text
		// replaces the plain one and starts 20 twips further left.
		EXPECT_FLOAT_EQ(shift, c.blur < 1 ? 0 : -20) << "a blur below 1 draws the plain text only";
	}
}

TEST(EditText, SetTextFormatChangesACopyOfASharedFont)
{
	EditTextMovie m;
	edit_text_character* a = m.field(4);
	edit_text_character* b = m.field(4);
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	swfrt::font* shared = swfrt::cast_to<swfrt::font>(m.lf->movie->get_font(1));
	// Both fields start with the very same font object; without this the later checks on sharing
	// would prove nothing.
	ASSERT_EQ(a->m_font.get_ptr(), shared);
	m.parent->export_resource("Lay", shared);
	smart_ptr<swfrt::as_textformat> format(new (swf::MEMHINT_DEFAULT) swfrt::as_textformat(m.lf->fp.player.get_ptr()));
	format->set_member("bold", as_value(true));
	format->set_member("align", as_value("right"));
	format->set_member("size", as_value(14));
	format->set_member("color", as_value(0x123456));
	a->reset_format(format.get_ptr());
	swfrt::font* changed = swfrt::cast_to<swfrt::font>(a->m_font.get_ptr());
	ASSERT_NE(changed, nullptr);
	EXPECT_TRUE(changed->is_bold());
	EXPECT_EQ(std::string(changed->get_name().c_str()), "Lay");
	EXPECT_FALSE(shared->is_bold()) << "the movie's exported font is not changed";
	EXPECT_EQ(b->m_font.get_ptr(), shared) << "the other field keeps its font";
	EXPECT_EQ(a->m_alignment, 1);
	// The format gives pixels and the field keeps twips: 14 * 20 = 280. Likewise 0x123456 splits
	// into 0x12, 0x34 and 0x56, with green in the middle.
	EXPECT_EQ(a->m_text_height, 280);
	EXPECT_EQ(a->m_color.m_g, 0x34);

	smart_ptr<swfrt::as_textformat> read(new (swf::MEMHINT_DEFAULT) swfrt::as_textformat(m.lf->fp.player.get_ptr()));
	b->get_textformat(read.get_ptr());
	as_value v;
	ASSERT_TRUE(read->get_member("color", &v));
	// Opaque black is 0xFF000000, which read as a signed 32-bit number is -16777216.
	EXPECT_EQ(v.to_number(), -16777216) << "opaque black reads back signed";
	ASSERT_TRUE(read->get_member("font", &v));
	EXPECT_EQ(std::string(v.to_string()), "Lay");
	ASSERT_TRUE(read->get_member("align", &v));
	EXPECT_EQ(std::string(v.to_string()), "left");

	smart_ptr<swfrt::as_textformat> same(new (swf::MEMHINT_DEFAULT) swfrt::as_textformat(m.lf->fp.player.get_ptr()));
	same->set_member("font", as_value("Lay"));
	b->reset_format(same.get_ptr());
	// The pointer is compared, not the name, so an equal copy of the font would fail here.
	EXPECT_EQ(b->m_font.get_ptr(), shared) << "the same name and flags keep the font";
}

TEST(EditText, ATextFormatSizeIsHeldToTheHeightsAFieldTakes)
{
	EditTextMovie m;
	// Sizes are multiplied by 20 and held between 20 and 20000: 0.25 gives 5 and is raised to 20,
	// and 1e12 ends at 20000. NaN leaves the 240 from the tag, while negative infinity falls to
	// the lower bound.
	const struct
	{
		double size;
		float height;
	} cases[] = {{14, 280}, {1e12, 20000}, {-1e12, 20}, {0.25, 20}, {std::nan(""), 240}, {-INFINITY, 20}};
	for (const auto& c : cases)
	{
		// Each case gets a new field, since the NaN case relies on the height still being 240.
		edit_text_character* field = m.field(4);
		ASSERT_NE(field, nullptr);
		smart_ptr<swfrt::as_textformat> format(
			new (swf::MEMHINT_DEFAULT) swfrt::as_textformat(m.lf->fp.player.get_ptr()));
		format->set_member("size", as_value(c.size));
		field->reset_format(format.get_ptr());
		EXPECT_EQ(field->m_text_height, c.height) << c.size;
	}
}
