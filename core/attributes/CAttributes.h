/*
 * Keeps typed, named values in a tree of groups and gives access to them by name or by index. One
 * group is current at a time: a name lookup takes its first match, push and pop move between
 * groups, and each group links back to its parent. The value types follow one pattern of an add
 * with an optional read-only flag, in most cases an add from text, then getters and setters by
 * name and by index. The groups hold reference-counted objects through raw pointers, so code that
 * takes an entry out must also release its reference.
 */
#ifndef PELUNE_IO_CATTRIBUTES_H
#define PELUNE_IO_CATTRIBUTES_H

#include "core/attributes/IAttributes.h"

namespace pelune
{
namespace io
{

// A forward declaration is enough because this header only stores and passes IAttribute pointers;
// code that calls through them needs the full type.
class IAttribute;

class CAttributes : public IAttributes
{
public:
	//! A group: attributes in insertion order and child groups in creation order, each held
	//! by one reference.
	struct SContext : public IReferenceCounted
	{
		// Stores the link to the parent but does not enter the new group in the parent's Children.
		// Whoever creates a child has to do both, or the group can climb to its parent while the
		// parent neither finds nor releases it.
		SContext(const char* name, SContext* parent) : Name(name), Parent(parent) {}
		// The vectors destroy only their pointers, not what these point to, so the references have
		// to be given back here before the members go away.
		~SContext() override { clear(); }
		// Has to release one reference per stored pointer before emptying the vectors. Groups and
		// attributes that someone else still references live on after this.
		void clear();

		core::stringc Name;
		// Names need not be unique: with two entries called "size", a lookup by name gives the
		// earlier one and the later one is reachable by index. Erasing an element does not drop
		// its reference.
		std::vector<IAttribute*, core::SAllocator<IAttribute*> > Attributes;
		std::vector<SContext*, core::SAllocator<SContext*> > Children;
		// Plain back link without a reference. A counted one would form a cycle with the parent's
		// Children, and neither group would ever reach a count of zero. It is valid only while the
		// parent lives.
		SContext* Parent;
	};

	// The driver is optional, so code that uses it has to cope with null. The explicit keyword
	// stops a driver pointer from turning silently into an attribute set.
	explicit CAttributes(video::IVideoDriver* driver = 0);
	~CAttributes() override;

	s32 getAttributeCount() const override;
	// Indices are positions in insertion order, not lasting handles. After the entry at 1 is
	// removed, the one that was at 3 is found at 2, so a loop that removes entries must not step
	// forward after a removal.
	const char* getAttributeName(s32 index) const override;
	E_ATTRIBUTE_KIND getAttributeType(const char* attributeName) override;
	// A literal 0 as the argument selects this index form, because it matches an integer exactly
	// and a character pointer only by conversion. The same holds for the other pairs of getters by
	// name and by index.
	E_ATTRIBUTE_KIND getAttributeType(s32 index) override;
	const wchar_t* getAttributeTypeString(const char* attributeName) override;
	const wchar_t* getAttributeTypeString(s32 index) override;
	bool existsAttribute(const char* attributeName) override;
	s32 findAttribute(const char* attributeName) const override;
	void clear() override;

	// Each push needs a matching pop, including on early returns; otherwise later lookups by name
	// search the wrong group.
	void push(const char* groupName) override;
	void push(const char* groupName, s32 n) override;
	// A call push(0) lands here and not in the name form, for the same reason of exact integer
	// match.
	void push(s32 n) override;
	void pop() override;
	s32 getGroupsCount() const override;
	// The index is unsigned while getGroupsCount is signed. A negative number passed here arrives
	// as a huge one, -1 as 4294967295, so a range check needs only the upper bound.
	bool setGroup(u32 index) override;
	// Returned by reference, so copy the name if it must outlast its group.
	const core::stringc& getGroupName() const override;

