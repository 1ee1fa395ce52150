#ifndef PELUNE_IO_IATTRIBUTE_H
#define PELUNE_IO_IATTRIBUTE_H

#include "core/IReferenceCounted.h"
#include "core/attributes/AttributeTypes.h"
#include "core/attributes/EAttributes.h"

namespace pelune
{
namespace io
{

//! One named, typed value. Every kind answers every accessor: with a conversion where it
//! has one, else with a neutral answer (getters a fixed default, setters nothing).
class IAttribute : public IReferenceCounted
{
public:
	IAttribute(const char* name, bool readOnly) : Name(name ? name : ""), IsReadOnly(readOnly) {}

	const core::stringc& getName() const { return Name; }
	bool isReadOnly() const { return IsReadOnly; }

	virtual s32 getInt();
	virtual f32 getFloat();
	virtual video::SColorf getColorf();
	virtual video::SColor getColor();
	//! The 8-bit form of getStringW() unless a kind has its own.
	virtual core::stringc getString();
	virtual core::stringw getStringW();
	virtual core::array_stringw getArray();
	virtual bool getBool();
	//! Decodes the value into maxSize bytes at out (kinds without bytes write nothing).
	virtual void getBinary(void* out, s32 maxSize);

	virtual core::vector3d<f32> getVector3d();
	virtual core::vector4d<f32> getVector4d();
	virtual core::position2d<s32> getPosition();
	virtual core::rect<s32> getRect();
	virtual core::quaternion getQuaternion();
	virtual core::CMatrix4<f32> getMatrix();
	virtual core::triangle3d<f32> getTriangle();
	virtual core::vector2d<f32> getVector2d();
	virtual core::vector2d<s32> getVector2di();
	virtual core::vector3d<s32> getVector3di();
	virtual core::vector4d<s32> getVector4di();
	virtual core::line2d<f32> getLine2d();
	virtual core::line2d<s32> getLine2di();
	virtual core::line3d<f32> getLine3d();
	virtual core::line3d<s32> getLine3di();
	virtual core::dimension2d<s32> getDimension2d();
	virtual core::aabbox3d<f32> getBBox();
	virtual core::plane3d<f32> getPlane();

	virtual boost::intrusive_ptr<video::ITexture> getTexture();
	virtual boost::intrusive_ptr<video::CLight> getLight();
	virtual const char* getEnum();
	virtual void* getUserPointer();

	virtual void setInt(s32 intValue);
	virtual void setFloat(f32 floatValue);
	//! Limit: text is not null.
	virtual void setString(const char* text);
	//! Narrows text (low 8 bits; null reads as "") and calls setString(const char*).
	virtual void setString(const wchar_t* text);
	virtual void setArray(core::array_stringw arr);
	virtual void setColor(video::SColorf color);
	virtual void setColor(video::SColor color);
	virtual void setBool(bool boolValue);
	virtual void setBinary(const void* data, s32 size);

	virtual void setVector2d(core::vector2d<f32> v);
	virtual void setVector3d(const core::vector3d<f32>& v);
	virtual void setVector4d(const core::vector4d<f32>& v);
	virtual void setPosition(core::position2d<s32> v);
	virtual void setRect(core::rect<s32> v);
	virtual void setQuaternion(core::quaternion v);
	virtual void setMatrix(core::CMatrix4<f32> v);
	virtual void setTriangle(core::triangle3d<f32> v);
	virtual void setVector2di(core::vector2d<s32> v);
	virtual void setVector3di(const core::vector3d<s32>& v);
	virtual void setVector4di(const core::vector4d<s32>& v);
	virtual void setLine2d(core::line2d<f32> v);
	virtual void setLine2d(core::line2d<s32> v);
	virtual void setLine3d(core::line3d<f32> v);
	virtual void setLine3d(core::line3d<s32> v);
	virtual void setDimension2d(core::dimension2d<s32> v);
	virtual void setBBox(core::aabbox3d<f32> v);
	virtual void setPlane(core::plane3d<f32> v);

	virtual void setUserPointer(void* v);
	virtual void setEnum(const char* enumValue, const char* const* enumerationLiterals);
	virtual void setTexture(const boost::intrusive_ptr<video::ITexture>& texture);
	virtual void setLight(boost::intrusive_ptr<video::CLight> light);

	virtual E_ATTRIBUTE_KIND getType() const = 0;
	virtual const wchar_t* getTypeString() const = 0;

private:
	core::stringc Name;
	bool IsReadOnly;
};

} // namespace io
} // namespace pelune

#endif
