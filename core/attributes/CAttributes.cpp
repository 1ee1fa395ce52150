#include "core/attributes/CAttributes.h"

#include <cstring>
#include <cwchar>

#include "core/attributes/AttributeMath.h"
#include "core/attributes/AttributeText.h"
#include "core/attributes/CBBoxAttribute.h"
#include "core/attributes/CBinaryAttribute.h"
#include "core/attributes/CBoolAttribute.h"
#include "core/attributes/CColorAttribute.h"
#include "core/attributes/CColorfAttribute.h"
#include "core/attributes/CEnumAttribute.h"
#include "core/attributes/CFloatAttribute.h"
#include "core/attributes/CIntAttribute.h"
#include "core/attributes/CLightAttribute.h"
#include "core/attributes/CLine2dAttribute.h"
#include "core/attributes/CLine3dAttribute.h"
#include "core/attributes/CMatrixAttribute.h"
#include "core/attributes/CPlaneAttribute.h"
#include "core/attributes/CPosition2DAttribute.h"
#include "core/attributes/CQuaternionAttribute.h"
#include "core/attributes/CRectAttribute.h"
#include "core/attributes/CStringAttribute.h"
#include "core/attributes/CStringWArrayAttribute.h"
#include "core/attributes/CTextureAttribute.h"
#include "core/attributes/CTriangleAttribute.h"
#include "core/attributes/CUserPointerAttribute.h"
#include "core/attributes/CVector2DAttribute.h"
#include "core/attributes/CVector2DIAttribute.h"
#include "core/attributes/CVector3DAttribute.h"
#include "core/attributes/CVector3DIAttribute.h"
#include "core/attributes/CVector4DAttribute.h"
#include "core/attributes/CVector4DIAttribute.h"
#include "core/os.h"

namespace pelune
{
namespace io
{

namespace
{

core::triangle3d<f32> zeroTriangle()
{
	const core::vector3d<f32> o(0.f, 0.f, 0.f);
	return core::triangle3d<f32>(o, o, o);
}

core::CMatrix4<f32> zeroMatrix() { return core::CMatrix4<f32>(core::EM4CONST_NOTHING); }

// Names often share a prefix ("Attribute_1", "Attribute_2"): the last byte decides early.
bool sameName(const core::stringc& a, const char* b, std::size_t length)
{
	return a.size() == length && (length == 0 || a[length - 1] == b[length - 1]) &&
		std::memcmp(a.data(), b, length) == 0;
}

// What an attribute gives, or `absent` when there is none.
template <class T>
struct NoDeduce
{
	typedef T type;
};

template <class T>
T valueOr(IAttribute* a, T (IAttribute::*get)(), const typename NoDeduce<T>::type& absent)
{
	return a ? (a->*get)() : absent;
}

template <class T>
T valueOr(IAttribute* a, T (IAttribute::*get)() const, const typename NoDeduce<T>::type& absent)
{
	return a ? (a->*get)() : absent;
}

// Sets the value of an attribute that exists; false when there is none.
template <class V>
bool assign(IAttribute* a, void (IAttribute::*set)(V), const V& value)
{
	if (!a)
		return false;
	(a->*set)(value);
	return true;
}

template <class V>
bool assign(IAttribute* a, void (IAttribute::*set)(const V&), const V& value)
{
	if (!a)
		return false;
	(a->*set)(value);
	return true;
}

} // namespace

void CAttributes::SContext::clear()
{
	for (SContext* c : Children)
		c->drop();
	Children.clear();
	for (IAttribute* a : Attributes)
		a->drop();
	Attributes.clear();
}

CAttributes::CAttributes(video::IVideoDriver* driver) : Root("", 0), Current(&Root), Driver(driver)
{
	getAttributeObjects().grab(Driver);
}

CAttributes::~CAttributes()
{
	clear();
	getAttributeObjects().drop(Driver);
}

IAttributes* createAttributes(video::IVideoDriver* driver) { return new CAttributes(driver); }

void CAttributes::append(IAttribute* attribute) { Current->Attributes.push_back(attribute); }

void CAttributes::appendParsed(IAttribute* attribute, const wchar_t* text)
{
	append(attribute);
	attribute->setString(text);
}

IAttribute* CAttributes::getAttributeP(const char* attributeName) const
{
	if (!attributeName)
		return 0;
	const std::size_t length = std::strlen(attributeName);
	for (IAttribute* a : Current->Attributes)
		if (sameName(a->getName(), attributeName, length))
			return a;
	return 0;
}

IAttribute* CAttributes::getAttributeP(s32 index) const
{
	if (index < 0 || static_cast<std::size_t>(index) >= Current->Attributes.size())
		return 0;
	return Current->Attributes[index];
}

void CAttributes::removeFirst(const char* attributeName)
{
	const s32 i = findAttribute(attributeName);
	if (i < 0)
		return;
	Current->Attributes[i]->drop();
	Current->Attributes.erase(Current->Attributes.begin() + i);
}

s32 CAttributes::getAttributeCount() const { return static_cast<s32>(Current->Attributes.size()); }

const char* CAttributes::getAttributeName(s32 index) const
{
	IAttribute* a = getAttributeP(index);
	return a ? a->getName().c_str() : 0;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getType, EAK_UNKNOWN);
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getType, EAK_UNKNOWN);
}

