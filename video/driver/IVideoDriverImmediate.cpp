/*
 * Draws lines, wire shapes and a full-screen quad straight from memory, without a mesh. Each path
 * points the shared immediate buffers at its arrays, sets the vertex count on a matching stream
 * set and calls draw. Indexed lines use separate position and colour arrays, while the single line
 * and the quad use interleaved vertices. The stream sets come from
 * initImplementationDependentData, and until they exist the calls draw nothing.
 */
#include <cstring>

#include "core/CMatrix4.h"
#include "core/ProcessBuffer.h"
#include "core/aabbox3d.h"
#include "core/position2d.h"
#include "core/triangle3d.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace video
{
namespace
{

// Goes with a null index buffer, for primitives that take their vertices in order.
const E_INDEX_TYPE NoIndices = static_cast<E_INDEX_TYPE>(0xFF);

//! One vertex of the interleaved colour-position streams.
struct SColorPosition
{
	// The order is fixed by ColorPositionStreams, which reads the colour at byte 0 and the
	// position at byte 4.
	SColor Color;
	f32 Position[3];
};
static_assert(sizeof(SColorPosition) == 16, "the immediate streams step by 16 bytes");

void setColorPosition(SColorPosition& v, SColor color, f32 x, f32 y, f32 z)
{
	v.Color = color;
	v.Position[0] = x;
	v.Position[1] = y;
	v.Position[2] = z;
}

} // namespace

// The helpers point the immediate buffers at the caller's memory without copying it; it
// only has to live until draw returns.
void IVideoDriver::draw3DLines(const core::vector3d<f32>* positions, const u16* indices, const SColor* colors,
							   u32 vertexCount, u32 lineCount)
{
	if (!PositionColorStreams || !positions || !indices || !colors)
		return;
	// Sizes are in bytes: 12 for three floats, 4 for a colour, and 4 per line for two 16-bit
	// indices. The final false leaves ownership with the caller, which is also why casting away
	// const is needed here.
	ImmediateVertexBuffer->reset(vertexCount * 12, const_cast<core::vector3d<f32>*>(positions), false);
	ImmediateColorBuffer->reset(vertexCount * 4, const_cast<SColor*>(colors), false);
	ImmediateIndexBuffer->reset(lineCount * 4, const_cast<u16*>(indices), false);
	PositionColorStreams->setVertexCount(vertexCount);
	draw(PositionColorStreams,
		 CPrimitiveStream(ImmediateIndexBuffer, 0, 2 * lineCount, 0, vertexCount, EIT_16BIT, EPT_LINES), 0, 0);
}

void IVideoDriver::draw2DLines(const core::position2d<s32>* points, const u16* indices, const SColor* colors,
							   u32 vertexCount, u32 lineCount)
{
	if (!PositionColorStreams || !points)
		return;
	core::SScopedProcessArray<core::vector3d<f32> > positions;
	// Asks for at least one element so that a count of zero is not taken for a failed allocation.
	// The scratch array lives until the end of this scope, past the draw that reads it.
	if (!positions.allocate(vertexCount ? vertexCount : 1))
		return;
	for (u32 i = 0; i < vertexCount; ++i)
		positions.get()[i] = core::vector3d<f32>(static_cast<f32>(points[i].X), static_cast<f32>(points[i].Y), 0.f);
	// Null indices or colours are turned away in there, so only the points are checked above.
	draw3DLines(positions.get(), indices, colors, vertexCount, lineCount);
}

void IVideoDriver::draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end, SColor color)
{
	if (!ColorPositionStreams)
		return;
	SColorPosition vertices[2];
	setColorPosition(vertices[0], color, start.X, start.Y, start.Z);
	setColorPosition(vertices[1], color, end.X, end.Y, end.Z);
	// Position and colour share this one buffer, so the colour buffer stays untouched.
	ImmediateVertexBuffer->reset(sizeof(vertices), vertices, false);
	ColorPositionStreams->setVertexCount(2);
	draw(ColorPositionStreams, CPrimitiveStream(0, 0, 2, 0, 2, NoIndices, EPT_LINES), 0, 0);
}