	// The read-only flag can be given only when a value is added; the setAttribute overloads have
	// no such parameter.
	void addInt(const char* attributeName, s32 value, bool readOnly = false) override;
	// Text for the parsing adds is wide, although attribute names are narrow.
	void addStringAsInt(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	// The static type of the value picks the overload: 5 goes to s32, 5.f to f32 and true to bool.
	// A u32 fits none of them exactly and converts equally well to all three, so it needs a cast
	// or the call is ambiguous.
	void setAttribute(const char* attributeName, s32 value) override;
	s32 getInt(const char* attributeName) override;
	s32 getInt(s32 index) override;
	void setAttribute(s32 index, s32 value) override;

	void addFloat(const char* attributeName, f32 value, bool readOnly = false) override;
	void addStringAsFloat(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	// A double such as 1.0 is ambiguous too, between s32, f32 and bool; write 1.f.
	void setAttribute(const char* attributeName, f32 value) override;
	f32 getFloat(const char* attributeName) override;
	f32 getFloat(s32 index) override;
	void setAttribute(s32 index, f32 value) override;

	void addBool(const char* attributeName, bool value, bool readOnly = false) override;
	// CBoolAttribute accepts only the exact word "true", so "1" and "True" both give false.
	void addStringAsBool(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	// A pointer can also convert to bool. Pointer types without a better overload end up here
	// without an error, for example a pointer to a const object, which cannot become void*.
	void setAttribute(const char* attributeName, bool value) override;
	bool getBool(const char* attributeName) override;
	bool getBool(s32 index) override;
	void setAttribute(s32 index, bool value) override;

	void addColor(const char* attributeName, video::SColor value, bool readOnly = false) override;
	// CColorAttribute reads its text as hex pairs in the order alpha, red, green, blue, so opaque
	// red is "ffff0000".
	void addStringAsColor(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, video::SColor value) override;
	video::SColor getColor(const char* attributeName) override;
	video::SColor getColor(s32 index) override;
	void setAttribute(s32 index, video::SColor value) override;

	void addColorf(const char* attributeName, video::SColorf value, bool readOnly = false) override;
	void addStringAsColorf(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, video::SColorf value) override;
	video::SColorf getColorf(const char* attributeName) override;
	video::SColorf getColorf(s32 index) override;
	void setAttribute(s32 index, video::SColorf value) override;

	void addVector2di(const char* attributeName, core::vector2d<s32> value, bool readOnly = false) override;
	void addStringAsVector2di(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, core::vector2d<s32> value) override;
	// Returned by value, as with the other compound types: changing the result leaves the stored
	// attribute alone until it is passed to setAttribute.
	core::vector2d<s32> getVector2di(const char* attributeName) override;
	core::vector2d<s32> getVector2di(s32 index) override;
	void setAttribute(s32 index, core::vector2d<s32> value) override;

	void addVector3di(const char* attributeName, const core::vector3d<s32>& value, bool readOnly = false) override;
	void addStringAsVector3di(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::vector3d<s32>& value) override;
	core::vector3d<s32> getVector3di(const char* attributeName) override;
	core::vector3d<s32> getVector3di(s32 index) override;
	void setAttribute(s32 index, const core::vector3d<s32>& value) override;

	void addVector4di(const char* attributeName, const core::vector4d<s32>& value, bool readOnly = false) override;
	void addStringAsVector4di(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::vector4d<s32>& value) override;
	core::vector4d<s32> getVector4di(const char* attributeName) override;
	core::vector4d<s32> getVector4di(s32 index) override;
	void setAttribute(s32 index, const core::vector4d<s32>& value) override;

	void addVector2d(const char* attributeName, core::vector2d<f32> value, bool readOnly = false) override;
	void addStringAsVector2d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, core::vector2d<f32> value) override;
	core::vector2d<f32> getVector2d(const char* attributeName) override;
	core::vector2d<f32> getVector2d(s32 index) override;
	void setAttribute(s32 index, core::vector2d<f32> value) override;

	void addVector3d(const char* attributeName, const core::vector3d<f32>& value, bool readOnly = false) override;
	void addStringAsVector3d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::vector3d<f32>& value) override;
	core::vector3d<f32> getVector3d(const char* attributeName) override;
	core::vector3d<f32> getVector3d(s32 index) override;
	void setAttribute(s32 index, const core::vector3d<f32>& value) override;

	void addVector4d(const char* attributeName, const core::vector4d<f32>& value, bool readOnly = false) override;
	void addStringAsVector4d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::vector4d<f32>& value) override;
	core::vector4d<f32> getVector4d(const char* attributeName) override;
	core::vector4d<f32> getVector4d(s32 index) override;
	void setAttribute(s32 index, const core::vector4d<f32>& value) override;

	void addPosition2d(const char* attributeName, core::position2d<s32> value, bool readOnly = false) override;
	void addStringAsPosition2d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	// Can stand beside the vector2d<s32> overload only because position2d<s32> is a separate type;
	// making one an alias of the other would declare the same member twice.
	void setAttribute(const char* attributeName, core::position2d<s32> value) override;
	core::position2d<s32> getPosition2d(const char* attributeName) override;
	core::position2d<s32> getPosition2d(s32 index) override;
	void setAttribute(s32 index, core::position2d<s32> value) override;