const wchar_t* CAttributes::getAttributeTypeString(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getTypeString, L"unknown");
}

const wchar_t* CAttributes::getAttributeTypeString(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getTypeString, L"unknown");
}

bool CAttributes::existsAttribute(const char* attributeName) { return getAttributeP(attributeName) != 0; }

s32 CAttributes::findAttribute(const char* attributeName) const
{
	if (!attributeName)
		return -1;
	const std::size_t length = std::strlen(attributeName);
	for (std::size_t i = 0; i < Current->Attributes.size(); ++i)
		if (sameName(Current->Attributes[i]->getName(), attributeName, length))
			return static_cast<s32>(i);
	return -1;
}

void CAttributes::clear()
{
	Root.clear();
	Current = &Root;
}

void CAttributes::push(const char* groupName)
{
	const char* name = groupName ? groupName : "";
	const std::size_t length = std::strlen(name);
	for (SContext* c : Current->Children)
	{
		if (sameName(c->Name, name, length))
		{
			Current = c;
			return;
		}
	}
	SContext* c = new SContext(name, Current);
	Current->Children.push_back(c);
	Current = c;
}

void CAttributes::push(const char* groupName, s32 n)
{
	core::stringc name(groupName ? groupName : "");
	name += detail::intToString(n);
	push(name.c_str());
}

void CAttributes::push(s32 n) { push("group", n); }

void CAttributes::pop()
{
	if (!Current->Parent)
	{
		os::Printer::log("Attribute group end without a group", ELL_WARNING);
		return;
	}
	Current = Current->Parent;
}

s32 CAttributes::getGroupsCount() const { return static_cast<s32>(Current->Children.size()); }

bool CAttributes::setGroup(u32 index)
{
	if (index >= Current->Children.size())
	{
		os::Printer::log("Attribute group index out of range", ELL_WARNING);
		return false;
	}
	Current = Current->Children[index];
	return true;
}

const core::stringc& CAttributes::getGroupName() const { return Current->Name; }

void CAttributes::addInt(const char* attributeName, s32 value, bool readOnly)
{
	append(new CIntAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsInt(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CIntAttribute(attributeName, 0, readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, s32 value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setInt, value))
		addInt(attributeName, value);
}

s32 CAttributes::getInt(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getInt, 0);
}

s32 CAttributes::getInt(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getInt, 0);
}

void CAttributes::setAttribute(s32 index, s32 value)
{
	assign(getAttributeP(index), &IAttribute::setInt, value);
}

void CAttributes::addFloat(const char* attributeName, f32 value, bool readOnly)
{
	append(new CFloatAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsFloat(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CFloatAttribute(attributeName, 0.f, readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, f32 value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setFloat, value))
		addFloat(attributeName, value);
}

f32 CAttributes::getFloat(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getFloat, 0.f);
}

f32 CAttributes::getFloat(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getFloat, 0.f);
}

