/*
 * Routes the reference counting and text conversion of textures, lights and drivers to one
 * registered object, so attribute code can hold types it knows only by declaration. Until
 * something is registered, a fallback answers with empty results and logs an error when handed a
 * real object. Register before any attribute holds such an object, so that its grab and its drop
 * reach the same implementation.
 */
#include "core/attributes/IAttributeObjects.h"

#include "core/os.h"

namespace pelune
{
namespace io
{

namespace
{

// Stands in while no video side is registered: a non-null object then means a program
// that made one without linking the side that knows its type.
class CNoAttributeObjects : public IAttributeObjects
{
public:
	void grab(const video::ITexture* texture) const override { refuse(texture); }
	void drop(const video::ITexture* texture) const override { refuse(texture); }
	void grab(const video::CLight* light) const override { refuse(light); }
	void drop(const video::CLight* light) const override { refuse(light); }
	void grab(const video::IVideoDriver* driver) const override { refuse(driver); }
	void drop(const video::IVideoDriver* driver) const override { refuse(driver); }

	core::stringc toString(const boost::intrusive_ptr<video::ITexture>&, video::IVideoDriver*) const override
	{
		return core::stringc();
	}

	boost::intrusive_ptr<video::ITexture> fromString(const core::stringc&, video::IVideoDriver*) const override
	{
		return boost::intrusive_ptr<video::ITexture>();
	}

private:
	static void refuse(const void* object)
	{
		// Null is normal here: a texture attribute made without a driver still grabs and drops it.
		if (object)
			os::Printer::log("Attributes: no video side registered to hold a texture, light or driver", ELL_ERROR);
	}
};

const CNoAttributeObjects NoObjects;
// Never null, so getAttributeObjects() can dereference it unchecked.
const IAttributeObjects* Registered = &NoObjects;

} // namespace

const IAttributeObjects& getAttributeObjects() { return *Registered; }

// Only the address is kept, so the object must outlive its registration.
void setAttributeObjects(const IAttributeObjects* objects) { Registered = objects ? objects : &NoObjects; }

} // namespace io

namespace video
{

// boost::intrusive_ptr calls these with a raw pointer; argument-dependent lookup finds them in
// this namespace and SHeldObject's constructor converts the pointer.
void intrusive_ptr_add_ref(SHeldObject<ITexture> texture) { io::getAttributeObjects().grab(texture.Object); }
void intrusive_ptr_release(SHeldObject<ITexture> texture) { io::getAttributeObjects().drop(texture.Object); }
void intrusive_ptr_add_ref(SHeldObject<CLight> light) { io::getAttributeObjects().grab(light.Object); }
void intrusive_ptr_release(SHeldObject<CLight> light) { io::getAttributeObjects().drop(light.Object); }

} // namespace video
} // namespace pelune