void IVideoDriver::draw2DLine(const core::position2d<s32>& from, const core::position2d<s32>& to, SColor color)
{
	draw3DLine(core::vector3d<f32>(static_cast<f32>(from.X), static_cast<f32>(from.Y), 0.f),
			   core::vector3d<f32>(static_cast<f32>(to.X), static_cast<f32>(to.Y), 0.f), color);
}

void IVideoDriver::draw3DTriangle(const core::triangle3d<f32>& triangle, SColor color)
{
	const core::vector3d<f32> corners[3] = {triangle.pointA, triangle.pointB, triangle.pointC};
	// Three separate lines that close the outline; the inside is not filled.
	static const u16 edges[6] = {0, 1, 1, 2, 2, 0};
	const SColor colors[3] = {color, color, color};
	draw3DLines(corners, edges, colors, 3, 3);
}

void IVideoDriver::draw3DBox(const core::aabbox3d<f32>& box, SColor color)
{
	// Corner 4x + 2z + y takes each coordinate from the maximum when its bit is set.
	const core::vector3d<f32> centre = (box.MinEdge + box.MaxEdge) * 0.5f;
	const core::vector3d<f32> half = (box.MaxEdge - box.MinEdge) * 0.5f;
	core::vector3d<f32> corners[8];
	// Corner 5 is 4 + 1, so it has the largest x and y and the smallest z.
	for (u32 i = 0; i < 8; ++i)
		corners[i] = core::vector3d<f32>(centre.X + ((i & 4) ? half.X : -half.X),
										 centre.Y + ((i & 1) ? half.Y : -half.Y),
										 centre.Z + ((i & 2) ? half.Z : -half.Z));
	// The first four pairs run round the top face (odd corners, largest y), the next four round
	// the bottom one, and the last four join each top corner to the one below it. Changing the
	// corner numbering means changing this table.
	static const u16 edges[24] = {5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6, 6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4};
	SColor colors[8];
	for (SColor& c : colors)
		c = color;
	draw3DLines(corners, edges, colors, 8, 12);
}

void IVideoDriver::drawFullScreenQuad(const SColor colors[4])
{
	if (!ColorPositionStreams || !colors)
		return;
	// Held by value, because the setTransform calls below replace the driver's matrices before
	// these are put back.
	const core::CMatrix4<f32> world = getTransform(ETS_WORLD);
	const core::CMatrix4<f32> view = getTransform(ETS_VIEW);
	const core::CMatrix4<f32> projection = getTransform(ETS_PROJECTION);
	const core::CMatrix4<f32> identity;
	setTransform(ETS_WORLD, identity);
	setTransform(ETS_VIEW, identity);
	setTransform(ETS_PROJECTION, identity);

	SColorPosition vertices[4];
	// With all three transforms at identity, -1 to 1 spans the whole target. The strip needs this
	// zigzag order: lower left, upper left, lower right, upper right. The colours follow it too,
	// which differs from the corner order that clip uses.
	setColorPosition(vertices[0], colors[0], -1.f, -1.f, 0.f);
	setColorPosition(vertices[1], colors[1], -1.f, 1.f, 0.f);
	setColorPosition(vertices[2], colors[2], 1.f, -1.f, 0.f);
	setColorPosition(vertices[3], colors[3], 1.f, 1.f, 0.f);
	ImmediateVertexBuffer->reset(sizeof(vertices), vertices, false);
	ColorPositionStreams->setVertexCount(4);
	draw(ColorPositionStreams, CPrimitiveStream(0, 0, 4, 0, 4, NoIndices, EPT_TRIANGLE_STRIP), 0, 0);
	// A batched quad is copied out at once, so the stack memory may go after draw.

	setTransform(ETS_WORLD, world);
	// All three have to be restored, or whatever is drawn next would still use the identity
	// matrices.
	setTransform(ETS_VIEW, view);
	setTransform(ETS_PROJECTION, projection);
}

} // namespace video
} // namespace pelune