void CAttributes::setAttribute(s32 index, f32 value)
{
	assign(getAttributeP(index), &IAttribute::setFloat, value);
}

void CAttributes::addBool(const char* attributeName, bool value, bool readOnly)
{
	append(new CBoolAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsBool(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CBoolAttribute(attributeName, false, readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, bool value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setBool, value))
		addBool(attributeName, value);
}

bool CAttributes::getBool(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getBool, false);
}

bool CAttributes::getBool(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getBool, false);
}

void CAttributes::setAttribute(s32 index, bool value)
{
	assign(getAttributeP(index), &IAttribute::setBool, value);
}

void CAttributes::addColor(const char* attributeName, video::SColor value, bool readOnly)
{
	append(new CColorAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsColor(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CColorAttribute(attributeName, video::SColor(0, 0, 0, 0), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, video::SColor value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setColor, value))
		addColor(attributeName, value);
}

video::SColor CAttributes::getColor(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getColor, video::SColor(0, 0, 0, 0));
}

video::SColor CAttributes::getColor(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getColor, video::SColor(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, video::SColor value)
{
	assign(getAttributeP(index), &IAttribute::setColor, value);
}

void CAttributes::addColorf(const char* attributeName, video::SColorf value, bool readOnly)
{
	append(new CColorfAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsColorf(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CColorfAttribute(attributeName, video::SColorf(0.f, 0.f, 0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, video::SColorf value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setColor, value))
		addColorf(attributeName, value);
}

video::SColorf CAttributes::getColorf(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getColorf, video::SColorf(0.f, 0.f, 0.f, 1.f));
}

video::SColorf CAttributes::getColorf(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getColorf, video::SColorf(0.f, 0.f, 0.f, 1.f));
}

void CAttributes::setAttribute(s32 index, video::SColorf value)
{
	assign(getAttributeP(index), &IAttribute::setColor, value);
}

void CAttributes::addVector2di(const char* attributeName, core::vector2d<s32> value, bool readOnly)
{
	append(new CVector2DIAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsVector2di(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CVector2DIAttribute(attributeName, core::vector2d<s32>(0, 0), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, core::vector2d<s32> value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setVector2di, value))
		addVector2di(attributeName, value);
}

core::vector2d<s32> CAttributes::getVector2di(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getVector2di, core::vector2d<s32>(0, 0));
}

core::vector2d<s32> CAttributes::getVector2di(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getVector2di, core::vector2d<s32>(0, 0));
}

void CAttributes::setAttribute(s32 index, core::vector2d<s32> value)
{
	assign(getAttributeP(index), &IAttribute::setVector2di, value);
}

void CAttributes::addVector3di(const char* attributeName, const core::vector3d<s32>& value, bool readOnly)
{
	append(new CVector3DIAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsVector3di(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CVector3DIAttribute(attributeName, core::vector3d<s32>(0, 0, 0), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::vector3d<s32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setVector3di, value))
		addVector3di(attributeName, value);
}

core::vector3d<s32> CAttributes::getVector3di(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getVector3di, core::vector3d<s32>(0, 0, 0));
}

core::vector3d<s32> CAttributes::getVector3di(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getVector3di, core::vector3d<s32>(0, 0, 0));
}

void CAttributes::setAttribute(s32 index, const core::vector3d<s32>& value)
{
	assign(getAttributeP(index), &IAttribute::setVector3di, value);
}

void CAttributes::addVector4di(const char* attributeName, const core::vector4d<s32>& value, bool readOnly)
{
	append(new CVector4DIAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsVector4di(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CVector4DIAttribute(attributeName, core::vector4d<s32>(0, 0, 0, 0), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::vector4d<s32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setVector4di, value))
		addVector4di(attributeName, value);
}

core::vector4d<s32> CAttributes::getVector4di(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getVector4di, core::vector4d<s32>(0, 0, 0, 0));
}

