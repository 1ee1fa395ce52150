/*
 * Copies a mesh's triangles into one array and answers queries for all of them, for those near a
 * box or for those crossed by a segment. The constructor reads the mapped buffers once, so later
 * changes to the mesh are not seen. Baked triangles are moved to world space at that point;
 * otherwise they stay in mesh space and the node's current matrix is applied at each query. Box
 * and line queries are normally moved into the stored space by the inverse matrix, tested there,
 * and only the hits are transformed for output.
 */
#include "scene/CTriangleSelector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/ISceneNode.h"
#include "video/driver/EPrimitiveTypes.h"
#include "video/driver/EVertexAttributes.h"

namespace pelune
{
namespace scene
{

namespace
{

typedef std::vector<core::triangle3d<f32>, core::SAllocator<core::triangle3d<f32> > > TriangleArray;

//! The readable bytes of a buffer's mapping from an offset on.
struct SByteRange
{
	// Points into a mapped buffer, so it may be used only while that mapping is held.
	const u8* Data;
	u32 Size;
};

// Copies the bytes because offsets and strides need not align them for C. Integers are converted
// by value, not normalised: an unsigned byte of 255 becomes 255.0.
template <class C>
f32 component(const u8* p)
{
	C value;
	std::memcpy(&value, p, sizeof(value));
	return static_cast<f32>(value);
}

// Two-component positions get Z = 0, and a fourth component is ignored.
template <class C>
core::vector3d<f32> readPosition(const u8* p, u32 arity)
{
	const f32 x = component<C>(p);
	const f32 y = component<C>(p + sizeof(C));
	return core::vector3d<f32>(x, y, arity == 2 ? 0.0f : component<C>(p + 2 * sizeof(C)));
}

// Does no range check; addBuffer has already cut the index count to what the buffer holds.
u32 readIndex(const SByteRange& indices, u32 type, u32 i)
{
	switch (type)
	{
	case video::EIT_8BIT:
		return indices.Data[i];
	case video::EIT_16BIT:
	{
		u16 v;
		std::memcpy(&v, indices.Data + 2 * i, 2);
		return v;
	}
	default:
	{
		u32 v;
		std::memcpy(&v, indices.Data + 4 * i, 4);
		return v;
	}
	}
}

// Appends the triangles of one buffer, each reversed (third, second, first corner), for the
// component type C. Indices past the vertices of the stream's buffer drop their triangle.
template <class C>
void createTriangles(TriangleArray& out, const video::SVertexStream& positions, const SByteRange& vertices,
	const SByteRange* indices, u32 indexType, u32 indexCount)
{
	const u32 arity = positions.ValueCount;
	if (arity < 2 || arity > 4)
		return;
	// A stride of zero means tightly packed: three floats give 12 bytes.
	const u32 stride = positions.Stride ? positions.Stride : arity * sizeof(C);
	const u32 element = (arity == 2 ? 2 : 3) * sizeof(C);
	// The last vertex needs only its own position bytes, not a full stride. With 76 bytes, stride
	// 32 and element 12 the result is 64 / 32 + 1 = 3, where 76 / 32 would give 2.
	const u64 vertexCount = vertices.Size >= element ? (u64(vertices.Size) - element) / stride + 1 : 0;
	// Leftover indices are dropped: 7 indices make two triangles. The 64-bit counter keeps i + 2
	// from wrapping near the top of the 32-bit range.
	for (u64 i = 0; i + 2 < indexCount; i += 3)
	{
		u32 v[3];
		// Without an index buffer, consecutive vertices form the triangles.
		for (u32 k = 0; k < 3; ++k)
			v[k] = indices ? readIndex(*indices, indexType, static_cast<u32>(i + k)) : static_cast<u32>(i + k);
		if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount)
			continue;
		out.push_back(core::triangle3d<f32>(readPosition<C>(vertices.Data + u64(v[2]) * stride, arity),
			readPosition<C>(vertices.Data + u64(v[1]) * stride, arity),
			readPosition<C>(vertices.Data + u64(v[0]) * stride, arity)));
	}
}

void addBuffer(TriangleArray& out, const CMeshBuffer& buffer)
{
	const video::CPrimitiveStream& primitives = buffer.PrimitiveStream;
	if (primitives.PrimitiveType != video::EPT_TRIANGLES || !buffer.VertexStreams ||
		buffer.VertexStreams->getStreamCount() == 0)
		return;
	// Only the first stream is looked at; a buffer whose first stream is not the position adds no
	// triangles.
	const video::SVertexStream& positions = buffer.VertexStreams->getStreams()[0];
	if (positions.Attribute != video::EVA_POSITION || !positions.Buffer ||
		positions.Offset > positions.Buffer->getSize())
		return;
	// Both maps stay in scope until the triangles are copied, since the byte ranges point into
	// them.
	video::SMapBufferRead vertexMap(positions.Buffer, video::EBRMA_READ_CLIENT);
	if (!vertexMap.Ptr)
		return;
	const SByteRange vertices = {static_cast<const u8*>(vertexMap.Ptr) + positions.Offset,
		positions.Buffer->getSize() - positions.Offset};

	u32 indexCount = primitives.IndexCount;
	const u32 indexType = primitives.IndexType;
	video::SMapBufferRead indexMap(primitives.IndexBuffer, video::EBRMA_READ_CLIENT);
	SByteRange indices = {nullptr, 0};
	if (primitives.IndexBuffer)
	{
		const u32 size = video::getIndexTypeSize(indexType);
		const u32 available = primitives.IndexBuffer->getSize();
		if (!indexMap.Ptr || size == 0 || primitives.Offset > available)
			return;
		indices.Data = static_cast<const u8*>(indexMap.Ptr) + primitives.Offset;
		indices.Size = available - primitives.Offset;
		// Cuts the count to what lies behind the offset: 100 two-byte indices with 150 bytes left
		// become 75. The product is taken in 64 bits so that a large count cannot wrap past the
		// test.
		if (u64(indexCount) * size > indices.Size)
			indexCount = indices.Size / size;
	}
	const SByteRange* ix = primitives.IndexBuffer ? &indices : nullptr;
	switch (positions.ValueType)
	{
	case video::EVAVT_BYTE: createTriangles<s8>(out, positions, vertices, ix, indexType, indexCount); break;
	case video::EVAVT_UBYTE: createTriangles<u8>(out, positions, vertices, ix, indexType, indexCount); break;
	case video::EVAVT_SHORT: createTriangles<s16>(out, positions, vertices, ix, indexType, indexCount); break;
	case video::EVAVT_USHORT: createTriangles<u16>(out, positions, vertices, ix, indexType, indexCount); break;
	case video::EVAVT_INT: createTriangles<s32>(out, positions, vertices, ix, indexType, indexCount); break;
	case video::EVAVT_UINT: createTriangles<u32>(out, positions, vertices, ix, indexType, indexCount); break;
	case video::EVAVT_FLOAT: createTriangles<f32>(out, positions, vertices, ix, indexType, indexCount); break;
	default: break;
	}
}

bool allBelow(f32 a, f32 b, f32 c, f32 limit)
{
	return a < limit && b < limit && c < limit;
}

bool allAbove(f32 a, f32 b, f32 c, f32 limit)
{
	return a > limit && b > limit && c > limit;
}

// True only if all three corners lie beyond the same face. A triangle passing diagonally by a
// corner of the box is therefore kept although it misses, and one that just touches a face is kept
// too.
bool outsideBox(const core::triangle3d<f32>& t, const core::aabbox3d<f32>& box)
{
	const core::vector3d<f32>& a = t.pointA;
	const core::vector3d<f32>& b = t.pointB;
	const core::vector3d<f32>& c = t.pointC;
	return allBelow(a.X, b.X, c.X, box.MinEdge.X) || allAbove(a.X, b.X, c.X, box.MaxEdge.X) ||
	       allBelow(a.Y, b.Y, c.Y, box.MinEdge.Y) || allAbove(a.Y, b.Y, c.Y, box.MaxEdge.Y) ||
	       allBelow(a.Z, b.Z, c.Z, box.MinEdge.Z) || allAbove(a.Z, b.Z, c.Z, box.MaxEdge.Z);
}

core::vector3d<f32> transformed(const core::CMatrix4<f32>& m, const core::vector3d<f32>& p)
{
	core::vector3d<f32> out;
	m.transformVect(out, p);
	return out;
}

// The box around all eight corners: under a rotation two opposite corners do not span it.
core::aabbox3d<f32> transformedBox(const core::CMatrix4<f32>& m, const core::aabbox3d<f32>& box)
{
	const core::vector3d<f32>& lo = box.MinEdge;
	const core::vector3d<f32>& hi = box.MaxEdge;
	core::aabbox3d<f32> out(transformed(m, lo));
	for (u32 corner = 1; corner < 8; ++corner)
		out.addInternalPoint(transformed(m, core::vector3d<f32>((corner & 1) ? hi.X : lo.X, (corner & 2) ? hi.Y : lo.Y,
			(corner & 4) ? hi.Z : lo.Z)));
	return out;
}

//! The segment's working values, computed once per query.
struct SSegment
{
	explicit SSegment(const core::line3d<f32>& line) : Line(line), Box(line.start)
	{
		const core::vector3d<f32> d = line.end - line.start;
		LengthSQ = d.getLengthSQ();
		Direction = d;
		Direction.normalize();
		Box.addInternalPoint(line.end);
	}

