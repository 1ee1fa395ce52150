/*
 * Stores named, typed values in nested groups and reads or changes them by name or by index.
 * Lookups, additions and removals work on the group that Current points to, which push(),
 * setGroup(), pop() and clear() move. Adding appends without looking for an equal name; setting by
 * name changes the first match or adds an attribute, while setting by index changes what is there
 * or does nothing. The accessors of the plain value types are generated from one table, with a
 * fixed fallback for a missing attribute.
 */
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
	// The sizes are compared first, so memcmp stays inside both texts. The length == 0 test keeps
	// a[length - 1] from indexing before the start of an empty name.
	return a.size() == length && (length == 0 || a[length - 1] == b[length - 1]) &&
		std::memcmp(a.data(), b, length) == 0;
}

// What an attribute gives, or `absent` when there is none.
template <class T>
struct NoDeduce
{
	// A nested type is not deduced, so T comes from the getter alone and the fallback converts to
	// it. The plain 0 passed along with getEnum, for instance, becomes a null const char*.
	typedef T type;
};

// For getters that are not const. A pointer to a const member function has a different type, so
// the overload below is needed for those.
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

// For setters that take a const reference. In the version above, V would be deduced as a reference
// from the setter but as a plain type from the value, and the conflict would rule that version
// out.
template <class V>
bool assign(IAttribute* a, void (IAttribute::*set)(const V&), const V& value)
{
	if (!a)
		return false;
	(a->*set)(value);
	return true;
}

} // namespace

// Serves Root, which is a member and cannot be dropped like the groups made by push(). Its
// contents are dropped and both lists emptied, so no stale pointers remain and the group can be
// filled again.
void CAttributes::SContext::clear()
{
	for (SContext* c : Children)
		c->drop();
	Children.clear();
	for (IAttribute* a : Attributes)
		a->drop();
	Attributes.clear();
}

// Root has no parent, which is how pop() recognises the top level. Current holds the address of a
// member, so a member-wise copy would point into the source object.
CAttributes::CAttributes(video::IVideoDriver* driver) : Root("", 0), Current(&Root), Driver(driver)
{
	getAttributeObjects().grab(Driver);
}

CAttributes::~CAttributes()
{
	// The attributes go first, since texture and light attributes were built with Driver. Then the
	// driver's grab from the constructor is undone.
	clear();
	getAttributeObjects().drop(Driver);
}

IAttributes* createAttributes(video::IVideoDriver* driver) { return new CAttributes(driver); }

// Takes over the new attribute without a grab of its own; SContext::clear() or removeFirst() drops
// it once. Names may repeat, and lookups by name then find the earliest.
void CAttributes::append(IAttribute* attribute) { Current->Attributes.push_back(attribute); }

// The attribute is built with the table's value before a parse, then setString() hands it the
// text. addStringAsInt("n", L"5") thus makes a CIntAttribute holding 0 and passes it L"5".
void CAttributes::appendParsed(IAttribute* attribute, const wchar_t* text)
{
	append(attribute);
	attribute->setString(text);
}

// Linear search in which the first match wins. Parent and child groups are not searched, so the
// caller has to enter the right group beforehand.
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
	// Null for an index outside 0 to size - 1. The by-index getters rely on this to return their
	// fallback, and the by-index setters to do nothing.
	if (index < 0 || static_cast<std::size_t>(index) >= Current->Attributes.size())
		return 0;
	return Current->Attributes[index];
}

void CAttributes::removeFirst(const char* attributeName)
{
	// A null or unknown name gives -1 and nothing is removed. Later attributes move down one
	// place: with a, b, c, removing b leaves c at index 1, so indexes held by a caller may no
	// longer fit.
	const s32 i = findAttribute(attributeName);
	if (i < 0)
		return;
	// Dropped before the erase, which destroys the stored pointer but not the attribute behind it.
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

// Searches in the same order as getAttributeP(), so both pick the same attribute when names
// repeat. -1 stands for a null name as well as for no match.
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
	// Current may point to a group that was just dropped, so it has to go back to Root before the
	// next use.
	Current = &Root;
}

