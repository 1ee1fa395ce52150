#ifndef SWFRT_BASE_JPEG_READERS_H
#define SWFRT_BASE_JPEG_READERS_H

namespace swfrt
{

class kx_file;
class image_rgb;
class image_rgba;

namespace jpeg
{
class input;
}

// Images from JPEG data through jpeg::input. With no decoder in the player every one of these
// gives null, which callers treat like a missing image.
image_rgb* read_jpeg(kx_file* in);
//! Opens the path with mode "rb"; null when it does not open.
image_rgb* read_jpeg(const char* path);
image_rgb* read_swf_jpeg2(kx_file* in);
//! Reads the next image of a decoder that already holds the SWF's shared tables.
image_rgb* read_swf_jpeg2_with_tables(jpeg::input* decoder);
//! RGB rows widened with alpha 255.
image_rgba* read_swf_jpeg3(kx_file* in);

} // namespace swfrt

#endif
