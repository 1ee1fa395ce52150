#ifndef PELUNE_VIDEO_MATERIALPARAMETERSTORAGE_H
#define PELUNE_VIDEO_MATERIALPARAMETERSTORAGE_H

#include <cstddef>
#include <cstring>

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "core/coreMath.h"
#include "video/material/SShaderParameterDef.h"
#include "video/material/SShaderParameterTypeInspection.h"

namespace pelune
{
namespace io
{
class IAttributes;
}
namespace core
{
template <class T>
class CMatrix4;
}
namespace video
{
class ITexture;
class CLight;

namespace detail
{

// Value blocks are packed: every element is read and written with memcpy so that no
// unaligned access reaches the CPU.

template <class T>
inline T loadSlot(const void* slot)
{
	T v;
	std::memcpy(&v, slot, sizeof(T));
	return v;
}

template <class T>
inline void storeSlot(void* slot, const T& v)
{
	std::memcpy(slot, &v, sizeof(T));
}

//! The single-precision float nearest 1/255.
const f32 InverseColorChannel = 0.003921569f;

inline bool isColorGroup(u32 vt)
{
	return vt == ESPVT_FLOAT4 || vt == ESPVT_COLORF;
}

//! Converts one element between two value types that Convertions admits (or equal plain
//! types); false for any other pair. Both pointers may be unaligned.
inline bool convertElement(u32 dstType, void* dst, u32 srcType, const void* src)
{
	if (dstType == srcType)
	{
		std::memcpy(dst, src, SShaderParameterTypeInspection::getValueTypeSize(dstType));
		return true;
	}
	if (dstType == ESPVT_INT && srcType == ESPVT_FLOAT)
	{
		storeSlot<s32>(dst, core::truncateToInt(loadSlot<f32>(src)));
		return true;
	}
	if (dstType == ESPVT_FLOAT && srcType == ESPVT_INT)
	{
		storeSlot<f32>(dst, static_cast<f32>(loadSlot<s32>(src)));
		return true;
	}
	if (isColorGroup(dstType) && isColorGroup(srcType))
	{
		std::memcpy(dst, src, 16);
		return true;
	}
	if (isColorGroup(dstType) && srcType == ESPVT_COLOR)
	{
		u8 c[4];
		std::memcpy(c, src, 4);
		const f32 f[4] = {c[0] * InverseColorChannel, c[1] * InverseColorChannel, c[2] * InverseColorChannel,
			c[3] * InverseColorChannel};
		std::memcpy(dst, f, 16);
		return true;
	}
	if (dstType == ESPVT_COLOR && isColorGroup(srcType))
	{
		f32 f[4];
		std::memcpy(f, src, 16);
		const u8 c[4] = {core::toColorChannel(f[0]), core::toColorChannel(f[1]), core::toColorChannel(f[2]),
			core::toColorChannel(f[3])};
		std::memcpy(dst, c, 4);
		return true;
	}
	return false;
}

//! Tolerance of the float-colour comparison.
const f32 ColorfTolerance = 0.000001f;

//! Compares a stored plain element with a new one by the rule of its value type.
inline bool plainElementsEqual(u32 vt, const void* stored, const void* value)
{
	const u32 n = SShaderParameterTypeInspection::ValueTypeArraySize[vt];
	switch (SShaderParameterTypeInspection::ValueTypeBaseType[vt])
	{
	case ESPVT_INT:
		for (u32 i = 0; i < n; ++i)
			if (loadSlot<s32>(static_cast<const u8*>(stored) + 4 * i) !=
				loadSlot<s32>(static_cast<const u8*>(value) + 4 * i))
				return false;
		return true;
	case ESPVT_FLOAT:
		for (u32 i = 0; i < n; ++i)
		{
			const f32 s = loadSlot<f32>(static_cast<const u8*>(stored) + 4 * i);
			const f32 v = loadSlot<f32>(static_cast<const u8*>(value) + 4 * i);
			if (vt == ESPVT_COLORF ? !(s - ColorfTolerance <= v && v <= s + ColorfTolerance) : s != v)
				return false;
		}
		return true;
	default:
		return std::memcmp(stored, value, SShaderParameterTypeInspection::getValueTypeSize(vt)) == 0;
	}
}

//! Address of element index of a parameter in a value block.
inline u8* elementAddress(u8* block, const SShaderParameterDef& def, u32 index)
{
	return block + def.Index + static_cast<std::size_t>(index) * SShaderParameterTypeInspection::getValueTypeSize(def.ValueType);
}

inline const u8* elementAddress(const u8* block, const SShaderParameterDef& def, u32 index)
{
	return block + def.Index + static_cast<std::size_t>(index) * SShaderParameterTypeInspection::getValueTypeSize(def.ValueType);
}

// Reference slots hold raw pointers that own one count each.
void grabTexture(ITexture* texture);
void dropTexture(ITexture* texture);
void grabLight(CLight* light);
void dropLight(CLight* light);
//! 12 + the texture's E_TEXTURE_TYPE.
u32 getTextureSamplerValueType(const ITexture* texture);

//! out takes a new reference on p (or becomes empty), releasing what it held.
void assignTextureReference(boost::intrusive_ptr<ITexture>& out, ITexture* p);
void assignLightReference(boost::intrusive_ptr<CLight>& out, CLight* p);

//! Replaces the texture in a slot, counting references.
void storeTextureSlot(void* slot, ITexture* texture);
void storeLightSlot(void* slot, CLight* light);

//! Matrix slots: null stands for the identity. false when the pool has no memory.
bool storeMatrixSlot(void* slot, const core::CMatrix4<float>& m);
void readMatrixSlot(const void* slot, core::CMatrix4<float>& out);
//! Pointer to the slot's matrix, created as a copy of the identity when empty; null without memory.
core::CMatrix4<float>* touchMatrixSlot(void* slot);
void clearMatrixSlot(void* slot);
//! Writes one of the sixteen floats of the slot's matrix (created from the identity when
//! empty) and clears its is-identity flag; false without memory. changed tells whether the
//! float differed.
bool setMatrixSlotComponent(void* slot, u32 component, f32 value, bool& changed);
std::size_t getMatrixSize();

//! Array set of textures: stores each fitting element, logs and skips the others.
void setArrayParameter(const SShaderParameterDef& def, u8* firstSlot, const boost::intrusive_ptr<ITexture>* values,
	int stride);

//! Logs a texture that does not fit a sampler array element.
void logTextureMismatch(const SShaderParameterDef& def, const ITexture* texture);

// Whole-block work on one parameter's elements.
void grabParameterValues(const SShaderParameterDef& def, u8* block);
void dropParameterValues(const SShaderParameterDef& def, u8* block);
void initParameterValueToIdentity(const SShaderParameterDef& def, u8* block);
void serializeParameterValues(const SShaderParameterDef& def, const u8* block, io::IAttributes* attributes);
void deserializeParameterValues(const SShaderParameterDef& def, u8* block, io::IAttributes* attributes);

} // namespace detail
} // namespace video
} // namespace pelune

#endif
