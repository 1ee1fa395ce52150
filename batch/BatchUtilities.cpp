#include "batch/BatchUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "core/SColorf.h"
#include "video/driver/CLight.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace core
{
namespace
{

using video::E_SHADER_PARAMETER_VALUE_TYPE;

bool isSkipped(u32 type)
{
	return type == video::ESPVT_UBYTE || type == video::ESPVT_FLOAT2X2 || type == video::ESPVT_FLOAT3X3 ||
		   type >= video::ESPVT_COUNT;
}

bool isSampler(u32 type) { return type >= video::ESPVT_SAMPLER2D && type <= video::ESPVT_SAMPLERRECT; }

// Room for the largest plain value: a 4x4 matrix is handled on its own.
struct SPlainValue
{
	alignas(8) u8 Bytes[16 * sizeof(f32)];
};

u16* mapTriangles(video::CPrimitiveStream& destination, u32 destinationTriangle)
{
	if (!destination.IndexBuffer)
		return nullptr;
	u8* p = static_cast<u8*>(destination.IndexBuffer->map(video::EBMA_WRITE_CLIENT));
	return p ? reinterpret_cast<u16*>(p + destination.Offset + 6 * destinationTriangle) : nullptr;
}

void writeTriangle(u16*& out, u32 a, u32 b, u32 c)
{
	out[0] = static_cast<u16>(a);
	out[1] = static_cast<u16>(b);
	out[2] = static_cast<u16>(c);
	out += 3;
}

u32 writeIndexed(const video::CPrimitiveStream& source, u32 first, u32 end, u16* out, s32 delta)
{
	const u8* base = static_cast<const u8*>(source.IndexBuffer->map(video::EBRMA_READ_CLIENT));
	if (!base)
		return 0;
	const u16* in = reinterpret_cast<const u16*>(base + source.Offset);
	const u16* const start = out;
	const u32 d = static_cast<u32>(delta);
	switch (source.PrimitiveType)
	{
	case video::EPT_TRIANGLES:
		if (delta == 0)
		{
			std::memcpy(out, in + 3 * first, 6 * (end - first));
			out += 3 * (end - first);
			break;
		}
		for (u32 k = first; k < end; ++k)
			writeTriangle(out, in[3 * k] + d, in[3 * k + 1] + d, in[3 * k + 2] + d);
		break;
	case video::EPT_TRIANGLE_STRIP:
		for (u32 k = first; k < end; ++k)
			if (k & 1)
				writeTriangle(out, in[k + 1] + d, in[k] + d, in[k + 2] + d);
			else
				writeTriangle(out, in[k] + d, in[k + 1] + d, in[k + 2] + d);
		break;
	case video::EPT_TRIANGLE_FAN:
		for (u32 k = first; k < end; ++k)
			writeTriangle(out, in[0] + d, in[k + 1] + d, in[k + 2] + d);
		break;
	default:
		break;
	}
	source.IndexBuffer->unmap();
	return static_cast<u32>(out - start) * 2;
}

u32 writeUnindexed(const video::CPrimitiveStream& source, u16* out, s32 delta)
{
	const u32 n = source.VertexEnd > source.VertexStart ? source.VertexEnd - source.VertexStart : 0;
	// Count from where the source's first vertex lands (delta + vertex start), which is
	// where the baker copies it; delta alone would point before it.
	const u32 d = static_cast<u32>(delta) + source.VertexStart;
	const u16* const start = out;
	switch (source.PrimitiveType)
	{
	case video::EPT_TRIANGLES:
		for (u32 t = 0; t < n / 3; ++t)
			writeTriangle(out, d + 3 * t, d + 3 * t + 1, d + 3 * t + 2);
		break;
	case video::EPT_TRIANGLE_STRIP:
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
	T x = T(), y = T();
	a.getParameter(pa, i, type, &x);
	b.getParameter(pb, i, type, &y);
	return x == y;
}

} // namespace

bool copyParameter(video::CMaterial& destination, u16 destinationParameter, const video::CMaterial& source,
				   u16 sourceParameter)
{
	const video::SShaderParameterDef* d = destination.getParameterDefInternal(destinationParameter);
	const video::SShaderParameterDef* s = source.getParameterDefInternal(sourceParameter);
	if (!d || !s || isSkipped(s->ValueType))
		return true;
	const E_SHADER_PARAMETER_VALUE_TYPE type = static_cast<E_SHADER_PARAMETER_VALUE_TYPE>(s->ValueType);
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
			for (u32 c = 0; c <= type - video::ESPVT_FLOAT; ++c)
				same = same && x[c] == y[c];
		}
		else if (type == video::ESPVT_FLOAT4X4)
		{
			CMatrix4<f32> x, y;
			first.getParameter(firstParameter, i, t, &x);
			second.getParameter(secondParameter, i, t, &y);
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
			for (u32 c = 0; c < 4; ++c)
				same = same && std::fabs(x[c] - y[c]) <= 0.000001f;
		}
		if (!same)
			return false;
	}
	return true;
}

u32 overridePrimitiveStream(const video::CPrimitiveStream& source, u32 first, u32 end,
							video::CPrimitiveStream& destination, u32 destinationTriangle, s32 delta)
{
	u16* out = mapTriangles(destination, destinationTriangle);
	if (!out)
		return 0;
	u32 written = 0;
	if (source.IndexBuffer)
	{
		if (source.IndexType == video::EIT_16BIT && first < end)
			writeIndexed(source, first, end, out, delta);
	}
	else
		written = writeUnindexed(source, out, delta);
	destination.IndexBuffer->unmap();
	return written;
}

} // namespace core
} // namespace pelune
