/*
 * Submits draws: for each pass of the current technique it prepares the program, uploads the
 * per-draw parameters, points the vertex attributes at their streams and issues the GL calls.
 * Buffers are brought up to date as they are bound, and the base pointer that comes back is null
 * for a GL buffer or the start of client memory, so the same offset arithmetic serves both. Quads
 * and the line and point polygon modes have no GL ES 2 counterpart and are built from fans, loops,
 * points or generated indices. Shadow.EnabledArrays carries the enabled vertex arrays from one
 * draw to the next.
 */
#include "video/driver/CProgrammableGLDriver.h"

#include <cstdint>
#include <cstring>

#include "core/ProcessBuffer.h"
#include "core/os.h"
#include "video/driver/CCommonGLDriverBuffer.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/EPrimitiveTypes.h"
#include "video/driver/GLEntryPoints.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace video
{

namespace
{
namespace drawcalls {

// Indexed by primitive type, so the order must match the enum. The last entry, for quads, is not
// used: drawPrimitives handles them before it looks here.
const GLenum PrimitiveTypeMap[EPT_COUNT] = {GL_POINTS,		   GL_LINE_STRIP,	 GL_LINE_LOOP,
											GL_LINES,		   GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,
											GL_TRIANGLES,	   GL_TRIANGLE_STRIP, 0};

// GL ES 2 takes no 32-bit integer vertex data: such streams leave the attribute constant.
const GLenum VertexAttributeTypeMap[EVAVT_COUNT] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
													0,		 0,				   GL_FLOAT};

struct SDefaultValue
{
	f32 V[4];
};

// One row for each vertex attribute, in enum order. An attribute added without a row would read as
// all zeros, its fourth component included.
const SDefaultValue DefaultAttributeValue[EVA_COUNT] = {
	{{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}},
	{{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}},
	{{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 1, 1}},
	{{1, 1, 1, 1}}, {{1, 1, 1, 1}}, {{1, 0, 0, 1}}, {{1, 0, 0, 1}}, {{1, 0, 0, 1}}, {{1, 0, 0, 1}},
	{{0, 1, 0, 1}}, {{0, 1, 0, 1}}, {{0, 1, 0, 1}}, {{0, 1, 0, 1}}, {{0, 0, 0, 1}}, {{0, 0, 0, 1}}};

const char* const DebugErrorMessage = "OpenGL Error Test failed ! (PELUNE_TEST_GL_ERROR_DEBUG)";

//! Indices or vertices from one outlined primitive to the next, and the outline's corners.
void outlineShape(u32 type, u32& stride, u32& corners)
{
	// Starts at EPT_TRIANGLE_STRIP. Points and line types must be handled before the call, since
	// their subtraction would wrap and index far outside the table.
	static const u8 Strides[] = {1, 1, 3, 2, 4};
	stride = Strides[type - EPT_TRIANGLE_STRIP];
	corners = type >= EPT_QUAD_STRIP ? 4 : 3;
}

bool isLineType(u32 type) { return type >= EPT_LINE_STRIP && type <= EPT_LINES; }

const void* offsetPointer(const u8* base, std::uintptr_t offset)
{
	// Done on integers because base is null when a GL buffer is bound; the result is then a plain
	// byte offset, as GL expects.
	return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + offset);
}

} // namespace drawcalls

} // namespace

