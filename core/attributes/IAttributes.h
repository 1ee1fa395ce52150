/*
 * Defines the interface through which settings are written and read as named values in nested
 * groups. A writer enters a group with push, adds values and leaves with pop; a reader enters with
 * push or setGroup, gets values by name or by index, and leaves with pop. The current group is
 * shared state, so each entry needs its own pop or later calls land in the wrong group. Setters
 * share the name setAttribute, and the static type of the value picks the overload.
 */
#ifndef PELUNE_IO_IATTRIBUTES_H
#define PELUNE_IO_IATTRIBUTES_H

#include "core/IReferenceCounted.h"
#include "core/attributes/AttributeTypes.h"
#include "core/attributes/EAttributes.h"

namespace pelune
{
namespace io
{

//! An ordered list of named, typed values in nested, named groups. Every operation
//! addresses the current group. Names need not be unique: adds append, lookups take the
//! first match. A missing name or an invalid index gives the kind's absent value; setters
//! by name create the attribute, setters by index do nothing.
class IAttributes : public IReferenceCounted
{
public:
	// Counts the current group alone, not the groups inside it; valid indices run from 0 to this
	// count minus 1.
	virtual s32 getAttributeCount() const = 0;
	//! Null for an invalid index.
	virtual const char* getAttributeName(s32 index) const = 0;
	//! EAK_UNKNOWN when absent.
	virtual E_ATTRIBUTE_KIND getAttributeType(const char* attributeName) = 0;
	// An invalid index gives EAK_UNKNOWN, which is 30 and lies beyond EAK_COUNT, so check the
	// result before using it to index a table by kind.
	virtual E_ATTRIBUTE_KIND getAttributeType(s32 index) = 0;
	//! "unknown" when absent.
	virtual const wchar_t* getAttributeTypeString(const char* attributeName) = 0;
	// The index form of the call above, with "unknown" for an invalid index.
	virtual const wchar_t* getAttributeTypeString(s32 index) = 0;
	// Tells a missing attribute from one that happens to store the absent value, which the getters
	// alone cannot do.
	virtual bool existsAttribute(const char* attributeName) = 0;
	//! Index of the first attribute of that name; -1 when none.
	virtual s32 findAttribute(const char* attributeName) const = 0;
	//! Removes every group and attribute; the root becomes current.
	virtual void clear() = 0;

	//! Enters the group of that name, creating it when needed.
	virtual void push(const char* groupName) = 0;
	//! The group named groupName followed by n in decimal.
	virtual void push(const char* groupName, s32 n) = 0;
	//! The group named "group" followed by n.
	virtual void push(s32 n) = 0;
	//! Back to the enclosing group; at the root it logs and stays.
	virtual void pop() = 0;
	// Child groups of the current group. To visit them, call setGroup(i) for i from 0 to this
	// count minus 1 and pop() after each, since setGroup changes the group being counted.
	virtual s32 getGroupsCount() const = 0;
	//! Enters child group index; false (and no change, with a log line) when out of range.
	virtual bool setGroup(u32 index) = 0;
	//! The current group's name ("" at the root).
	virtual const core::stringc& getGroupName() const = 0;

