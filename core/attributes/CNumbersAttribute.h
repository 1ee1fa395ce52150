#ifndef PELUNE_IO_CNUMBERSATTRIBUTE_H
#define PELUNE_IO_CNUMBERSATTRIBUTE_H

#include "core/attributes/AttributeMath.h"
#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

//! A fixed-length list of float or integer numbers: the base of every vector, colour,
//! rectangle, matrix and other geometry kind. Missing components read as 0.
class CNumbersAttribute : public IAttribute
{
public:
	s32 getInt() override;
	f32 getFloat() override;
	//! True when any number is not zero.
	bool getBool() override;
	//! The numbers separated by ", ".
	core::stringc getString() override;
	core::stringw getStringW() override;
	video::SColorf getColorf() override;
	video::SColor getColor() override;

	core::vector3d<f32> getVector3d() override;
	core::vector4d<f32> getVector4d() override;
	core::position2d<s32> getPosition() override;
	core::rect<s32> getRect() override;
	core::quaternion getQuaternion() override;
	core::CMatrix4<f32> getMatrix() override;
	core::triangle3d<f32> getTriangle() override;
	core::vector2d<f32> getVector2d() override;
	core::vector2d<s32> getVector2di() override;
	core::vector3d<s32> getVector3di() override;
	core::vector4d<s32> getVector4di() override;
	core::line2d<f32> getLine2d() override;
	core::line2d<s32> getLine2di() override;
	core::line3d<f32> getLine3d() override;
	core::line3d<s32> getLine3di() override;
	core::dimension2d<s32> getDimension2d() override;
	core::aabbox3d<f32> getBBox() override;
	core::plane3d<f32> getPlane() override;

	//! Every number becomes the value.
	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	void setBool(bool boolValue) override { setInt(boolValue ? 1 : 0); }
	//! Reads up to count numbers, skipping every character other than '-' and digits.
	void setString(const char* text) override;
	using IAttribute::setString;
	void setColor(video::SColorf color) override;
	void setColor(video::SColor color) override;

	void setVector2d(core::vector2d<f32> v) override;
	void setVector3d(const core::vector3d<f32>& v) override;
	void setVector4d(const core::vector4d<f32>& v) override;
	void setPosition(core::position2d<s32> v) override;
	void setRect(core::rect<s32> v) override;
	void setQuaternion(core::quaternion v) override;
	void setMatrix(core::CMatrix4<f32> v) override;
	void setTriangle(core::triangle3d<f32> v) override;
	void setVector2di(core::vector2d<s32> v) override;
	void setVector3di(const core::vector3d<s32>& v) override;
	void setVector4di(const core::vector4d<s32>& v) override;
	void setLine2d(core::line2d<f32> v) override;
	void setLine2d(core::line2d<s32> v) override;
	void setLine3d(core::line3d<f32> v) override;
	void setLine3d(core::line3d<s32> v) override;
	void setDimension2d(core::dimension2d<s32> v) override;
	void setBBox(core::aabbox3d<f32> v) override;
	void setPlane(core::plane3d<f32> v) override;

	E_ATTRIBUTE_KIND getType() const override { return IsFloat ? EAK_FLOATARRAY : EAK_INTARRAY; }
	const wchar_t* getTypeString() const override { return IsFloat ? L"floatlist" : L"intlist"; }

	virtual core::array_f32 getFloatArray();
	virtual core::array_s32 getIntArray();
	virtual void setBoundingBox(core::aabbox3d<f32> v) { setBBox(v); }
	virtual void setTriangle3d(core::triangle3d<f32> v) { setTriangle(v); }
	virtual void setVector2d(core::vector2d<s32> v) { setVector2di(v); }
	virtual void setFloatArray(const core::array_f32& values);
	virtual void setIntArray(const core::array_s32& values);
	virtual bool isNumberList() { return true; }
	virtual bool isFloat() { return IsFloat; }

	u32 getCount() const { return Count; }

protected:
	CNumbersAttribute(const char* name, u32 count, bool isFloat, bool readOnly);

	//! Number i as float / int; 0 beyond the count.
	f32 f(u32 i) const;
	s32 n(u32 i) const;
	//! Clears the numbers, then takes the components that fit.
	void setComponents(const f32* values, u32 count);
	void setComponents(const s32* values, u32 count);
	//! The colour as an integer: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
	s32 getColorInt();
	void setColorInt(s32 value);

private:
	//! Stores number i, converted to the list's kind.
	void put(u32 i, f32 v);
	void put(u32 i, s32 v);
	template <class T>
	void putAll(const T* values, u32 count);

	core::array_s32 ValueI;
	core::array_f32 ValueF;
	u32 Count;
	bool IsFloat;
};

} // namespace io
} // namespace pelune

#endif