// Enters an existing child of that name instead of adding a twin. push("a"), pop(), push("a")
// leaves one group "a", and values added the second time join the earlier ones.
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
	// The parent's list keeps the group for later lookups and for clear(), and the parent pointer
	// given here is the way back for pop().
	SContext* c = new SContext(name, Current);
	Current->Children.push_back(c);
	Current = c;
}

// The number is joined without a separator: push("item", 3) enters "item3", while ("a1", 2) and
// ("a", 12) both enter "a12".
void CAttributes::push(const char* groupName, s32 n)
{
	core::stringc name(groupName ? groupName : "");
	name += detail::intToString(n);
	push(name.c_str());
}

void CAttributes::push(s32 n) { push("group", n); }

void CAttributes::pop()
{
	// A pop() without a matching push() stays at the root. Current therefore does not become null,
	// which the other methods count on when they use it unchecked.
	if (!Current->Parent)
	{
		os::Printer::log("Attribute group end without a group", ELL_WARNING);
		return;
	}
	Current = Current->Parent;
}

s32 CAttributes::getGroupsCount() const { return static_cast<s32>(Current->Children.size()); }

// Goes one level down, to a child of the current group counted in order of creation. To walk
// through siblings a caller has to pop() before the next setGroup(). With a bad index Current
// stays where it was.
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