	// Finds where the line meets the triangle's plane, then checks that the point is inside the
	// triangle and between the segment's ends. Both faces count, because reversing the normal
	// changes the sign of numerator and divisor alike.
	bool crosses(const core::triangle3d<f32>& t) const
	{
		if (outsideBox(t, Box))
			return false;
		core::vector3d<f32> n = (t.pointC - t.pointA).crossProduct(t.pointB - t.pointA);
		n.normalize();
		const f32 nd = n.dotProduct(Direction);
		// A segment parallel to the plane has no single crossing point, and the division below
		// would blow up.
		if (std::fabs(nd) <= 1e-6f)
			return false;
		// Distance along Direction to the plane. From (0, 0, 5) towards -Z with the plane Z = 0
		// and normal +Z, nd is -1 and s is 5, which gives the origin.
		const f32 s = -(n.dotProduct(Line.start) - n.dotProduct(t.pointA)) / nd;
		const core::vector3d<f32> p = Line.start + Direction * s;
		// The point is inside if, for each edge, it lies on the same side as the opposite corner.
		if (!t.isOnSameSide(p, t.pointA, t.pointB, t.pointC) || !t.isOnSameSide(p, t.pointB, t.pointA, t.pointC) ||
			!t.isOnSameSide(p, t.pointC, t.pointA, t.pointB))
			return false;
		// A point on the line is between the ends when it is nearer to both than the segment's
		// length: with length 10, s = 12 fails against the start and s = -3 against the end. A hit
		// exactly on an end is rejected, and a segment of zero length hits nothing.
		return p.getDistanceFromSQ(Line.start) < LengthSQ && p.getDistanceFromSQ(Line.end) < LengthSQ;
	}

