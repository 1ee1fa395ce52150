/*
 * Forwards attribute code's counting and text calls to textures, lights and the driver, through
 * one instance that a static initialiser installs. The counting calls ignore null.
 */
#include "video/texture/CVideoAttributeObjects.h"

#include "video/driver/CLight.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/ITexture.h"
#include "video/texture/TextureReference.h"

// A const at namespace scope has internal linkage by default; the extern here lets other object
// files refer to it.
extern "C" const int pelune_video_attribute_objects = 1;

namespace pelune
{
namespace video
{

namespace
{

// Registered before main and never destroyed, so that attributes released during the
// program's exit still reach it.
const bool Registered = (io::setAttributeObjects(new CVideoAttributeObjects()), true);

} // namespace

void CVideoAttributeObjects::grab(const ITexture* texture) const
{
	if (texture)
		texture->grab();
}

void CVideoAttributeObjects::drop(const ITexture* texture) const
{
	if (texture)
		texture->drop();
}

void CVideoAttributeObjects::grab(const CLight* light) const
{
	// Uses the free functions that boost::intrusive_ptr calls, so both kinds of holder share one
	// count.
	if (light)
		intrusive_ptr_add_ref(light);
}

void CVideoAttributeObjects::drop(const CLight* light) const
{
	if (light)
		intrusive_ptr_release(light);
}

void CVideoAttributeObjects::grab(const IVideoDriver* driver) const
{
	if (driver)
		driver->grab();
}

void CVideoAttributeObjects::drop(const IVideoDriver* driver) const
{
	if (driver)
		driver->drop();
}

core::stringc CVideoAttributeObjects::toString(const boost::intrusive_ptr<ITexture>& texture,
	IVideoDriver* driver) const
{
	// The io:: qualifier is needed: unqualified, the name would find this member first.
	return io::toString(texture, driver);
}

boost::intrusive_ptr<ITexture> CVideoAttributeObjects::fromString(const core::stringc& text,
	IVideoDriver* driver) const
{
	return io::fromString(text, driver);
}

} // namespace video
} // namespace pelune
