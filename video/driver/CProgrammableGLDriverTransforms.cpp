/*
 * Keeps a lazily filled cache of shader matrices and uploads a material's automatic uniforms to
 * GL. View, world and projection are inputs; the other slots are derived from them on first use,
 * each with a dirty bit in ShaderTransformDirty. A commit may first fold position decoding into
 * the world slot, then walks the parameters of each shader stage, pulling matrices through the
 * cache, and finally puts the plain world matrix back. Code that writes an input slot has to set
 * the dirty bits of the slots computed from it.
 */
#include "video/driver/CProgrammableGLDriver.h"

#include "core/os.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/IRenderTarget.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{

namespace
{
namespace transforms {

typedef core::CMatrix4<f32> Matrix;

// The order matters: derived slots start at ESMS_MODEL_VIEW, a slot's dirty bit is its number
// minus 3, and past the first three the numbers must match the offsets of the matrix parameter
// types, which the commit below uses directly as slots.
enum E_SHADER_MATRIX_SLOT
{
	ESMS_VIEW = 0,
	ESMS_WORLD,
	ESMS_PROJECTION,
	ESMS_MODEL_VIEW,
	ESMS_MODEL_VIEW_PROJECTION,
	ESMS_MODEL_INVERSE,
	ESMS_VIEW_INVERSE,
	ESMS_VIEW_PROJECTION_INVERSE,
	ESMS_MODEL_VIEW_INVERSE,
	ESMS_MODEL_VIEW_PROJECTION_INVERSE,
	ESMS_MODEL_INVERSE_TRANSPOSE,
	ESMS_VIEW_INVERSE_TRANSPOSE,
	ESMS_VIEW_PROJECTION_INVERSE_TRANSPOSE,
	ESMS_MODEL_VIEW_INVERSE_TRANSPOSE,
	ESMS_MODEL_VIEW_PROJECTION_INVERSE_TRANSPOSE,
	ESMS_MODEL_TRANSPOSE,
	ESMS_VIEW_TRANSPOSE,
	ESMS_MODEL_VIEW_TRANSPOSE,
	ESMS_MODEL_VIEW_PROJECTION_TRANSPOSE,
	ESMS_PROJECTION_INVERSE,
	ESMS_PROJECTION_TRANSPOSE,
	ESMS_PROJECTION_INVERSE_TRANSPOSE,
	ESMS_COUNT
};

const u32 FirstDerivedSlot = ESMS_MODEL_VIEW;
// Bit n stands for slot n + 3. Bits 0-2, 5-7, 10-12, 14 and 15 are set, which are the slots whose
// result involves the world matrix; bit 5, for example, is slot 8, ESMS_MODEL_VIEW_INVERSE. Slots
// built from view and projection alone stay cached when the world changes. Adding or moving a slot
// means working this mask out again.
const u32 WorldDirtyMask = 0xDCE7u;

Matrix inverse(const Matrix& m) { return Matrix(m, core::EM4CONST_INVERSE); }

} // namespace transforms

} // namespace

// Recomputes a derived slot only while its dirty bit is set, then clears that bit. An out-of-range
// slot yields the world matrix. The reference points into the cache, so its contents change when
// the slot is next recomputed.
const core::CMatrix4<f32>& CProgrammableGLDriver::getShaderMatrix(u32 slot)
{
	if (slot >= transforms::ESMS_COUNT)
		return ShaderTransforms[transforms::ESMS_WORLD];
	if (slot >= transforms::FirstDerivedSlot && (ShaderTransformDirty & (1u << (slot - transforms::FirstDerivedSlot))))
	{
		updateShaderMatrix(slot);
		ShaderTransformDirty &= ~(1u << (slot - transforms::FirstDerivedSlot));
	}
	return ShaderTransforms[slot];
}

