/*
 * Turns a font name, style, size and character code into a measured glyph through FreeType.
 * get_char_image() finds the face, looks the glyph up in that face's table and calls measure()
 * when it is not there. A glyph that FreeType cannot load, like a font without a file, is stored
 * as a null entry. With a texture cache, measure() works out only the box and the advance; without
 * one it also renders, and draw_bitmap() copies the result. The library handle has to outlive the
 * faces opened from it.
 */
#include "swfrt/render/fonts/glyph_provider.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swfrt/base/image_alpha.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/render.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/fontfile.h"
#include "swfrt/render/fonts/glyph_entity.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"

namespace swfrt
{

namespace
{

int glyph_next_power_of_two(int n, int at_least)
{
	// Doubles from at_least, which must be a power of two above 0: 13 with at_least 4 goes 4, 8,
	// 16, and 0 gives at_least itself.
	int p = at_least;
	while (p < n)
		p <<= 1;
	return p;
}

// The glyph table's key: the code and the whole font size.
uint64_t glyph_measure_key(uint16_t code, int font_size)
{
	return static_cast<uint64_t>(code) | (static_cast<uint64_t>(static_cast<uint32_t>(font_size)) << 16);
}

bool glyph_read_whole_file(const kx_string& file_name, membuf* out)
{
	kx_file file(file_name.c_str(), "rb");
	if (file.get_error() != 0)
		return false;
	file.go_to_end();
	const int length = file.get_position();
	file.set_position(0);
	if (length <= 0 || !out->resize(length))
		return false;
	return file.read_bytes(out->data(), length) == length;
}

} // namespace

const char* const glyph_provider::k_font_folder = "app/native/data/";

glyph_provider::glyph_provider(int texture_width, int texture_height, bool memory_faces, float scale)
	: m_library(nullptr), m_scale(scale), m_memory_faces(memory_faces), m_texture_cache(nullptr)
{
	const FT_Error error = FT_Init_FreeType(&m_library);
	if (error)
	{
		std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
		std::exit(1);
	}
	if (texture_width > 0 && texture_height > 0)
		m_texture_cache = new (swf::MEMHINT_DEFAULT) glyph_texture_cache(this, texture_width, texture_height);
}

glyph_provider::~glyph_provider()
{
	// FT_Done_FreeType() destroys the faces still open in the library, so the table drops its
	// references while the library is alive.
	m_faces.clear();
	delete m_texture_cache;
	const FT_Error error = FT_Done_FreeType(m_library);
	if (error)
		std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
}

void glyph_provider::clear_faces()
{
	if (m_texture_cache)
	{
		// The cache's keys hold face addresses, and a face opened later may get the address of one
		// freed here; stale entries would then answer for the wrong font.
		m_texture_cache->forget_faces();
		m_texture_cache->reset();
	}
	m_faces.clear();
}

face_entity* glyph_provider::get_face_entity(const kx_string& font_name, bool bold, bool italic)
{
	m_key_scratch = font_name;
	if (bold)
		m_key_scratch += "B";
	if (italic)
		m_key_scratch += "I";
	smart_ptr<face_entity> found;
	// A stored null counts as found and is answered without asking the host again. The raw pointer
	// stays good after found goes because the table keeps its own reference.
	if (m_faces.get(m_key_scratch, &found))
		return found.get_ptr();

	kx_string file_name;
	if (!get_fontfile(font_name.c_str(), &file_name, bold, italic))
	{
		log_error("can't find font file '%s'\n", font_name.c_str());
		m_faces.set(m_key_scratch, smart_ptr<face_entity>());
		return nullptr;
	}
	for (hash<kx_string, smart_ptr<face_entity>, string_hash_functor>::const_iterator it = m_faces.begin();
		it != m_faces.end(); ++it)
	{
		if (it->second.get_ptr() && it->second->get_file_name() == file_name)
		{
			face_entity* shared = it->second.get_ptr();
			m_faces.set(m_key_scratch, shared);
			return shared;
		}
	}
	face_entity* face = open_face(file_name);
	if (face)
		m_faces.set(m_key_scratch, face);
	return face;
}

face_entity* glyph_provider::open_face(const kx_string& file_name)
{
	FT_Face face = nullptr;
	if (m_memory_faces)
	{
		// FreeType reads from these bytes for as long as the face is open and makes no copy, so
		// the buffer goes to the face entity and is deleted here only when reading or opening
		// fails.
		membuf* data = new membuf();
		if (glyph_read_whole_file(file_name, data)
			&& FT_New_Memory_Face(m_library, static_cast<const FT_Byte*>(data->data()), data->size(), 0, &face) == 0)
			return new (swf::MEMHINT_DEFAULT) face_entity(face, data, file_name);
		delete data;
		log_error("some error opening font '%s'\n", file_name.c_str());
		return nullptr;
	}
	kx_string path(k_font_folder);
	path += file_name;
	if (FT_New_Face(m_library, path.c_str(), 0, &face) == 0)
		return new (swf::MEMHINT_DEFAULT) face_entity(face, nullptr, path);
	log_error("some error opening font '%s'\n", path.c_str());
	return nullptr;
}

bitmap_info* glyph_provider::get_char_image(uint16_t code, const kx_string& font_name, bool bold, bool italic,
	int font_size, rect& bounds, float& advance)
{
	face_entity* face = get_face_entity(font_name, bold, italic);
	// measure() divides by the size, so 0 and below must stop here.
	if (!face || font_size <= 0)
		return nullptr;
	const uint64_t key = glyph_measure_key(code, font_size);
	glyph_entity* g = face->find_glyph(key);
	if (!g)
	{
		// find_glyph() gives null both for an unknown key and for a stored failure; has_glyph()
		// tells them apart.
		if (face->has_glyph(key))
			return nullptr; // FreeType could not load it before
		g = new (swf::MEMHINT_DEFAULT) glyph_entity();
		if (!measure(face, code, font_size, g->m_bounds, g->m_advance, g->m_bitmap))
		{
			delete g;
			face->add_glyph(key, nullptr);
			return nullptr;
		}
		face->add_glyph(key, g);
	}
	bounds = g->m_bounds;
	advance = g->m_advance;
	return m_texture_cache ? m_texture_cache->get_bitmap() : g->m_bitmap.get_ptr();
}

bool glyph_provider::measure(face_entity* face, uint16_t code, int font_size, rect& bounds, float& advance,
	smart_ptr<bitmap_info>& own_bitmap)
{
	FT_Face ft = face->get_face();
	FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(font_size * m_scale));
	if (FT_Load_Char(ft, code, m_texture_cache ? FT_LOAD_DEFAULT : FT_LOAD_RENDER) != 0)
		return false;
	const FT_Glyph_Metrics& metrics = ft->glyph->metrics;
	if (m_texture_cache)
	{
		// Metrics are in 1/64 pixel. The box is the glyph's share of its region, with the
		// one-pixel margin that add_glyph_region() also adds for a plain glyph.
		const int w = static_cast<int>(metrics.width / 64);
		const int h = static_cast<int>(metrics.height / 64);
		int region_w = w + 1;
		int region_h = h + 1;
		m_texture_cache->get_region_size_requirement(region_w, region_h);
		bounds.m_x_max = static_cast<float>(w) / region_w;
		bounds.m_y_max = static_cast<float>(h) / region_h;
	}
	else
	{
		image_alpha* image = draw_bitmap(ft->glyph->bitmap);
		if (!image || !image->is_valid())
		{
			delete image;
			return false;
		}
		own_bitmap = render::create_bitmap_info_alpha(image->m_width, image->m_height, image->m_data);
		bounds.m_x_max = static_cast<float>(ft->glyph->bitmap.width) / image->m_width;
		bounds.m_y_max = static_cast<float>(ft->glyph->bitmap.rows) / image->m_height;
		delete image;
	}
	// The bearings become shares of the box: width 640, bearing 64 and m_x_max 0.5 give m_x_min =
	// -(0.5 * 0.1) = -0.05. A glyph without width or height, such as a space, takes 0 instead of
	// dividing by it.
	const float bx = metrics.width > 0 ? static_cast<float>(metrics.horiBearingX) / metrics.width : 0;
	const float by = metrics.height > 0 ? static_cast<float>(metrics.horiBearingY) / metrics.height : 0;
	bounds.m_x_min = -(bounds.m_x_max * bx);
	bounds.m_y_min = by * bounds.m_y_max;
	// From 1/64 pixel to 1/1024 em is a factor of 1024 / 64 = 16 over the size: 640 at size 20
	// gives 640 * 16 / 20 = 512, half an em.
	advance = static_cast<float>(metrics.horiAdvance) * (16.0f / font_size);
	return true;
}

image_alpha* glyph_provider::draw_bitmap(const FT_Bitmap& bitmap)
{
	const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
	const int rows = static_cast<int>(bitmap.rows);
	// A bitmap without pixels still gets a blank 4 x 1 image, so measure() does not take it for a
	// failure.
	const int width = glyph_next_power_of_two(pitch, 4);
	const int height = glyph_next_power_of_two(rows, 1);
	image_alpha* image = new (swf::MEMHINT_DEFAULT) image_alpha(width, height);
	if (!image || !image->is_valid())
		return image;
	std::memset(image->m_data, 0, static_cast<size_t>(image->m_pitch) * height);
	const int copy = static_cast<int>(bitmap.width) < pitch ? static_cast<int>(bitmap.width) : pitch;
	for (int y = 0; y < rows && copy > 0; ++y)
	{
		// A negative pitch stores the rows bottom first.
		const int stored = bitmap.pitch < 0 ? rows - 1 - y : y;
		std::memcpy(image->m_data + y * image->m_pitch, bitmap.buffer + stored * pitch, static_cast<size_t>(copy));
	}
	return image;
}

} // namespace swfrt
