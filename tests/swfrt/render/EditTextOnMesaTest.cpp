// Text fields drawn by the render handler on the headless GLES2 context: an HTML field (bold,
// colour, size) in Vera through FreeType and the glyph texture cache, and a field with a glow,
// kept as a PNG; the ink of a drawn letter is compared with FreeType's own rendering of it.

#include <GLES2/gl2.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "ShapeTestSupport.h"
#include "swfrt/base/effect.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/player.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/player/root.h"
#include "swfrt/render/filters/filter_texture_cache.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/text/text_character_def.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "swfrt/render/text/text_loaders.h"
#include "tests/support/FlashOnMesa.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"

using namespace pelune;

namespace edittext_ink
{

//! The box of the ink pixels added to it.
struct SInkBox
{
	// The box starts inside out, with the low edges above any screen coordinate and the high ones
	// at -1, so the first pixel added sets all four.
	int X0 = 1 << 20, X1 = -1, Y0 = 1 << 20, Y1 = -1;
	void add(int x, int y)
	{
		X0 = std::min(X0, x), X1 = std::max(X1, x);
		Y0 = std::min(Y0, y), Y1 = std::max(Y1, y);
	}
	// Must hold before width() or height() means anything; an empty box yields a large negative
	// size.
	bool found() const { return X1 >= 0; }
	int width() const { return X1 - X0 + 1; }
	int height() const { return Y1 - Y0 + 1; }
};

//! A strong green glow of 4 pixels' blur.
swfrt::effect greenGlow()
{
	swfrt::effect fx;
	swfrt::filter glow;
	glow.m_type = swfrt::filter::GLOW;
	glow.m_blur_x = glow.m_blur_y = 4;
	glow.m_strength = 10;
	glow.m_color[1] = 255; // green
	// The fourth component is the alpha; at 0 the glow would be transparent whatever its strength.
	glow.m_color[3] = 255;
	fx.m_filters.push_back(glow);
	return fx;
}

} // namespace edittext_ink

using edittext_ink::SInkBox;

namespace
{

//! Ink extent (columns and rows above a level) of FreeType's own 'H' of Vera at size pixels.
bool textMesaFreeTypeInk(int size, int& width, int& height)
{
	FT_Library library;
	if (FT_Init_FreeType(&library))
		return false;
	FT_Face face;
	bool ok = false;
	// FreeType calls return 0 on success, so each negated call here reads as "it worked".
	if (!FT_New_Face(library, (std::string(KV_ASSET_DIR) + "/Vera.ttf").c_str(), 0, &face))
	{
		// A width of 0 tells FreeType to use the height for both directions. FT_LOAD_RENDER leaves
		// an 8-bit grey bitmap in the glyph slot, which belongs to the face and must be read
		// before the face is released.
		if (!FT_Set_Pixel_Sizes(face, 0, size) && !FT_Load_Char(face, 'H', FT_LOAD_RENDER))
		{
			const FT_Bitmap& b = face->glyph->bitmap;
			SInkBox ink;
			for (unsigned y = 0; y < b.rows; ++y)
				for (unsigned x = 0; x < b.width; ++x)
					if (b.buffer[y * b.pitch + x] > 128)
						ink.add(static_cast<int>(x), static_cast<int>(y));
			width = ink.width();
			height = ink.height();
			ok = ink.found();
		}
		// The face goes before the library that made it, on success and failure alike.
		FT_Done_Face(face);
	}
	FT_Done_FreeType(library);
	return ok;
}


//! swfwrite glyph records of a TrueType outline in 1024 units to the em, y down.
struct TextMesaOutlineWriter
{
	std::string text;
	// A starting value only; textMesaOutlineGlyph() replaces it with the face's own units before
	// any point is converted.
	long unitsPerEm = 2048;
	// The pen position in converted units. Edges and curves are written relative to it, so every
	// callback must leave it at the end of its segment.
	int x = 0, y = 0;
	bool first = true;

