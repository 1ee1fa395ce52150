#ifndef PELUNE_IO_TEXTUREREFERENCE_H
#define PELUNE_IO_TEXTUREREFERENCE_H

#include <boost/intrusive_ptr.hpp>

#include "core/String.h"

namespace pelune
{
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video

namespace io
{

//! "file;name" of a texture: the file its driver's texture manager recorded for it ("<null>"
//! when none), then its name; "" without texture or driver.
core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture, video::IVideoDriver* driver);

//! The texture of a reference text, split at the first ';' into path and name ("x.png" alone
//! is both): registered under the name, else loaded from the path by the driver's texture
//! manager. Null for an empty text, no driver, or a texture neither registered nor loadable.
boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text, video::IVideoDriver* driver);

} // namespace io
} // namespace pelune

#endif