// The accessors of each attribute type: name, argument, attribute class, the constructor's
// arguments after the value, value before a parse, value returned, the attribute's getter
// and setter, the value without an attribute.
#define PELUNE_ATTRIBUTE_TYPES(X) \
	X(Int, (s32), CIntAttribute, (), (0), (s32), getInt, setInt, (0)) \
	X(Float, (f32), CFloatAttribute, (), (0.f), (f32), getFloat, setFloat, (0.f)) \
	X(Bool, (bool), CBoolAttribute, (), (false), (bool), getBool, setBool, (false)) \
	X(Color, (video::SColor), CColorAttribute, (), (video::SColor(0, 0, 0, 0)), (video::SColor), getColor, setColor, (video::SColor(0, 0, 0, 0))) \
	X(Colorf, (video::SColorf), CColorfAttribute, (), (video::SColorf(0.f, 0.f, 0.f, 0.f)), (video::SColorf), getColorf, setColor, (video::SColorf(0.f, 0.f, 0.f, 1.f))) \
	X(Vector2di, (core::vector2d<s32>), CVector2DIAttribute, (), (core::vector2d<s32>(0, 0)), (core::vector2d<s32>), getVector2di, setVector2di, (core::vector2d<s32>(0, 0))) \
	X(Vector3di, (const core::vector3d<s32>&), CVector3DIAttribute, (), (core::vector3d<s32>(0, 0, 0)), (core::vector3d<s32>), getVector3di, setVector3di, (core::vector3d<s32>(0, 0, 0))) \
	X(Vector4di, (const core::vector4d<s32>&), CVector4DIAttribute, (), (core::vector4d<s32>(0, 0, 0, 0)), (core::vector4d<s32>), getVector4di, setVector4di, (core::vector4d<s32>(0, 0, 0, 0))) \
	X(Vector2d, (core::vector2d<f32>), CVector2DAttribute, (), (core::vector2d<f32>(0.f, 0.f)), (core::vector2d<f32>), getVector2d, setVector2d, (core::vector2d<f32>(0.f, 0.f))) \
	X(Vector3d, (const core::vector3d<f32>&), CVector3DAttribute, (), (core::vector3d<f32>(0.f, 0.f, 0.f)), (core::vector3d<f32>), getVector3d, setVector3d, (core::vector3d<f32>(0.f, 0.f, 0.f))) \
	X(Vector4d, (const core::vector4d<f32>&), CVector4DAttribute, (), (core::vector4d<f32>(0.f, 0.f, 0.f, 0.f)), (core::vector4d<f32>), getVector4d, setVector4d, (core::vector4d<f32>(0.f, 0.f, 0.f, 0.f))) \
	X(Position2d, (core::position2d<s32>), CPosition2DAttribute, (), (core::position2d<s32>(0, 0)), (core::position2d<s32>), getPosition, setPosition, (core::position2d<s32>(0, 0))) \
	X(Rect, (const core::rect<s32>&), CRectAttribute, (), (core::rect<s32>(0, 0, 0, 0)), (core::rect<s32>), getRect, setRect, (core::rect<s32>(0, 0, 0, 0))) \
	X(Matrix, (const core::CMatrix4<f32>&), CMatrixAttribute, (), (zeroMatrix()), (core::CMatrix4<f32>), getMatrix, setMatrix, (core::CMatrix4<f32>())) \
	X(Quaternion, (const core::quaternion&), CQuaternionAttribute, (), (core::quaternion(0.f, 1.f, 0.f, 0.f)), (core::quaternion), getQuaternion, setQuaternion, (core::quaternion(0.f, 1.f, 0.f, 0.f))) \
	X(Box3d, (const core::aabbox3d<f32>&), CBBoxAttribute, (), (core::aabbox3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f)), (core::aabbox3d<f32>), getBBox, setBBox, (core::aabbox3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f))) \
	X(Plane3d, (const core::plane3d<f32>&), CPlaneAttribute, (), (core::plane3d<f32>(core::vector3d<f32>(0.f, 0.f, 0.f), 0.f)), (core::plane3d<f32>), getPlane, setPlane, (core::plane3d<f32>(core::vector3d<f32>(0.f, 1.f, 0.f), -0.f))) \
	X(Triangle3d, (const core::triangle3d<f32>&), CTriangleAttribute, (), (zeroTriangle()), (core::triangle3d<f32>), getTriangle, setTriangle, (zeroTriangle())) \
	X(Line2d, (const core::line2d<f32>&), CLine2dAttribute, (), (core::line2d<f32>(0.f, 0.f, 0.f, 0.f)), (core::line2d<f32>), getLine2d, setLine2d, (core::line2d<f32>(0.f, 0.f, 0.f, 0.f))) \
	X(Line3d, (const core::line3d<f32>&), CLine3dAttribute, (), (core::line3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f)), (core::line3d<f32>), getLine3d, setLine3d, (core::line3d<f32>(0.f, 0.f, 0.f, 0.f, 0.f, 0.f))) \
	X(Texture, (const boost::intrusive_ptr<video::ITexture>&), CTextureAttribute, (, Driver), (boost::intrusive_ptr<video::ITexture>()), (boost::intrusive_ptr<video::ITexture>), getTexture, setTexture, (boost::intrusive_ptr<video::ITexture>())) \
	X(Light, (const boost::intrusive_ptr<video::CLight>&), CLightAttribute, (, Driver), (boost::intrusive_ptr<video::CLight>()), (boost::intrusive_ptr<video::CLight>), getLight, setLight, (boost::intrusive_ptr<video::CLight>())) \
	X(UserPointer, (void*), CUserPointerAttribute, (), (static_cast<void*>(0)), (void*), getUserPointer, setUserPointer, (static_cast<void*>(0)))

// Types and argument lists in the table stand in parentheses so that their commas do not split the
// macro's arguments; this strips them again. (, Driver) becomes one more constructor argument and
// () becomes nothing.
#define PELUNE_UNWRAP(...) __VA_ARGS__
// A row yields six methods; for Int these are addInt, addStringAsInt, and getInt and setAttribute
// both by name and by index. The setAttribute overloads differ just by value type, so two rows
// cannot share one. The setter by name adds a missing attribute through add##N, with readOnly at
// the default of its declaration.
#define PELUNE_ATTRIBUTE_ACCESSORS(N, A, C, E, I, R, G, S, D) \
	void CAttributes::add##N(const char* attributeName, PELUNE_UNWRAP A value, bool readOnly) \
	{ \
		append(new C(attributeName, value PELUNE_UNWRAP E, readOnly)); \
	} \
	void CAttributes::addStringAs##N(const char* attributeName, const wchar_t* text, bool readOnly) \
	{ \
		appendParsed(new C(attributeName, PELUNE_UNWRAP I PELUNE_UNWRAP E, readOnly), text); \
	} \
	void CAttributes::setAttribute(const char* attributeName, PELUNE_UNWRAP A value) \
	{ \
		if (!assign(getAttributeP(attributeName), &IAttribute::S, value)) \
			add##N(attributeName, value); \
	} \
	PELUNE_UNWRAP R CAttributes::get##N(const char* attributeName) \
	{ \
		return valueOr(getAttributeP(attributeName), &IAttribute::G, PELUNE_UNWRAP D); \
	} \
	PELUNE_UNWRAP R CAttributes::get##N(s32 index) { return valueOr(getAttributeP(index), &IAttribute::G, PELUNE_UNWRAP D); } \
	void CAttributes::setAttribute(s32 index, PELUNE_UNWRAP A value) { assign(getAttributeP(index), &IAttribute::S, value); }