namespace detail
{

// Imitates polygon modes, which GL ES 2 lacks. Point mode draws each index as a point, line types
// are drawn as they are, and other shapes get one line loop, and so one draw call, per primitive.
bool drawIndexedSoftPolygonMode(const CPrimitiveStream& primitives, E_POLYGON_MODE mode, const u8* indexBase,
								GLenum indexType)
{
	const u32 type = primitives.PrimitiveType;
	const GLsizei count = static_cast<GLsizei>(primitives.IndexCount);
	const void* pointer = drawcalls::offsetPointer(indexBase, primitives.Offset);
	if (mode == EPM_POINT || type == EPT_POINTS)
		GL.DrawElements(GL_POINTS, count, indexType, pointer);
	else if (drawcalls::isLineType(type))
		GL.DrawElements(drawcalls::PrimitiveTypeMap[type], count, indexType, pointer);
	else
	{
		u32 stride, corners;
		drawcalls::outlineShape(type, stride, corners);
		// In bytes: separate triangles with 16-bit indices advance by 3 * 2 = 6, so the third
		// outline starts 12 bytes after Offset.
		const u32 step = stride * getIndexTypeSize(primitives.IndexType);
		const u32 outlines = primitives.getPrimitiveCount();
		for (u32 i = 0; i < outlines; ++i)
			GL.DrawElements(GL_LINE_LOOP, static_cast<GLsizei>(corners), indexType,
							drawcalls::offsetPointer(indexBase, primitives.Offset + std::uintptr_t(i) * step));
	}
	return true;
}

bool drawUnindexedSoftPolygonMode(const CPrimitiveStream& primitives, E_POLYGON_MODE mode)
{
	const u32 type = primitives.PrimitiveType;
	const GLint first = static_cast<GLint>(primitives.VertexStart);
	const GLsizei count = static_cast<GLsizei>(primitives.IndexCount);
	if (mode == EPM_POINT || type == EPT_POINTS)
		GL.DrawArrays(GL_POINTS, first, count);
	else if (drawcalls::isLineType(type))
		GL.DrawArrays(drawcalls::PrimitiveTypeMap[type], first, count);
	else
	{
		u32 stride, corners;
		drawcalls::outlineShape(type, stride, corners);
		const u32 outlines = primitives.getPrimitiveCount();
		// Here the step counts vertices: triangles from vertex 10 are outlined from 10, 13, 16 and
		// so on.
		for (u32 i = 0; i < outlines; ++i)
			GL.DrawArrays(GL_LINE_LOOP, first + static_cast<GLint>(i * stride), static_cast<GLsizei>(corners));
	}
	return true;
}

bool drawIndexedSoftQuads(const CPrimitiveStream& primitives, const u8* indexBase, GLenum indexType)
{
	// Each quad's corners run around it, which a fan of two triangles covers.
	const u32 step = 4 * getIndexTypeSize(primitives.IndexType);
	// Indices left over after the last whole quad are ignored: 10 indices draw 2 quads.
	const u32 quads = primitives.getPrimitiveCount();
	for (u32 q = 0; q < quads; ++q)
		GL.DrawElements(GL_TRIANGLE_FAN, 4, indexType,
						drawcalls::offsetPointer(indexBase, primitives.Offset + std::uintptr_t(q) * step));
	return true;
}

// Splits each quad into corners 0, 1, 3 and 3, 1, 2, which keeps both triangles in the quad's own
// winding. The quad starting at vertex 8 gives 8, 9, 11, 11, 9, 10.
template <class Index>
void writeQuadIndices(Index* out, u32 firstVertex, u32 quads)
{
	for (u32 q = 0; q < quads; ++q, out += 6)
	{
		const Index b = static_cast<Index>(firstVertex + 4 * q);
		out[0] = b;
		out[1] = static_cast<Index>(b + 1);
		out[2] = static_cast<Index>(b + 3);
		out[3] = static_cast<Index>(b + 3);
		out[4] = static_cast<Index>(b + 1);
		out[5] = static_cast<Index>(b + 2);
	}
}

bool drawUnindexedSoftQuads(const CPrimitiveStream& primitives, bool wideIndices)
{
	const u32 quads = primitives.getPrimitiveCount();
	// Has to come first: with no quads, the last-vertex sum below would subtract from zero and
	// wrap.
	if (quads == 0)
		return true;
	// 16-bit indices must not wrap: past vertex 65535 the block takes 32-bit ones, or nothing is drawn.
	const bool wide = u64(primitives.VertexStart) + 4u * u64(quads) - 1u > 0xFFFFu;
	// From vertex 65000, 134 quads end at vertex 65535 and still fit 16 bits; one more quad ends
	// at 65539 and does not.
	if (wide && !wideIndices)
	{
		os::Printer::logf(ELL_ERROR, "drawing quads: vertex %u needs 32-bit indices, which this GL lacks",
						  primitives.VertexStart + 4 * quads - 1);
		return false;
	}
	const std::size_t size = std::size_t(quads) * 6 * (wide ? sizeof(u32) : sizeof(u16));
	void* block = core::allocProcessBuffer(size);
	if (!block)
	{
		os::Printer::logf(ELL_ERROR, "drawing quads: no scratch memory for %u indices", quads * 6);
		return false;
	}
	if (wide)
		writeQuadIndices(static_cast<u32*>(block), primitives.VertexStart, quads);
	else
		writeQuadIndices(static_cast<u16*>(block), primitives.VertexStart, quads);
	GL.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * quads), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
					block);
	// GL has finished reading client-side indices when the draw call returns, so the block can go
	// back at once.
	core::releaseProcessBuffer(block);
	return true;
}

} // namespace detail