core::vector4d<s32> CAttributes::getVector4di(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getVector4di, core::vector4d<s32>(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, const core::vector4d<s32>& value)
{
	assign(getAttributeP(index), &IAttribute::setVector4di, value);
}

void CAttributes::addVector2d(const char* attributeName, core::vector2d<f32> value, bool readOnly)
{
	append(new CVector2DAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsVector2d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CVector2DAttribute(attributeName, core::vector2d<f32>(0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, core::vector2d<f32> value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setVector2d, value))
		addVector2d(attributeName, value);
}

core::vector2d<f32> CAttributes::getVector2d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getVector2d, core::vector2d<f32>(0.f, 0.f));
}

core::vector2d<f32> CAttributes::getVector2d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getVector2d, core::vector2d<f32>(0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::vector2d<f32> value)
{
	assign(getAttributeP(index), &IAttribute::setVector2d, value);
}

void CAttributes::addVector3d(const char* attributeName, const core::vector3d<f32>& value, bool readOnly)
{
	append(new CVector3DAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsVector3d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CVector3DAttribute(attributeName, core::vector3d<f32>(0.f, 0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::vector3d<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setVector3d, value))
		addVector3d(attributeName, value);
}

core::vector3d<f32> CAttributes::getVector3d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getVector3d, core::vector3d<f32>(0.f, 0.f, 0.f));
}

core::vector3d<f32> CAttributes::getVector3d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getVector3d, core::vector3d<f32>(0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, const core::vector3d<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setVector3d, value);
}

void CAttributes::addVector4d(const char* attributeName, const core::vector4d<f32>& value, bool readOnly)
{
	append(new CVector4DAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsVector4d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CVector4DAttribute(attributeName, core::vector4d<f32>(0.f, 0.f, 0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::vector4d<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setVector4d, value))
		addVector4d(attributeName, value);
}

core::vector4d<f32> CAttributes::getVector4d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getVector4d, core::vector4d<f32>(0.f, 0.f, 0.f, 0.f));
}

core::vector4d<f32> CAttributes::getVector4d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getVector4d, core::vector4d<f32>(0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, const core::vector4d<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setVector4d, value);
}

void CAttributes::addPosition2d(const char* attributeName, core::position2d<s32> value, bool readOnly)
{
	append(new CPosition2DAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsPosition2d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CPosition2DAttribute(attributeName, core::position2d<s32>(0, 0), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, core::position2d<s32> value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setPosition, value))
		addPosition2d(attributeName, value);
}

core::position2d<s32> CAttributes::getPosition2d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getPosition, core::position2d<s32>(0, 0));
}

core::position2d<s32> CAttributes::getPosition2d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getPosition, core::position2d<s32>(0, 0));
}

void CAttributes::setAttribute(s32 index, core::position2d<s32> value)
{
	assign(getAttributeP(index), &IAttribute::setPosition, value);
}

void CAttributes::addRect(const char* attributeName, const core::rect<s32>& value, bool readOnly)
{
	append(new CRectAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsRect(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CRectAttribute(attributeName, core::rect<s32>(0, 0, 0, 0), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::rect<s32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setRect, value))
		addRect(attributeName, value);
}

core::rect<s32> CAttributes::getRect(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getRect, core::rect<s32>(0, 0, 0, 0));
}

core::rect<s32> CAttributes::getRect(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getRect, core::rect<s32>(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, const core::rect<s32>& value)
{
	assign(getAttributeP(index), &IAttribute::setRect, value);
}

void CAttributes::addMatrix(const char* attributeName, const core::CMatrix4<f32>& value, bool readOnly)
{
	append(new CMatrixAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsMatrix(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CMatrixAttribute(attributeName, zeroMatrix(), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::CMatrix4<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setMatrix, value))
		addMatrix(attributeName, value);
}

core::CMatrix4<f32> CAttributes::getMatrix(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getMatrix, core::CMatrix4<f32>());
}

core::CMatrix4<f32> CAttributes::getMatrix(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getMatrix, core::CMatrix4<f32>());
}

void CAttributes::setAttribute(s32 index, const core::CMatrix4<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setMatrix, value);
}

