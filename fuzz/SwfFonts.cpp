// Font records over arbitrary bytes: the first byte picks the font tag (DefineFont 1-3), the
// movie's font-shapes setting and the companion tag (DefineFontInfo, DefineFontInfo2 or
// DefineFontAlignZones); the rest is split between the two bodies. Every code of the font is
// then looked up with its kerning against the next, and every glyph outline is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/fonts/glyph.h"
#include "swfrt/render/shapes/shape_loaders.h"

namespace
{

void fonts_quiet(bool, const char*) {}

void fonts_put16(std::string& s, unsigned v)
{
	s += static_cast<char>(v & 0xFF);
	s += static_cast<char>((v >> 8) & 0xFF);
}

void fonts_put_tag(std::string& tags, int tag, const uint8_t* body, size_t size)
{
	fonts_put16(tags, static_cast<unsigned>(tag << 6 | 63));
	fonts_put16(tags, static_cast<unsigned>(size + 2) & 0xFFFF);
	fonts_put16(tags, static_cast<unsigned>((size + 2) >> 16));
	fonts_put16(tags, 1); // font id 1
	tags.append(reinterpret_cast<const char*>(body), size);
}

//! An uncompressed movie holding the two tags, then End.
std::string fonts_movie(int font_tag, int other_tag, const uint8_t* body, size_t size)
{
	const size_t first = size / 2;
	std::string tags;
	fonts_put_tag(tags, font_tag, body, first);
	fonts_put_tag(tags, other_tag, body + first, size - first);
	fonts_put16(tags, 0);
	std::string movie = "FWS";
	movie += static_cast<char>(8);
	const std::string frame = std::string("\x00", 1) + std::string("\x00\x18\x01\x00", 4);
	const size_t length = 8 + frame.size() + tags.size();
	fonts_put16(movie, static_cast<unsigned>(length & 0xFFFF));
	fonts_put16(movie, static_cast<unsigned>(length >> 16));
	return movie + frame + tags;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready =
		(swfrt::register_log_callback(fonts_quiet), swfrt::register_shape_loaders(), swfrt::register_font_loaders(), true);
	(void)ready;
	if (size < 2)
		return 0;
	static const int k_font_tags[] = {10, 48, 75};
	static const int k_other_tags[] = {13, 62, 73};
	const int font_tag = k_font_tags[data[0] % 3];
	const int other_tag = k_other_tags[(data[0] / 3) % 3];
	const int create_font_shapes = (data[0] & 0x80) ? 0 : 1;
	std::string bytes = fonts_movie(font_tag, other_tag, data + 1, size - 1);
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), &bytes[0]);
	swfrt::smart_ptr<swfrt::movie_def_impl> movie =
		new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(nullptr, 0, create_font_shapes);
	movie->read(file);
	swfrt::character_def* def = movie->get_font(1);
	if (!def || !def->is(swfrt::font::class_id))
		return 0;
	const swfrt::font* f = static_cast<const swfrt::font*>(def);
	for (int code = 0; code < 256; ++code)
	{
		swfrt::glyph g;
		f->get_glyph(g, static_cast<uint16_t>(code), 12);
		f->get_glyph_by_index(g.m_glyph_index);
		f->get_kerning_adjustment(code, code + 1);
	}
	for (int i = 0; i < f->get_glyph_count(); ++i)
		f->get_glyph_by_index(i);
	return 0;
}
