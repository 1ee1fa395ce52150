/*
 * Gives every accessor of an attribute a neutral answer, so a kind overrides just the conversions
 * that make sense for it and callers need not check the kind first. Getters return a fixed default
 * and setters drop their argument. The text accessors are the exception: the 8-bit getter forwards
 * to the wide getter, and the wide setter forwards to the 8-bit setter, so one override can serve
 * both widths.
 */
#include "core/attributes/IAttribute.h"

#include "core/StringConversions.h"
#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

s32 IAttribute::getInt() { return 0; }
f32 IAttribute::getFloat() { return 0.f; }
// Opaque white, the same default as getColor() in the other colour form.
video::SColorf IAttribute::getColorf() { return video::SColorf(1.f, 1.f, 1.f, 1.f); }
video::SColor IAttribute::getColor() { return video::SColor(255, 255, 255, 255); }
// Virtual call: a kind that overrides only getStringW() gets its 8-bit text from here. The reverse
// does not hold, so a kind that overrides only getString() still has an empty wide text.
core::stringc IAttribute::getString() { return core::stringw2stringc(getStringW()); }
core::stringw IAttribute::getStringW() { return core::stringw(); }
core::array_stringw IAttribute::getArray() { return core::array_stringw(); }
bool IAttribute::getBool() { return false; }
// Leaves the caller's buffer as it was, so its contents say nothing about whether the kind holds
// bytes.
void IAttribute::getBinary(void*, s32) {}

core::vector3d<f32> IAttribute::getVector3d() { return core::vector3d<f32>(0.f, 0.f, 0.f); }
core::vector4d<f32> IAttribute::getVector4d() { return core::vector4d<f32>(0.f, 0.f, 0.f, 0.f); }
core::position2d<s32> IAttribute::getPosition() { return core::position2d<s32>(0, 0); }
core::rect<s32> IAttribute::getRect() { return core::rect<s32>(0, 0, 0, 0); }
// The identity rotation; four zeros would not be a rotation.
core::quaternion IAttribute::getQuaternion() { return core::quaternion(0.f, 0.f, 0.f, 1.f); }
core::CMatrix4<f32> IAttribute::getMatrix() { return core::CMatrix4<f32>(); }
// All three corners lie at the origin, a triangle without area.
core::triangle3d<f32> IAttribute::getTriangle()
{
	const core::vector3d<f32> o(0.f, 0.f, 0.f);
	return core::triangle3d<f32>(o, o, o);
}
core::vector2d<f32> IAttribute::getVector2d() { return core::vector2d<f32>(0.f, 0.f); }
core::vector2d<s32> IAttribute::getVector2di() { return core::vector2d<s32>(0, 0); }
core::vector3d<s32> IAttribute::getVector3di() { return core::vector3d<s32>(0, 0, 0); }
core::vector4d<s32> IAttribute::getVector4di() { return core::vector4d<s32>(0, 0, 0, 0); }
// Lines default to running from the origin to one on each axis, so they have a length, unlike the
// default triangle.
core::line2d<f32> IAttribute::getLine2d() { return core::line2d<f32>(0.f, 0.f, 1.f, 1.f); }
core::line2d<s32> IAttribute::getLine2di() { return core::line2d<s32>(0, 0, 1, 1); }
core::line3d<f32> IAttribute::getLine3d() { return core::line3d<f32>(0.f, 0.f, 0.f, 1.f, 1.f, 1.f); }
core::line3d<s32> IAttribute::getLine3di() { return core::line3d<s32>(0, 0, 0, 1, 1, 1); }
core::dimension2d<s32> IAttribute::getDimension2d() { return core::dimension2d<s32>(0, 0); }
// A cube of side 2 around the origin, not an empty box.
core::aabbox3d<f32> IAttribute::getBBox()
{
	return core::aabbox3d<f32>(core::vector3d<f32>(-1.f, -1.f, -1.f), core::vector3d<f32>(1.f, 1.f, 1.f));
}
// The plane through the origin with its normal along +Y.
core::plane3d<f32> IAttribute::getPlane() { return core::plane3d<f32>(core::vector3d<f32>(0.f, 1.f, 0.f), -0.f); }

boost::intrusive_ptr<video::ITexture> IAttribute::getTexture() { return boost::intrusive_ptr<video::ITexture>(); }
boost::intrusive_ptr<video::CLight> IAttribute::getLight() { return boost::intrusive_ptr<video::CLight>(); }
// Null rather than "", so a caller must test the result before reading it as text.
const char* IAttribute::getEnum() { return 0; }
void* IAttribute::getUserPointer() { return 0; }

void IAttribute::setInt(s32) {}
void IAttribute::setFloat(f32) {}
void IAttribute::setString(const char*) {}
// Reaches a kind's own 8-bit setter through the virtual call. A class that overrides one setString
// overload hides the other, which is why such kinds add "using IAttribute::setString".
void IAttribute::setString(const wchar_t* text) { setString(core::stringw2stringc(text).c_str()); }
void IAttribute::setArray(core::array_stringw) {}
void IAttribute::setColor(video::SColorf) {}
void IAttribute::setColor(video::SColor) {}
void IAttribute::setBool(bool) {}
void IAttribute::setBinary(const void*, s32) {}

void IAttribute::setVector2d(core::vector2d<f32>) {}
void IAttribute::setVector3d(const core::vector3d<f32>&) {}
void IAttribute::setVector4d(const core::vector4d<f32>&) {}
void IAttribute::setPosition(core::position2d<s32>) {}
void IAttribute::setRect(core::rect<s32>) {}
void IAttribute::setQuaternion(core::quaternion) {}
void IAttribute::setMatrix(core::CMatrix4<f32>) {}
void IAttribute::setTriangle(core::triangle3d<f32>) {}
void IAttribute::setVector2di(core::vector2d<s32>) {}
void IAttribute::setVector3di(const core::vector3d<s32>&) {}
void IAttribute::setVector4di(const core::vector4d<s32>&) {}
// The f32 and s32 line setters are separate overloads, so a kind that wants both must override
// both.
void IAttribute::setLine2d(core::line2d<f32>) {}
void IAttribute::setLine2d(core::line2d<s32>) {}
void IAttribute::setLine3d(core::line3d<f32>) {}
void IAttribute::setLine3d(core::line3d<s32>) {}
void IAttribute::setDimension2d(core::dimension2d<s32>) {}
void IAttribute::setBBox(core::aabbox3d<f32>) {}
void IAttribute::setPlane(core::plane3d<f32>) {}

void IAttribute::setUserPointer(void*) {}
void IAttribute::setEnum(const char*, const char* const*) {}
void IAttribute::setTexture(const boost::intrusive_ptr<video::ITexture>&) {}
// The light comes by value, so the pointer holds a reference for the length of the call even
// though nothing is stored.
void IAttribute::setLight(boost::intrusive_ptr<video::CLight>) {}

} // namespace io
} // namespace pelune
