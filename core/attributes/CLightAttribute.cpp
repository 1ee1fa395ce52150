/*
 * Ties a light attribute to its driver: the constructor grabs the driver and the destructor drops
 * it once, while the intrusive pointer manages the light's own reference.
 */
#include "core/attributes/CLightAttribute.h"

#include "core/attributes/AttributeText.h"

namespace pelune
{
namespace io
{

CLightAttribute::CLightAttribute(const char* name, const boost::intrusive_ptr<video::CLight>& light,
	video::IVideoDriver* driver, bool readOnly)
	: IAttribute(name, readOnly), Light(light), Driver(driver)
{
	getAttributeObjects().grab(Driver);
}

CLightAttribute::~CLightAttribute()
{
	getAttributeObjects().drop(Driver);
}

void CLightAttribute::getString(char* out, s32 outSize) { detail::copyToBuffer(Light ? "light" : "", out, outSize); }

} // namespace io
} // namespace pelune
