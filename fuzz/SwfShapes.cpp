// Shape and morph-shape records over arbitrary bytes: the first byte picks the tag (DefineShape
// 1-4, DefineMorphShape 1-2), the rest is its body; every shape read is then tessellated by the
// trapezoid, polygon-joining and GLU builders and every morph displayed at three ratios.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swfrt/base/cxform.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/shapes/morph2_character_def.h"
#include "swfrt/render/shapes/shape_loaders.h"
#include "swfrt/render/tessellation/execute_tesselate.h"
#include "swfrt/render/tessellation/mesh_accepter.h"

namespace
{

void quiet(bool, const char*) {}

// Throws all geometry away: the tessellator only needs somewhere to deliver its triangles and
// strips.
struct ignore_triangles : swfrt::tesselate_new::mesh_accepter
{
	void begin_triangles(int, int) override {}
	void accept_triangles(const float[], int) override {}
	void end_triangles() override {}
	void accept_line_strip(int, const swfrt::point[], int) override {}
	void end_shape() override {}
};

// Low byte first, as SWF stores its numbers: 0x1234 is written as 34 12.
void put16(std::string& s, unsigned v)
{
	s += static_cast<char>(v & 0xFF);
	s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v)
{
	put16(s, v & 0xFFFF);
	put16(s, v >> 16);
}

//! An uncompressed movie holding one long tag with the body, then End.
std::string shape_movie(int tag, const uint8_t* body, size_t size)
{
	std::string tags;
	// A tag header holds the code above six length bits; all six set (63) means a 32-bit length
	// follows. Tag 2 gives 2 << 6 | 63 = 191.
	put16(tags, static_cast<unsigned>(tag << 6 | 63));
	put32(tags, static_cast<uint32_t>(size));
	tags.append(reinterpret_cast<const char*>(body), size);
	put16(tags, 0);
	std::string movie = "FWS";
	movie += static_cast<char>(8);
	// The explicit lengths keep the zero bytes, at which a plain literal would end.
	const std::string frame = std::string("\x00", 1) + std::string("\x00\x18\x01\x00", 4); // empty rect, 24 fps, 1 frame
	// The length counts the whole movie, its own field included: 8 bytes of signature, version and
	// length, 5 of frame data, then the tags. A 10-byte body makes 18 bytes of tags and a total of
	// 31.
	put32(movie, static_cast<uint32_t>(8 + frame.size() + tags.size()));
	return movie + frame + tags;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Registration runs once per process, on the first input, and has to precede any movie read.
	static const bool ready = (swfrt::register_log_callback(quiet), swfrt::register_shape_loaders(), true);
	(void)ready;
	// One byte picks the tag and two more form the character id.
	if (size < 3)
		return 0;
	static const int k_tags[] = {2, 22, 32, 83, 46, 84};
	// For example, a first byte of 10 gives 10 % 6 = 4, which is tag 46, a morph.
	const int tag = k_tags[data[0] % 6];
	std::string bytes = shape_movie(tag, data + 1, size - 1);
	// The file works on the memory of bytes, which is declared before the movie and so outlives
	// it.
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), &bytes[0]);
	swfrt::smart_ptr<swfrt::movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(nullptr, 0, 1);
	movie->read(file);
	// A shape body opens with its character id, low byte first, so the definition can be asked for
	// by the same two bytes: 5 and 1 give 261.
	const int id = data[1] | (data[2] << 8);
	swfrt::character_def* def = movie->get_character_def(id);
	if (!def)
		return 0;
	if (tag == 46 || tag == 84)
	{
		// The cast is unchecked and relies on the tag having decided the class: 46 and 84 define
		// morphs, the other four plain shapes.
		swfrt::morph2_character_def* morph = static_cast<swfrt::morph2_character_def*>(def);
		for (float ratio : {0.0f, 0.5f, 1.0f})
			morph->display(swfrt::matrix::identity, swfrt::cxform::identity, 1.0f, ratio);
		return 0;
	}
	swfrt::shape_character_def* shape = static_cast<swfrt::shape_character_def*>(def);
	shape->display(swfrt::matrix::identity, swfrt::cxform::identity, 1.0f, shape->m_fill_styles, shape->m_line_styles);
	ignore_triangles ignore;
	shape->tesselate_new(20.0f, &ignore);
	swfrt::mesh_set glu;
	swfrt::execute_tesselate(&glu, shape, 20.0f);
	return 0;
}