u32 CProgrammableGLDriver::getGLIndexType(u32 indexType) const
{
	switch (indexType)
	{
	case EIT_8BIT:
		return GL_UNSIGNED_BYTE;
	case EIT_16BIT:
		return GL_UNSIGNED_SHORT;
	case EIT_32BIT:
		// Core GL ES 2 draws only 8-bit and 16-bit indices; 32-bit ones depend on this extension.
		return Extensions.has(EGLE_OES_element_index_uint) ? GL_UNSIGNED_INT : 0;
	default:
		return 0;
	}
}

void CProgrammableGLDriver::bindBufferForDraw(IBuffer* buffer, const u8*& base)
{
	// Changes made since the last upload must reach GL before the draw reads the buffer. Client
	// buffers have nothing to upload.
	if (buffer->getUsage() != EBU_CLIENT && (buffer->isDirty() || !buffer->hasGLObject()))
	{
		if (buffer->hasGLObject())
			static_cast<CBuffer*>(buffer)->update();
		else
			buffer->bindImpl(false);
	}
	// A buffer whose upload failed has turned into client memory and draws from its copy.
	const bool client = buffer->getUsage() == EBU_CLIENT || !buffer->hasGLObject();
	// Name 0 unbinds the target, without which GL would take a client address as an offset into
	// the bound buffer.
	setBuffer(buffer->getType(), client ? 0 : buffer->getGLName());
	base = client ? static_cast<const u8*>(buffer->getData()) : nullptr;
}

void CProgrammableGLDriver::setMissingAttribute(u16 glIndex, E_VERTEX_ATTRIBUTE attribute)
{
	// An attribute outside the enum borrows the position's row, 0, 0, 0, 1.
	const f32* v = drawcalls::DefaultAttributeValue[attribute < EVA_COUNT ? attribute : EVA_POSITION].V;
	GL.VertexAttrib4f(glIndex, v[0], v[1], v[2], v[3]);
	testGlErrorParanoid();
}

