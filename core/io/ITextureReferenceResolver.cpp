/*
 * Turns a texture into a reference text and back by way of one process-wide resolver pointer. Both
 * directions look the pointer up on each call, so it has to be installed first and must stay alive
 * until it is replaced or set to null.
 */
#include "core/io/ITextureReferenceResolver.h"

#include "core/os.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace io
{

namespace
{
ITextureReferenceResolver* Resolver = 0;
} // namespace

void setTextureReferenceResolver(ITextureReferenceResolver* resolver) { Resolver = resolver; }

ITextureReferenceResolver* getTextureReferenceResolver() { return Resolver; }

core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture, video::IVideoDriver* driver)
{
	if (!texture || !driver)
		return core::stringc();
	if (!Resolver)
		return core::stringc();
	core::stringc file = Resolver->getRecordedFileName(driver, texture.get());
	// The placeholder is not special to fromString, which passes "<null>" on as the path.
	if (file.empty())
		file = "<null>";
	file += ';';
	file += Resolver->getTextureName(texture.get());
	return file;
}

boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text, video::IVideoDriver* driver)
{
	if (!driver || text.empty())
		return boost::intrusive_ptr<video::ITexture>();
	if (!Resolver)
	{
		os::Printer::log("No texture resolver for texture reference", text.c_str(), ELL_WARNING);
		return boost::intrusive_ptr<video::ITexture>();
	}
	// "a.png;b;c" gives path "a.png" and name "b;c"; without a ';' the whole text serves as both.
	const std::size_t split = text.find(';');
	if (split == core::stringc::npos)
		return Resolver->getTexture(driver, text.c_str(), text.c_str());
	const core::stringc path = text.substr(0, split);
	const core::stringc name = text.substr(split + 1);
	return Resolver->getTexture(driver, path.c_str(), name.c_str());
}

} // namespace io
} // namespace pelune