	void addRect(const char* attributeName, const core::rect<s32>& value, bool readOnly = false) override;
	void addStringAsRect(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::rect<s32>& value) override;
	core::rect<s32> getRect(const char* attributeName) override;
	core::rect<s32> getRect(s32 index) override;
	void setAttribute(s32 index, const core::rect<s32>& value) override;

	void addMatrix(const char* attributeName, const core::CMatrix4<f32>& value, bool readOnly = false) override;
	void addStringAsMatrix(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::CMatrix4<f32>& value) override;
	core::CMatrix4<f32> getMatrix(const char* attributeName) override;
	core::CMatrix4<f32> getMatrix(s32 index) override;
	void setAttribute(s32 index, const core::CMatrix4<f32>& value) override;

	void addQuaternion(const char* attributeName, const core::quaternion& value, bool readOnly = false) override;
	void addStringAsQuaternion(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::quaternion& value) override;
	core::quaternion getQuaternion(const char* attributeName) override;
	core::quaternion getQuaternion(s32 index) override;
	void setAttribute(s32 index, const core::quaternion& value) override;

	void addBox3d(const char* attributeName, const core::aabbox3d<f32>& value, bool readOnly = false) override;
	void addStringAsBox3d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::aabbox3d<f32>& value) override;
	core::aabbox3d<f32> getBox3d(const char* attributeName) override;
	core::aabbox3d<f32> getBox3d(s32 index) override;
	void setAttribute(s32 index, const core::aabbox3d<f32>& value) override;

	void addPlane3d(const char* attributeName, const core::plane3d<f32>& value, bool readOnly = false) override;
	void addStringAsPlane3d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::plane3d<f32>& value) override;
	core::plane3d<f32> getPlane3d(const char* attributeName) override;
	core::plane3d<f32> getPlane3d(s32 index) override;
	void setAttribute(s32 index, const core::plane3d<f32>& value) override;

