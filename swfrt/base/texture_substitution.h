#ifndef SWFRT_BASE_TEXTURE_SUBSTITUTION_H
#define SWFRT_BASE_TEXTURE_SUBSTITUTION_H

namespace pelune
{
namespace video
{
class ITexture;
}
} // namespace pelune

namespace swfrt
{

class bitmap_character_def;
class kx_file;
class kx_string;
class movie_definition_sub;

//! The host's texture loader: an engine texture for an exported bitmap name, or null.
typedef pelune::video::ITexture* (*texture_loader_callback)(const char* name, int width, int height);

void register_texture_loader_callback(texture_loader_callback callback);
texture_loader_callback get_texture_loader_callback();
//! Gives an exported bitmap the engine texture the host has for its name, if any.
void substitute_bitmap_character(const kx_string& name, bitmap_character_def* bitmap, movie_definition_sub* m);

//! Inflates the zlib stream at in's position into exactly size bytes; in ends right after the
//! stream (input is read in blocks and the rest given back, or a byte at a time from a file that
//! cannot seek); reads at most max_input bytes. False on a zlib error or when the input ends first.
bool inflate_wrapper(kx_file* in, void* buffer, int size, int max_input = 0x7FFFFFFF);

} // namespace swfrt

#endif