void CProgrammableGLDriver::setupArrays(const IShader* shader, const CVertexStreams& streams, const u8* attributeMap)
{
	u32 enabled = 0;
	// Neighbouring attributes often share a buffer, so base is kept and the buffer is bound again
	// only when it changes.
	const IBuffer* last = nullptr;
	const u8* base = nullptr;
	const SVertexStream* records = streams.getStreams();
	const u32 recordCount = streams.getStreamCount();
	const SShaderVertexAttributeDef* defs = shader->getVertexAttributeDefs();
	for (u8 i = 0; i < shader->getVertexAttributeCount(); ++i)
	{
		const u16 attribute = defs[i].Attribute;
		const u16 glIndex = defs[i].Index;
		// The map turns an attribute into a stream number. Numbers not below the stream count mean
		// the stream set has no data for it.
		const u8 s = attribute < EVA_COUNT ? attributeMap[attribute] : 0xFF;
		const SVertexStream* record = s < recordCount ? records + s : nullptr;
		IBuffer* buffer = record ? record->Buffer.get() : nullptr;
		const GLenum type = record && record->ValueType < EVAVT_COUNT ? drawcalls::VertexAttributeTypeMap[record->ValueType] : 0;
		// An attribute falls back to its constant when it has no buffer, a type this GL cannot
		// read, a component count outside 1 to 4, or client memory without data. Its bit in
		// enabled stays clear, since GL uses the constant only while the array is off.
		if (!buffer || !type || record->ValueCount < 1 || record->ValueCount > 4 ||
			(buffer->getUsage() == EBU_CLIENT && !buffer->getData()))
		{
			setMissingAttribute(glIndex, static_cast<E_VERTEX_ATTRIBUTE>(attribute));
			continue;
		}
		if (buffer != last)
		{
			bindBufferForDraw(buffer, base);
			last = buffer;
		}
		// Checked again because binding may just have turned the buffer into a client one.
		if (buffer->getUsage() == EBU_CLIENT && !base)
		{
			setMissingAttribute(glIndex, static_cast<E_VERTEX_ATTRIBUTE>(attribute));
			continue;
		}
		// Integer data is scaled to the unit range, so an unsigned byte of 255 reads as 1.0.
		// Positions and skin indices must keep their whole values.
		const bool normalized = record->ValueType != EVAVT_FLOAT && attribute != EVA_POSITION &&
								attribute != EVA_SKIN_INDICES;
		// GL ties the attribute to the array buffer bound at this moment, so the bind above has to
		// come first.
		GL.VertexAttribPointer(glIndex, record->ValueCount, type, normalized ? GL_TRUE : GL_FALSE, record->Stride,
							   drawcalls::offsetPointer(base, record->Offset));
		testGlErrorParanoid();
		if (glIndex < 32)
			enabled |= 1u << glIndex;
	}
	// Touches only the arrays whose state differs, clearing the lowest set bit each round. Going
	// from 0xB to 0x7 leaves 0xC: array 2 is enabled and array 3 disabled. The loop ends at zero,
	// for which __builtin_ctz is undefined.
	for (u32 changed = enabled ^ Shadow.EnabledArrays; changed; changed &= changed - 1)
	{
		const u32 bit = static_cast<u32>(__builtin_ctz(changed));
		((enabled >> bit) & 1u ? GL.EnableVertexAttribArray : GL.DisableVertexAttribArray)(bit);
	}
	Shadow.EnabledArrays = enabled;
}

const u8* CProgrammableGLDriver::passAttributeMap(u8 pass, const CVertexStreams& streams)
{
	const CMaterialRenderer* renderer = CurrentMaterial ? CurrentMaterial->getMaterialRenderer().get() : nullptr;
	// The maps are one a pass of their own renderer's techniques: another renderer's passes
	// would index past them.
	if (CurrentAttributeMap && renderer && renderer == CurrentAttributeMapOwner)
	{
		const boost::intrusive_ptr<CVertexAttributeMap>& map =
			CurrentAttributeMap[renderer->getPassIndex(CurrentTechnique, pass)];
		if (map)
			return map->getEntries();
	}
	// Also serves a pass whose own map is null.
	return defaultAttributeMap(streams);
}

