/*
 * Keeps a texture in an attribute and turns it into reference text and back through the registered
 * IAttributeObjects, passing along the driver it was given.
 */
#include "core/attributes/CTextureAttribute.h"

#include "core/StringConversions.h"
#include "core/attributes/AttributeText.h"

namespace pelune
{
namespace io
{

CTextureAttribute::CTextureAttribute(const char* name, const boost::intrusive_ptr<video::ITexture>& texture,
	video::IVideoDriver* driver, bool readOnly)
	: IAttribute(name, readOnly), Texture(texture), Driver(driver)
{
	// Driver is a raw pointer, so its reference is counted by hand: this grab pairs with the drop
	// in the destructor, and both also run for a null driver.
	getAttributeObjects().grab(Driver);
}

CTextureAttribute::~CTextureAttribute()
{
	getAttributeObjects().drop(Driver);
}

core::stringc CTextureAttribute::getString() { return getAttributeObjects().toString(Texture, Driver); }

core::stringw CTextureAttribute::getStringW()
{
	// Without a texture the text is empty, and toString is not asked.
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
	// Null and "" both clear the texture without a lookup.
	if (text && *text)
		setTexture(getAttributeObjects().fromString(text, Driver));
	else
		setTexture(boost::intrusive_ptr<video::ITexture>());
}

} // namespace io
} // namespace pelune
