/*
 * Holds a texture reference and converts it to and from text with the help of a driver, which
 * stays grabbed for the attribute's lifetime when there is one.
 */
#include "core/io/CTextureAttribute.h"

#include "core/io/AttributeText.h"
#include "core/io/TextureReference.h"
#include "core/io/StringConversions.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace io
{

CTextureAttribute::CTextureAttribute(const char* name, const boost::intrusive_ptr<video::ITexture>& texture,
	video::IVideoDriver* driver, bool readOnly)
	: IAttribute(name, readOnly), Texture(texture), Driver(driver)
{
	if (Driver)
		Driver->grab();
}

CTextureAttribute::~CTextureAttribute()
{
	if (Driver)
		Driver->drop();
}

core::stringc CTextureAttribute::getString() { return toString(Texture, Driver); }

core::stringw CTextureAttribute::getStringW()
{
	// A null texture yields empty text here without reaching toString, unlike the narrow
	// getString, which passes it on.
	if (!Texture)
		return core::stringw();
	return core::stringc2stringw(getString());
}

void CTextureAttribute::getString(char* out, s32 outSize)
{
	detail::copyToBuffer(Texture ? getString() : core::stringc(), out, outSize);
}

void CTextureAttribute::setTexture(const boost::intrusive_ptr<video::ITexture>& texture) { Texture = texture; }

void CTextureAttribute::setString(const char* text)
{
	// Null and empty text both clear the texture, so fromString gets non-empty text only.
	if (text && *text)
		setTexture(fromString(text, Driver));
	else
		setTexture(boost::intrusive_ptr<video::ITexture>());
}

} // namespace io
} // namespace pelune
