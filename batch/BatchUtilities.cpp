/*
 * Prepares geometry and materials for batching. Vertex streams are copied into new interleaved
 * buffers with positions, normals and texture coordinates reduced to small integers, and the scale
 * and offset needed to undo this are kept with the result. Primitive streams are rewritten as
 * plain 16-bit triangle lists with shifted indices. Material parameters are copied or compared
 * element by element through their declared types, and buildBatchRenderer registers a renderer
 * with a single technique and pass. Buffers are mapped only while they are read or written.
 */
#include "batch/BatchUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "core/alignUp.h"
#include "core/SColorf.h"
#include "core/os.h"
#include "core/randomString.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/CLight.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShader.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace core
{
namespace
{

using video::E_SHADER_PARAMETER_VALUE_TYPE;

// Values of these types are left alone: copyParameter does not transfer them and compareParameter
// counts them as equal.
bool isSkipped(u32 type)
{
	return type == video::ESPVT_UBYTE || type == video::ESPVT_FLOAT2X2 || type == video::ESPVT_FLOAT3X3 ||
		   type >= video::ESPVT_COUNT;
}

bool isSampler(u32 type) { return type >= video::ESPVT_SAMPLER2D && type <= video::ESPVT_SAMPLERRECT; }

// Room for the largest plain value: a 4x4 matrix is handled on its own.
struct SPlainValue
{
	// Only plain values may pass through these bytes. Textures and lights are held by counting
	// pointers, so copyParameter gives them real pointer objects whose constructors and
	// destructors keep the counts right.
	alignas(8) u8 Bytes[16 * sizeof(f32)];
};

// Each triangle takes three 16-bit indices, 6 bytes, so triangle 4 starts 24 bytes after the
// stream's offset. A non-null result means the buffer is mapped and the caller has to unmap it.
u16* mapTriangles(video::CPrimitiveStream& destination, u32 destinationTriangle)
{
	if (!destination.IndexBuffer)
		return nullptr;
	u8* p = static_cast<u8*>(destination.IndexBuffer->map(video::EBMA_WRITE_CLIENT));
	return p ? reinterpret_cast<u16*>(p + destination.Offset + 6 * destinationTriangle) : nullptr;
}

// Moves the caller's pointer on by one triangle. Indices are cut to 16 bits, so the shifted values
// must stay within 65535.
void writeTriangle(u16*& out, u32 a, u32 b, u32 c)
{
	out[0] = static_cast<u16>(a);
	out[1] = static_cast<u16>(b);
	out[2] = static_cast<u16>(c);
	out += 3;
}

// Writes triangles first up to, but not including, end as a triangle list, and returns the bytes
// written. The count comes from how far out has moved, so a primitive type that the switch does
// not handle yields 0.
u32 writeIndexed(const video::CPrimitiveStream& source, u32 first, u32 end, u16* out, s32 delta)
{
	const u8* base = static_cast<const u8*>(source.IndexBuffer->map(video::EBRMA_READ_CLIENT));
	if (!base)
		return 0;
	const u16* in = reinterpret_cast<const u16*>(base + source.Offset);
	const u16* const start = out;
	// Adding a negative delta as an unsigned value wraps to the right result: index 5 with delta
	// -3 gives 2.
	const u32 d = static_cast<u32>(delta);
	switch (source.PrimitiveType)
	{
	case video::EPT_TRIANGLES:
		if (delta == 0)
		{
			// Without a shift the list is copied whole: triangles 2 to 5 start at index 6 and take
			// 18 bytes.
			std::memcpy(out, in + 3 * first, 6 * (end - first));
			out += 3 * (end - first);
			break;
		}
		for (u32 k = first; k < end; ++k)
			writeTriangle(out, in[3 * k] + d, in[3 * k + 1] + d, in[3 * k + 2] + d);
		break;
	case video::EPT_TRIANGLE_STRIP:
		// Every odd strip triangle has its first two indices swapped to keep the winding. For
		// indices 10, 11, 12, 13, triangle 1 becomes 12, 11, 13. The parity follows k, the
		// position in the whole strip, so it also holds when first is odd.
		for (u32 k = first; k < end; ++k)
			if (k & 1)
				writeTriangle(out, in[k + 1] + d, in[k] + d, in[k + 2] + d);
			else
				writeTriangle(out, in[k] + d, in[k + 1] + d, in[k + 2] + d);
		break;
	case video::EPT_TRIANGLE_FAN:
		// Every fan triangle shares the strip's very first index, whatever first is.
		for (u32 k = first; k < end; ++k)
			writeTriangle(out, in[0] + d, in[k + 1] + d, in[k + 2] + d);
		break;
	default:
		break;
	}
	source.IndexBuffer->unmap();
	return static_cast<u32>(out - start) * 2;
}

// Makes up indices for a source that has none, treating its vertices as numbered in order. It
// covers the source's whole vertex range.
u32 writeUnindexed(const video::CPrimitiveStream& source, u16* out, s32 delta)
{
	// An empty or reversed range counts as no vertices instead of wrapping to a huge number.
	const u32 n = source.VertexEnd > source.VertexStart ? source.VertexEnd - source.VertexStart : 0;
	// Count from where the source's first vertex lands (delta + vertex start), which is
	// where the baker copies it; delta alone would point before it.
	const u32 d = static_cast<u32>(delta) + source.VertexStart;
	const u16* const start = out;
	switch (source.PrimitiveType)
	{
	case video::EPT_TRIANGLES:
		// Left-over vertices are dropped: 8 vertices give 2 triangles.
		for (u32 t = 0; t < n / 3; ++t)
			writeTriangle(out, d + 3 * t, d + 3 * t + 1, d + 3 * t + 2);
		break;
	case video::EPT_TRIANGLE_STRIP:
		// Written as t + 2 < n because n - 2 would wrap for fewer than two vertices. Five vertices
		// give three triangles.
		for (u32 t = 0; t + 2 < n; ++t)
			if (t & 1)
				writeTriangle(out, d + t, d + t + 2, d + t + 1);
			else
				writeTriangle(out, d + t, d + t + 1, d + t + 2);
		break;
	case video::EPT_TRIANGLE_FAN:
		for (u32 t = 0; t + 2 < n; ++t)
			writeTriangle(out, d, d + t + 1, d + t + 2);
		break;
	default:
		break;
	}
	return static_cast<u32>(out - start) * 2;
}

template <class T>
bool sameElement(const video::CMaterial& a, u16 pa, const video::CMaterial& b, u16 pb, u32 i,
				 E_SHADER_PARAMETER_VALUE_TYPE type)
{
	// For textures and lights T is a pointer, so two separate objects with equal contents count as
	// different.
	T x = T(), y = T();
	a.getParameter(pa, i, type, &x);
	b.getParameter(pb, i, type, &y);
	return x == y;
}

// Returns null when there is no renderer, the technique index is out of range or the technique has
// no passes, so callers must test the result.
const video::SRenderPass* currentFirstPass(const video::CMaterial& material)
{
	const video::CMaterialRenderer* renderer = material.getMaterialRenderer().get();
	const u8 technique = material.getTechnique();
	if (!renderer || technique >= renderer->getTechniqueCount() || renderer->getPassCount(technique) == 0)
		return nullptr;
	return renderer->getTechniquePasses(technique);
}

// A binding with the global flag does not index the material's own parameters, so it has to be
// ruled out before the number is used as one.
bool isOwnParameter(u16 binding, const video::CMaterialRenderer& renderer)
{
	return !(binding & video::CMaterialRenderer::GlobalFlag) && binding < renderer.getParameterCount();
}

// --- quantisation ---

const f32 InverseShortRange = 1.f / 65535.f;

s16 toShort(f32 v)
{
	// The negated test also catches NaN, whose conversion to an integer would be undefined. The
	// fraction is cut off towards zero, and -32768 is never produced.
	if (!(v > -32767.f))
		return -32767;
	if (v > 32767.f)
		return 32767;
	return static_cast<s16>(v);
}

template <u32 N>
void loadFloats(const u8* in, f32 (&v)[N])
{
	// Copying bytes avoids any alignment demand on the vertex data.
	std::memcpy(v, in, sizeof(v));
}

//! Box of count N-component float vectors; zero for none.
template <u32 N>
void box(const u8* in, u32 inputStride, u32 count, f32 (&lo)[N], f32 (&hi)[N])
{
	for (u32 c = 0; c < N; ++c)
		lo[c] = hi[c] = 0.f;
	for (u32 i = 0; i < count; ++i, in += inputStride)
	{
		f32 v[N];
		loadFloats(in, v);
		for (u32 c = 0; c < N; ++c)
		{
			// The first vector sets the box by itself. Starting from the zeros above would pull
			// the origin in: values from 5 to 9 would give 0 to 9.
			lo[c] = i ? std::min(lo[c], v[c]) : v[c];
			hi[c] = i ? std::max(hi[c], v[c]) : v[c];
		}
	}
}

template <u32 N>
void scaleOffsetShorts(u8* out, u32 outputStride, const u8* in, u32 inputStride, u32 count, const f32 (&scale)[N],
					   const f32 (&offset)[N])
{
	// A zero stride would put every vector in the same place, so nothing is written.
	if (!outputStride)
		return;
	for (u32 i = 0; i < count; ++i, in += inputStride, out += outputStride)
	{
		f32 v[N];
		loadFloats(in, v);
		s16 q[N];
		// An axis on which all values are equal has scale 0. It stores 0 rather than dividing by
		// zero, and the offset alone then gives the value back.
		for (u32 c = 0; c < N; ++c)
			q[c] = scale[c] != 0.f ? toShort((v[c] - offset[c]) / scale[c]) : 0;
		std::memcpy(out, q, sizeof(q));
	}
}

// Has no general definition, so only the component types specialised below can be used.
template <class T>
f32 unitRange();
template <>
f32 unitRange<char>()
{
	return 127.f;
}
template <>
f32 unitRange<short>()
{
	return 32767.f;
}

// --- quantised copies of a stream set ---

struct SGroup
{
	// One new buffer for each source buffer. Offset is the running end of the vertex layout while
	// streams are placed, Largest is the biggest component size seen, and Stride is valid only
	// after all streams are placed.
	boost::intrusive_ptr<video::IBuffer> Buffer;
	u16 Offset = 0;
	u16 Largest = 1;
	u16 Stride = 0;
};

struct SPlacedStream
{
	// Points into the source stream set, which must outlive this record.
	const video::SVertexStream* Source;
	SGroup* Group;
	u16 Offset;
	u16 ValueType;
};

bool isFloats(const video::SVertexStream& s, u16 components)
{
	return s.ValueType == video::EVAVT_FLOAT && s.ValueCount == components;
}

// Picks the component type of the copy. Only float texture coordinates with 2 components and float
// normals or positions with 3 are reduced; everything else keeps its type, and convertStream then
// copies it unchanged.
u16 destinationType(const video::SVertexStream& s, bool shortNormals, bool quantizePositions)
{
	if (s.Attribute >= video::EVA_TEXCOORD0 && s.Attribute <= video::EVA_TEXCOORD15 && isFloats(s, 2))
		return video::EVAVT_SHORT;
	if (s.Attribute == video::EVA_NORMAL && isFloats(s, 3))
		return shortNormals ? video::EVAVT_SHORT : video::EVAVT_BYTE;
	if (s.Attribute == video::EVA_POSITION && quantizePositions && isFloats(s, 3))
		return video::EVAVT_SHORT;
	return s.ValueType;
}

bool readable(const video::SVertexStream& s, u32 vertexCount)
{
	// A stride of zero is accepted only when there is at most one vertex to step over.
	return s.fits(0, vertexCount) && (s.Stride || vertexCount <= 1);
}

// Expects in and out to point at the stream's first element already. A changed type occurs only
// for positions, normals and texture coordinates, as destinationType decides, so the last branch
// can take the stream for a texture coordinate.
void convertStream(const SPlacedStream& p, const u8* in, u8* out, u32 vertexCount, video::CVertexStreams& result,
				   u32 texCoordIndex)
{
	const video::SVertexStream& s = *p.Source;
	const u16 stride = p.Group->Stride;
	vector3d<f32>* pairs = result.getScaleOffsets();
	if (p.ValueType == s.ValueType)
	{
		const u32 bytes = s.getElementSize();
		// Copied vertex by vertex because the strides of source and copy can differ. The offset is
		// widened first so that the product cannot overflow 32 bits on a 64-bit build.
		for (u32 v = 0; v < vertexCount; ++v)
			std::memcpy(out + std::size_t(v) * stride, in + std::size_t(v) * s.Stride, bytes);
	}
	else if (s.Attribute == video::EVA_POSITION)
	{
		quantizeScaleOffset(out, stride, in, s.Stride, vertexCount, pairs[0], pairs[1]);
		result.setFlags(result.getFlags() | video::CVertexStreams::EF_QUANTIZED_POSITION);
	}
	else if (s.Attribute == video::EVA_NORMAL)
	{
		// Normals need no scale and offset pair, since quantize uses a fixed range.
		if (p.ValueType == video::EVAVT_SHORT)
			quantize<short>(out, stride, in, s.Stride, vertexCount);
		else
			quantize<char>(out, stride, in, s.Stride, vertexCount);
	}
	else
	{
		vector2d<f32> scale, offset;
		quantizeScaleOffset(out, stride, in, s.Stride, vertexCount, scale, offset);
		// Pairs 0 and 1 belong to the position, so texture coordinate 0 uses entries 2 and 3, and
		// texture coordinate 1 uses 4 and 5. The flag is shifted by the same index.
		pairs[2 * texCoordIndex + 2] = vector3d<f32>(scale.X, scale.Y, 0.f);
		pairs[2 * texCoordIndex + 3] = vector3d<f32>(offset.X, offset.Y, 0.f);
		result.setFlags(
			static_cast<u16>(result.getFlags() | (video::CVertexStreams::EF_QUANTIZED_TEXCOORD0 << texCoordIndex)));
	}
}

} // namespace

// Maps three floats from -1 to 1 onto the full range of T, clamping first and then cutting off the
// fraction. For char, 0.5 becomes 63 and 1.5 becomes 127.
template <class T>
void quantize(void* output, u32 outputStride, const void* input, u32 inputStride, u32 count)
{
	if (!outputStride)
		return;
	u8* out = static_cast<u8*>(output);
	const u8* in = static_cast<const u8*>(input);
	const f32 range = unitRange<T>();
	for (u32 i = 0; i < count; ++i, in += inputStride, out += outputStride)
	{
		f32 v[3];
		loadFloats(in, v);
		T q[3];
		for (u32 c = 0; c < 3; ++c)
			q[c] = static_cast<T>(std::max(-range, std::min(range, v[c] * range)));
		std::memcpy(out, q, sizeof(q));
	}
}

// The template body is in this source file, so callers elsewhere can link only to the types
// instantiated here.
template void quantize<char>(void*, u32, const void*, u32, u32);
template void quantize<short>(void*, u32, const void*, u32, u32);

void quantizeScaleOffset(void* output, u32 outputStride, const void* input, u32 inputStride, u32 count,
						 vector3d<f32>& scale, vector3d<f32>& offset)
{
	f32 lo[3], hi[3], s[3], o[3];
	box(static_cast<const u8*>(input), inputStride, count, lo, hi);
	for (u32 c = 0; c < 3; ++c)
	{
		// The scale spreads the box over 65535 steps and the offset is its centre, which uses both
		// halves of the signed range. An axis from 0 to 65535 has a scale of about 1 and offset
		// 32767.5; the value 100 then becomes -32667.5 and is stored as -32667.
		s[c] = (hi[c] - lo[c]) * InverseShortRange;
		o[c] = (lo[c] + hi[c]) * 0.5f;
	}
	scale = vector3d<f32>(s[0], s[1], s[2]);
	offset = vector3d<f32>(o[0], o[1], o[2]);
	scaleOffsetShorts(static_cast<u8*>(output), outputStride, static_cast<const u8*>(input), inputStride, count, s, o);
}

void quantizeScaleOffset(void* output, u32 outputStride, const void* input, u32 inputStride, u32 count,
						 vector2d<f32>& scale, vector2d<f32>& offset)
{
	f32 lo[2], hi[2], s[2], o[2];
	box(static_cast<const u8*>(input), inputStride, count, lo, hi);
	for (u32 c = 0; c < 2; ++c)
	{
		s[c] = (hi[c] - lo[c]) / 65535.f;
		o[c] = (lo[c] + hi[c]) * 0.5f;
	}
	scale = vector2d<f32>(s[0], s[1]);
	offset = vector2d<f32>(o[0], o[1]);
	scaleOffsetShorts(static_cast<u8*>(output), outputStride, static_cast<const u8*>(input), inputStride, count, s, o);
}

// Pairs parameters by their position in the parameter maps of the two first passes, not by name,
// so the maps should list matching parameters in the same order. If either side has no pass or no
// map, the destination is left unchanged.
void copyMaterialParameters(video::CMaterial& destination, const video::CMaterial& source)
{
	const video::SRenderPass* dp = currentFirstPass(destination);
	const video::SRenderPass* sp = currentFirstPass(source);
	if (!dp || !sp)
		return;
	const video::CMaterialRenderer& dr = *destination.getMaterialRenderer();
	const video::CMaterialRenderer& sr = *source.getMaterialRenderer();
	const u16* dm = dr.getParameterMap(dp);
	const u16* sm = sr.getParameterMap(sp);
	if (!dm || !sm)
		return;
	// Positions beyond the shorter map have no partner and are left out.
	const u16 n = std::min(dr.getParameterMapSize(dp), sr.getParameterMapSize(sp));
	for (u16 i = 0; i < n; ++i)
		if (isOwnParameter(dm[i], dr) && isOwnParameter(sm[i], sr))
			copyParameter(destination, dm[i], source, sm[i]);
}

// Works in two rounds: the first lays out every stream and finds the strides, the second converts
// the data. Streams that shared a source buffer share a buffer in the copy too. Returns null
// without a driver, or when a stream lies outside its buffer or a buffer cannot be created or
// mapped.
boost::intrusive_ptr<video::CVertexStreams> createQuantizedStreams(const video::CVertexStreams& source,
																   bool shortNormals, bool quantizePositions,
																   video::IVideoDriver* driver)
{
	if (!driver)
		return nullptr;
	const u32 vertexCount = source.getVertexCount();
	std::map<const video::IBuffer*, SGroup> groups;
	std::vector<SPlacedStream> placed;
	for (const video::SVertexStream* s = source.getStreams(); s != source.getStreamsEnd(); ++s)
	{
		if (!s->Buffer)
			continue;
		if (!readable(*s, vertexCount))
		{
			os::Printer::log("Cannot quantize a stream outside its buffer", ELL_ERROR);
			return nullptr;
		}
		SGroup& g = groups[s->Buffer.get()];
		// Created empty, because the size is known only once all streams of the group are placed.
		if (!g.Buffer)
			g.Buffer = driver->createBuffer(video::EBT_VERTEX, s->Buffer->getUsage(), 0, nullptr, true);
		const u16 type = destinationType(*s, shortNormals, quantizePositions);
		const u16 size = static_cast<u16>(video::detail::getValueTypeSize(type));
		g.Offset = alignUp(g.Offset, size);
		// The group pointer stays valid as more groups are added, since a std::map does not move
		// its elements.
		placed.push_back(SPlacedStream{s, &g, g.Offset, type});
		g.Offset = static_cast<u16>(g.Offset + size * s->ValueCount);
		g.Largest = std::max(g.Largest, size);
	}
	for (auto& entry : groups)
	{
		SGroup& g = entry.second;
		if (!g.Buffer)
			return nullptr;
		// Rounding up to the largest component keeps each vertex aligned. Three short positions
		// end at 6, three byte normals at 9, and two short texture coordinates start at 10 and end
		// at 14, so the stride is 14.
		g.Stride = alignUp(g.Offset, g.Largest);
		const u32 bytes = u32(g.Stride) * vertexCount;
		// The memory is zeroed, so padding between streams has a defined value. At least one byte
		// is allocated even for no vertices.
		g.Buffer->reset(bytes, new u8[bytes ? bytes : 1](), true);
	}

	boost::intrusive_ptr<video::CVertexStreams> result =
		video::CVertexStreams::allocate(source.getActiveAttributeMask());
	result->setVertexCount(vertexCount);
	u32 texCoordIndex = 0;
	for (const SPlacedStream& p : placed)
	{
		const u8* in = static_cast<const u8*>(p.Source->Buffer->map(video::EBRMA_READ_CLIENT));
		u8* out = static_cast<u8*>(p.Group->Buffer->map(video::EBMA_WRITE_CLIENT));
		const bool isTexCoord = p.Source->Attribute >= video::EVA_TEXCOORD0 && p.Source->Attribute <= video::EVA_TEXCOORD15;
		if (in && out)
			convertStream(p, in + p.Source->Offset, out + p.Offset, vertexCount, *result, texCoordIndex);
		// Each side is unmapped only if its own map succeeded, and before the error return below,
		// so a half-failed pair leaves nothing mapped.
		if (in)
			p.Source->Buffer->unmap();
		if (out)
			p.Group->Buffer->unmap();
		if (!in || !out)
		{
			os::Printer::log("Cannot map a stream to quantize", ELL_ERROR);
			return nullptr;
		}
		// Counts texture coordinate streams in the order they were placed, including those copied
		// without conversion.
		texCoordIndex += isTexCoord ? 1 : 0;
		video::SVertexStream* d = result->getStream(static_cast<video::E_VERTEX_ATTRIBUTE>(p.Source->Attribute));
		d->Buffer = p.Group->Buffer;
		d->Offset = p.Offset;
		d->ValueType = p.ValueType;
		d->ValueCount = p.Source->ValueCount;
		d->Stride = p.Group->Stride;
		result->updateHomogeneityInternal(false);
	}
	return result;
}

// Reads and writes each element with the source's declared type. It returns true on every path, so
// the result does not tell whether a value was copied.
bool copyParameter(video::CMaterial& destination, u16 destinationParameter, const video::CMaterial& source,
				   u16 sourceParameter)
{
	const video::SShaderParameterDef* d = destination.getParameterDefInternal(destinationParameter);
	const video::SShaderParameterDef* s = source.getParameterDefInternal(sourceParameter);
	if (!d || !s || isSkipped(s->ValueType))
		return true;
	const E_SHADER_PARAMETER_VALUE_TYPE type = static_cast<E_SHADER_PARAMETER_VALUE_TYPE>(s->ValueType);
	// Arrays of 8 and 4 elements copy the first 4.
	const u32 n = std::min(d->ArraySize, s->ArraySize);
	for (u32 i = 0; i < n; ++i)
	{
		if (isSampler(type))
		{
			boost::intrusive_ptr<video::ITexture> texture;
			source.getParameter(sourceParameter, i, type, &texture);
			destination.setParameter(destinationParameter, i, type, &texture);
		}
		else if (type == video::ESPVT_LIGHT)
		{
			boost::intrusive_ptr<video::CLight> light;
			source.getParameter(sourceParameter, i, type, &light);
			destination.setParameter(destinationParameter, i, type, &light);
		}
		else if (type == video::ESPVT_FLOAT4X4)
		{
			CMatrix4<f32> m;
			source.getParameter(sourceParameter, i, type, &m);
			destination.setParameter(destinationParameter, i, type, &m);
		}
		else
		{
			SPlainValue v = {};
			source.getParameter(sourceParameter, i, type, v.Bytes);
			destination.setParameter(destinationParameter, i, type, v.Bytes);
		}
	}
	return true;
}

// A missing parameter, another type or another array size makes the two unequal before any value
// is read.
bool compareParameter(const video::CMaterial& first, u16 firstParameter, const video::CMaterial& second,
					  u16 secondParameter)
{
	const video::SShaderParameterDef* a = first.getParameterDefInternal(firstParameter);
	const video::SShaderParameterDef* b = second.getParameterDefInternal(secondParameter);
	if (!a || !b || a->ArraySize != b->ArraySize || a->ValueType != b->ValueType)
		return false;
	const u32 type = a->ValueType;
	if (isSkipped(type))
		return true;
	const E_SHADER_PARAMETER_VALUE_TYPE t = static_cast<E_SHADER_PARAMETER_VALUE_TYPE>(type);
	for (u32 i = 0; i < a->ArraySize; ++i)
	{
		bool same = true;
		if (type >= video::ESPVT_INT && type <= video::ESPVT_INT4)
		{
			// Unused components stay zero on both sides, so all four can be compared at once for
			// every integer type.
			s32 x[4] = {}, y[4] = {};
			first.getParameter(firstParameter, i, t, x);
			second.getParameter(secondParameter, i, t, y);
			same = std::memcmp(x, y, sizeof(x)) == 0;
		}
		else if (type >= video::ESPVT_FLOAT && type <= video::ESPVT_FLOAT4)
		{
			f32 x[4] = {}, y[4] = {};
			first.getParameter(firstParameter, i, t, x);
			second.getParameter(secondParameter, i, t, y);
			// The distance from ESPVT_FLOAT is the last component's index: for ESPVT_FLOAT3 it is
			// 2, so three are compared. Comparing as floats makes 0 and -0 equal, which a byte
			// comparison would not.
			for (u32 c = 0; c <= type - video::ESPVT_FLOAT; ++c)
				same = same && x[c] == y[c];
		}
		else if (type == video::ESPVT_FLOAT4X4)
		{
			CMatrix4<f32> x, y;
			first.getParameter(firstParameter, i, t, &x);
			second.getParameter(secondParameter, i, t, &y);
			// Two matrices that both report identity are equal without comparing their elements.
			same = (x.isIdentity() && y.isIdentity()) || x == y;
		}
		else if (isSampler(type))
			same = sameElement<boost::intrusive_ptr<video::ITexture> >(first, firstParameter, second,
																	   secondParameter, i, t);
		else if (type == video::ESPVT_LIGHT)
			same = sameElement<boost::intrusive_ptr<video::CLight> >(first, firstParameter, second, secondParameter,
																	 i, t);
		else if (type == video::ESPVT_COLOR)
			same = sameElement<video::SColor>(first, firstParameter, second, secondParameter, i, t);
		else if (type == video::ESPVT_COLORF)
		{
			f32 x[4] = {}, y[4] = {};
			first.getParameter(firstParameter, i, t, x);
			second.getParameter(secondParameter, i, t, y);
			// Colours may differ by up to 0.000001 in each component and still count as equal.
			for (u32 c = 0; c < 4; ++c)
				same = same && std::fabs(x[c] - y[c]) <= 0.000001f;
		}
		if (!same)
			return false;
	}
	return true;
}

// Writes the source's triangles into the destination's index buffer from destinationTriangle on,
// adding delta to the indices. The destination must already have room for them, as no size is
// checked here.
u32 overridePrimitiveStream(const video::CPrimitiveStream& source, u32 first, u32 end,
							video::CPrimitiveStream& destination, u32 destinationTriangle, s32 delta)
{
	u16* out = mapTriangles(destination, destinationTriangle);
	if (!out)
		return 0;
	u32 written = 0;
	if (source.IndexBuffer)
	{
		// The range test matters because end - first is unsigned and would turn a reversed range
		// into a huge copy.
		if (source.IndexType == video::EIT_16BIT && first < end)
			writeIndexed(source, first, end, out, delta);
	}
	else
		written = writeUnindexed(source, out, delta);
	destination.IndexBuffer->unmap();
	return written;
}

} // namespace core

namespace video
{

// Registers a renderer under a random unused name and returns its id. On failure it logs and
// returns InvalidId16, which callers have to check for.
u16 buildBatchRenderer(CMaterialRendererManager& manager, const boost::intrusive_ptr<IShader>& shader,
	const detail::renderpass::SRenderState& state, u16 lightCount)
{
	// A clash with an existing name would hand back that renderer instead of a new one.
	core::stringc name = core::randomString(20);
	while (manager.getId(name.c_str()) != core::InvalidId16)
		name = core::randomString(20);
	manager.beginMaterialRenderer(name.c_str(), true);
	manager.beginTechnique("ZeTechnique", true);
	manager.addRenderPass(shader, state);
	manager.endTechnique(true, lightCount);
	const u16 id = manager.endMaterialRenderer();
	if (id == core::InvalidId16)
	{
		os::Printer::log("A batch renderer could not be built", name.c_str(), ELL_ERROR);
		return id;
	}
	// Reached only with a valid id, since the new renderer is looked up by it.
	manager.get(id)->initParametersToIdentity();
	return id;
}

} // namespace video
} // namespace pelune
