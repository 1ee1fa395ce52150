/*
 * Builds the small font movie that the layout tests measure with, and stores the line strips that
 * text drawing sends. The LayoutFont constructor turns a text description into movie bytes and
 * reads them back through the registered loaders; get then looks the font up.
 */
#include "TextLayoutTestSupport.h"

#include "ShapeTestSupport.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/shapes/shape_loaders.h"

namespace texttest
{

namespace
{

std::string layoutGlyph(int code, int advance)
{
	return "glyph code " + std::to_string(code) + " advance " + std::to_string(advance) +
		   "\nstyle fill1 1\nendglyph\n";
}

} // namespace

// Copies 2 * count floats, together with the matrix and colour set last before this call.
void RecordingTextHandler::draw_line_strip(const void* coords, int count)
{
	const float* f = static_cast<const float*>(coords);
	strips.push_back({current, color, std::vector<float>(f, f + 2 * count)});
}

LayoutFont::LayoutFont(const std::string& extra)
{
	const std::string body = "font id 1 type 2 name \"Lay\" layout ascent 900 descent 200 leading 0\n" +
							 layoutGlyph('a', 480) + layoutGlyph('b', 480) + layoutGlyph('c', 500) +
							 layoutGlyph(' ', 200) + layoutGlyph('!', 0) + layoutGlyph(233, 480) + "endfont\n" + extra;
	// The movie's file is opened over these bytes in place, so they outlive the constructor. The
	// ninth LayoutFont overwrites the string of the first.
	static std::string keep[8];
	static int next = 0;
	std::string& bytes = keep[next++ % 8];
	bytes = shapetest::writeMovie("text_layout",
		"movie fws version 8 size 0,8000,0,6000 frames 1\n" + body + "\nshow\nend\n");
	swfrt::register_shape_loaders();
	swfrt::register_font_loaders();
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), const_cast<char*>(bytes.data()));
	movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(fp.player.get_ptr(), 0, 1);
	movie->read(file);
}

swfrt::font* LayoutFont::get() const
{
	swfrt::character_def* def = movie->get_font(1);
	return def && def->is(swfrt::font::class_id) ? static_cast<swfrt::font*>(def) : nullptr;
}

} // namespace texttest