// The value before a parse and the fallback of a getter are separate columns and can differ. A
// Colorf starts with alpha 0 but reads as alpha 1 when missing, and a plane starts with a zero
// normal but reads as (0, 1, 0). A new row needs matching declarations in CAttributes and a getter
// and setter in IAttribute.
PELUNE_ATTRIBUTE_TYPES(PELUNE_ATTRIBUTE_ACCESSORS)

#undef PELUNE_ATTRIBUTE_ACCESSORS
#undef PELUNE_UNWRAP
#undef PELUNE_ATTRIBUTE_TYPES

void CAttributes::addString(const char* attributeName, const char* value, bool readOnly)
{
	// A null value is stored as an empty text here, whereas in setText() null removes the
	// attribute.
	append(new CStringAttribute(attributeName, value ? value : "", readOnly));
}

// Shared by the narrow and wide setters by name. Null removes the first attribute of that name. An
// existing attribute stays the same object, whatever its type, and gets the text through
// setString(); a missing one is added as a string attribute.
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
	// For a missing attribute the empty fallback is copied, so out receives a zero and does not
	// keep its earlier text.
	detail::copyToBuffer(getString(attributeName), out, outSize);
}

core::stringc CAttributes::getString(s32 index)
{
	return valueOr(getAttributeP(index), &IAttribute::getString, core::stringc());
}

void CAttributes::setAttribute(s32 index, const char* value)
{
	// By index, null empties the text instead of removing the attribute, so the other indexes keep
	// their meaning.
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
	// outSize counts wide characters, as wmemcpy does, not bytes. With outSize 4, L"hello" is cut
	// to L"hel" and the zero goes to out[3].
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
	// Starts with null data and size 0; the content is left to setString().
	appendParsed(new CBinaryAttribute(attributeName, 0, 0, readOnly), text);
}

void CAttributes::setAttribute(const char* attributeName, const void* data, s32 dataSizeInBytes)
{
	// An attribute of this name is handed the bytes whatever its type; a binary one is added when
	// the name is not yet in the group.
	if (IAttribute* a = getAttributeP(attributeName))
		a->setBinary(data, dataSizeInBytes);
	else
		addBinary(attributeName, data, dataSizeInBytes);
}

void CAttributes::getBinaryData(const char* attributeName, void* outData, s32 maxSizeInBytes)
{
	// Without a match outData is left as it was, unlike the buffers of the text getters, so a
	// caller that needs a known result has to fill it beforehand.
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
	// A false result means that the attribute is missing, not that it refused the value, so no
	// second entry of the same name is added.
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
	// Added with a placeholder text first, then given its number through setInt(). append() puts
	// new attributes last, so back() is the one just made; a search by name could find an earlier
	// attribute of the same name instead.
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

// Position of the attribute's text in the caller's list, which must end with a null pointer. With
// {"low", "mid", "high", 0} and the text "mid" the result is 1. A missing attribute, a null list,
// a null text and an unlisted text give -1, and letter case counts.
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
	// The kind has to be checked before the cast, which is not checked at run time. For a missing
	// attribute or another kind, outLiterals keeps its earlier contents.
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
	// An index outside the group is ignored; nothing can be added here, as there is no name to
	// give it.
	if (IAttribute* a = getAttributeP(index))
		a->setEnum(enumValue, enumerationLiterals);
}

} // namespace io
} // namespace pelune