// Where a case needs another derived slot it goes through getShaderMatrix, so a stale one is
// refreshed first: slot 14 pulls 9, which pulls 4. Each such request is for a lower-numbered slot,
// so the recursion ends. The caller clears the dirty bit of the slot built here.
void CProgrammableGLDriver::updateShaderMatrix(u32 slot)
{
	const transforms::Matrix& V = ShaderTransforms[transforms::ESMS_VIEW];
	const transforms::Matrix& W = ShaderTransforms[transforms::ESMS_WORLD];
	const transforms::Matrix& P = ShaderTransforms[transforms::ESMS_PROJECTION];
	transforms::Matrix& out = ShaderTransforms[slot];
	// Column vectors: the matrix on the right acts first, so the view-projection in use is P x V.
	switch (slot)
	{
	case transforms::ESMS_MODEL_VIEW:
		out = V * W;
		break;
	case transforms::ESMS_MODEL_VIEW_PROJECTION:
		out = (P * V) * W;
		break;
	case transforms::ESMS_MODEL_INVERSE:
		out = transforms::inverse(W);
		break;
	case transforms::ESMS_VIEW_INVERSE:
		out = transforms::inverse(V);
		break;
	case transforms::ESMS_VIEW_PROJECTION_INVERSE:
		out = transforms::inverse(P * V);
		break;
	case transforms::ESMS_MODEL_VIEW_INVERSE:
		out = transforms::inverse(getShaderMatrix(transforms::ESMS_MODEL_VIEW));
		break;
	case transforms::ESMS_MODEL_VIEW_PROJECTION_INVERSE:
		out = transforms::inverse(getShaderMatrix(transforms::ESMS_MODEL_VIEW_PROJECTION));
		break;
	case transforms::ESMS_MODEL_INVERSE_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_MODEL_INVERSE).getTransposed();
		break;
	case transforms::ESMS_VIEW_INVERSE_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_VIEW_INVERSE).getTransposed();
		break;
	case transforms::ESMS_VIEW_PROJECTION_INVERSE_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_VIEW_PROJECTION_INVERSE).getTransposed();
		break;
	case transforms::ESMS_MODEL_VIEW_INVERSE_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_MODEL_VIEW_INVERSE).getTransposed();
		break;
	case transforms::ESMS_MODEL_VIEW_PROJECTION_INVERSE_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_MODEL_VIEW_PROJECTION_INVERSE).getTransposed();
		break;
	case transforms::ESMS_MODEL_TRANSPOSE:
		out = W.getTransposed();
		break;
	case transforms::ESMS_VIEW_TRANSPOSE:
		out = V.getTransposed();
		break;
	case transforms::ESMS_MODEL_VIEW_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_MODEL_VIEW).getTransposed();
		break;
	case transforms::ESMS_MODEL_VIEW_PROJECTION_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_MODEL_VIEW_PROJECTION).getTransposed();
		break;
	case transforms::ESMS_PROJECTION_INVERSE:
		out = transforms::inverse(P);
		break;
	case transforms::ESMS_PROJECTION_TRANSPOSE:
		out = P.getTransposed();
		break;
	case transforms::ESMS_PROJECTION_INVERSE_TRANSPOSE:
		out = getShaderMatrix(transforms::ESMS_PROJECTION_INVERSE).getTransposed();
		break;
	default:
		break;
	}
}

namespace
{
namespace transforms {

//! The viewport of a target as (x, y, width, height).
void viewportOf(const IRenderTarget* target, s32 out[4])
{
	// Without a target all four values are zero. Corners (10, 20) and (650, 500) give 10, 20, 640,
	// 480.
	const core::rect<s32> r = target ? target->getViewport() : core::rect<s32>(0, 0, 0, 0);
	out[0] = r.UpperLeftCorner.X;
	out[1] = r.UpperLeftCorner.Y;
	out[2] = r.LowerRightCorner.X - r.UpperLeftCorner.X;
	out[3] = r.LowerRightCorner.Y - r.UpperLeftCorner.Y;
}

} // namespace transforms

} // namespace