	core::line3d<f32> Line;
	core::aabbox3d<f32> Box;
	core::vector3d<f32> Direction;
	f32 LengthSQ;
};

} // namespace

CTriangleSelector::CTriangleSelector(const IMesh& mesh, const ISceneNode* node, bool bake)
	: Node(node), Bake(bake)
{
	// Adds up the index counts first so that the array can be reserved in one go.
	u64 indexTotal = 0;
	for (u32 i = 0; i < mesh.getMeshBufferCount(); ++i)
		if (boost::intrusive_ptr<CMeshBuffer> buffer = mesh.getMeshBuffer(i))
			indexTotal += buffer->PrimitiveStream.IndexCount;
	Triangles.reserve(static_cast<size_t>(indexTotal / 3));
	for (u32 i = 0; i < mesh.getMeshBufferCount(); ++i)
		if (boost::intrusive_ptr<CMeshBuffer> buffer = mesh.getMeshBuffer(i))
			addBuffer(Triangles, *buffer);
	// Uses the node's matrix as it is now, so baked triangles do not follow later movement of the
	// node.
	if (Node && Bake)
	{
		const core::CMatrix4<f32>& world = Node->getAbsoluteTransformation();
		for (core::triangle3d<f32>& t : Triangles)
			t.set(transformed(world, t.pointA), transformed(world, t.pointB), transformed(world, t.pointC));
	}
}

// Builds the matrix from stored space to the caller's space: the node's matrix acts first, then
// transform. Baked triangles already contain the node's part, so only transform is left for them.
core::CMatrix4<f32> CTriangleSelector::combinedTransform(const core::CMatrix4<f32>* transform) const
{
	core::CMatrix4<f32> m = transform ? *transform : core::IdentityMatrix;
	if (!Node || Bake || Node->getAbsoluteTransformation().getDefinitelyIdentityMatrix())
		return m;
	if (m.getDefinitelyIdentityMatrix())
		return Node->getAbsoluteTransformation();
	m = m * Node->getAbsoluteTransformation();
	// write and collect copy triangles unchanged while this flag is set, so it must be off for a
	// real product.
	m.setDefinitelyIdentityMatrix(false);
	return m;
}

bool CTriangleSelector::queryInverse(core::CMatrix4<f32>& inverse) const
{
	// False means either that there is nothing to undo or that the matrix has no inverse; the
	// queries work out moves beforehand to tell the two apart.
	if (!Node || Bake || Node->getAbsoluteTransformation().getDefinitelyIdentityMatrix())
		return false;
	return Node->getAbsoluteTransformation().getInverse(inverse);
}

void CTriangleSelector::write(core::triangle3d<f32>& out, const core::triangle3d<f32>& in, const core::CMatrix4<f32>& m)
{
	if (m.getDefinitelyIdentityMatrix())
		out = in;
	else
		out.set(transformed(m, in.pointA), transformed(m, in.pointB), transformed(m, in.pointC));
}

void CTriangleSelector::getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
	const core::CMatrix4<f32>* transform) const
{
	// Set before the argument check, so a rejected call still reports zero triangles.
	outTriangleCount = 0;
	if (!triangles || arraySize <= 0)
		return;
	const core::CMatrix4<f32> m = combinedTransform(transform);
	const s32 count = std::min(arraySize, getTriangleCount());
	for (s32 i = 0; i < count; ++i)
		write(triangles[i], Triangles[i], m);
	outTriangleCount = count;
}

