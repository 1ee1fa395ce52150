#ifndef SWFRT_BASE_IMAGE_H
#define SWFRT_BASE_IMAGE_H

#include "swfrt/base/image_alpha.h"
#include "swfrt/base/image_rgb.h"
#include "swfrt/base/image_rgba.h"

namespace swfrt
{

class kx_file;

// New images on the player's heap; null (with a log line) for a negative size or when the
// pixels could not be allocated.
image_rgb* create_rgb(int width, int height);
image_rgba* create_rgba(int width, int height);
image_alpha* create_alpha(int width, int height);

//! Halves each side (at least 1). With both sides even every new pixel is the average of a
//! 2x2 block, computed in place; otherwise only the size and pitch change.
void make_next_miplevel(image_rgb* image);
void make_next_miplevel(image_rgba* image);

//! An uncompressed 32-bit true-colour TGA: rows from the bottom up, pixels as B, G, R, A.
void write_tga(kx_file* out, image_rgba* image);

} // namespace swfrt

#endif
