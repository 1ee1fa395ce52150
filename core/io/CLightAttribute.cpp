/*
 * Holds a light together with a driver that may be null. The constructor grabs the driver and the
 * destructor drops it; as text the attribute shows only whether a light is set.
 */
#include "core/io/CLightAttribute.h"

#include "core/io/AttributeText.h"
#include "video/driver/CLight.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace io
{

CLightAttribute::CLightAttribute(const char* name, const boost::intrusive_ptr<video::CLight>& light,
	video::IVideoDriver* driver, bool readOnly)
	: IAttribute(name, readOnly), Light(light), Driver(driver)
{
	if (Driver)
		Driver->grab();
}

CLightAttribute::~CLightAttribute()
{
	if (Driver)
		Driver->drop();
}

void CLightAttribute::getString(char* out, s32 outSize) { detail::copyToBuffer(Light ? "light" : "", out, outSize); }

} // namespace io
} // namespace pelune