	// Int
	virtual void addInt(const char* attributeName, s32 value, bool readOnly = false) = 0;
	// The addStringAs calls take the value as text; the method's name states the kind, because the
	// text does not carry it.
	virtual void addStringAsInt(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// The value must match an overload exactly or convert to one best: a double such as 1.5 or a
	// u32 fits s32, f32 and bool equally well and does not compile, so write 1.5f or cast.
	virtual void setAttribute(const char* attributeName, s32 value) = 0;
	virtual s32 getInt(const char* attributeName) = 0;
	// A literal 0 selects this index form, not a null name, because int is the exact match.
	virtual s32 getInt(s32 index) = 0;
	// Does not create anything, unlike the name form: an index that is out of range is ignored.
	virtual void setAttribute(s32 index, s32 value) = 0;

	// Float
	virtual void addFloat(const char* attributeName, f32 value, bool readOnly = false) = 0;
	virtual void addStringAsFloat(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Needs an f32 argument; an integer variable of type s32 selects the Int setter instead.
	virtual void setAttribute(const char* attributeName, f32 value) = 0;
	virtual f32 getFloat(const char* attributeName) = 0;
	virtual f32 getFloat(s32 index) = 0;
	virtual void setAttribute(s32 index, f32 value) = 0;

	// Bool
	virtual void addBool(const char* attributeName, bool value, bool readOnly = false) = 0;
	virtual void addStringAsBool(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Pointers convert to bool, so a pointer to a const object, which cannot become void*, may end
	// up here and store just whether it is null.
	virtual void setAttribute(const char* attributeName, bool value) = 0;
	virtual bool getBool(const char* attributeName) = 0;
	virtual bool getBool(s32 index) = 0;
	virtual void setAttribute(s32 index, bool value) = 0;

	// Color
	virtual void addColor(const char* attributeName, video::SColor value, bool readOnly = false) = 0;
	virtual void addStringAsColor(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// A colour packed into an s32 selects the Int setter, so build an SColor first.
	virtual void setAttribute(const char* attributeName, video::SColor value) = 0;
	virtual video::SColor getColor(const char* attributeName) = 0;
	virtual video::SColor getColor(s32 index) = 0;
	virtual void setAttribute(s32 index, video::SColor value) = 0;

	// Colorf
	virtual void addColorf(const char* attributeName, video::SColorf value, bool readOnly = false) = 0;
	virtual void addStringAsColorf(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Told apart from the SColor setter by type alone; the getters have separate names because
	// return types do not overload.
	virtual void setAttribute(const char* attributeName, video::SColorf value) = 0;
	virtual video::SColorf getColorf(const char* attributeName) = 0;
	virtual video::SColorf getColorf(s32 index) = 0;
	virtual void setAttribute(s32 index, video::SColorf value) = 0;

	// Vector2di
	virtual void addVector2di(const char* attributeName, core::vector2d<s32> value, bool readOnly = false) = 0;
	virtual void addStringAsVector2di(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Shares its two-integer shape with position2d<s32>, so the type passed decides between
	// EAK_VECTOR2DI and EAK_POSITION2D.
	virtual void setAttribute(const char* attributeName, core::vector2d<s32> value) = 0;
	virtual core::vector2d<s32> getVector2di(const char* attributeName) = 0;
	virtual core::vector2d<s32> getVector2di(s32 index) = 0;
	virtual void setAttribute(s32 index, core::vector2d<s32> value) = 0;

	// Vector3di
	virtual void addVector3di(const char* attributeName, const core::vector3d<s32>& value, bool readOnly = false) = 0;
	virtual void addStringAsVector3di(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// The s32 and f32 vectors are separate overloads; pass the element type that belongs to the
	// kind you want.
	virtual void setAttribute(const char* attributeName, const core::vector3d<s32>& value) = 0;
	virtual core::vector3d<s32> getVector3di(const char* attributeName) = 0;
	virtual core::vector3d<s32> getVector3di(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::vector3d<s32>& value) = 0;

	// Vector4di
	virtual void addVector4di(const char* attributeName, const core::vector4d<s32>& value, bool readOnly = false) = 0;
	virtual void addStringAsVector4di(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Four integers as a vector; a rectangle, also four integers, has its own overload and kind.
	virtual void setAttribute(const char* attributeName, const core::vector4d<s32>& value) = 0;
	virtual core::vector4d<s32> getVector4di(const char* attributeName) = 0;
	virtual core::vector4d<s32> getVector4di(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::vector4d<s32>& value) = 0;

	// Vector2d
	virtual void addVector2d(const char* attributeName, core::vector2d<f32> value, bool readOnly = false) = 0;
	virtual void addStringAsVector2d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// The f32 form: the element type keeps it apart from the Vector2di setter.
	virtual void setAttribute(const char* attributeName, core::vector2d<f32> value) = 0;
	virtual core::vector2d<f32> getVector2d(const char* attributeName) = 0;
	virtual core::vector2d<f32> getVector2d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::vector2d<f32> value) = 0;

	// Vector3d
	virtual void addVector3d(const char* attributeName, const core::vector3d<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsVector3d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	virtual void setAttribute(const char* attributeName, const core::vector3d<f32>& value) = 0;
	virtual core::vector3d<f32> getVector3d(const char* attributeName) = 0;
	// Names may repeat within a group, and the index is the way to reach a second attribute of the
	// same name.
	virtual core::vector3d<f32> getVector3d(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::vector3d<f32>& value) = 0;

	// Vector4d
	virtual void addVector4d(const char* attributeName, const core::vector4d<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsVector4d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Quaternions also consist of four floats but have their own overload, so convert explicitly
	// when one is meant as the other.
	virtual void setAttribute(const char* attributeName, const core::vector4d<f32>& value) = 0;
	virtual core::vector4d<f32> getVector4d(const char* attributeName) = 0;
	virtual core::vector4d<f32> getVector4d(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::vector4d<f32>& value) = 0;

	// Position2d
	virtual void addPosition2d(const char* attributeName, core::position2d<s32> value, bool readOnly = false) = 0;
	virtual void addStringAsPosition2d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// position2d<s32> has to stay a type of its own: as an alias of vector2d<s32> it would declare
	// the same setter twice and the class would not compile.
	virtual void setAttribute(const char* attributeName, core::position2d<s32> value) = 0;
	virtual core::position2d<s32> getPosition2d(const char* attributeName) = 0;
	virtual core::position2d<s32> getPosition2d(s32 index) = 0;
	virtual void setAttribute(s32 index, core::position2d<s32> value) = 0;

	// Rect
	virtual void addRect(const char* attributeName, const core::rect<s32>& value, bool readOnly = false) = 0;
	virtual void addStringAsRect(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Adding always appends, while this changes the first attribute of the name, so repeated
	// writes of one setting belong here.
	virtual void setAttribute(const char* attributeName, const core::rect<s32>& value) = 0;
	virtual core::rect<s32> getRect(const char* attributeName) = 0;
	virtual core::rect<s32> getRect(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::rect<s32>& value) = 0;

	// Matrix
	virtual void addMatrix(const char* attributeName, const core::CMatrix4<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsMatrix(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Vector attributes can also answer as matrices in IAttribute, but storing a matrix takes this
	// overload.
	virtual void setAttribute(const char* attributeName, const core::CMatrix4<f32>& value) = 0;
	virtual core::CMatrix4<f32> getMatrix(const char* attributeName) = 0;
	virtual core::CMatrix4<f32> getMatrix(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::CMatrix4<f32>& value) = 0;

	// Quaternion
	virtual void addQuaternion(const char* attributeName, const core::quaternion& value, bool readOnly = false) = 0;
	virtual void addStringAsQuaternion(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// IAttribute's neutral quaternion is (0, 0, 0, 1), the identity rotation.
	virtual void setAttribute(const char* attributeName, const core::quaternion& value) = 0;
	virtual core::quaternion getQuaternion(const char* attributeName) = 0;
	virtual core::quaternion getQuaternion(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::quaternion& value) = 0;

	// Box3d
	virtual void addBox3d(const char* attributeName, const core::aabbox3d<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsBox3d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// The kind behind this is EAK_BBOX, and its type name is "box3d".
	virtual void setAttribute(const char* attributeName, const core::aabbox3d<f32>& value) = 0;
	virtual core::aabbox3d<f32> getBox3d(const char* attributeName) = 0;
	virtual core::aabbox3d<f32> getBox3d(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::aabbox3d<f32>& value) = 0;

	// Plane3d
	virtual void addPlane3d(const char* attributeName, const core::plane3d<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsPlane3d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// The kind is EAK_PLANE, with the type name "plane" rather than the "plane3d" of the methods.
	virtual void setAttribute(const char* attributeName, const core::plane3d<f32>& value) = 0;
	virtual core::plane3d<f32> getPlane3d(const char* attributeName) = 0;
	virtual core::plane3d<f32> getPlane3d(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::plane3d<f32>& value) = 0;

	// Triangle3d
	virtual void addTriangle3d(const char* attributeName, const core::triangle3d<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsTriangle3d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// A stored triangle can also answer as a plane in IAttribute, with the normal depending on the
	// order of its corners.
	virtual void setAttribute(const char* attributeName, const core::triangle3d<f32>& value) = 0;
	virtual core::triangle3d<f32> getTriangle3d(const char* attributeName) = 0;
	virtual core::triangle3d<f32> getTriangle3d(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::triangle3d<f32>& value) = 0;

	// Line2d
	virtual void addLine2d(const char* attributeName, const core::line2d<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsLine2d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// This interface offers f32 lines only, though IAttribute also has s32 line accessors.
	virtual void setAttribute(const char* attributeName, const core::line2d<f32>& value) = 0;
	virtual core::line2d<f32> getLine2d(const char* attributeName) = 0;
	virtual core::line2d<f32> getLine2d(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::line2d<f32>& value) = 0;

	// Line3d
	virtual void addLine3d(const char* attributeName, const core::line3d<f32>& value, bool readOnly = false) = 0;
	virtual void addStringAsLine3d(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// As with 2D lines, there is no s32 overload here.
	virtual void setAttribute(const char* attributeName, const core::line3d<f32>& value) = 0;
	virtual core::line3d<f32> getLine3d(const char* attributeName) = 0;
	virtual core::line3d<f32> getLine3d(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::line3d<f32>& value) = 0;

	// Texture
	virtual void addTexture(const char* attributeName, const boost::intrusive_ptr<video::ITexture>& value, bool readOnly = false) = 0;
	// The text is a texture's reference text, which CTextureAttribute resolves at the moment it is
	// set; one that does not resolve leaves a null texture.
	virtual void addStringAsTexture(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Pass an intrusive_ptr: a raw ITexture* converts more readily to void*, so it would select
	// the UserPointer setter and no reference would be held.
	virtual void setAttribute(const char* attributeName, const boost::intrusive_ptr<video::ITexture>& value) = 0;
	// The returned pointer holds its own reference, so the texture outlives a later clear() for as
	// long as the caller keeps it.
	virtual boost::intrusive_ptr<video::ITexture> getTexture(const char* attributeName) = 0;
	virtual boost::intrusive_ptr<video::ITexture> getTexture(s32 index) = 0;
	virtual void setAttribute(s32 index, const boost::intrusive_ptr<video::ITexture>& value) = 0;

	// Light
	virtual void addLight(const char* attributeName, const boost::intrusive_ptr<video::CLight>& value, bool readOnly = false) = 0;
	virtual void addStringAsLight(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// As with textures, a raw CLight* would select the UserPointer setter.
	virtual void setAttribute(const char* attributeName, const boost::intrusive_ptr<video::CLight>& value) = 0;
	virtual boost::intrusive_ptr<video::CLight> getLight(const char* attributeName) = 0;
	virtual boost::intrusive_ptr<video::CLight> getLight(s32 index) = 0;
	virtual void setAttribute(s32 index, const boost::intrusive_ptr<video::CLight>& value) = 0;

	// UserPointer
	virtual void addUserPointer(const char* attributeName, void* value, bool readOnly = false) = 0;
	// CUserPointerAttribute reads "0x" and hexadecimal digits, so L"0x1F" stands for address 31.
	virtual void addStringAsUserPointer(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// Stores the address and nothing else: the object is not kept alive and must outlive every
	// reader. Other non-const object pointers convert to void* and arrive here as well.
	virtual void setAttribute(const char* attributeName, void* value) = 0;
	virtual void* getUserPointer(const char* attributeName) = 0;
	// Null means either an invalid index or a stored null pointer.
	virtual void* getUserPointer(s32 index) = 0;
	virtual void setAttribute(s32 index, void* value) = 0;

	// 8-bit strings. Setting a null text by name removes the first attribute of that name.
	virtual void addString(const char* attributeName, const char* value, bool readOnly = false) = 0;
	// Removal needs a null of type const char*: a literal 0 selects the Int setter and stores the
	// number 0. Removing an attribute can also shift the indices of those after it.
	virtual void setAttribute(const char* attributeName, const char* value) = 0;
	virtual core::stringc getString(const char* attributeName) = 0;
	//! The text cut to outSize characters with its zero; "" when absent.
	virtual void getString(const char* attributeName, char* out, s32 outSize) = 0;
	virtual core::stringc getString(s32 index) = 0;
	//! A null value sets the empty text.
	virtual void setAttribute(s32 index, const char* value) = 0;

	// Wide strings.
	//! A null value stores the empty text.
	virtual void addString(const char* attributeName, const wchar_t* value, bool readOnly = false) = 0;
	// CStringAttribute keeps the width it was constructed with, so setting wide text on an 8-bit
	// attribute does not turn it into a wide one.
	virtual void setAttribute(const char* attributeName, const wchar_t* value) = 0;
	virtual core::stringw getStringW(const char* attributeName) = 0;
	// outSize counts characters, as in the 8-bit form, so a wchar_t[32] buffer passes 32 and not
	// its sizeof.
	virtual void getStringW(const char* attributeName, wchar_t* out, s32 outSize) = 0;
	virtual core::stringw getStringW(s32 index) = 0;
	virtual void setAttribute(s32 index, const wchar_t* value) = 0;

	// Binary data.
	virtual void addBinary(const char* attributeName, const void* data, s32 dataSizeInBytes, bool readOnly = false) = 0;
	// Takes text where addBinary takes raw bytes with a size.
	virtual void addStringAsBinary(const char* attributeName, const wchar_t* text, bool readOnly = false) = 0;
	// The size argument is what selects this overload: left out, a non-const pointer goes to the
	// UserPointer setter, which stores the address instead of the bytes.
	virtual void setAttribute(const char* attributeName, const void* data, s32 dataSizeInBytes) = 0;
	//! Decodes into maxSizeInBytes bytes at outData; an absent attribute leaves them alone.
	virtual void getBinaryData(const char* attributeName, void* outData, s32 maxSizeInBytes) = 0;
	// An invalid index leaves outData untouched, so fill the buffer beforehand if it will be read
	// either way.
	virtual void getBinaryData(s32 index, void* outData, s32 maxSizeInBytes) = 0;
	virtual void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) = 0;

	// String arrays.
	virtual void addArray(const char* attributeName, const core::array_stringw& value, bool readOnly = false) = 0;
	// Lists of wide strings are the only arrays with accessors here; EAK_FLOATARRAY and
	// EAK_INTARRAY have none.
	virtual void setAttribute(const char* attributeName, const core::array_stringw& value) = 0;
	virtual core::array_stringw getArray(const char* attributeName) = 0;
	// Returned by value, so changing the result does not change the list; write it back with
	// setAttribute.
	virtual core::array_stringw getArray(s32 index) = 0;
	virtual void setAttribute(s32 index, const core::array_stringw& value) = 0;

	// Enumerations: a literal text and a null-terminated literal list (may be null).
	virtual void addEnum(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals,
		bool readOnly = false) = 0;
	//! Literal number enumValue, or "" outside the list.
	virtual void addEnum(const char* attributeName, s32 enumValue, const char* const* enumerationLiterals,
		bool readOnly = false) = 0;
	// The literal list is what separates this from the plain string setter. Pass it as a typed
	// pointer: with a literal 0 in its place, the call is ambiguous with the binary setter.
	virtual void setAttribute(const char* attributeName, const char* enumValue,
		const char* const* enumerationLiterals) = 0;
	//! The literal text; null when absent.
	virtual const char* getEnum(const char* attributeName) = 0;
	//! Position of the text in enumerationLiterals (case-sensitive); -1 when absent or none.
	virtual s32 getEnum(const char* attributeName, const char* const* enumerationLiterals) = 0;
	// With the literals {"a", "b", 0}, a stored "b" gives 1 and a stored "B" gives -1.
	virtual s32 getEnum(s32 index, const char* const* enumerationLiterals) = 0;
	virtual const char* getEnum(s32 index) = 0;
	//! Copies the literal list of an enum attribute into outLiterals; otherwise no change.
	virtual void getAttributeEnumerationLiteralsOfEnumeration(const char* attributeName,
		core::array_stringc& outLiterals) = 0;
	// Leaves outLiterals as it was when the index is invalid or not an enum, so empty a reused
	// array before the call.
	virtual void getAttributeEnumerationLiteralsOfEnumeration(s32 index, core::array_stringc& outLiterals) = 0;
	// Replaces the text and the literal list together.
	virtual void setAttribute(s32 index, const char* enumValue, const char* const* enumerationLiterals) = 0;
};

//! A new, empty list whose texture and light attributes resolve through driver (may be null).
IAttributes* createAttributes(video::IVideoDriver* driver = 0);

} // namespace io
} // namespace pelune

#endif
