/*
 * Gives a host class typed access to a packed block of shader parameter values. A call by id gets
 * the parameter's definition from the host, checks index and value type against it, then reads or
 * writes at the element's address. Plain values lie in the block itself, while textures, lights
 * and matrices take one pointer per element. Exact calls refuse a different type; the Cvt forms
 * convert plain values where the inspection tables allow it. The raw forms turn a runtime type
 * into the same typed paths, and setters mark a change-tracking host dirty.
 */
#ifndef PELUNE_VIDEO_IMATERIALPARAMETERS_H
#define PELUNE_VIDEO_IMATERIALPARAMETERS_H

#include <cstddef>
#include <type_traits>

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/material/EShaderParameterType.h"
#include "video/material/MaterialParameterStorage.h"
#include "video/material/SShaderParameterDef.h"
#include "video/material/SShaderParameterTypeInspection.h"

namespace pelune
{
namespace core
{
// Declarations are enough for the traits below. Code that instantiates the accessors for one of
// these types needs its full definition, because sizeof(T) and byte copies are used there.
template <class T>
class vector2d;
template <class T>
class vector3d;
template <class T>
class vector4d;
} // namespace core

namespace video
{
class ITexture;
class CLight;
class SColor;
class SColorf;

namespace detail
{

// Selects the access path at compile time. Plain values are copied or converted; textures and
// lights are pointers stored through their own slot functions and are not converted. Matrices have
// separate overloads and need no kind.
enum E_MATERIAL_PARAMETER_KIND
{
	EMPK_PLAIN,
	EMPK_TEXTURE,
	EMPK_LIGHT
};

//! The caller types of the typed members and the value type each stands for.
template <class T>
struct SIsValidSetMaterialParamaterOverload
{
	static const bool value = false;
};

// ValueType and Kind exist only in these specialisations, so code may name them only for a T that
// EnableIfParameter has accepted.
#define PELUNE_MATERIAL_PARAMETER_OVERLOAD(TYPE, VALUE_TYPE, KIND) \
	template <> \
	struct SIsValidSetMaterialParamaterOverload<TYPE> \
	{ \
		static const bool value = true; \
		static const u32 ValueType = VALUE_TYPE; \
		static const int Kind = KIND; \
	};

// The value type is compared with the definition for plain kinds only. The sampler type listed for
// textures does not limit them to 2D: the texture path checks the sampler type itself.
PELUNE_MATERIAL_PARAMETER_OVERLOAD(s32, ESPVT_INT, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(core::vector2d<s32>, ESPVT_INT2, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(core::vector3d<s32>, ESPVT_INT3, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(core::vector4d<s32>, ESPVT_INT4, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(f32, ESPVT_FLOAT, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(core::vector2d<f32>, ESPVT_FLOAT2, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(core::vector3d<f32>, ESPVT_FLOAT3, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(core::vector4d<f32>, ESPVT_FLOAT4, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(SColor, ESPVT_COLOR, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(SColorf, ESPVT_COLORF, EMPK_PLAIN)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(boost::intrusive_ptr<ITexture>, ESPVT_SAMPLER2D, EMPK_TEXTURE)
PELUNE_MATERIAL_PARAMETER_OVERLOAD(boost::intrusive_ptr<CLight>, ESPVT_LIGHT, EMPK_LIGHT)

#undef PELUNE_MATERIAL_PARAMETER_OVERLOAD

//! The component types of setParameterElement and their base value type.
template <class T>
struct SIsValidSetMaterialParameterElementOverload
{
	static const bool value = false;
};
template <>
struct SIsValidSetMaterialParameterElementOverload<f32>
{
	static const bool value = true;
	static const u32 BaseType = ESPVT_FLOAT;
};
template <>
struct SIsValidSetMaterialParameterElementOverload<s32>
{
	static const bool value = true;
	static const u32 BaseType = ESPVT_INT;
};
template <>
struct SIsValidSetMaterialParameterElementOverload<u8>
{
	static const bool value = true;
	static const u32 BaseType = ESPVT_UBYTE;
};

// For a type without a traits entry the alias has no type, which removes the overload from the
// candidates, so an unsupported argument fails to compile instead of answering false at run time.
// For a supported type it is just bool.
template <class T>
using EnableIfParameter = typename std::enable_if<SIsValidSetMaterialParamaterOverload<T>::value, bool>::type;
//! Matrix arrays are templates so that a literal 0 index never selects them.
template <class M>
using EnableIfMatrix = typename std::enable_if<std::is_same<M, core::CMatrix4<f32> >::value, bool>::type;
template <class T>
using EnableIfElement = typename std::enable_if<SIsValidSetMaterialParameterElementOverload<T>::value, bool>::type;

//! Typed access to a host's parameter values, mixed into the host (Host derives from
//! IMaterialParameters<Host, Base>). The host supplies:
//! - `const SShaderParameterDef* getParameterDefInternal(u16 id) const` (null for an invalid id),
//! - `u8* getParameterBlockInternal()` and its const twin,
//! - `void setDirtyInternal()` and `static constexpr bool ParametersTrackChanges`
//!   (true: writes compare before storing and mark the host stale on a change),
//! - `template <class F> void forEachParameterIdInternal(F&& f) const`, calling f(id) in
//!   the host's order of whole-block walks.
//! Failures answer false without logging. Value blocks are packed; every access copies bytes.
template <class Host, class Base>
class IMaterialParameters : public Base
{
public:
	using Base::Base;

	Host* getThis() { return static_cast<Host*>(this); }
	const Host* getThis() const { return static_cast<const Host*>(this); }

	u8* getParameterBlock() { return getThis()->getParameterBlockInternal(); }
	const u8* getParameterBlock() const { return getThis()->getParameterBlockInternal(); }

	const SShaderParameterDef* getParameterDef(u16 id) const { return getThis()->getParameterDefInternal(id); }

	void setDirty() { getThis()->setDirtyInternal(); }

	// One element, exact type.

	template <class T>
	EnableIfParameter<T> setParameter(u16 id, u32 index, const T& value)
	{
		// The branches need if constexpr: value.get() exists for the pointer kinds only, so a
		// branch for another kind would not compile for a plain T.
		typedef SIsValidSetMaterialParamaterOverload<T> Traits;
		if constexpr (Traits::Kind == EMPK_TEXTURE)
			return setTextureElement(id, index, value.get());
		else if constexpr (Traits::Kind == EMPK_LIGHT)
			return setLightElement(id, index, value.get());
		else
			return setPlainElement(id, index, value, false);
	}

	// A wrong id, index or type answers false before out is written.
	template <class T>
	EnableIfParameter<T> getParameter(u16 id, u32 index, T& out) const
	{
		typedef SIsValidSetMaterialParamaterOverload<T> Traits;
		if constexpr (Traits::Kind == EMPK_TEXTURE)
			return getTextureElement(id, index, out);
		else if constexpr (Traits::Kind == EMPK_LIGHT)
			return getLightElement(id, index, out);
		else
			return getPlainElement(id, index, Traits::ValueType, &out, false);
	}

	// One element, converting.

	template <class T>
	EnableIfParameter<T> setParameterCvt(u16 id, u32 index, const T& value)
	{
		// Textures and lights have no conversions, so their Cvt call is the exact one.
		typedef SIsValidSetMaterialParamaterOverload<T> Traits;
		if constexpr (Traits::Kind != EMPK_PLAIN)
			return setParameter(id, index, value);
		else
			return setPlainElement(id, index, value, true);
	}

	template <class T>
	EnableIfParameter<T> getParameterCvt(u16 id, u32 index, T& out) const
	{
		typedef SIsValidSetMaterialParamaterOverload<T> Traits;
		if constexpr (Traits::Kind != EMPK_PLAIN)
			return getParameter(id, index, out);
		else
			return getPlainElement(id, index, Traits::ValueType, &out, true);
	}

	// Every element of a parameter from or into a caller's array; stride in bytes, 0: sizeof(T).

	template <class T>
	EnableIfParameter<T> setParameter(u16 id, const T* values, int stride = 0)
	{
		// Array calls take no count: the caller's array must have room for the definition's
		// ArraySize elements, spaced by the stride.
		return setArray(id, values, stride, false);
	}

	template <class T>
	EnableIfParameter<T> getParameter(u16 id, T* out, int stride = 0) const
	{
		return getArray(id, out, stride, false);
	}

	template <class T>
	EnableIfParameter<T> setParameterCvt(u16 id, const T* values, int stride = 0)
	{
		return setArray(id, values, stride, true);
	}

	template <class T>
	EnableIfParameter<T> getParameterCvt(u16 id, T* out, int stride = 0) const
	{
		return getArray(id, out, stride, true);
	}

	// Matrices; an empty slot stands for the identity.

	bool setParameter(u16 id, u32 index, const core::CMatrix4<f32>& m)
	{
		const SShaderParameterDef* def = getMatrixDef(id);
		if (!def || index >= def->ArraySize)
			return false;
		// Matrix writes mark the host without comparing, so storing an equal matrix still counts
		// as a change. Plain single elements behave differently and skip the mark when nothing
		// changed.
		if (Host::ParametersTrackChanges)
			setDirty();
		return storeMatrixSlot(elementAddress(getParameterBlock(), *def, index), m);
	}

	// Writes element 0 only; the pointer overload below is the one that covers an array.
	bool setParameter(u16 id, const core::CMatrix4<f32>& m) { return setParameter(id, 0, m); }

	template <class M>
	EnableIfMatrix<M> setParameter(u16 id, const M* values, int stride = 0)
	{
		const SShaderParameterDef* def = getMatrixDef(id);
		if (!def)
			return false;
		if (Host::ParametersTrackChanges)
			setDirty();
		// The two sides advance differently: the caller's matrices by whole matrices or the given
		// stride, the slots by one pointer. With a stride of 80 and 8-byte pointers, element 2 is
		// read at byte 160 and stored at slot byte 16.
		const std::size_t step = stride ? static_cast<std::size_t>(stride) : getMatrixSize();
		const u8* src = reinterpret_cast<const u8*>(values);
		u8* slot = elementAddress(getParameterBlock(), *def, 0);
		bool ok = true;
		// The store stands left of the &&, so one failed slot does not stop the ones after it. If
		// the second of three fails, the first and third are still stored and the result is false.
		for (u32 i = 0; i < def->ArraySize; ++i, src += step, slot += sizeof(void*))
			ok = storeMatrixSlot(slot, *reinterpret_cast<const core::CMatrix4<f32>*>(src)) && ok;
		return ok;
	}

	bool getParameter(u16 id, u32 index, core::CMatrix4<f32>& out) const
	{
		const SShaderParameterDef* def = getMatrixDef(id);
		if (!def || index >= def->ArraySize)
			return false;
		// The matrix is copied out, so the caller does not see later changes to the slot.
		readMatrixSlot(elementAddress(getParameterBlock(), *def, index), out);
		return true;
	}

	bool getParameter(u16 id, core::CMatrix4<f32>& out) const { return getParameter(id, 0, out); }

	template <class M>
	EnableIfMatrix<M> getParameter(u16 id, M* out, int stride = 0) const
	{
		const SShaderParameterDef* def = getMatrixDef(id);
		if (!def)
			return false;
		const std::size_t step = stride ? static_cast<std::size_t>(stride) : getMatrixSize();
		u8* dst = reinterpret_cast<u8*>(out);
		const u8* slot = elementAddress(getParameterBlock(), *def, 0);
		// Slots without a matrix also fill their place in the caller's array, as the identity.
		for (u32 i = 0; i < def->ArraySize; ++i, dst += step, slot += sizeof(void*))
			readMatrixSlot(slot, *reinterpret_cast<core::CMatrix4<f32>*>(dst));
		return true;
	}

	// Matrices convert to and from no other type, so these Cvt forms only forward. They let
	// generic code use one set of names.
	bool setParameterCvt(u16 id, u32 index, const core::CMatrix4<f32>& m) { return setParameter(id, index, m); }
	bool setParameterCvt(u16 id, const core::CMatrix4<f32>& m) { return setParameter(id, m); }
	template <class M>
	EnableIfMatrix<M> setParameterCvt(u16 id, const M* values, int stride = 0)
	{
		return setParameter(id, values, stride);
	}
	bool getParameterCvt(u16 id, u32 index, core::CMatrix4<f32>& out) const { return getParameter(id, index, out); }
	bool getParameterCvt(u16 id, core::CMatrix4<f32>& out) const { return getParameter(id, out); }
	template <class M>
	EnableIfMatrix<M> getParameterCvt(u16 id, M* out, int stride = 0) const
	{
		return getParameter(id, out, stride);
	}

	//! One component of one element (float, int or unsigned char components).
	template <class T>
	EnableIfElement<T> setParameterElement(u16 id, u32 index, u8 component, T value)
	{
		const SShaderParameterDef* def = getParameterDef(id);
		// The value type is validated before it indexes the inspection tables below.
		if (!def || !SShaderParameterTypeInspection::isValid(def->ValueType) || index >= def->ArraySize)
			return false;
		const u32 vt = def->ValueType;
		// The component type must match exactly, as there is no converting form. A float3 accepts
		// f32 for components 0 to 2; component 3 or an s32 value is refused.
		if (SShaderParameterTypeInspection::ValueTypeBaseType[vt] != SIsValidSetMaterialParameterElementOverload<T>::BaseType ||
			component >= SShaderParameterTypeInspection::ValueTypeArraySize[vt])
			return false;
		u8* slot = elementAddress(getParameterBlock(), *def, index);
		if constexpr (std::is_same<T, f32>::value)
		{
			// A matrix slot holds a pointer, not sixteen floats, so adding a component offset to
			// the slot would write over or past that pointer. The helper reaches the component
			// through the slot and reports whether its value changed.
			if (vt == ESPVT_FLOAT4X4)
			{
				bool changed = false;
				if (!setMatrixSlotComponent(slot, component, value, changed))
					return false;
				if (Host::ParametersTrackChanges && changed)
					setDirty();
				return true;
			}
		}
		// Components are packed, so component 2 of an f32 type lies 8 bytes into its element.
		u8* addr = slot + static_cast<std::size_t>(component) * sizeof(T);
		// Only the mark depends on the comparison; the store below happens either way. A float NaN
		// is unequal to itself, so writing it again marks the host again.
		if (Host::ParametersTrackChanges && loadSlot<T>(addr) != value)
			setDirty();
		storeSlot(addr, value);
		return true;
	}

	// Element converters on stored elements.

	bool setParameterAt(s32* stored, f32 value) { return setConverted(stored, ESPVT_INT, &value, ESPVT_FLOAT); }
	// The setParameterAt forms skip the lookup by id. The caller vouches that stored is an element
	// of the stated type inside this host's block, since neither index nor definition is checked,
	// and a change still marks the host.
	bool setParameterAt(f32* stored, s32 value) { return setConverted(stored, ESPVT_FLOAT, &value, ESPVT_INT); }
	bool setParameterAt(core::vector4d<f32>* stored, const SColorf& value)
	{
		return setConverted(stored, ESPVT_FLOAT4, &value, ESPVT_COLORF);
	}
	bool setParameterAt(SColorf* stored, const core::vector4d<f32>& value)
	{
		return setConverted(stored, ESPVT_COLORF, &value, ESPVT_FLOAT4);
	}
	// The reading twins convert into out and leave both the stored element and the dirty state
	// alone.
	bool getParameterAt(const s32* stored, f32& out) const { return convertElement(ESPVT_FLOAT, &out, ESPVT_INT, stored); }
	bool getParameterAt(const f32* stored, s32& out) const { return convertElement(ESPVT_INT, &out, ESPVT_FLOAT, stored); }
	bool getParameterAt(const core::vector4d<f32>* stored, SColorf& out) const
	{
		return convertElement(ESPVT_COLORF, &out, ESPVT_FLOAT4, stored);
	}
	bool getParameterAt(const SColorf* stored, core::vector4d<f32>& out) const
	{
		return convertElement(ESPVT_FLOAT4, &out, ESPVT_COLORF, stored);
	}

	// Raw forms: dispatch on the caller's type.

	bool setParameter(u16 id, u32 index, E_SHADER_PARAMETER_VALUE_TYPE type, const void* value)
	{
		// One template serves both directions and therefore takes a non-const pointer. With Get
		// false the value is only read, which makes casting the const away harmless.
		return rawElement<false, false>(id, index, type, const_cast<void*>(value));
	}
	bool getParameter(u16 id, u32 index, E_SHADER_PARAMETER_VALUE_TYPE type, void* out) const
	{
		// Here the constness of the host is cast away for the same shared template. With Get true
		// it only reaches reading members.
		return const_cast<IMaterialParameters*>(this)->template rawElement<true, false>(id, index, type, out);
	}
	bool setParameterCvt(u16 id, u32 index, E_SHADER_PARAMETER_VALUE_TYPE type, const void* value)
	{
		return rawElement<false, true>(id, index, type, const_cast<void*>(value));
	}
	bool getParameterCvt(u16 id, u32 index, E_SHADER_PARAMETER_VALUE_TYPE type, void* out) const
	{
		return const_cast<IMaterialParameters*>(this)->template rawElement<true, true>(id, index, type, out);
	}
	bool setParameter(u16 id, E_SHADER_PARAMETER_VALUE_TYPE type, const void* values, int stride)
	{
		// The stride counts bytes between the caller's elements, and 0 stands for the size of the
		// C++ type chosen by the runtime type.
		return rawArray<false, false>(id, type, const_cast<void*>(values), stride);
	}
	bool getParameter(u16 id, E_SHADER_PARAMETER_VALUE_TYPE type, void* out, int stride) const
	{
		return const_cast<IMaterialParameters*>(this)->template rawArray<true, false>(id, type, out, stride);
	}
	bool setParameterCvt(u16 id, E_SHADER_PARAMETER_VALUE_TYPE type, const void* values, int stride)
	{
		return rawArray<false, true>(id, type, const_cast<void*>(values), stride);
	}
	bool getParameterCvt(u16 id, E_SHADER_PARAMETER_VALUE_TYPE type, void* out, int stride) const
	{
		return const_cast<IMaterialParameters*>(this)->template rawArray<true, true>(id, type, out, stride);
	}

	// Whole block.

	//! After a byte-wise copy of a block with the same definitions: own its matrices and references.
	void grabParameters()
	{
		// After a byte-wise copy both blocks hold the same pointers. This step must run once per
		// copy and before either block drops its parameters; otherwise both would release the same
		// matrices and references.
		u8* block = getParameterBlock();
		getThis()->forEachParameterIdInternal([&](u16 id) {
			if (const SShaderParameterDef* def = getParameterDef(id))
				grabParameterValues(*def, block);
		});
	}

	//! Releases what the parameter's elements own and empties them.
	void dropParameter(u16 id)
	{
		// An id without a definition is ignored. The host is not marked dirty here, so a caller
		// that needs the mark sets it separately.
		if (const SShaderParameterDef* def = getParameterDef(id))
			dropParameterValues(*def, getParameterBlock());
	}

	void dropParameters()
	{
		// Releases through dropParameter, which leaves the elements empty, so values can be stored
		// again afterwards.
		getThis()->forEachParameterIdInternal([&](u16 id) { dropParameter(id); });
	}

	//! Writes the default value into element 0 of every parameter.
	void initParametersToIdentity()
	{
		// The block is fetched once for the walk, so the host must not move it while the ids are
		// visited. Elements after the first keep what they hold.
		u8* block = getParameterBlock();
		getThis()->forEachParameterIdInternal([&](u16 id) {
			if (const SShaderParameterDef* def = getParameterDef(id))
				initParameterValueToIdentity(*def, block);
		});
	}

	//! One group per parameter, named after it.
	void serializeAttributes(io::IAttributes* attributes) const
	{
		// Without an attribute set there is nothing to write to, and the call does nothing.
		if (!attributes)
			return;
		const u8* block = getParameterBlock();
		getThis()->forEachParameterIdInternal([&](u16 id) {
			if (const SShaderParameterDef* def = getParameterDef(id))
				serializeParameterValues(*def, block, attributes);
		});
	}

	//! Reads every parameter's elements back by position within its group.
	void deserializeAttributes(io::IAttributes* attributes)
	{
		if (!attributes)
			return;
		// Values go straight into the block and bypass the setters, so this walk neither compares
		// nor marks the host dirty.
		u8* block = getParameterBlock();
		getThis()->forEachParameterIdInternal([&](u16 id) {
			if (const SShaderParameterDef* def = getParameterDef(id))
				deserializeParameterValues(*def, block, attributes);
		});
	}

private:
	// The definition of parameter id when index is one of its elements.
	const SShaderParameterDef* getElementDef(u16 id, u32 index) const
	{
		const SShaderParameterDef* def = getParameterDef(id);
		// A definition with an ArraySize of 0 has no elements, so even index 0 gives null.
		return def && index < def->ArraySize ? def : nullptr;
	}

	// Stores a texture or light into one element; a different reference marks the parameters dirty.
	template <class P>
	bool setReferenceElement(const SShaderParameterDef& def, u32 index, P* value, void (*store)(void*, P*))
	{
		u8* slot = elementAddress(getParameterBlock(), def, index);
		// The comparison must come before the store, after which the slot already holds the new
		// pointer. Pointers are compared, not contents, so a change inside the same texture or
		// light goes unnoticed here.
		if (Host::ParametersTrackChanges && loadSlot<P*>(slot) != value)
			setDirty();
		store(slot, value);
		return true;
	}

	template <class P>
	P* getReferenceElement(const SShaderParameterDef& def, u32 index) const
	{
		// The pointer is borrowed from the slot and null when the slot is empty; the callers
		// assign it to a counted pointer.
		return loadSlot<P*>(elementAddress(getParameterBlock(), def, index));
	}

	const SShaderParameterDef* getMatrixDef(u16 id) const
	{
		const SShaderParameterDef* def = getParameterDef(id);
		// Only the type is checked here, so callers that take an index must test it against
		// ArraySize themselves.
		return def && def->ValueType == ESPVT_FLOAT4X4 ? def : nullptr;
	}

	template <class T>
	bool setPlainElement(u16 id, u32 index, const T& value, bool convert)
	{
		typedef SIsValidSetMaterialParamaterOverload<T> Traits;
		// Of the three overloads this one knows the C++ type, the next takes an id with a runtime
		// type, and the last works on a definition whose index has already been checked.
		const SShaderParameterDef* def = getElementDef(id, index);
		if (!def)
			return false;
		// With an f32 for an int parameter, the exact call stops here with false, while the
		// converting call goes on to the definition overload.
		if (def->ValueType != Traits::ValueType)
			return convert && setPlainElement(def, index, Traits::ValueType, &value, true);
		// Same type: compare and store the caller's value directly.
		u8* slot = elementAddress(getParameterBlock(), *def, index);
		if (Host::ParametersTrackChanges)
		{
			// Writing the value that is already stored succeeds without a mark, which spares the
			// host needless work for repeated sets.
			if (plainElementsEqual(Traits::ValueType, slot, &value))
				return true;
			setDirty();
		}
		storeSlot(slot, value);
		return true;
	}

	bool setPlainElement(u16 id, u32 index, u32 srcType, const void* value, bool convert)
	{
		const SShaderParameterDef* def = getElementDef(id, index);
		if (!def)
			return false;
		return setPlainElement(def, index, srcType, value, convert);
	}

	bool setPlainElement(const SShaderParameterDef* def, u32 index, u32 srcType, const void* value, bool convert)
	{
		const u32 vt = def->ValueType;
		// An exact call demands equal types; a converting one asks the table. Both tests come
		// before the slot is touched, so a refused type leaves the stored value as it was.
		if (convert ? !SShaderParameterTypeInspection::canConvert(srcType, vt) : vt != srcType)
			return false;
		u8* slot = elementAddress(getParameterBlock(), *def, index);
		// A tracking host needs the converted value beside the old one to compare them, so it
		// takes the scratch path. Otherwise the conversion writes directly into the slot.
		if (Host::ParametersTrackChanges)
			return setConverted(slot, vt, value, srcType);
		return convertElement(vt, slot, srcType, value);
	}

	// Converts into a scratch element, compares with the stored one and stores on a change.
	bool setConverted(void* slot, u32 vt, const void* value, u32 srcType)
	{
		if (!Host::ParametersTrackChanges)
			return convertElement(vt, slot, srcType, value);
		// Sixteen bytes hold four 4-byte components, the size of a float4 or int4. A larger plain
		// type would need a larger scratch element.
		u8 converted[16];
		// A failed conversion has only touched the scratch element, so the stored value and the
		// dirty state stay as they were.
		if (!convertElement(vt, converted, srcType, value))
			return false;
		// The comparison uses the stored type, after conversion. If an f32 converts to the int
		// already stored, the host is not marked even though the caller's number differed from the
		// last one.
		if (!plainElementsEqual(vt, slot, converted))
		{
			std::memcpy(slot, converted, SShaderParameterTypeInspection::getValueTypeSize(vt));
			setDirty();
		}
		return true;
	}

	bool getPlainElement(u16 id, u32 index, u32 dstType, void* out, bool convert) const
	{
		const SShaderParameterDef* def = getElementDef(id, index);
		if (!def)
			return false;
		const u32 vt = def->ValueType;
		// The caller's type is the first argument in both directions, so reading and writing ask
		// the table about the same pair.
		if (convert ? !SShaderParameterTypeInspection::canConvert(dstType, vt) : vt != dstType)
			return false;
		return convertElement(dstType, out, vt, elementAddress(getParameterBlock(), *def, index));
	}

	bool setTextureElement(u16 id, u32 index, ITexture* texture)
	{
		const SShaderParameterDef* def = getElementDef(id, index);
		if (!def)
			return false;
		// A texture must match the parameter's sampler type exactly, so a cube texture is refused
		// by a 2D sampler. Null has no type of its own and is accepted by any sampler parameter,
		// which empties the element.
		if (texture ? def->ValueType != getTextureSamplerValueType(texture) : !isSamplerValueType(def->ValueType))
			return false;
		return setReferenceElement(*def, index, texture, &storeTextureSlot);
	}

	bool getTextureElement(u16 id, u32 index, boost::intrusive_ptr<ITexture>& out) const
	{
		const SShaderParameterDef* def = getElementDef(id, index);
		if (!def || !isSamplerValueType(def->ValueType))
			return false;
		// An empty slot is a success and yields a null pointer, so the result alone does not tell
		// whether a texture is set.
		assignTextureReference(out, getReferenceElement<ITexture>(*def, index));
		return true;
	}

	bool setLightElement(u16 id, u32 index, CLight* light)
	{
		const SShaderParameterDef* def = getElementDef(id, index);
		// Null passes this test and empties the element. Nothing about the light itself is
		// checked.
		if (!def || def->ValueType != ESPVT_LIGHT)
			return false;
		return setReferenceElement(*def, index, light, &storeLightSlot);
	}

	bool getLightElement(u16 id, u32 index, boost::intrusive_ptr<CLight>& out) const
	{
		const SShaderParameterDef* def = getElementDef(id, index);
		if (!def || def->ValueType != ESPVT_LIGHT)
			return false;
		assignLightReference(out, getReferenceElement<CLight>(*def, index));
		return true;
	}

	template <class T>
	bool setArray(u16 id, const T* values, int stride, bool convert)
	{
		typedef SIsValidSetMaterialParamaterOverload<T> Traits;
		const SShaderParameterDef* def = getParameterDef(id);
		if (!def)
			return false;
		const u32 vt = def->ValueType;
		// A stride of 0 means tightly packed. Any other value lets the caller pass one member of
		// an array of structures, with the structure's size as the stride.
		const std::size_t step = stride ? static_cast<std::size_t>(stride) : sizeof(T);
		u8* first = elementAddress(getParameterBlock(), *def, 0);
		const u8* src = reinterpret_cast<const u8*>(values);
		if constexpr (Traits::Kind == EMPK_TEXTURE)
		{
			if (!isSamplerValueType(vt))
				return false;
			// Array writes mark the host once without comparing elements, so setting equal values
			// again still counts as a change.
			if (Host::ParametersTrackChanges)
				setDirty();
			// The step replaces the caller's stride, so a stride of 0 arrives as the real size.
			setArrayParameter(*def, first, values, static_cast<int>(step));
		}
		else if constexpr (Traits::Kind == EMPK_LIGHT)
		{
			if (vt != ESPVT_LIGHT)
				return false;
			if (Host::ParametersTrackChanges)
				setDirty();
			// The source advances by the caller's step over counted pointers, the destination by
			// one raw pointer per element.
			for (u32 i = 0; i < def->ArraySize; ++i, src += step)
				storeLightSlot(first + static_cast<std::size_t>(i) * sizeof(void*),
					reinterpret_cast<const boost::intrusive_ptr<CLight>*>(src)->get());
		}
		else
		{
			if (convert ? !SShaderParameterTypeInspection::canConvert(Traits::ValueType, vt) : vt != Traits::ValueType)
				return false;
			if (Host::ParametersTrackChanges)
				setDirty();
			// An empty array is a success with nothing to copy.
			if (def->ArraySize == 0)
				return true;
			// Equal types without gaps can be copied as one piece: four f32 values take a single
			// 16-byte copy. A different type or stride needs the loop below.
			if (vt == Traits::ValueType && step == sizeof(T))
			{
				std::memcpy(first, values, static_cast<std::size_t>(def->ArraySize) * sizeof(T));
				return true;
			}
			const std::size_t width = SShaderParameterTypeInspection::getValueTypeSize(vt);
			// Source and destination steps are independent. Storing f32 values with a stride of 12
			// into an int array reads at bytes 0, 12 and 24 and writes at 0, 4 and 8.
			for (u32 i = 0; i < def->ArraySize; ++i, src += step)
				convertElement(vt, first + i * width, Traits::ValueType, src);
		}
		return true;
	}

	template <class T>
	bool getArray(u16 id, T* out, int stride, bool convert) const
	{
		typedef SIsValidSetMaterialParamaterOverload<T> Traits;
		const SShaderParameterDef* def = getParameterDef(id);
		if (!def)
			return false;
		const u32 vt = def->ValueType;
		const std::size_t step = stride ? static_cast<std::size_t>(stride) : sizeof(T);
		const u8* first = elementAddress(getParameterBlock(), *def, 0);
		u8* dst = reinterpret_cast<u8*>(out);
		if constexpr (Traits::Kind == EMPK_TEXTURE)
		{
			if (!isSamplerValueType(vt))
				return false;
			// The caller's memory must already hold constructed counted pointers at these places,
			// because they are assigned to and not created.
			for (u32 i = 0; i < def->ArraySize; ++i, dst += step)
				assignTextureReference(*reinterpret_cast<boost::intrusive_ptr<ITexture>*>(dst),
					loadSlot<ITexture*>(first + static_cast<std::size_t>(i) * sizeof(void*)));
		}
		else if constexpr (Traits::Kind == EMPK_LIGHT)
		{
			if (vt != ESPVT_LIGHT)
				return false;
			for (u32 i = 0; i < def->ArraySize; ++i, dst += step)
				assignLightReference(*reinterpret_cast<boost::intrusive_ptr<CLight>*>(dst),
					loadSlot<CLight*>(first + static_cast<std::size_t>(i) * sizeof(void*)));
		}
		else
		{
			if (convert ? !SShaderParameterTypeInspection::canConvert(Traits::ValueType, vt) : vt != Traits::ValueType)
				return false;
			if (def->ArraySize == 0)
				return true;
			// The reverse of the fast path in setArray; it holds only when the caller's elements
			// have the stored type and no gaps.
			if (vt == Traits::ValueType && step == sizeof(T))
			{
				std::memcpy(out, first, static_cast<std::size_t>(def->ArraySize) * sizeof(T));
				return true;
			}
			const std::size_t width = SShaderParameterTypeInspection::getValueTypeSize(vt);
			// The width comes from the stored type and the step from the caller's, so the two may
			// differ when converting.
			for (u32 i = 0; i < def->ArraySize; ++i, dst += step)
				convertElement(Traits::ValueType, dst, vt, first + i * width);
		}
		return true;
	}

	template <class T, bool Get, bool Convert>
	bool rawTyped(u16 id, u32 index, void* value)
	{
		// The value pointer must really address a T, as nothing verifies it. For textures and
		// lights that is a counted pointer object, not the texture or light itself.
		if constexpr (Get)
			return Convert ? getParameterCvt(id, index, *static_cast<T*>(value))
						   : getParameter(id, index, *static_cast<T*>(value));
		else
			return Convert ? setParameterCvt(id, index, *static_cast<const T*>(value))
						   : setParameter(id, index, *static_cast<const T*>(value));
	}

	template <bool Get, bool Convert>
	bool rawElement(u16 id, u32 index, u32 type, void* value)
	{
		// Null means no value was passed and is refused. To empty a texture or light element, pass
		// the address of a null counted pointer.
		if (!value)
			return false;
		if (type == ESPVT_FLOAT4X4)
			return rawMatrix<Get>(id, index, value);
		// The range test relies on the sampler types being consecutive in the enum, with the 2D
		// sampler first and the rectangle sampler last.
		if (type >= ESPVT_SAMPLER2D && type <= ESPVT_SAMPLERRECT)
			return rawTyped<boost::intrusive_ptr<ITexture>, Get, Convert>(id, index, value);
		if (type == ESPVT_LIGHT)
			return rawTyped<boost::intrusive_ptr<CLight>, Get, Convert>(id, index, value);
		// These types have no typed accessor in this class, so they are refused before they can
		// reach the plain path.
		if (type == ESPVT_UBYTE || type == ESPVT_FLOAT2X2 || type == ESPVT_FLOAT3X3 || type >= ESPVT_COUNT)
			return false;
		// Plain caller types: 1 to 8, 16 and 17.
		if constexpr (Get)
			return getPlainElement(id, index, type, value, Convert);
		else
			return setPlainElement(id, index, type, value, Convert);
	}

	template <bool Get>
	bool rawMatrix(u16 id, u32 index, void* value)
	{
		// The Convert flag is not passed on, because exact and converting matrix access are the
		// same.
		if constexpr (Get)
			return getParameter(id, index, *static_cast<core::CMatrix4<f32>*>(value));
		else
			return setParameter(id, index, *static_cast<const core::CMatrix4<f32>*>(value));
	}

	template <class T, bool Get, bool Convert>
	bool rawTypedArray(u16 id, void* values, int stride)
	{
		if constexpr (Get)
			return getArray(id, static_cast<T*>(values), stride, Convert);
		else
			return setArray(id, static_cast<const T*>(values), stride, Convert);
	}

	template <bool Get, bool Convert>
	bool rawArray(u16 id, u32 type, void* values, int stride)
	{
		if (!values)
			return false;
		// Each case names the C++ type that fixes the default stride and the conversion source. A
		// new value type needs a case here and a traits entry above.
		switch (type)
		{
		case ESPVT_INT: return rawTypedArray<s32, Get, Convert>(id, values, stride);
		case ESPVT_INT2: return rawTypedArray<core::vector2d<s32>, Get, Convert>(id, values, stride);
		case ESPVT_INT3: return rawTypedArray<core::vector3d<s32>, Get, Convert>(id, values, stride);
		case ESPVT_INT4: return rawTypedArray<core::vector4d<s32>, Get, Convert>(id, values, stride);
		case ESPVT_FLOAT: return rawTypedArray<f32, Get, Convert>(id, values, stride);
		case ESPVT_FLOAT2: return rawTypedArray<core::vector2d<f32>, Get, Convert>(id, values, stride);
		case ESPVT_FLOAT3: return rawTypedArray<core::vector3d<f32>, Get, Convert>(id, values, stride);
		case ESPVT_FLOAT4: return rawTypedArray<core::vector4d<f32>, Get, Convert>(id, values, stride);
		case ESPVT_COLOR: return rawTypedArray<SColor, Get, Convert>(id, values, stride);
		case ESPVT_COLORF: return rawTypedArray<SColorf, Get, Convert>(id, values, stride);
		// Matrices bypass getArray and setArray, whose traits do not list them, and use the public
		// matrix templates that handle pointer slots.
		case ESPVT_FLOAT4X4:
			if constexpr (Get)
				return getParameter(id, static_cast<core::CMatrix4<f32>*>(values), stride);
			else
				return setParameter(id, static_cast<const core::CMatrix4<f32>*>(values), stride);
		// The sampler types share one C++ type, so the array function tests the definition and
		// ignores which of the four the caller named.
		case ESPVT_SAMPLER2D:
		case ESPVT_SAMPLER3D:
		case ESPVT_SAMPLERCUBE:
		case ESPVT_SAMPLERRECT:
			return rawTypedArray<boost::intrusive_ptr<ITexture>, Get, Convert>(id, values, stride);
		case ESPVT_LIGHT: return rawTypedArray<boost::intrusive_ptr<CLight>, Get, Convert>(id, values, stride);
		// Takes in the types without a typed accessor as well as values outside the enum.
		default: return false;
		}
	}
};

} // namespace detail
} // namespace video
} // namespace pelune

#endif
