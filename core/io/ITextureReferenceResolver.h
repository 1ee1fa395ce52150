#ifndef PELUNE_IO_ITEXTUREREFERENCERESOLVER_H
#define PELUNE_IO_ITEXTUREREFERENCERESOLVER_H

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

//! What texture reference texts need of a driver's texture manager. The texture side
//! installs one with setTextureReferenceResolver; without one references do not resolve.
class ITextureReferenceResolver
{
public:
	virtual ~ITextureReferenceResolver() {}

	//! The file name recorded for the texture's collection id; "" when the id is not in the
	//! collection or nothing was recorded.
	virtual core::stringc getRecordedFileName(video::IVideoDriver* driver, const video::ITexture* texture) = 0;

	//! The name the texture is registered under.
	virtual core::stringc getTextureName(const video::ITexture* texture) = 0;

	//! The texture registered under name, else loaded from path and registered under name;
	//! null when neither works.
	virtual boost::intrusive_ptr<video::ITexture> getTexture(
		video::IVideoDriver* driver, const char* path, const char* name) = 0;
};

//! Installs the process-wide resolver (not owned; null uninstalls).
void setTextureReferenceResolver(ITextureReferenceResolver* resolver);
ITextureReferenceResolver* getTextureReferenceResolver();

//! "file;name" of a texture ("<null>" for an unrecorded file); "" without texture, driver
//! or resolver.
core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture, video::IVideoDriver* driver);

//! The texture of a reference text (split at the first ';'); null for an empty text, no
//! driver, or a texture neither registered nor loadable.
boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text, video::IVideoDriver* driver);

} // namespace io
} // namespace pelune

#endif
