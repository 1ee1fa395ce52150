#ifndef PELUNE_PLATFORM_PVRTCDECOMPRESSOR_H
#define PELUNE_PLATFORM_PVRTCDECOMPRESSOR_H

namespace pelune
{

//! Decodes a whole PVRTC image (blocks in Morton order) into width x height pixels of
//! red, green, blue, alpha bytes, rows packed. do2bitMode is 1 for 2 bits per pixel,
//! 0 for 4. data holds max(32, blocks x 8) bytes; sizes are expected to be powers of two,
//! other sizes decode too (blocks beyond the data read as zero).
void PVRTCDecompress(const void* data, int do2bitMode, int width, int height, unsigned char* out);

} // namespace pelune

#endif
