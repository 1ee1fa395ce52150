#ifndef PELUNE_VIDEO_PNGCODECHELPERS_H
#define PELUNE_VIDEO_PNGCODECHELPERS_H

#include <csetjmp>

#include <png.h>

#include "core/os.h"

namespace pelune
{
namespace video
{
namespace image_codec
{

//! libpng error callback of the PNG loader and writer: logs and jumps back to their setjmp.
inline void png_cpexcept_error(png_structp png, png_const_charp message)
{
	os::Printer::log("PNG FATAL ERROR", message, ELL_ERROR);
	longjmp(png_jmpbuf(png), 1);
}

} // namespace image_codec
} // namespace video
} // namespace pelune

#endif
