#ifndef PELUNE_PLATFORM_SDLGLATTRIBUTES_H
#define PELUNE_PLATFORM_SDLGLATTRIBUTES_H

namespace pelune
{
namespace platform
{

//! Asks SDL for the tablet's screen: an OpenGL ES 2.0 context over RGBA8 with a 24-bit
//! depth and an 8-bit stencil buffer. Call before the window is created.
void requestGLES2Attributes();

} // namespace platform
} // namespace pelune

#endif