void CAttributes::addQuaternion(const char* attributeName, const core::quaternion& value, bool readOnly)
{
	append(new CQuaternionAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsQuaternion(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CQuaternionAttribute(attributeName, core::quaternion(0.f, 1.f, 0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::quaternion& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setQuaternion, value))
		addQuaternion(attributeName, value);
}

core::quaternion CAttributes::getQuaternion(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getQuaternion, core::quaternion(0.f, 1.f, 0.f, 0.f));
}

core::quaternion CAttributes::getQuaternion(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getQuaternion, core::quaternion(0.f, 1.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, const core::quaternion& value)
{
	assign(getAttributeP(index), &IAttribute::setQuaternion, value);
}

void CAttributes::addBox3d(const char* attributeName, const core::aabbox3d<f32>& value, bool readOnly)
{
	append(new CBBoxAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsBox3d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CBBoxAttribute(attributeName, core::aabbox3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::aabbox3d<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setBBox, value))
		addBox3d(attributeName, value);
}

core::aabbox3d<f32> CAttributes::getBox3d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getBBox, core::aabbox3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

core::aabbox3d<f32> CAttributes::getBox3d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getBBox, core::aabbox3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, const core::aabbox3d<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setBBox, value);
}

void CAttributes::addPlane3d(const char* attributeName, const core::plane3d<f32>& value, bool readOnly)
{
	append(new CPlaneAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsPlane3d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CPlaneAttribute(attributeName, core::plane3d<f32>(core::vector3d<f32>(0.f, 0.f, 0.f), 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::plane3d<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setPlane, value))
		addPlane3d(attributeName, value);
}

core::plane3d<f32> CAttributes::getPlane3d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getPlane, core::plane3d<f32>(core::vector3d<f32>(0.f, 1.f, 0.f), -0.f));
}

core::plane3d<f32> CAttributes::getPlane3d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getPlane, core::plane3d<f32>(core::vector3d<f32>(0.f, 1.f, 0.f), -0.f));
}

void CAttributes::setAttribute(s32 index, const core::plane3d<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setPlane, value);
}

void CAttributes::addTriangle3d(const char* attributeName, const core::triangle3d<f32>& value, bool readOnly)
{
	append(new CTriangleAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsTriangle3d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CTriangleAttribute(attributeName, zeroTriangle(), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::triangle3d<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setTriangle, value))
		addTriangle3d(attributeName, value);
}

core::triangle3d<f32> CAttributes::getTriangle3d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getTriangle, zeroTriangle());
}

core::triangle3d<f32> CAttributes::getTriangle3d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getTriangle, zeroTriangle());
}

void CAttributes::setAttribute(s32 index, const core::triangle3d<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setTriangle, value);
}

void CAttributes::addLine2d(const char* attributeName, const core::line2d<f32>& value, bool readOnly)
{
	append(new CLine2dAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsLine2d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CLine2dAttribute(attributeName, core::line2d<f32>(0.f, 0.f, 0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::line2d<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setLine2d, value))
		addLine2d(attributeName, value);
}

core::line2d<f32> CAttributes::getLine2d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getLine2d, core::line2d<f32>(0.f, 0.f, 0.f, 0.f));
}

core::line2d<f32> CAttributes::getLine2d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getLine2d, core::line2d<f32>(0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, const core::line2d<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setLine2d, value);
}

void CAttributes::addLine3d(const char* attributeName, const core::line3d<f32>& value, bool readOnly)
{
	append(new CLine3dAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsLine3d(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CLine3dAttribute(attributeName, core::line3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const core::line3d<f32>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setLine3d, value))
		addLine3d(attributeName, value);
}

core::line3d<f32> CAttributes::getLine3d(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getLine3d, core::line3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

core::line3d<f32> CAttributes::getLine3d(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getLine3d, core::line3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, const core::line3d<f32>& value)
{
	assign(getAttributeP(index), &IAttribute::setLine3d, value);
}

void CAttributes::addTexture(const char* attributeName, const boost::intrusive_ptr<video::ITexture>& value, bool readOnly)
{
	append(new CTextureAttribute(attributeName, value, Driver, readOnly));
}

void CAttributes::addStringAsTexture(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CTextureAttribute(attributeName, boost::intrusive_ptr<video::ITexture>(), Driver, readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const boost::intrusive_ptr<video::ITexture>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setTexture, value))
		addTexture(attributeName, value);
}

boost::intrusive_ptr<video::ITexture> CAttributes::getTexture(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getTexture, boost::intrusive_ptr<video::ITexture>());
}