bool CProgrammableGLDriver::drawPrimitives(const CPrimitiveStream& primitives, const u8* indexBase)
{
	const u32 type = primitives.PrimitiveType;
	// Checked before anything else, because the type indexes the tables above.
	if (type >= EPT_COUNT)
	{
		os::Printer::logf(ELL_ERROR, "drawing: unknown primitive type %u", type);
		return false;
	}
	// The front mode decides for both faces.
	const E_POLYGON_MODE mode = Cache.PolygonModeFront;
	if (!primitives.IndexBuffer)
	{
		if (mode != EPM_FILL)
			return detail::drawUnindexedSoftPolygonMode(primitives, mode);
		if (type == EPT_QUADS)
		{
			// The indices come from client memory, which a bound index buffer would shadow.
			setBuffer(EBT_INDEX, 0);
			return detail::drawUnindexedSoftQuads(primitives, Extensions.has(EGLE_OES_element_index_uint));
		}
		// A quad strip's vertices come in pairs, as a triangle strip's do.
		GL.DrawArrays(drawcalls::PrimitiveTypeMap[type], static_cast<GLint>(primitives.VertexStart),
					  static_cast<GLsizei>(primitives.IndexCount));
		return true;
	}
	const GLenum indexType = getGLIndexType(primitives.IndexType);
	if (!indexType)
	{
		os::Printer::logf(ELL_ERROR, "drawing: index type %u is not supported by this GL", primitives.IndexType);
		return false;
	}
	if (mode != EPM_FILL)
		return detail::drawIndexedSoftPolygonMode(primitives, mode, indexBase, indexType);
	if (type == EPT_QUADS)
		return detail::drawIndexedSoftQuads(primitives, indexBase, indexType);
	GL.DrawElements(drawcalls::PrimitiveTypeMap[type], static_cast<GLsizei>(primitives.IndexCount), indexType,
					drawcalls::offsetPointer(indexBase, primitives.Offset));
	return true;
}

u32 CProgrammableGLDriver::drawImpl(const boost::intrusive_ptr<CVertexStreams>& streams,
									const CPrimitiveStream& primitives, CDriverBinding**)
{
	// Nothing between here and the end returns early, so the flag is cleared on every normal path.
	setInternalFlags(EIF_SUBMITTING_DRAW, true);
	if (RenderMode == 1)
		++DrawCalls2D;
	else
	{
		++DrawCalls;
		RenderMode = 2;
	}
	// Counted once per draw, however many passes it takes.
	PrimitivesDrawn += primitives.getPrimitiveCount();

	const u8* indexBase = nullptr;
	// Bound once ahead of the loop, as every pass draws the same indices.
	if (primitives.IndexBuffer)
		bindBufferForDraw(primitives.IndexBuffer.get(), indexBase);

	bool result = true;
	const CMaterialRenderer* renderer = CurrentMaterial ? CurrentMaterial->getMaterialRenderer().get() : nullptr;
	// Without a renderer or streams there are no passes: nothing is submitted, yet the draw is
	// counted and reports success.
	const u8 passCount = renderer && streams ? renderer->getPassCount(CurrentTechnique) : 0;
	const SRenderPass* passes = passCount ? renderer->getTechniquePasses(CurrentTechnique) : nullptr;
	// A technique with several passes prepares its first one again too, since the previous draw
	// left the last pass's states and program in place.
	for (u8 p = 0; p < passCount; ++p)
	{
		const u8* attributeMap = passAttributeMap(p, *streams);
		// Pass 0 was made ready by the material commit, unless another pass or a lost context
		// has since replaced its program.
		if (p > 0 || passCount > 1 || CurrentShader != passes[p].Shader.get())
			preparePass(p);
		// The pass has no program or could not be prepared; drawing would run with another pass's
		// shader.
		if (!CurrentShader || CurrentShader != passes[p].Shader.get())
			continue;
		// Follows preparePass, which puts the program in use and sets the texture unit these
		// parameters continue from.
		commitCurrentMaterialIndirectParameters(p, *streams, attributeMap);
		setupArrays(CurrentShader, *streams, attributeMap);
		// The draw stands on the left of the && so that a failed pass does not stop later ones
		// from being drawn.
		result = drawPrimitives(primitives, indexBase) && result;
		if (testGLError())
			os::Printer::log(drawcalls::DebugErrorMessage, ELL_ERROR);
	}
	testGlErrorParanoid();
	setInternalFlags(EIF_SUBMITTING_DRAW, false);
	return result;
}

} // namespace video
} // namespace pelune