	void addTriangle3d(const char* attributeName, const core::triangle3d<f32>& value, bool readOnly = false) override;
	void addStringAsTriangle3d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::triangle3d<f32>& value) override;
	core::triangle3d<f32> getTriangle3d(const char* attributeName) override;
	core::triangle3d<f32> getTriangle3d(s32 index) override;
	void setAttribute(s32 index, const core::triangle3d<f32>& value) override;

	void addLine2d(const char* attributeName, const core::line2d<f32>& value, bool readOnly = false) override;
	void addStringAsLine2d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::line2d<f32>& value) override;
	core::line2d<f32> getLine2d(const char* attributeName) override;
	core::line2d<f32> getLine2d(s32 index) override;
	void setAttribute(s32 index, const core::line2d<f32>& value) override;

	void addLine3d(const char* attributeName, const core::line3d<f32>& value, bool readOnly = false) override;
	void addStringAsLine3d(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::line3d<f32>& value) override;
	core::line3d<f32> getLine3d(const char* attributeName) override;
	core::line3d<f32> getLine3d(s32 index) override;
	void setAttribute(s32 index, const core::line3d<f32>& value) override;

	void addTexture(const char* attributeName, const boost::intrusive_ptr<video::ITexture>& value, bool readOnly = false) override;
	void addStringAsTexture(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	// Pass an intrusive_ptr, not a raw texture pointer. A raw ITexture* converts to void* more
	// readily than to the smart pointer, so the call would select the user pointer overload and no
	// reference would be taken.
	void setAttribute(const char* attributeName, const boost::intrusive_ptr<video::ITexture>& value) override;
	// The result holds its own reference, so the texture stays alive while the caller keeps it,
	// even if the attribute is removed.
	boost::intrusive_ptr<video::ITexture> getTexture(const char* attributeName) override;
	boost::intrusive_ptr<video::ITexture> getTexture(s32 index) override;
	void setAttribute(s32 index, const boost::intrusive_ptr<video::ITexture>& value) override;

	void addLight(const char* attributeName, const boost::intrusive_ptr<video::CLight>& value, bool readOnly = false) override;
	void addStringAsLight(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	// The rule for textures applies here as well: a raw CLight* would select the void* overload.
	void setAttribute(const char* attributeName, const boost::intrusive_ptr<video::CLight>& value) override;
	boost::intrusive_ptr<video::CLight> getLight(const char* attributeName) override;
	boost::intrusive_ptr<video::CLight> getLight(s32 index) override;
	void setAttribute(s32 index, const boost::intrusive_ptr<video::CLight>& value) override;

	void addUserPointer(const char* attributeName, void* value, bool readOnly = false) override;
	void addStringAsUserPointer(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, void* value) override;
	// The pointer comes back without a type, so the caller must cast it to the same type that was
	// put in.
	void* getUserPointer(const char* attributeName) override;
	void* getUserPointer(s32 index) override;
	void setAttribute(s32 index, void* value) override;

	void addString(const char* attributeName, const char* value, bool readOnly = false) override;
	// A plain nullptr as the value is ambiguous between the narrow, wide and void* overloads; cast
	// it to the intended pointer type.
	void setAttribute(const char* attributeName, const char* value) override;
	core::stringc getString(const char* attributeName) override;
	// Returns nothing, so the caller is not told whether the text fitted into the buffer.
	void getString(const char* attributeName, char* out, s32 outSize) override;
	core::stringc getString(s32 index) override;
	void setAttribute(s32 index, const char* value) override;

	void addString(const char* attributeName, const wchar_t* value, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const wchar_t* value) override;
	core::stringw getStringW(const char* attributeName) override;
	void getStringW(const char* attributeName, wchar_t* out, s32 outSize) override;
	core::stringw getStringW(s32 index) override;
	void setAttribute(s32 index, const wchar_t* value) override;

	// CBinaryAttribute keeps the bytes as hex text, two characters per byte: 0x0a 0xff 0x10 is
	// held as "0aff10". Large blocks therefore take at least twice their size.
	void addBinary(const char* attributeName, const void* data, s32 dataSizeInBytes, bool readOnly = false) override;
	void addStringAsBinary(const char* attributeName, const wchar_t* text, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const void* data, s32 dataSizeInBytes) override;
	// The number of bytes written is not reported, so the caller has to know the size of the data
	// from elsewhere.
	void getBinaryData(const char* attributeName, void* outData, s32 maxSizeInBytes) override;
	void getBinaryData(s32 index, void* outData, s32 maxSizeInBytes) override;
	void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) override;

	void addArray(const char* attributeName, const core::array_stringw& value, bool readOnly = false) override;
	void setAttribute(const char* attributeName, const core::array_stringw& value) override;
	core::array_stringw getArray(const char* attributeName) override;
	core::array_stringw getArray(s32 index) override;
	void setAttribute(s32 index, const core::array_stringw& value) override;

	// No count comes with the literals, so the list itself has to mark its end.
	void addEnum(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals,
		bool readOnly = false) override;
	void addEnum(const char* attributeName, s32 enumValue, const char* const* enumerationLiterals,
		bool readOnly = false) override;
	void setAttribute(const char* attributeName, const char* enumValue,
		const char* const* enumerationLiterals) override;
	const char* getEnum(const char* attributeName) override;
	// The literals argument is what selects the numeric result; without it the same name returns
	// the literal as text.
	s32 getEnum(const char* attributeName, const char* const* enumerationLiterals) override;
	s32 getEnum(s32 index, const char* const* enumerationLiterals) override;
	const char* getEnum(s32 index) override;
	void getAttributeEnumerationLiteralsOfEnumeration(const char* attributeName,
		core::array_stringc& outLiterals) override;
	void getAttributeEnumerationLiteralsOfEnumeration(s32 index, core::array_stringc& outLiterals) override;
	void setAttribute(s32 index, const char* enumValue, const char* const* enumerationLiterals) override;

	//! The first attribute of that name in the current group, or null.
	IAttribute* getAttributeP(const char* attributeName) const;
	// This const method can hand out a modifiable attribute because the vector stores pointers,
	// and constness of the group does not extend to what they point to.
	IAttribute* getAttributeP(s32 index) const;

private:
	// A memberwise copy would duplicate raw pointers without taking references, so both objects
	// would release the same ones, and the copied Current would still point into the source's
	// tree.
	CAttributes(const CAttributes&) = delete;
	CAttributes& operator=(const CAttributes&) = delete;

	void append(IAttribute* attribute);
	// Appends the attribute with its value parsed from text.
	void appendParsed(IAttribute* attribute, const wchar_t* text);
	// With the names a, b, a, removing "a" leaves b, a, and the next lookup of "a" finds the
	// former duplicate. Entries behind the removed one move down by one index.
	void removeFirst(const char* attributeName);
	//! Sets or adds the text; null text removes the attribute.
	template <class Char>
	void setText(const char* attributeName, const Char* value);

	// Held by value, unlike the child groups, so its lifetime is that of this object. It must not
	// be released down to a count of zero or entered in a Children vector, since it was not
	// allocated on its own.
	SContext Root;
	// Uncounted pointer to the group in use. Before that group or one of its ancestors is
	// released, this must be moved to a group that survives, or the next lookup reads freed
	// memory.
	SContext* Current;
	// Null when the constructor is called without an argument.
	video::IVideoDriver* Driver;
};

} // namespace io
} // namespace pelune

#endif