boost::intrusive_ptr<video::ITexture> CAttributes::getTexture(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getTexture, boost::intrusive_ptr<video::ITexture>());
}

void CAttributes::setAttribute(s32 index, const boost::intrusive_ptr<video::ITexture>& value)
{
	assign(getAttributeP(index), &IAttribute::setTexture, value);
}

void CAttributes::addLight(const char* attributeName, const boost::intrusive_ptr<video::CLight>& value, bool readOnly)
{
	append(new CLightAttribute(attributeName, value, Driver, readOnly));
}

void CAttributes::addStringAsLight(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CLightAttribute(attributeName, boost::intrusive_ptr<video::CLight>(), Driver, readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const boost::intrusive_ptr<video::CLight>& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setLight, value))
		addLight(attributeName, value);
}

boost::intrusive_ptr<video::CLight> CAttributes::getLight(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getLight, boost::intrusive_ptr<video::CLight>());
}

boost::intrusive_ptr<video::CLight> CAttributes::getLight(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getLight, boost::intrusive_ptr<video::CLight>());
}

void CAttributes::setAttribute(s32 index, const boost::intrusive_ptr<video::CLight>& value)
{
	assign(getAttributeP(index), &IAttribute::setLight, value);
}

void CAttributes::addUserPointer(const char* attributeName, void* value, bool readOnly)
{
	append(new CUserPointerAttribute(attributeName, value, readOnly));
}

void CAttributes::addStringAsUserPointer(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CUserPointerAttribute(attributeName, static_cast<void*>(0), readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, void* value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setUserPointer, value))
		addUserPointer(attributeName, value);
}

void* CAttributes::getUserPointer(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getUserPointer, static_cast<void*>(0));
}

void* CAttributes::getUserPointer(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getUserPointer, static_cast<void*>(0));
}

void CAttributes::setAttribute(s32 index, void* value)
{
	assign(getAttributeP(index), &IAttribute::setUserPointer, value);
}

void CAttributes::addString(const char* attributeName, const char* value, bool readOnly)
{
	append(new CStringAttribute(attributeName, value ? value : "", readOnly));
}

template <class Char>
void CAttributes::setText(const char* attributeName, const Char* value)
{
	if (!value)
	{
		removeFirst(attributeName);
		return;
	}
	if (IAttribute* a = getAttributeP(attributeName))
		a->setString(value);
	else
		addString(attributeName, value);
}

void CAttributes::setAttribute(const char* attributeName, const char* value) { setText(attributeName, value); }

core::stringc CAttributes::getString(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getString, core::stringc());
}

void CAttributes::getString(const char* attributeName, char* out, s32 outSize)
{
	detail::copyToBuffer(getString(attributeName), out, outSize);
}

core::stringc CAttributes::getString(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getString, core::stringc());
}

void CAttributes::setAttribute(s32 index, const char* value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setString(value ? value : "");
}

void CAttributes::addString(const char* attributeName, const wchar_t* value, bool readOnly)
{
	append(new CStringAttribute(attributeName, value ? value : L"", readOnly));
}

void CAttributes::setAttribute(const char* attributeName, const wchar_t* value) { setText(attributeName, value); }

core::stringw CAttributes::getStringW(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getStringW, core::stringw());
}

void CAttributes::getStringW(const char* attributeName, wchar_t* out, s32 outSize)
{
	if (!out || outSize <= 0)
		return;
	const core::stringw s = getStringW(attributeName);
	const std::size_t n = s.size() < static_cast<std::size_t>(outSize - 1) ? s.size() : static_cast<std::size_t>(outSize - 1);
	std::wmemcpy(out, s.data(), n);
	out[n] = 0;
}

core::stringw CAttributes::getStringW(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getStringW, core::stringw());
}

void CAttributes::setAttribute(s32 index, const wchar_t* value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setString(value ? value : L"");
}

void CAttributes::addBinary(const char* attributeName, const void* data, s32 dataSizeInBytes, bool readOnly)
{
	append(new CBinaryAttribute(attributeName, data, dataSizeInBytes, readOnly));
}