// The shader's program has to be current already, because glUniform calls write to the program in
// use.
void CProgrammableGLDriver::commitCurrentMaterialAutomaticParameters(const IShader* shader,
																	 const CVertexStreams& streams,
																	 const u8* attributeMap)
{
	// Quantised positions are decoded by folding their scale and offset into the world matrix.
	bool decoding = false;
	const u8 record = attributeMap[EVA_POSITION];
	if (record < streams.getStreamCount())
	{
		const u32 a = streams.getStreams()[record].Attribute;
		// Position may be fed by a stream of another attribute, so the flag and the scale and
		// offset pair are looked up by that stream's own attribute. There is one pair more than
		// there are texture coordinates, hence the inclusive limit.
		if (a <= streams.getTexCoordCount() && (streams.getFlags() & (CVertexStreams::EF_QUANTIZED_POSITION << a)))
		{
			const core::vector3d<f32>& s = streams.getScaleOffsets()[2 * a];
			const core::vector3d<f32>& o = streams.getScaleOffsets()[2 * a + 1];
			transforms::Matrix& w = ShaderTransforms[transforms::ESMS_WORLD];
			// Multiplies the world matrix on the right by translate(offset) x scale(s). The
			// translation has to be taken first, while the columns are still unscaled. With an
			// identity world, scale 2 and offset 5, a stored x of 3 lands at 2 * 3 + 5 = 11. The
			// fourth row is left alone, as suits an affine matrix.
			for (u32 row = 0; row < 3; ++row)
			{
				w[12 + row] = w[row] * o.X + w[4 + row] * o.Y + w[8 + row] * o.Z + w[12 + row];
				w[row] *= s.X;
				w[4 + row] *= s.Y;
				w[8 + row] *= s.Z;
			}
			ShaderTransformDirty |= transforms::WorldDirtyMask;
			decoding = true;
		}
	}

	for (u32 stage = 0; stage < ESS_COUNT; ++stage)
	{
		const SShaderParameterDef* parameters = shader->getParameters(static_cast<E_SHADER_STAGE>(stage));
		const u16 count = shader->getAutomaticParameterCount(static_cast<E_SHADER_STAGE>(stage));
		for (u16 i = 0; i < count; ++i)
		{
			const SShaderParameterDef& def = parameters[i];
			const GLint location = static_cast<GLint>(def.Index);
			const u8 valueType = def.ValueType;
			switch (def.Type)
			{
			case ESPT_POINT_SIZE:
				GL.Uniform1f(location, Cache.PointSize);
				testGlErrorParanoid();
				break;
			case ESPT_CAMERA_NEAR_FAR:
			{
				const transforms::Matrix& q = Matrices[ETS_PROJECTION];
				// Solves the planes back out of a projection with depth 0 to 1 and w = z: depth 0
				// gives near, depth 1 gives far. For q[10] = 1.25 and q[14] = -1.25 that is 1 and
				// 1.25 / 0.25 = 5. The integer form below truncates, so a near plane of 0.5 is
				// sent as 0.
				const f32 nearFar[2] = {-q[14] / q[10], -q[14] / (q[10] - 1.0f)};
				if (valueType == ESPVT_FLOAT2)
					GL.Uniform2fv(location, 1, nearFar);
				else if (valueType == ESPVT_INT2)
				{
					const GLint values[2] = {static_cast<GLint>(nearFar[0]), static_cast<GLint>(nearFar[1])};
					GL.Uniform2iv(location, 1, values);
				}
				break;
			}
			case ESPT_EYE_POSITION:
			{
				// The translation column of the inverse view, elements 12 to 14, is the camera
				// position in world space; the four-component form also sends element 15.
				const f32* m = getShaderMatrix(transforms::ESMS_VIEW_INVERSE).pointer();
				if (valueType == ESPVT_FLOAT4)
					GL.Uniform4fv(location, 1, m + 12);
				else
					GL.Uniform3fv(location, 1, m + 12);
				break;
			}
			case ESPT_VIEWPORT:
			case ESPT_VIEWPORT_DIMENSIONS:
			case ESPT_VIEWPORT_DIMENSIONS_INVERSE:
			{
				s32 v[4];
				transforms::viewportOf(getCurrentRenderTarget(), v);
				const bool whole = def.Type == ESPT_VIEWPORT;
				// The dimension types skip x and y and use only width and height. A value type
				// that fits neither the float nor the integer form leaves the uniform untouched.
				const s32* values = whole ? v : v + 2;
				f32 floats[4];
				for (u32 k = 0; k < (whole ? 4u : 2u); ++k)
					floats[k] = static_cast<f32>(values[k]);
				if (def.Type == ESPT_VIEWPORT_DIMENSIONS_INVERSE)
				{
					if (valueType != ESPVT_FLOAT2)
						break;
					const f32 inverse[2] = {1.0f / floats[0], 1.0f / floats[1]};
					GL.Uniform2fv(location, 1, inverse);
				}
				else if (valueType == (whole ? ESPVT_FLOAT4 : ESPVT_FLOAT2))
					(whole ? GL.Uniform4fv : GL.Uniform2fv)(location, 1, floats);
				else if (valueType == (whole ? ESPVT_INT4 : ESPVT_INT2))
					(whole ? GL.Uniform4iv : GL.Uniform2iv)(location, 1, values);
				else
					break;
				testGlErrorParanoid();
				break;
			}
			case ESPT_TIME:
			{
				const u32 ms = os::Timer::getTime();
				// Floats receive seconds and integers raw milliseconds: 2500 ms is sent as 2.5 or
				// 2500. Dividing in double leaves the narrowing to f32 as the last step.
				if (valueType == ESPVT_FLOAT)
					GL.Uniform1f(location, static_cast<f32>(ms / 1000.0));
				else if (valueType == ESPVT_INT)
				{
					const GLint value = static_cast<GLint>(ms);
					GL.Uniform1iv(location, 1, &value);
				}
				else
					break;
				testGlErrorParanoid();
				break;
			}
			default:
				if (def.Type >= ESPT_MODEL_MATRIX && def.Type <= ESPT_PROJECTION_MATRIX_INVERSE_TRANSPOSE)
				{
					// Model, View and Projection lead the types; the slots begin with View.
					static const u8 LeadingSlots[3] = {transforms::ESMS_WORLD, transforms::ESMS_VIEW, transforms::ESMS_PROJECTION};
					const u32 t = def.Type - ESPT_MODEL_MATRIX;
					const u32 slot = t < 3 ? LeadingSlots[t] : t;
					// No transpose is requested because the matrices are already stored column by
					// column, as GL expects.
					GL.UniformMatrix4fv(location, 1, GL_FALSE, getShaderMatrix(slot).pointer());
					testGlErrorParanoid();
				}
				break;
			}
		}
	}

	// The decoding belongs to these streams only; left in place, it would be applied again on top
	// of itself by the next commit. The slots are marked dirty once more because the loop may have
	// cached results of the decoding matrix.
	if (decoding)
	{
		ShaderTransforms[transforms::ESMS_WORLD] = Matrices[ETS_WORLD];
		ShaderTransformDirty |= transforms::WorldDirtyMask;
	}
}

} // namespace video
} // namespace pelune
