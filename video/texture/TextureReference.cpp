/*
 * Turns a texture into "path;name" text and back, resolving both directions through the driver's
 * texture manager.
 */
#include "video/texture/TextureReference.h"

#include "video/driver/IVideoDriver.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace io
{

core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture, video::IVideoDriver* driver)
{
	if (!texture || !driver)
		return core::stringc();
	core::stringc text;
	video::CTextureManager* textures = driver->getTextureManager();
	const u16 id = texture->getId();
	// Properties are read only for an id the manager resolves; otherwise the path stays empty.
	if (textures && textures->get(id))
		text = textures->getProperties(id).Path;
	// fromString passes this placeholder on as an ordinary path, so such a reference relies on its
	// name being registered.
	if (text.empty())
		text = "<null>";
	text += ';';
	text += texture->getName();
	return text;
}

boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text, video::IVideoDriver* driver)
{
	video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
	if (!textures || text.empty())
		return boost::intrusive_ptr<video::ITexture>();
	// Later separators stay in the name: "a.png;b;c" gives "a.png" and "b;c".
	const std::size_t split = text.find(';');
	if (split == core::stringc::npos)
		return textures->getTexture(text.c_str(), text.c_str());
	const core::stringc path = text.substr(0, split);
	const core::stringc name = text.substr(split + 1);
	return textures->getTexture(path.c_str(), name.c_str());
}

} // namespace io
} // namespace pelune
