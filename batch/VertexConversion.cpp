/*
 * Converts a run of vertices from one stream set into another, bringing each attribute to the
 * fixed layout that getAppendLayout gives for it. convertVertices walks the shader's attributes,
 * maps the destination and source buffers and hands the pointers to convertAttribute, which picks
 * a loop by attribute and source type. Positions and directions pass through the world matrix,
 * with quantised data unpacked in the same step. Where there is no usable source, or its type has
 * no conversion, writeDefault is called instead.
 */
#include "batch/VertexConversion.h"

#include <cstring>

#include "core/SColor.h"
#include "core/SIDedCollection.h"
#include "core/vector3d.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/EShaderParameterType.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{
namespace batch
{
namespace
{

// Marks an attribute without a stream, in both SourceMap and DestinationMap.
const u8 NoStream = 0xFF;

bool isDirection(u32 a) { return a == EVA_NORMAL || (a >= EVA_TANGENT0 && a < EVA_SKIN_WEIGHTS); }
bool isTexCoord(u32 a) { return a >= EVA_TEXCOORD0 && a < EVA_TEXCOORD0 + 16; }

// The affine map of a value: out_j = sum_i in_i * L[i][j] + T[j]. Scale and offset of
// quantised data are folded in, so each vertex costs one small matrix product.
struct SAffine
{
	f32 L[3][3];
	f32 T[3];
};

SAffine makeAffine(const core::CMatrix4<f32>& w, bool translate, const core::vector3d<f32>& scale,
				   const core::vector3d<f32>& offset)
{
	SAffine m;
	const f32 s[3] = {scale.X, scale.Y, scale.Z};
	const f32 o[3] = {offset.X, offset.Y, offset.Z};
	for (u32 j = 0; j < 3; ++j)
	{
		m.T[j] = translate ? w[12 + j] : 0.f;
		for (u32 i = 0; i < 3; ++i)
		{
			m.L[i][j] = s[i] * w[4 * i + j];
			m.T[j] += o[i] * w[4 * i + j];
		}
	}
	return m;
}

//! The first components of a value (at most N); the others read 0.
template <class T, u32 N>
void loadComponents(const u8* in, u32 components, T (&x)[N])
{
	// Clearing first gives absent components their 0. The byte copy then needs no alignment of the
	// stream data and takes no more than N components, so a fourth one is dropped when N is 3.
	for (T& c : x)
		c = T();
	std::memcpy(x, in, sizeof(T) * (components < N ? components : N));
}

template <class T>
void transformRun(const u8* in, u32 inStride, u32 components, u8* out, u32 outStride, u32 n, const SAffine& m)
{
	for (u32 v = 0; v < n; ++v, in += inStride, out += outStride)
	{
		T x[3];
		loadComponents(in, components, x);
		f32 r[3];
		for (u32 j = 0; j < 3; ++j)
			r[j] = f32(x[0]) * m.L[0][j] + f32(x[1]) * m.L[1][j] + f32(x[2]) * m.L[2][j] + m.T[j];
		std::memcpy(out, r, sizeof(r));
	}
}

void copyRun(const u8* in, u32 inStride, u8* out, u32 outStride, u32 n, u32 bytes)
{
	for (u32 v = 0; v < n; ++v, in += inStride, out += outStride)
		std::memcpy(out, in, bytes);
}

void fillRun(u8* out, u32 outStride, u32 n, const void* value, u32 bytes)
{
	for (u32 v = 0; v < n; ++v, out += outStride)
		std::memcpy(out, value, bytes);
}

template <class T>
void texCoordRun(const u8* in, u32 inStride, u32 components, u8* out, u32 outStride, u32 n,
				 const core::vector3d<f32>& scale, const core::vector3d<f32>& offset)
{
	for (u32 v = 0; v < n; ++v, in += inStride, out += outStride)
	{
		T x[2];
		loadComponents(in, components, x);
		const f32 r[2] = {offset.X + f32(x[0]) * scale.X, offset.Y + f32(x[1]) * scale.Y};
		std::memcpy(out, r, sizeof(r));
	}
}

// White stands when the material has no renderer or the renderer has no diffuse parameter. The
// material pointer itself must not be null.
SColor diffuseColor(const CMaterial* material)
{
	const CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	const u16 id = renderer ? renderer->getParameterID(ESPT_MATERIAL_DIFFUSE) : core::InvalidId16;
	SColor color(0xFFFFFFFFu);
	if (id != core::InvalidId16)
		material->getParameter(id, 0, ESPVT_COLOR, &color);
	return color;
}

void writeDefault(u32 a, u8* out, u32 outStride, u32 n, const CMaterial* material)
{
	static const f32 up[3] = {0.f, 1.f, 0.f};
	static const f32 zero[2] = {0.f, 0.f};
	if (isDirection(a))
		fillRun(out, outStride, n, up, sizeof(up));
	else if (isTexCoord(a))
		fillRun(out, outStride, n, zero, sizeof(zero));
	else if (a == EVA_COLOR0)
	{
		const SColor color = diffuseColor(material);
		fillRun(out, outStride, n, &color, 4);
	}
	else if (a == EVA_COLOR0 + 1)
	{
		const SColor white(0xFFFFFFFFu);
		fillRun(out, outStride, n, &white, 4);
	}
}

// Returns false when the source type is not converted, so the caller writes the default.
// A value reads only the components its stream holds.
//! Float colours (alpha 1 when there are three channels) as bytes, clamped to 0 .. 1.
void floatColourRun(const u8* src, u32 srcStride, u32 channels, u8* out, u32 outStride, u32 n)
{
	for (u32 v = 0; v < n; ++v, src += srcStride, out += outStride)
		for (u32 c = 0; c < 4; ++c)
		{
			f32 value = 1.0f;
			if (c < channels)
				std::memcpy(&value, src + 4 * c, 4);
			value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
			// Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and 1.0 gives 255.5, cut to
			// 255. Without the clamp above, larger values would not fit the byte.
			out[c] = static_cast<u8>(value * 255.0f + 0.5f);
		}
}

// The attribute wanted is a, while in.Attribute is the one the source stream declares; SourceMap
// joins them and nothing here requires them to be equal. The pointers src and out already stand at
// the first vertex of the run.
bool convertAttribute(u32 a, const SVertexStream& in, const CVertexStreams& source, const u8* src, u8* out,
					  u32 outStride, u32 n, const core::CMatrix4<f32>& world)
{
	const core::vector3d<f32>* pairs = source.getScaleOffsets();
	const core::vector3d<f32> one(1.f, 1.f, 1.f), none(0.f, 0.f, 0.f);
	const u32 components = in.ValueCount;
	if (a == EVA_POSITION)
	{
		if (in.ValueType == EVAVT_FLOAT)
		{
			// The plain copy moves 12 bytes, so it needs exactly three floats; with two it would
			// read beyond the value. Other counts take the general loop even under an identity
			// matrix, since that loop fills in or drops components.
			if (world.isIdentity() && components == 3)
				copyRun(src, in.Stride, out, outStride, n, 12);
			else
				transformRun<f32>(src, in.Stride, components, out, outStride, n, makeAffine(world, true, one, none));
			return true;
		}
		if (in.ValueType == EVAVT_SHORT)
		{
			// Unmarked integers are taken as they are.
			const bool quantised = (source.getFlags() & CVertexStreams::EF_QUANTIZED_POSITION) != 0;
			transformRun<s16>(src, in.Stride, components, out, outStride, n,
							  makeAffine(world, true, quantised ? pairs[0] : one, quantised ? pairs[1] : none));
			return true;
		}
		return false;
	}
	if (isDirection(a))
	{
		// Brings integer directions to the range of about -1 to 1: a short of 32767 or a byte of
		// 127 becomes 1. Other types keep their values, and those without a loop below return
		// false.
		const f32 k = in.ValueType == EVAVT_SHORT ? 1.f / 32767.f : in.ValueType == EVAVT_BYTE ? 1.f / 127.f : 1.f;
		// Directions ignore the world translation, as moving an object must not turn its normals.
		const SAffine m = makeAffine(world, false, core::vector3d<f32>(k, k, k), none);
		if (in.ValueType == EVAVT_FLOAT && world.isIdentity() && components == 3)
			copyRun(src, in.Stride, out, outStride, n, 12);
		else if (in.ValueType == EVAVT_FLOAT)
			transformRun<f32>(src, in.Stride, components, out, outStride, n, m);
		else if (in.ValueType == EVAVT_SHORT)
			transformRun<s16>(src, in.Stride, components, out, outStride, n, m);
		else if (in.ValueType == EVAVT_BYTE)
			transformRun<s8>(src, in.Stride, components, out, outStride, n, m);
		else
			return false;
		return true;
	}
	if (a >= EVA_TEXCOORD0 && a < EVA_TEXCOORD0 + 8)
	{
		if (in.ValueType == EVAVT_FLOAT)
			texCoordRun<f32>(src, in.Stride, components, out, outStride, n, one, none);
		else if (in.ValueType == EVAVT_SHORT)
		{
			// Taken from the source stream, not from a, because the flags and scale pairs belong
			// to the source set. An attribute below EVA_TEXCOORD0 wraps to a huge number, fails
			// the count test and is read unscaled; that test also runs before the shift, so the
			// flag is only formed for an existing set.
			const u32 set = in.Attribute - EVA_TEXCOORD0;
			const bool quantised = set < source.getTexCoordCount() &&
								   (source.getFlags() & (CVertexStreams::EF_QUANTIZED_TEXCOORD0 << set));
			// Pairs 0 and 1 are the position's scale and offset, so set 0 uses pairs 2 and 3, and
			// set 1 uses 4 and 5.
			texCoordRun<s16>(src, in.Stride, components, out, outStride, n, quantised ? pairs[2 * (set + 1)] : one,
							 quantised ? pairs[2 * (set + 1) + 1] : none);
		}
		else
			return false;
		return true;
	}
	if (a == EVA_COLOR0 && in.ValueType == EVAVT_UBYTE && in.ValueCount == 4)
	{
		copyRun(src, in.Stride, out, outStride, n, 4);
		return true;
	}
	if (a == EVA_COLOR0 && in.ValueType == EVAVT_FLOAT && (in.ValueCount == 3 || in.ValueCount == 4))
	{
		floatColourRun(src, in.Stride, in.ValueCount, out, outStride, n);
		return true;
	}
	return false;
}

} // namespace

// Bytes must equal what the loops above write per vertex: 12 for three floats, 8 for two, 4 for a
// colour. A Bytes of 0 means the attribute has no layout here, and convertVertices skips it.
SAppendLayout getAppendLayout(u32 attribute)
{
	if (attribute == EVA_POSITION || isDirection(attribute))
		return SAppendLayout{EVAVT_FLOAT, 3, 12};
	if (attribute == EVA_COLOR0 || attribute == EVA_COLOR0 + 1)
		return SAppendLayout{EVAVT_UBYTE, 4, 4};
	if (isTexCoord(attribute))
		return SAppendLayout{EVAVT_FLOAT, 2, 8};
	return SAppendLayout{EVAVT_NONE, 0, 0};
}

void convertVertices(const SVertexConversion& c)
{
	// VertexEnd is exclusive. An empty or reversed range must leave here, before the subtraction
	// below could give a wrong count.
	if (c.VertexEnd <= c.VertexStart)
		return;
	const u32 n = static_cast<u32>(c.VertexEnd - c.VertexStart);
	const u32 mask = c.Destination->getAttributeMask() & c.Shader->getVertexAttributeMask() & c.AttributeMask;
	const SShaderVertexAttributeDef* attributes = c.Shader->getVertexAttributeDefs();
	for (u8 i = 0; i < c.Shader->getVertexAttributeCount(); ++i)
	{
		const u32 a = attributes[i].Attribute;
		// The first test also protects the shift and the two map lookups, which are reached only
		// for attributes below EVA_SKIN_WEIGHTS.
		if (a >= EVA_SKIN_WEIGHTS || !(mask & (1u << a)))
			continue;
		const u8 d = c.DestinationMap[a];
		if (d == NoStream || d >= c.Destination->getStreamCount())
			continue;
		const SVertexStream& out = c.Destination->getStreams()[d];
		const SAppendLayout layout = getAppendLayout(a);
		// Checked before mapping, so a skipped attribute leaves no buffer mapped.
		if (!layout.Bytes || !out.fits(c.DestinationVertex, n, layout.Bytes))
			continue;
		u8* dst = static_cast<u8*>(out.Buffer->map(EBMA_WRITE_CLIENT));
		if (!dst)
			continue;
		// With offset 12, stride 32 and destination vertex 10, writing starts at byte 332.
		dst += out.Offset + c.DestinationVertex * out.Stride;

		// Stays false when there is no source stream, the range does not fit it, its buffer cannot
		// be mapped or its type is not converted; these cases share one fallback below.
		bool written = false;
		const u8 h = c.SourceMap[a];
		if (h != NoStream && h < c.Source->getStreamCount())
		{
			const SVertexStream& in = c.Source->getStreams()[h];
			if (in.fits(c.VertexStart, n))
				if (const u8* src = static_cast<const u8*>(in.Buffer->map(EBRMA_READ_CLIENT)))
				{
					written = convertAttribute(a, in, *c.Source, src + in.Offset + c.VertexStart * in.Stride, dst,
											   out.Stride, n, *c.World);
					in.Buffer->unmap();
				}
		}
		// Every placed slot gets a value, so no stale bytes of an earlier draw are drawn.
		if (!written)
			writeDefault(a, dst, out.Stride, n, c.Material);
		// Pairs with the map above. An early continue added between the two would leave the
		// destination buffer mapped.
		out.Buffer->unmap();
	}
}

} // namespace batch
} // namespace video
} // namespace pelune