namespace
{

// Runs a query over the stored triangles. When the node's matrix has no inverse the query
// cannot move into the stored space, so each triangle is moved into world space instead.
template <class Test>
s32 collect(const TriangleArray& stored, core::triangle3d<f32>* out, s32 arraySize, bool intoWorld,
	const core::CMatrix4<f32>& world, const core::CMatrix4<f32>& output, Test test)
{
	s32 count = 0;
	for (const core::triangle3d<f32>& t : stored)
	{
		core::triangle3d<f32> candidate = t;
		if (intoWorld)
			candidate.set(transformed(world, t.pointA), transformed(world, t.pointB), transformed(world, t.pointC));
		if (!test(candidate))
			continue;
		if (output.getDefinitelyIdentityMatrix())
			out[count] = candidate;
		else
			out[count].set(transformed(output, candidate.pointA), transformed(output, candidate.pointB),
				transformed(output, candidate.pointC));
		// The limit is tested after the write, so arraySize must be at least 1, which both callers
		// check. Hits come in stored order, so a full array holds the first ones found, not the
		// nearest.
		if (++count == arraySize)
			break;
	}
	return count;
}

} // namespace

void CTriangleSelector::getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
	const core::aabbox3d<f32>& box, const core::CMatrix4<f32>* transform) const
{
	outTriangleCount = 0;
	if (!triangles || arraySize <= 0)
		return;
	core::CMatrix4<f32> inverse;
	core::aabbox3d<f32> query = box;
	const bool moves = Node && !Bake && !Node->getAbsoluteTransformation().getDefinitelyIdentityMatrix();
	const bool inverted = moves && queryInverse(inverse);
	if (inverted)
	{
		// The box around the turned corners can be larger than the original: a square of side 2
		// turned by 45 degrees needs a width of about 2.83. The query may therefore return extra
		// triangles, but loses none that touch the box.
		query = transformedBox(inverse, box);
	}
	const bool intoWorld = moves && !inverted;
	// In the fallback the candidates have already been through the node's matrix, so only the
	// caller's transform remains; combinedTransform would apply the node's matrix twice.
	const core::CMatrix4<f32> output =
		intoWorld ? (transform ? *transform : core::IdentityMatrix) : combinedTransform(transform);
	outTriangleCount = collect(Triangles, triangles, arraySize, intoWorld,
		moves ? Node->getAbsoluteTransformation() : core::IdentityMatrix, output,
		[&query](const core::triangle3d<f32>& t) { return !outsideBox(t, query); });
}

void CTriangleSelector::getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
	const core::line3d<f32>& line, const core::CMatrix4<f32>* transform) const
{
	outTriangleCount = 0;
	if (!triangles || arraySize <= 0)
		return;
	core::CMatrix4<f32> inverse;
	core::line3d<f32> query = line;
	const bool moves = Node && !Bake && !Node->getAbsoluteTransformation().getDefinitelyIdentityMatrix();
	const bool inverted = moves && queryInverse(inverse);
	// Moving the two ends is enough, as a straight segment stays straight under the node's
	// transformation; unlike the box, it does not grow.
	if (inverted)
		query = core::line3d<f32>(transformed(inverse, line.start), transformed(inverse, line.end));
	const bool intoWorld = moves && !inverted;
	const core::CMatrix4<f32> output =
		intoWorld ? (transform ? *transform : core::IdentityMatrix) : combinedTransform(transform);
	// Built after the line has been moved, because direction, length and box are computed once and
	// must belong to the space of the tested triangles.
	const SSegment segment(query);
	outTriangleCount = collect(Triangles, triangles, arraySize, intoWorld,
		moves ? Node->getAbsoluteTransformation() : core::IdentityMatrix, output,
		[&segment](const core::triangle3d<f32>& t) { return segment.crosses(t); });
}

} // namespace scene
} // namespace pelune
