#ifndef SWFRT_RENDER_GLYPH_PROVIDER_H
#define SWFRT_RENDER_GLYPH_PROVIDER_H

#include <cstdint>

#include "swfrt/base/hash.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/smart_ptr.h"

typedef struct FT_LibraryRec_* FT_Library;
struct FT_Bitmap_;

namespace swfrt
{

class bitmap_info;
class face_entity;
class glyph_texture_cache;
class image_alpha;
struct rect;

//! Device-font glyphs from FreeType: every font name is served by the TrueType file that the
//! host names for it (swfrt::get_fontfile). With a glyph texture cache the provider only
//! measures glyphs and the cache renders them into one shared alpha texture; without one each
//! glyph gets a bitmap of its own.
class glyph_provider : public player_allocated
{
public:
	//! Faces opened by path live in this folder, outside the player's archives.
	static const char* const k_font_folder;

	//! A texture cache of that size when both sizes are above 0. Memory faces read the file
	//! through the player's files and open the face from the bytes; otherwise FreeType opens
	//! k_font_folder + the host's name itself. Scale multiplies font and filter sizes.
	glyph_provider(int texture_width, int texture_height, bool memory_faces, float scale);
	~glyph_provider();

	//! The face of a font and style, opened on first use and kept in the face table; null when
	//! the host names no file (remembered) or the face does not open (tried again next time).
	face_entity* get_face_entity(const kx_string& font_name, bool bold, bool italic);
	//! Measures one glyph (and renders it without a texture cache) and writes its bounds and
	//! advance (1/1024 em at scale 1). Answers the cache's texture or the glyph's own bitmap;
	//! null, leaving bounds and advance alone, when there is no face, the size is not above 0
	//! or FreeType cannot load the glyph (remembered, so it is not loaded again).
	bitmap_info* get_char_image(uint16_t code, const kx_string& font_name, bool bold, bool italic, int font_size,
		rect& bounds, float& advance);
	//! A rendered FreeType bitmap in an alpha image of power-of-two size (at least 4 wide).
	static image_alpha* draw_bitmap(const FT_Bitmap_& bitmap);

	//! Forgets every face (the host does so when the language changes) and resets the cache.
	void clear_faces();

	glyph_texture_cache* get_texture_cache() const { return m_texture_cache; }
	FT_Library get_library() const { return m_library; }
	float get_scale() const { return m_scale; }

private:
	glyph_provider(const glyph_provider&) = delete;
	glyph_provider& operator=(const glyph_provider&) = delete;

	face_entity* open_face(const kx_string& file_name);
	bool measure(face_entity* face, uint16_t code, int font_size, rect& bounds, float& advance,
		smart_ptr<bitmap_info>& own_bitmap);

	FT_Library m_library;
	float m_scale;
	bool m_memory_faces;
	kx_string m_key_scratch;
	hash<kx_string, smart_ptr<face_entity>, string_hash_functor> m_faces;
	glyph_texture_cache* m_texture_cache;
};

} // namespace swfrt

#endif
