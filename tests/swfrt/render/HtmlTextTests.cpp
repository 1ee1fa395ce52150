/*
 * Feeds HTML text to html_reader and removeHTML and checks the sizes, colours, tag tables and
 * laid-out runs that come back. The parsers are first called alone; the later tests read whole
 * texts through HtmlField, where opening tags push a style, closing tags pop one, and the
 * resulting runs land in the layout's records. Text sizes are in twentieths of a pixel.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextLayoutTestSupport.h"
#include "swfrt/render/text/html_reader.h"

using swfrt::html_reader;
using swfrt::kx_string;

namespace
{

// A missing attribute gives a marker text, which keeps it apart from one that is present but
// empty.
std::string htmlAttribute(const swfrt::stringi_hash<kx_string>& table, const char* name)
{
	kx_string value;
	return table.get(swfrt::kx_stringi(name), &value) ? std::string(value.c_str()) : std::string("<none>");
}

// A wide multiline field at 12 pixels (240 / 20), so the short test texts break lines at tags and
// not by wrapping. lf is declared first, so it is built before style takes its font and is
// destroyed after it.
struct HtmlField
{
	HtmlField()
	{
		layout.m_box = swfrt::rect(0, 80000, 0, 8000);
		layout.m_multiline = true;
		layout.reset();
		style.m_font = lf.get();
		style.m_size = 240;
		style.m_color = swfrt::rgba(0, 0, 0, 255);
	}
	void read(const char* text)
	{
		html_reader reader;
		reader.parse(kx_string(text), style, layout, lf.fp.player.get_ptr(), nullptr);
	}
	texttest::LayoutFont lf;
	swfrt::text_layout layout;
	swfrt::text_attributes style;
};

} // namespace

TEST(HtmlText, FontSizesAreRelativePercentOrPixels)
{
	// A sign adds pixels to the base: +2 gives 240 + 2 * 20 = 280. A plain 0 or a word keeps the
	// base. +107374182 would be 2147483640 in twentieths, and adding 240 passes the int range, so
	// the limit has to take effect before the sum wraps.
	struct Case
	{
		const char* value;
		int size;
	} cases[] = {{"+2", 280}, {"50%", 120}, {"-1", 220}, {"14", 280}, {"0", 240}, {"x", 240}, {"150%", 360},
		// Sizes are held to 1 to 1,000 pixels.
		{"+107374182", 20000}, {"200000000", 20000}, {"-5000", 20}, {"1000%", 2400}, {"0%", 20}, {"1000", 20000}};
	for (const Case& c : cases)
		EXPECT_EQ(html_reader::read_size(c.value, 240), c.size) << c.value;
	// Nested percentages stop growing at the largest size.
	EXPECT_EQ(html_reader::read_size("1000%", html_reader::read_size("1000%", 2400)), 20000);
}

TEST(HtmlText, ColoursAreHexadecimalAfterAHashOrDecimal)
{
	// A short #abc is the plain number 0xABC, giving 0, 10, 188 and not a doubled aabbcc. Bits
	// above the low 24 are dropped, and 1193046 is 0x123456.
	struct Case
	{
		const char* value;
		int r, g, b;
	} cases[] = {{"#FF8000", 255, 128, 0}, {"#abc", 0, 10, 188}, {"#zz00ff", 0, 0, 255}, {"1193046", 18, 52, 86},
		{" -1", 255, 255, 255}, {"#1FF8000", 255, 128, 0}, {"word", 0, 0, 0}};
	for (const Case& c : cases)
	{
		const swfrt::rgba colour = html_reader::read_color(c.value);
		EXPECT_EQ(colour.m_r, c.r) << c.value;
		EXPECT_EQ(colour.m_g, c.g) << c.value;
		EXPECT_EQ(colour.m_b, c.b) << c.value;
		EXPECT_EQ(colour.m_a, 255) << c.value;
	}
}

TEST(HtmlText, TagsSplitIntoANameAndQuotedAttributes)
{
	swfrt::stringi_hash<kx_string> table;
	EXPECT_TRUE(html_reader::parse_tag(table, "font FACE=\"Vera\" color='#FF0000' size=\"+2\""));
	EXPECT_EQ(htmlAttribute(table, "name"), "font");
	EXPECT_EQ(htmlAttribute(table, "face"), "Vera") << "attribute names in any case";
	EXPECT_EQ(htmlAttribute(table, "color"), "#FF0000");
	EXPECT_EQ(htmlAttribute(table, "size"), "+2");

	swfrt::stringi_hash<kx_string> img;
	EXPECT_TRUE(html_reader::parse_tag(img, "img/"));
	EXPECT_EQ(htmlAttribute(img, "name"), "img");

	swfrt::stringi_hash<kx_string> broken;
	// The unquoted 3 fails the parse, but the table is not rolled back, so a caller that ignores
	// the result sees half a tag.
	EXPECT_FALSE(html_reader::parse_tag(broken, "font color=\"#FF0000\" size=3"));
	EXPECT_EQ(htmlAttribute(broken, "color"), "#FF0000") << "what came before stays";

	swfrt::stringi_hash<kx_string> closing;
	EXPECT_FALSE(html_reader::parse_tag(closing, "/font"));
	EXPECT_EQ(htmlAttribute(closing, "name"), "<none>");

	swfrt::stringi_hash<kx_string> renamed;
	EXPECT_TRUE(html_reader::parse_tag(renamed, "p name=\"x\""));
	EXPECT_EQ(htmlAttribute(renamed, "name"), "x") << "an attribute called name overwrites the tag";
}

TEST(HtmlText, RemoveHtmlKeepsTheFirstRunBeforeAClosingTag)
{
	// Without a closing tag, or without a '>' before it, the text is left whole; otherwise the run
	// between the two is kept.
	struct Case
	{
		const char* in;
		const char* out;
	} cases[] = {
		{"<p align=\"left\"><font face=\"Vera\">Hello</font></p><p>Two</p><p>Three</p>", "Hello"},
		{"plain text", "plain text"},
		{"a > b", "a > b"},
		{"no open</p>", "no open</p>"},
		{"<b></b>", ""},
	};
	for (const Case& c : cases)
	{
		kx_string text(c.in);
		swfrt::removeHTML(text);
		EXPECT_EQ(std::string(text.c_str()), c.out) << c.in;
	}
	std::string longText = "<p>" + std::string(600, 'x') + "</p>";
	kx_string text(longText.c_str());
	swfrt::removeHTML(text);
	EXPECT_EQ(text.size(), 511);
}

TEST(HtmlText, RunsTakeTheStyleOfTheTagsAroundThem)
{
	HtmlField field;
	// The seven runs are the letters A, b, c, a, B, a and c in that order, so r[3] is the letter
	// inside both i and b.
	field.read("A<font color=\"#FF0000\" size=\"+2\">b<i>c<b>a</b></i>B</font><B>a</B>c");
	const auto& r = field.layout.m_records;
	ASSERT_EQ(r.size(), 7);
	EXPECT_EQ(r[0].m_color.m_r, 0);
	EXPECT_EQ(r[1].m_color.m_r, 255);
	EXPECT_EQ(r[1].m_text_height, 280);
	EXPECT_FALSE(r[1].m_font->is_italic());
	EXPECT_TRUE(r[2].m_font->is_italic());
	EXPECT_FALSE(r[2].m_font->is_bold());
	EXPECT_TRUE(r[3].m_font->is_italic() && r[3].m_font->is_bold()) << "b inside i has both";
	EXPECT_EQ(std::string(r[3].m_font->get_name().c_str()), "Lay");
	EXPECT_TRUE(!r[4].m_font->is_italic() && r[4].m_text_height == 280) << "closing tags pop in reverse";
	EXPECT_EQ(r[5].m_font.get_ptr(), field.lf.get()) << "a capital B is no tag";
	EXPECT_EQ(r[5].m_color.m_r, 0) << "its closing tag popped the font";
	EXPECT_FALSE(field.lf.get()->is_bold()) << "the field's font is never changed";
}

TEST(HtmlText, ParagraphsBreakLinesAndAClosingTagAtTheStartPopsNothing)
{
	HtmlField field;
	field.read("</b><p>a</p><p><font face=\"Other\">b</font></p><p>c");
	const auto& r = field.layout.m_records;
	ASSERT_GE(r.size(), 3);
	EXPECT_EQ(r[0].m_font.get_ptr(), field.lf.get());
	float last_y = -1;
	int lines = 0;
	kx_string other;
	for (int i = 0; i < r.size(); ++i)
	{
		// A record without glyphs shows no line of text, and reading its m_glyphs[0] below would
		// be out of range.
		if (r[i].m_glyphs.size() == 0)
			continue;
		EXPECT_GT(r[i].m_y_offset, last_y);
		last_y = r[i].m_y_offset;
		++lines;
		if (r[i].m_glyphs[0].m_code == 'b')
			other = r[i].m_font->get_name();
	}
	EXPECT_EQ(lines, 3);
	EXPECT_EQ(std::string(other.c_str()), "Other");

	HtmlField cut;
	cut.read("a<font color=\"#FF0000\"");
	EXPECT_EQ(cut.layout.m_records.size(), 1) << "a tag without its end stops the reading";
}