	void to(const FT_Vector* p, int& px, int& py) const
	{
		// In a font of 2048 units to the em, 1434 becomes 717. Absolute points are rounded and the
		// differences taken afterwards, so rounding errors do not add up along a contour and it
		// still closes exactly.
		px = static_cast<int>(std::lround(p->x * 1024.0 / unitsPerEm));
		// FreeType's y axis points up and the movie's points down, hence the minus sign.
		py = static_cast<int>(std::lround(-p->y * 1024.0 / unitsPerEm));
	}
	static int move(const FT_Vector* p, void* user)
	{
		TextMesaOutlineWriter& w = *static_cast<TextMesaOutlineWriter*>(user);
		w.to(p, w.x, w.y);
		// Moves are written as absolute positions, unlike edges. The fill is chosen on the first
		// move alone and stays in force for later contours, such as the hole of a letter.
		w.text += "style move " + std::to_string(w.x) + "," + std::to_string(w.y) + (w.first ? " fill1 1" : "") + "\n";
		w.first = false;
		return 0;
	}
	static int line(const FT_Vector* p, void* user)
	{
		TextMesaOutlineWriter& w = *static_cast<TextMesaOutlineWriter*>(user);
		int nx, ny;
		w.to(p, nx, ny);
		// Two points can round to the same place, and such an edge of no length is left out.
		if (nx != w.x || ny != w.y)
			w.text += "edge " + std::to_string(nx - w.x) + "," + std::to_string(ny - w.y) + "\n";
		w.x = nx, w.y = ny;
		return 0;
	}
	static int conic(const FT_Vector* c, const FT_Vector* p, void* user)
	{
		TextMesaOutlineWriter& w = *static_cast<TextMesaOutlineWriter*>(user);
		int cx, cy, nx, ny;
		w.to(c, cx, cy);
		w.to(p, nx, ny);
		// The control point is given relative to the pen and the end point relative to the control
		// point: from 0,0 with control 10,0 and end 10,10 this writes "curve 10,0,10,10".
		w.text += "curve " + std::to_string(cx - w.x) + "," + std::to_string(cy - w.y) + "," + std::to_string(nx - cx) +
				  "," + std::to_string(ny - cy) + "\n";
		w.x = nx, w.y = ny;
		return 0;
	}
	// TrueType outlines consist of lines and quadratic curves, so this serves only to fill the
	// callback table; a cubic would become a straight line to its end.
	static int cubic(const FT_Vector*, const FT_Vector*, const FT_Vector* p, void* user) { return line(p, user); }
};

//! A swfwrite "glyph ... endglyph" of Vera's letter code from FreeType's outline, and its
//! advance in 1024 units; empty when the font does not load.
std::string textMesaOutlineGlyph(int code, int& advance)
{
	FT_Library library;
	if (FT_Init_FreeType(&library))
		return "";
	std::string glyph;
	FT_Face face;
	if (!FT_New_Face(library, (std::string(KV_ASSET_DIR) + "/Vera.ttf").c_str(), 0, &face))
	{
		// Without scaling, both the outline and the advance come in font units, which is what the
		// conversion to 1024 units starts from.
		if (!FT_Load_Char(face, code, FT_LOAD_NO_SCALE))
		{
			TextMesaOutlineWriter w;
			w.unitsPerEm = face->units_per_EM;
			// Zeroing also clears shift and delta, which FreeType would otherwise apply to each
			// point.
			FT_Outline_Funcs funcs = {};
			funcs.move_to = &TextMesaOutlineWriter::move;
			funcs.line_to = &TextMesaOutlineWriter::line;
			funcs.conic_to = &TextMesaOutlineWriter::conic;
			funcs.cubic_to = &TextMesaOutlineWriter::cubic;
			advance = static_cast<int>(std::lround(face->glyph->advance.x * 1024.0 / w.unitsPerEm));
			// The text is put together only after the whole outline has been walked, so a failure
			// part way leaves the result empty, not half written.
			if (!FT_Outline_Decompose(&face->glyph->outline, &funcs, &w))
				glyph = "glyph code " + std::to_string(code) + " advance " + std::to_string(advance) + "\n" + w.text +
						"endglyph\n";
		}
		FT_Done_Face(face);
	}
	FT_Done_FreeType(library);
	return glyph;
}

// Fixture that draws on the headless context and reads pixels back. The readers look at the
// framebuffer as it stands, so they must run after drawing has ended and before the next clear.
class EditTextOnMesa : public test::FlashOnMesa
{
protected:
	//! RGB of the screen pixel at (x, y) pixels, rows from the top.
	static std::vector<int> at(int x, int y)
	{
		u8 px[4] = {};
		// OpenGL counts rows from the bottom, so row 0 from the top is read at Height - 1.
		glReadPixels(x, test::GLContext::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
		return {px[0], px[1], px[2]};
	}
	//! The screen's pixels of red above 128 within the columns and rows [from, to).
	static SInkBox redInk(int xFrom, int xTo, int yFrom, int yTo)
	{
		// Red stands for coverage here: it works for white text on black, and a pure green halo
		// leaves it at 0. Each pixel is a separate read-back, so the searched area is best kept
		// small.
		SInkBox ink;
		for (int y = yFrom; y < yTo; ++y)
			for (int x = xFrom; x < xTo; ++x)
				if (at(x, y)[0] > 128)
					ink.add(x, y);
		return ink;
	}
	//! A black screen and the display of the movie's 1024x600 stage begun on it.
	void beginFrame()
	{
		Driver->setClearColor(video::SColor(255, 0, 0, 0));
		Driver->clearBuffers(1);
		// The blend mode is set anew so that one left by earlier drawing does not affect this
		// frame.
		Handler->set_blend_mode(swfrt::blend_mode::NORMAL);
		// The stage is given in twips: 20480 / 20 = 1024 and 12000 / 20 = 600.
		Handler->begin_display(swfrt::rgba(0, 0, 0, 255), 0, 0, test::GLContext::Width, test::GLContext::Height, 0,
			20480, 0, 12000);
	}
};

swfrt::edit_text_character* textMesaField(swfrt::player* p, swfrt::character* parent, float x, float y, const char* html)
{
	swfrt::smart_ptr<swfrt::edit_text_character_def> def(new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character_def(600, 200));
	// 1200 twips are 60 pixels, the size the tests pass to textMesaFreeTypeInk(); the two must
	// change together.
	def->m_text_height = 1200;
	swfrt::edit_text_character* field = p->create_edit_text_character(def.get_ptr(), parent, 0);
	swfrt::matrix m;
	// Positions come in pixels and the matrix holds twips, so 100 becomes 2000.
	m.m_[0][2] = x * 20;
	m.m_[1][2] = y * 20;
	field->set_matrix(m);
	field->set_member("textColor", swfrt::as_value(0xFFFFFF));
	field->set_member("htmlText", swfrt::as_value(html));
	return field;
}

} // namespace

TEST_F(EditTextOnMesa, HtmlTextAndAGlowDrawTheInkOfFreeTypesGlyphs)
{
	int ft_width = 0, ft_height = 0;
	// The reference is measured first, so a missing font file ends the test before anything is set
	// up.
	ASSERT_TRUE(textMesaFreeTypeInk(60, ft_width, ft_height));
	swfrt::register_text_loaders();
	fonttest::FontFileAnswer answer("Vera.ttf");
	fonttest::FontPlayer fp;
	swfrt::glyph_provider provider(512, 512, false, 1.0f);
	swfrt::glyph_sources sources;
	sources.m_freetype = &provider;
	swfrt::set_glyph_sources(fp.context.get_ptr(), sources);
	swfrt::smart_ptr<swfrt::character> parent(fp.player->create_generic_character(nullptr, nullptr, 1));
	swfrt::smart_ptr<swfrt::character> plain(textMesaField(fp.player.get_ptr(), parent.get_ptr(), 100, 100, "H"));
	// The bold B keeps the field's white colour, while the font tag makes the R red and larger;
	// the colour counts below tell them apart.
	swfrt::smart_ptr<swfrt::character> styled(textMesaField(fp.player.get_ptr(), parent.get_ptr(), 100, 300,
		"<b>B</b><font color=\"#FF0000\" size=\"+20\">R</font>"));
	swfrt::smart_ptr<swfrt::character> glowing(textMesaField(fp.player.get_ptr(), parent.get_ptr(), 600, 100, "H"));
	glowing->set_effect(edittext_ink::greenGlow());

	beginFrame();
	// The characters are not attached to a root, so they are displayed by hand, and this has to
	// happen between beginFrame() and end_display().
	for (swfrt::character* c : {plain.get_ptr(), styled.get_ptr(), glowing.get_ptr()})
		c->display();
	Handler->end_display();
	boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	// The process id keeps test processes that run side by side from overwriting each other's
	// pictures.
	const std::string name = "swfrt_edit_text_frame_" + std::to_string(::getpid()) + ".png";
	EXPECT_TRUE(test::keepFrame(shot, name.c_str()));

	// The plain H: its ink box matches FreeType's within a pixel or two.
	const SInkBox ink = redInk(100, 400, 100, 300);
	const int x0 = ink.X0, x1 = ink.X1, y0 = ink.Y0, y1 = ink.Y1;
	// An empty box leaves X1 at -1, so this must pass before the edges are used to pick pixels.
	ASSERT_GE(x1, 0) << "the H drew no ink";
	EXPECT_NEAR(x1 - x0 + 1, ft_width, 2);
	EXPECT_NEAR(y1 - y0 + 1, ft_height, 2);
	// The centre column two rows below the top edge lies in the open upper half of the H; a filled
	// box of the right size would fail here.
	const std::vector<int> middle = at((x0 + x1) / 2, y0 + 2);
	EXPECT_LT(middle[0], 64) << "between the stems above the bar there is no ink";

	// The red R is red, the bold B white.
	int red = 0, white = 0;
	for (int y = 300; y < 420; ++y)
		for (int x = 100; x < 400; ++x)
		{
			const std::vector<int> c = at(x, y);
			// Each condition adds 0 or 1. A pixel of 255,0,0 counts as red and 255,255,255 as
			// white; blended edge pixels may count as neither.
			red += c[0] > 160 && c[1] < 60;
			white += c[0] > 160 && c[1] > 160;
		}
	EXPECT_GT(red, 50);
	EXPECT_GT(white, 50);

	// The glowing H has a green halo outside its ink.
	int green = 0;
	// The search begins 10 pixels left of and above the field's origin at 600,100, since a halo
	// reaches beyond the letter.
	for (int y = 90; y < 300; ++y)
		for (int x = 590; x < 900; ++x)
		{
			const std::vector<int> c = at(x, y);
			// White ink at 200,200 fails because 200 is not below 100, while halo at 0,200 passes,
			// so the letter itself is not counted.
			green += c[1] > 40 && c[0] < c[1] / 2;
		}
	EXPECT_GT(green, 50);
	// The provider is a local that dies before the player, so the context must let go of it first.
	swfrt::set_glyph_sources(fp.context.get_ptr(), swfrt::glyph_sources());
}

TEST_F(EditTextOnMesa, StaticTextInVerasOutlinesDrawsInkWhereFreeTypeHasIt)
{
	int ft_width = 0, ft_height = 0;
	ASSERT_TRUE(textMesaFreeTypeInk(60, ft_width, ft_height));
	int advance = 0;
	const std::string glyph = textMesaOutlineGlyph('H', advance);
	ASSERT_FALSE(glyph.empty());
	swfrt::register_text_loaders();
	swfrt::register_font_loaders();
	// Both cases draw the same outline and must give the same picture. They differ in the font and
	// text tag versions, in the alpha of the text colour and in the create_font_shapes value given
	// to the movie.
	const struct
	{
		const char* font;
		const char* text;
		int create_font_shapes;
	} cases[] = {
		{"font id 1 type 2 name \"VeraOutline\"", "text id 2 type 1 rect 0,6000,0,2000\nrecord font 1 height 1200 color 255,255,255", 0},
		// DefineFont and DefineText2, read with the font-shapes setting the player gives its movies.
		{"font id 1", "text id 2 type 2 rect 0,6000,0,2000\nrecord font 1 height 1200 color 255,255,255,255", 1},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text);
		// The advance is scaled from 1024 units to the text height in whole numbers: 770 * 1200 /
		// 1024 gives 902 twips. The setting in the name keeps the files of the two cases apart.
		const std::string bytes = shapetest::writeMovie(std::string("static_text_mesa_") + std::to_string(c.create_font_shapes),
			"movie fws version 8 size 0,20480,0,12000 frames 1\n" + std::string(c.font) + "\n" + glyph + "endfont\n"
				+ c.text + " x 0 y 1200 glyphs 0:" + std::to_string(advance * 1200 / 1024) + "\nendtext\nshow\nend\n");
		ASSERT_FALSE(bytes.empty());
		fonttest::FontPlayer fp;
		// The file is handed a pointer into bytes, which therefore stays in scope until the end of
		// this pass.
		swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
			swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), const_cast<char*>(bytes.data()));
		swfrt::smart_ptr<swfrt::movie_def_impl> movie =
			new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(fp.player.get_ptr(), 0, c.create_font_shapes);
		movie->read(file);
		// Text 2 and font 1 are the ids written in the tags above. The casts are checked for null
		// because a wrong type would otherwise surface only as a crash further down.
		swfrt::text_character_def* text = swfrt::cast_to<swfrt::text_character_def>(movie->get_character_def(2));
		ASSERT_NE(text, nullptr);
		swfrt::font* outlines = swfrt::cast_to<swfrt::font>(movie->get_font(1));
		ASSERT_NE(outlines, nullptr);
		// The movie's font defines a single glyph, so H has index 0, the same index the text
		// record uses.
		ASSERT_NE(outlines->get_glyph_by_index(0), nullptr) << "the font keeps its outlines";
		swfrt::smart_ptr<swfrt::character> instance(fp.player->create_generic_character(nullptr, nullptr, 1));
		swfrt::matrix m;
		m.m_[0][2] = 100 * 20;
		m.m_[1][2] = 100 * 20;
		instance->set_matrix(m);

		beginFrame();
		// The definition draws itself directly; the instance supplies the matrix that moves it to
		// pixel 100,100.
		text->display(instance.get_ptr());
		Handler->end_display();
		boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
		ASSERT_TRUE(shot);
		const std::string name = "swfrt_static_text_frame_" + std::to_string(c.create_font_shapes) + "_"
			+ std::to_string(::getpid()) + ".png";
		EXPECT_TRUE(test::keepFrame(shot, name.c_str()));

		const SInkBox ink = redInk(90, 300, 90, 260);
		const int x0 = ink.X0, x1 = ink.X1, y0 = ink.Y0, y1 = ink.Y1;
		ASSERT_GE(x1, 0) << "the outline H drew no ink";
		EXPECT_NEAR(x1 - x0 + 1, ft_width, 2);
		EXPECT_NEAR(y1 - y0 + 1, ft_height, 2);
		// The record's y of 1200 twips is 60 pixels, added to the origin at 100. The H has no
		// descender, so its last ink row lies there.
		EXPECT_NEAR(y1, 160, 2) << "the H stands on the baseline, 60 pixels below the text's top";
		// The row is a quarter of the way down: with ink from 117 to 160 it is 69 + 58 = 127. That
		// is above the bar, so the pixel can belong only to the stem.
		EXPECT_GT(at(x0 + 2, (y0 + y1) / 4 + y0 / 2)[0], 128) << "the left stem";
		EXPECT_GT(at(x1 - 2, (y0 + y1) / 2)[0], 128) << "the right stem";
		EXPECT_GT(at((x0 + x1) / 2, (y0 + y1) / 2)[0], 128) << "the bar";
		EXPECT_LT(at((x0 + x1) / 2, y0 + 2)[0], 64) << "between the stems above the bar there is no ink";
		EXPECT_LT(at((x0 + x1) / 2, y1 - 2)[0], 64) << "nor below it";
	}
}

