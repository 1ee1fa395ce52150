#ifndef PELUNE_VIDEO_TEXTURELOADING_H
#define PELUNE_VIDEO_TEXTURELOADING_H

#include <boost/intrusive_ptr.hpp>

#include "core/SColor.h"
#include "core/String.h"
#include "core/Types.h"
#include "core/position2d.h"
#include "video/texture/CImage.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class CTextureManager;

//! The road from a file to a registered texture of a texture manager, the reload of a
//! texture's texels after a context loss, and texel operations on existing textures.
//! Works through the manager's public interface (its collection, loaders, flags, file system).
namespace texture_loading
{

//! The registered texture of the key (name, else the path's hash name), else loaded from the path.
boost::intrusive_ptr<ITexture> getTexture(CTextureManager& manager, const char* path, const char* name = nullptr);
//! As above from an open file (key: name, else the hash name of the file's name); null for a null file.
boost::intrusive_ptr<ITexture> getTexture(CTextureManager& manager, io::IReadFile* file, const char* name,
										  bool flag = false);
//! Loads (unwrapping a one-entry zip) and registers under key.
boost::intrusive_ptr<ITexture> getTextureInternal(CTextureManager& manager, io::IReadFile* file,
												  const core::stringc& key, bool flag = false);
//! Creates a texture from the file; does not register.
boost::intrusive_ptr<ITexture> loadTextureFromFile(CTextureManager& manager, io::IReadFile* file, const char* name,
												   E_PIXEL_FORMAT& fileFormat, bool flag = false);
//! Creates a texture from a CPU image; does not register.
boost::intrusive_ptr<ITexture> createTextureFromImage(CTextureManager& manager, const char* name,
													  const boost::intrusive_ptr<CImage>& image,
													  E_TEXTURE_LAYOUT layout = ETL_LINEAR);
//! Reloads the texels of the registered texture id from its recorded file.
void rmReloadDataTexture(CTextureManager& manager, u16 id, const char* name);

void makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture, SColor key);
void makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& keyTexel);
void makeNormalMapTexture(const boost::intrusive_ptr<ITexture>& texture, float amplitude);

} // namespace texture_loading
} // namespace video
} // namespace pelune

#endif
