/*
 * Manages the slots of packed material value blocks, above all those that hold pointers. A texture
 * or light slot owns one reference and a matrix slot owns a block from the matrix pool, with null
 * standing for the identity. The store functions replace a slot's content and release the old one,
 * so they need a slot that already holds null or an owned pointer. After a block is copied byte by
 * byte, grabParameterValues must run once per parameter to give the copy its own ownership;
 * dropParameterValues gives that up before the block goes away.
 */
#include "video/material/MaterialParameterStorage.h"

#include <new>

#include "core/CMatrix4.h"
#include "core/Matrix4Pool.h"
#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/os.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "core/vector4d.h"
#include "video/driver/CLight.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{
namespace detail
{

// The typed members copy caller values by their size: it must be the element width.
static_assert(sizeof(core::vector2d<s32>) == 8 && sizeof(core::vector3d<s32>) == 12 &&
		sizeof(core::vector4d<s32>) == 16, "integer vectors are packed");
static_assert(sizeof(core::vector2d<f32>) == 8 && sizeof(core::vector3d<f32>) == 12 &&
		sizeof(core::vector4d<f32>) == 16, "float vectors are packed");
// initParameterValueToIdentity relies on these sizes too when it fills 4 or 16 bytes.
static_assert(sizeof(SColor) == 4 && sizeof(SColorf) == 16, "colours are packed");
// newMatrix constructs the matrix directly inside a pool block, so a larger matrix would write
// past its end.
static_assert(sizeof(core::CMatrix4<f32>) <= memory::Matrix4Pool::BlockSize, "a matrix fits a pool block");

namespace
{
namespace storage {

typedef core::CMatrix4<f32> Matrix;

// One shared default-constructed matrix, built on first use. It is what empty slots read as and
// what touchMatrixSlot copies, so it must stay unmodified.
const Matrix& identity()
{
	static const Matrix m;
	return m;
}

Matrix* newMatrix(const Matrix& value)
{
	// The pool hands out raw memory, so the matrix is built with placement new. Null from the pool
	// is passed on for the caller to handle.
	void* p = memory::Matrix4Pool::malloc();
	return p ? new (p) Matrix(value) : nullptr;
}

void deleteMatrix(Matrix* m)
{
	if (!m)
		return;
	// Placement new has no matching delete: the destructor is run by hand before the block returns
	// to the pool.
	m->~Matrix();
	memory::Matrix4Pool::free(m);
}

} // namespace storage
} // namespace

void grabTexture(ITexture* texture)
{
	if (texture)
		texture->grab();
}

void dropTexture(ITexture* texture)
{
	if (texture)
		texture->drop();
}

void grabLight(CLight* light)
{
	if (light)
		intrusive_ptr_add_ref(light);
}

void dropLight(CLight* light)
{
	if (light)
		intrusive_ptr_release(light);
}

u32 getTextureSamplerValueType(const ITexture* texture)
{
	// Relies on the sampler value types following E_TEXTURE_TYPE in the same order: a texture type
	// of 1 gives ESPVT_SAMPLER2D + 1. The texture must not be null.
	return ESPVT_SAMPLER2D + static_cast<u32>(texture->getType());
}

void assignTextureReference(boost::intrusive_ptr<ITexture>& out, ITexture* p)
{
	out = p;
}

void assignLightReference(boost::intrusive_ptr<CLight>& out, CLight* p)
{
	out = p;
}

void storeTextureSlot(void* slot, ITexture* texture)
{
	ITexture* old = loadSlot<ITexture*>(slot);
	// Grab before drop: when the same texture is stored again and the slot holds its last
	// reference, dropping first would destroy it.
	grabTexture(texture);
	storeSlot(slot, texture);
	dropTexture(old);
}

void storeLightSlot(void* slot, CLight* light)
{
	CLight* old = loadSlot<CLight*>(slot);
	// The new light is counted before the old one is released, for the same reason as in
	// storeTextureSlot.
	grabLight(light);
	storeSlot(slot, light);
	dropLight(old);
}

bool storeMatrixSlot(void* slot, const storage::Matrix& m)
{
	storage::Matrix* stored = loadSlot<storage::Matrix*>(slot);
	// Tests the flag alone. A matrix with identity values but no flag is stored as an ordinary
	// matrix.
	if (m.getDefinitelyIdentityMatrix())
	{
		storage::deleteMatrix(stored);
		storeSlot<storage::Matrix*>(slot, nullptr);
		return true;
	}
	// The existing block is reused, so overwriting a non-empty slot needs no allocation and cannot
	// fail for lack of memory.
	if (stored)
	{
		*stored = m;
		return true;
	}
	stored = storage::newMatrix(m);
	// The slot is still null here and goes on reading as the identity.
	if (!stored)
		return false;
	storeSlot(slot, stored);
	return true;
}

void readMatrixSlot(const void* slot, storage::Matrix& out)
{
	const storage::Matrix* stored = loadSlot<storage::Matrix*>(slot);
	out = stored ? *stored : storage::identity();
}

storage::Matrix* touchMatrixSlot(void* slot)
{
	storage::Matrix* stored = loadSlot<storage::Matrix*>(slot);
	if (!stored)
	{
		stored = storage::newMatrix(storage::identity());
		// The slot is written only on success, so a failed allocation leaves it empty. On success
		// the slot owns the matrix and the caller must not free it.
		if (stored)
			storeSlot(slot, stored);
	}
	return stored;
}

void clearMatrixSlot(void* slot)
{
	storage::deleteMatrix(loadSlot<storage::Matrix*>(slot));
	// Without this reset the slot would keep a freed pointer, and the next store or clear would
	// release it again.
	storeSlot<storage::Matrix*>(slot, nullptr);
}

bool setMatrixSlotComponent(void* slot, u32 component, f32 value, bool& changed)
{
	storage::Matrix* m = touchMatrixSlot(slot);
	if (!m)
		return false;
	// The old float is read before the write so that changed can be worked out. On an empty slot
	// it comes from the identity copy: setting component 0 to 1.0 reports no change, though the
	// slot now owns a matrix. The component must be 0 to 15; it is not checked here.
	const f32 old = static_cast<const storage::Matrix*>(m)->pointer()[component];
	changed = old != value;
	m->pointer()[component] = value;
	// With the flag left set, storeMatrixSlot and isNearIdentity would take the edited matrix for
	// an identity and discard its values.
	m->setDefinitelyIdentityMatrix(false);
	return true;
}

std::size_t getMatrixSize()
{
	return sizeof(storage::Matrix);
}

void logTextureMismatch(const SShaderParameterDef& def, const ITexture* texture)
{
	const char* const* names = getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
	// Despite its name, this is the type of the texture offered; the type the parameter expects is
	// def.ValueType. The message prints the expected one first.
	const u32 wanted = getTextureSamplerValueType(texture);
	os::Printer::logf(ELL_ERROR, "Material Parameter Error: trying to set parameter %s of type %s from type %s",
		def.Name.c_str() ? def.Name.c_str() : "",
		SShaderParameterTypeInspection::isValid(def.ValueType) ? names[def.ValueType] : "unknown",
		SShaderParameterTypeInspection::isValid(wanted) ? names[wanted] : "unknown");
}

void setArrayParameter(const SShaderParameterDef& def, u8* firstSlot, const boost::intrusive_ptr<ITexture>* values,
	int stride)
{
	// The stride counts bytes, so the source pointers may lie inside larger records: with a stride
	// of 24, element 2 is read 48 bytes after the first.
	const u8* src = reinterpret_cast<const u8*>(values);
	for (u32 i = 0; i < def.ArraySize; ++i, src += stride)
	{
		ITexture* texture = reinterpret_cast<const boost::intrusive_ptr<ITexture>*>(src)->get();
		u8* slot = firstSlot + static_cast<std::size_t>(i) * sizeof(void*);
		// A null texture passes this test and empties its slot. A mismatch leaves the slot's
		// earlier texture in place and the loop goes on.
		if (texture && getTextureSamplerValueType(texture) != def.ValueType)
			logTextureMismatch(def, texture);
		else
			storeTextureSlot(slot, texture);
	}
}

namespace
{
namespace storage {

// Calls the handler for the value type on every element slot of a matrix, light or sampler parameter.
template <class OnMatrix, class OnLight, class OnTexture>
void forEachReferenceSlot(const SShaderParameterDef& def, u8* block, OnMatrix onMatrix, OnLight onLight,
	OnTexture onTexture)
{
	const u32 vt = def.ValueType;
	// Plain value types own nothing, so their slots need no visit.
	if (vt != ESPVT_FLOAT4X4 && vt != ESPVT_LIGHT && !isSamplerValueType(vt))
		return;
	u8* slot = block + def.Index;
	for (u32 i = 0; i < def.ArraySize; ++i, slot += sizeof(void*))
	{
		if (vt == ESPVT_FLOAT4X4)
			onMatrix(slot);
		else if (vt == ESPVT_LIGHT)
			onLight(slot);
		else
			onTexture(slot);
	}
}

} // namespace storage

} // namespace

void grabParameterValues(const SShaderParameterDef& def, u8* block)
{
	storage::forEachReferenceSlot(
		def, block,
		[](u8* slot) {
			// The copied slot still points to the source's matrix: give it its own.
			const storage::Matrix* shared = loadSlot<storage::Matrix*>(slot);
			// Overwrites the pointer without freeing it, because the matrix still belongs to the
			// source block. Calling storeMatrixSlot here would write into the source's matrix
			// instead.
			storeSlot<storage::Matrix*>(slot, shared ? storage::newMatrix(*shared) : nullptr);
		},
		[](u8* slot) { grabLight(loadSlot<CLight*>(slot)); },
		[](u8* slot) { grabTexture(loadSlot<ITexture*>(slot)); });
}

void dropParameterValues(const SShaderParameterDef& def, u8* block)
{
	// The slots end up null, so a second call on the same block finds nothing to release.
	storage::forEachReferenceSlot(
		def, block, [](u8* slot) { clearMatrixSlot(slot); }, [](u8* slot) { storeLightSlot(slot, nullptr); },
		[](u8* slot) { storeTextureSlot(slot, nullptr); });
}

void initParameterValueToIdentity(const SShaderParameterDef& def, u8* block)
{
	// A parameter without elements has no slot to write, and an invalid type has no entry in the
	// size table.
	if (def.ArraySize == 0 || !SShaderParameterTypeInspection::isValid(def.ValueType))
		return;
	u8* slot = block + def.Index;
	static const f32 ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	switch (def.ValueType)
	{
	case ESPVT_FLOAT2X2:
	case ESPVT_FLOAT3X3:
		break;
	case ESPVT_FLOAT4:
	case ESPVT_COLORF:
		// Four ones are opaque white for a float colour.
		std::memcpy(slot, ones, sizeof(ones));
		break;
	case ESPVT_COLOR:
		// Sets the four byte channels to 255, which convertElement turns into about 1.0 each,
		// matching the float colours above.
		std::memset(slot, 0xFF, 4);
		break;
	case ESPVT_FLOAT4X4:
		// Releases a matrix already in the slot, so the slot must hold null or an owned pointer,
		// not uninitialised bytes. The light and sampler cases need the same.
		clearMatrixSlot(slot);
		break;
	case ESPVT_LIGHT:
		storeLightSlot(slot, nullptr);
		break;
	case ESPVT_SAMPLER2D:
	case ESPVT_SAMPLER3D:
	case ESPVT_SAMPLERCUBE:
	case ESPVT_SAMPLERRECT:
		storeTextureSlot(slot, nullptr);
		break;
	default:
		// Zero is 0 and 0.0 alike.
		std::memset(slot, 0, SShaderParameterTypeInspection::ValueTypeSize[def.ValueType]);
		break;
	}
}

} // namespace detail
} // namespace video
} // namespace pelune