TEST_F(EditTextOnMesa, TheOffscreenFilterEngineRendersAFilteredFieldIntoItsTextureOnce)
{
	swfrt::register_text_loaders();
	fonttest::FontFileAnswer answer("Vera.ttf");
	fonttest::FontPlayer fp;
	swfrt::glyph_provider provider(512, 512, false, 1.0f);
	swfrt::glyph_sources sources;
	sources.m_freetype = &provider;
	swfrt::set_glyph_sources(fp.context.get_ptr(), sources);
	// The engine starts from a root, so unlike the other tests this one needs a root with the
	// field as its movie.
	swfrt::smart_ptr<swfrt::root> root =
		new (swf::MEMHINT_DEFAULT) swfrt::root(fp.player.get_ptr(), test::GLContext::Width, test::GLContext::Height);
	fp.player->set_root(root.get_ptr());
	swfrt::smart_ptr<swfrt::edit_text_character_def> def(new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character_def(100, 80));
	def->m_text_height = 1200;
	swfrt::smart_ptr<swfrt::edit_text_character> field(fp.player->create_edit_text_character(def.get_ptr(), nullptr, 0));
	// Blue text keeps the letter apart from the green glow, so a glow drawn by mistake would be
	// counted separately.
	field->set_member("textColor", swfrt::as_value(0x0000FF));
	field->set_member("text", swfrt::as_value("H"));
	field->set_effect(edittext_ink::greenGlow());
	root->set_root_movie(field.get_ptr());

	// Creating the engine sets the global s_instance, which is then used from here on and has to
	// be closed at the end.
	swfrt::filter_texture_cache::create();
	swfrt::filter_texture_cache* engine = swfrt::filter_texture_cache::s_instance;
	ASSERT_NE(engine, nullptr);
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->clearBuffers(1);
	Handler->set_blend_mode(swfrt::blend_mode::NORMAL);
	engine->run(root.get_ptr());
	// The entry is looked up by the character itself. After run() it must have a region and no
	// longer ask to be rendered.
	const swfrt::filter_texture_cache::cache_infos* e = engine->find(field.get_ptr());
	ASSERT_NE(e, nullptr);
	ASSERT_NE(e->m_region, nullptr) << "the field's box is its bound";
	EXPECT_FALSE(e->m_needs_render);
	boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	const std::string name = "swfrt_filter_engine_frame_" + std::to_string(::getpid()) + ".png";
	EXPECT_TRUE(test::keepFrame(shot, name.c_str()));

	// The field was drawn by itself into a viewport of its box's size at its region: the blue
	// H, and no glow (the engine draws the field, not its filters).
	int blue = 0, green = 0;
	// The position of the region is up to the engine, so the whole height is searched and only the
	// size of the ink box is compared.
	SInkBox ink;
	for (int y = 0; y < test::GLContext::Height; ++y)
		for (int x = 0; x < 400; ++x)
		{
			const std::vector<int> c = at(x, y);
			if (c[2] > 160 && c[0] < 80 && c[1] < 80)
			{
				++blue;
				ink.add(x, y);
			}
			// Green must lead both other channels by more than 40, which leaves out black, the
			// blue ink and its darker edges.
			green += c[1] > c[0] + 40 && c[1] > c[2] + 40;
		}
	int ft_width = 0, ft_height = 0;
	ASSERT_TRUE(textMesaFreeTypeInk(60, ft_width, ft_height));
	EXPECT_GT(blue, 200) << "the letter's ink";
	EXPECT_NEAR(ink.width(), ft_width, 3);
	EXPECT_NEAR(ink.height(), ft_height, 3);
	EXPECT_EQ(green, 0);
	// With the entry rendered, the engine can stand in for the field's own drawing, and it reports
	// this by returning true.
	EXPECT_TRUE(engine->display_cached(field.get_ptr()));

	// The count is taken before the second run, so an unchanged field that got a second entry
	// would show up as a higher number.
	const int entries = engine->get_entry_count();
	engine->run(root.get_ptr());
	EXPECT_EQ(engine->get_entry_count(), entries) << "rendered once, kept";
	// Closing clears the global instance; left open, it would make fields in later tests draw
	// without their filters.
	swfrt::filter_texture_cache::close();
	EXPECT_EQ(swfrt::filter_texture_cache::s_instance, nullptr);
	swfrt::set_glyph_sources(fp.context.get_ptr(), swfrt::glyph_sources());
}