void CAttributes::addStringAsBinary(const char* attributeName, const wchar_t* text, bool readOnly)
{
	appendParsed(new CBinaryAttribute(attributeName, 0, 0, readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const void* data, s32 dataSizeInBytes)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setBinary(data, dataSizeInBytes);
	else
		addBinary(attributeName, data, dataSizeInBytes);
}

void CAttributes::getBinaryData(const char* attributeName, void* outData, s32 maxSizeInBytes)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->getBinary(outData, maxSizeInBytes);
}

void CAttributes::getBinaryData(s32 index, void* outData, s32 maxSizeInBytes)
{
	if (IAttribute* a = getAttributeP(index))
		a->getBinary(outData, maxSizeInBytes);
}

void CAttributes::setAttribute(s32 index, const void* data, s32 dataSizeInBytes)
{
	if (IAttribute* a = getAttributeP(index))
		a->setBinary(data, dataSizeInBytes);
}

void CAttributes::addArray(const char* attributeName, const core::array_stringw& value, bool readOnly)
{
	append(new CStringWArrayAttribute(attributeName, value, readOnly));
}

void CAttributes::setAttribute(const char* attributeName, const core::array_stringw& value)
{
	if (!assign(getAttributeP(attributeName), &IAttribute::setArray, value))
		addArray(attributeName, value);
}

core::array_stringw CAttributes::getArray(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getArray, core::array_stringw());
}

core::array_stringw CAttributes::getArray(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getArray, core::array_stringw());
}

void CAttributes::setAttribute(s32 index, const core::array_stringw& value)
{
	assign(getAttributeP(index), &IAttribute::setArray, value);
}

void CAttributes::addEnum(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals,
	bool readOnly)
{
	append(new CEnumAttribute(attributeName, enumValue, enumerationLiterals, readOnly));
}

void CAttributes::addEnum(const char* attributeName, s32 enumValue, const char* const* enumerationLiterals,
	bool readOnly)
{
	addEnum(attributeName, "", enumerationLiterals, readOnly);
	Current->Attributes.back()->setInt(enumValue);
}

void CAttributes::setAttribute(const char* attributeName, const char* enumValue,
	const char* const* enumerationLiterals)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setEnum(enumValue, enumerationLiterals);
	else
		addEnum(attributeName, enumValue, enumerationLiterals);
}

const char* CAttributes::getEnum(const char* attributeName)
{
	return valueOr(getAttributeP(attributeName), &IAttribute::getEnum, 0);
}

namespace
{

s32 literalIndex(IAttribute* a, const char* const* enumerationLiterals)
{
	if (!a || !enumerationLiterals)
		return -1;
	const char* text = a->getEnum();
	if (!text)
		return -1;
	for (s32 i = 0; enumerationLiterals[i]; ++i)
		if (std::strcmp(enumerationLiterals[i], text) == 0)
			return i;
	return -1;
}

void copyLiterals(IAttribute* a, core::array_stringc& outLiterals)
{
	if (a && a->getType() == EAK_ENUM)
		outLiterals = static_cast<CEnumAttribute*>(a)->getLiterals();
}

} // namespace

s32 CAttributes::getEnum(const char* attributeName, const char* const* enumerationLiterals)
{
	return literalIndex(getAttributeP(attributeName), enumerationLiterals);
}

s32 CAttributes::getEnum(s32 index, const char* const* enumerationLiterals)
{
	return literalIndex(getAttributeP(index), enumerationLiterals);
}

const char* CAttributes::getEnum(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getEnum, 0);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(const char* attributeName,
	core::array_stringc& outLiterals)
{
	copyLiterals(getAttributeP(attributeName), outLiterals);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(s32 index, core::array_stringc& outLiterals)
{
	copyLiterals(getAttributeP(index), outLiterals);
}

void CAttributes::setAttribute(s32 index, const char* enumValue, const char* const* enumerationLiterals)
{
	if (IAttribute* a = getAttributeP(index))
		a->setEnum(enumValue, enumerationLiterals);
}

} // namespace io
} // namespace pelune
