#ifndef PELUNE_IO_IATTRIBUTEOBJECTS_H
#define PELUNE_IO_IATTRIBUTEOBJECTS_H

#include <boost/intrusive_ptr.hpp>

#include "core/String.h"

namespace pelune
{
namespace video
{
class ITexture;
class CLight;
class IVideoDriver;

//! A held texture or light as attribute code sees it: declared, not defined.
template <class T>
struct SHeldObject
{
	SHeldObject(const T* object) : Object(object) {}
	const T* Object;
};

//! Reference counting of textures and lights where only their declarations are known; it
//! goes through the registered IAttributeObjects. Taking SHeldObject makes these a weaker
//! match than the types' own counting wherever their definitions are seen.
void intrusive_ptr_add_ref(SHeldObject<ITexture> texture);
void intrusive_ptr_release(SHeldObject<ITexture> texture);
void intrusive_ptr_add_ref(SHeldObject<CLight> light);
void intrusive_ptr_release(SHeldObject<CLight> light);
} // namespace video

namespace io
{

//! What attributes need of the textures, lights and driver they hold, whose types live in
//! the video folders above: the video side implements it and registers one instance.
class IAttributeObjects
{
public:
	virtual ~IAttributeObjects() {}

	virtual void grab(const video::ITexture* texture) const = 0;
	virtual void drop(const video::ITexture* texture) const = 0;
	virtual void grab(const video::CLight* light) const = 0;
	virtual void drop(const video::CLight* light) const = 0;
	virtual void grab(const video::IVideoDriver* driver) const = 0;
	virtual void drop(const video::IVideoDriver* driver) const = 0;

	//! The reference text of a texture ("" without texture or driver).
	virtual core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture,
		video::IVideoDriver* driver) const = 0;
	//! The texture a reference text names, null when it does not resolve.
	virtual boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text,
		video::IVideoDriver* driver) const = 0;
};

//! The registered objects; without a video side in the program, one that holds nothing
//! (no texture, light or driver can exist then).
const IAttributeObjects& getAttributeObjects();
//! Registers the video side's objects (null goes back to the empty ones).
void setAttributeObjects(const IAttributeObjects* objects);

} // namespace io
} // namespace pelune

#endif
