/*
 * Generates simple meshes on the CPU, packing each shape into an interleaved vertex array and an
 * index list. A creator gives CBufferBuilder the exact vertex count, writes vertices by index,
 * queues triangles and passes the builder to meshOf, which finishes the buffer, wraps it in a
 * CMesh and computes the bounds. Triangles (a, b, c) are wound so that (b - a) x (c - a) points
 * out of the solid, and new shapes must keep to that. The arrow instead joins the results of two
 * other creators, and the terrain creator returns null.
 */
#include "scene/GeometryCreators.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/vector2d.h"
#include "core/vector3d.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace scene
{

namespace
{

typedef core::vector3d<f32> v3;

const u32 Largest16BitVertexCount = 65536;
const f32 Pi = 3.1415927f;
const f32 TwoPi = 6.2831855f;

//! One buffer being filled on the CPU: the interleaved vertices (zeroed, so attributes no
//! creator writes are zero) and the indices, handed to the GPU buffers by finish().
class CBufferBuilder
{
public:
	// The order matters: setupStreams yields the stride, the stride sizes the zeroed array, and
	// offsets can be looked up once the streams are laid out. Position joins the layout even when
	// mask omits it. Vertices stays a raw pointer to the storage handed to the buffer; the builder
	// keeps writing through it and does not free it.
	CBufferBuilder(u32 mask, video::IVideoDriver* driver, u32 vertexCount)
		: Buffer(new CMeshBuffer()), VertexCount(vertexCount)
	{
		Buffer->VertexStreams = video::CVertexStreams::allocate(mask);
		VertexBuffer = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true);
		Stride = Buffer->VertexStreams->setupStreams(VertexBuffer, mask | video::EVAM_POSITION);
		Buffer->VertexStreams->setVertexCount(vertexCount);
		Vertices = new u8[static_cast<size_t>(vertexCount) * Stride]();
		VertexBuffer->reset(vertexCount * Stride, Vertices, true);
		Position = offsetOf(video::EVA_POSITION);
		TexCoord = offsetOf(video::EVA_TEXCOORD0);
		Normal = offsetOf(video::EVA_NORMAL);
		Color = offsetOf(video::EVA_COLOR0);
		Driver = driver;
	}

	bool hasTexCoord() const { return TexCoord >= 0; }
	bool hasNormal() const { return Normal >= 0; }

	void setPosition(u32 v, const v3& p) { put(v, Position, &p, sizeof(f32) * 3); }
	v3 getPosition(u32 v) const { return get<v3>(v, Position); }
	void setNormal(u32 v, const v3& n) { put(v, Normal, &n, sizeof(f32) * 3); }
	void setTexCoord(u32 v, f32 s, f32 t)
	{
		const f32 st[2] = {s, t};
		put(v, TexCoord, st, sizeof(st));
	}
	f32 getTexCoordU(u32 v) const { return TexCoord >= 0 ? get<f32>(v, TexCoord) : 0.0f; }
	void setColor(u32 v, video::SColor c) { put(v, Color, &c, sizeof(c)); }
	// Copies the whole stride, attributes the builder has no setter for included. Unlike put it
	// has no range check, so both indices must be below VertexCount.
	void copyVertex(u32 to, u32 from)
	{
		std::memcpy(Vertices + static_cast<size_t>(to) * Stride, Vertices + static_cast<size_t>(from) * Stride, Stride);
	}
	void triangle(u32 a, u32 b, u32 c)
	{
		Indices.push_back(a);
		Indices.push_back(b);
		Indices.push_back(c);
	}
	const std::vector<u32>& getIndices() const { return Indices; }

	//! The index buffer (16-bit while the vertices allow it) and the primitive stream.
	boost::intrusive_ptr<CMeshBuffer> finish()
	{
		// With 65536 vertices the highest index is 65535, which still fits in 16 bits; one vertex
		// more needs the wide form.
		const bool wide = VertexCount > Largest16BitVertexCount;
		const u32 size = static_cast<u32>(Indices.size()) * (wide ? 4 : 2);
		// A mesh without triangles, such as a hill plane with zero tiles one way, still allocates
		// one byte, while the size passed on stays 0.
		u8* data = new u8[size ? size : 1];
		for (size_t i = 0; i < Indices.size(); ++i)
		{
			if (wide)
				std::memcpy(data + 4 * i, &Indices[i], 4);
			else
			{
				const u16 v = static_cast<u16>(Indices[i]);
				std::memcpy(data + 2 * i, &v, 2);
			}
		}
		boost::intrusive_ptr<video::IBuffer> indexBuffer =
			Driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, size, data, true);
		Buffer->PrimitiveStream = video::CPrimitiveStream(indexBuffer, 0, static_cast<u32>(Indices.size()), 0,
			VertexCount, wide ? video::EIT_32BIT : video::EIT_16BIT, video::EPT_TRIANGLES);
		return Buffer;
	}

private:
	// Returns -1 for an attribute the layout does not hold, which put and get take as absent.
	s32 offsetOf(video::E_VERTEX_ATTRIBUTE attribute) const
	{
		const video::SVertexStream* s = Buffer->VertexStreams->getStream(attribute);
		return s != Buffer->VertexStreams->getStreamsEnd() && s->Buffer ? static_cast<s32>(s->Offset) : -1;
	}
	// Drops writes to absent attributes and to vertices out of range, so creators can set normals,
	// colours and texture coordinates without testing the mask first.
	void put(u32 v, s32 offset, const void* value, size_t size)
	{
		if (offset >= 0 && v < VertexCount)
			std::memcpy(Vertices + static_cast<size_t>(v) * Stride + offset, value, size);
	}
	// Goes through memcpy because a byte offset into the array need not be aligned for T. An
	// absent attribute or a vertex out of range gives the value-initialised T.
	template <class T>
	T get(u32 v, s32 offset) const
	{
		T value{};
		if (offset >= 0 && v < VertexCount)
			std::memcpy(&value, Vertices + static_cast<size_t>(v) * Stride + offset, sizeof(T));
		return value;
	}

	boost::intrusive_ptr<CMeshBuffer> Buffer;
	boost::intrusive_ptr<video::IBuffer> VertexBuffer;
	video::IVideoDriver* Driver;
	u8* Vertices;
	u32 VertexCount;
	u32 Stride;
	s32 Position;
	s32 TexCoord;
	s32 Normal;
	s32 Color;
	std::vector<u32> Indices;
};

// Call this once the vertices and triangles are complete: finish copies the indices into their
// final array, so later triangles would not reach the mesh. The bounds are computed after the
// buffer has been added.
boost::intrusive_ptr<CMesh> meshOf(CBufferBuilder& builder, const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	boost::intrusive_ptr<CMesh> mesh(new CMesh());
	mesh->addMeshBuffer(builder.finish(), material, map);
	mesh->recalculateBoundingBox();
	return mesh;
}

boost::intrusive_ptr<CMesh> meshOf(CBufferBuilder& builder)
{
	return meshOf(builder, nullptr, nullptr);
}

v3 normalized(v3 v)
{
	v.normalize();
	return v;
}

const video::SColor White(255, 255, 255, 255);

struct SFace
{
	v3 Normal;
	v3 Corners[4];
};

// Half an edge, so the size argument of the plane and the cube is the full edge length: size 2
// spans -1 to 1.
const f32 H = 0.5f;
// Corners go round each face so that triangles 0-1-2 and 0-2-3 have a cross product along Normal.
// Corners are repeated per face because each face needs its own normal and texture coordinates,
// hence 24 vertices instead of 8.
const SFace CubeFaces[6] = {
	{v3(0, 0, -1), {v3(-H, -H, -H), v3(-H, H, -H), v3(H, H, -H), v3(H, -H, -H)}},
	{v3(1, 0, 0), {v3(H, -H, -H), v3(H, H, -H), v3(H, H, H), v3(H, -H, H)}},
	{v3(0, 0, 1), {v3(H, -H, H), v3(H, H, H), v3(-H, H, H), v3(-H, -H, H)}},
	{v3(-1, 0, 0), {v3(-H, -H, H), v3(-H, H, H), v3(-H, H, -H), v3(-H, -H, -H)}},
	{v3(0, 1, 0), {v3(H, H, H), v3(H, H, -H), v3(-H, H, -H), v3(-H, H, H)}},
	{v3(0, -1, 0), {v3(-H, -H, -H), v3(H, -H, -H), v3(H, -H, H), v3(-H, -H, H)}}};
const f32 CornerTexCoords[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};

} // namespace

boost::intrusive_ptr<CMesh> createPlaneMesh(u32 mask, video::IVideoDriver* driver, f32 size, video::SColor color)
{
	static const v3 corners[4] = {v3(-H, 0, -H), v3(H, 0, -H), v3(H, 0, H), v3(-H, 0, H)};
	CBufferBuilder b(mask, driver, 4);
	for (u32 v = 0; v < 4; ++v)
	{
		b.setPosition(v, corners[v] * size);
		b.setNormal(v, v3(0, 1, 0));
		b.setTexCoord(v, CornerTexCoords[v][0], CornerTexCoords[v][1]);
		b.setColor(v, color);
	}
	// These corners go round the other way from the cube's, so the last two indices are swapped to
	// make the triangle face +y.
	b.triangle(0, 2, 1);
	b.triangle(0, 3, 2);
	return meshOf(b);
}

boost::intrusive_ptr<CMesh> createCubeMesh(u32 mask, video::IVideoDriver* driver, f32 size)
{
	CBufferBuilder b(mask, driver, 24);
	for (u32 f = 0; f < 6; ++f)
	{
		for (u32 k = 0; k < 4; ++k)
		{
			const u32 v = 4 * f + k;
			b.setPosition(v, CubeFaces[f].Corners[k] * size);
			b.setNormal(v, CubeFaces[f].Normal);
			b.setTexCoord(v, CornerTexCoords[k][0], CornerTexCoords[k][1]);
			b.setColor(v, White);
		}
		b.triangle(4 * f, 4 * f + 1, 4 * f + 2);
		b.triangle(4 * f, 4 * f + 2, 4 * f + 3);
	}
	return meshOf(b);
}

boost::intrusive_ptr<CMesh> createSphereMesh(u32 mask, video::IVideoDriver* driver, f32 radius, u32 X, u32 Y)
{
	X = X < 2 ? 2 : X;
	Y = Y < 2 ? 2 : Y;
	if (u64(X) * Y > 32767)
	{
		if (Y < X)
			X = 32767 / Y - 1;
		else
			Y = 32767 / (X + 1);
	}
	// Each ring has one vertex more than its segments: the extra one shares the position of the
	// first but carries u = 1. The poles follow the rings. With X = 4 and Y = 3, P is 5, the rings
	// take 0 to 14, top is 15 and bottom is 16.
	const u32 P = X + 1;
	CBufferBuilder b(mask, driver, P * Y + 2);
	const u32 top = P * Y;
	const u32 bottom = top + 1;

	u32 level = 0;
	for (u32 p = 0; p + 1 < Y; ++p)
	{
		for (u32 k = 0; k + 1 < X; ++k)
		{
			const u32 c = level + k;
			b.triangle(c + P, c, c + 1);
			b.triangle(c + P, c + 1, c + 1 + P);
		}
		// The last quad of the ring ends on the extra seam vertex, level + X, instead of returning
		// to the ring's first vertex, so u keeps rising to 1 across it.
		b.triangle(level + X - 1 + P, level + X - 1, level + X);
		b.triangle(level + X - 1 + P, level + X, level + X + P);
		level += P;
	}
	const u32 last = (Y - 1) * P;
	for (u32 k = 0; k + 1 < X; ++k)
	{
		b.triangle(top, k + 1, k);
		b.triangle(last + k, last + k + 1, bottom);
	}
	b.triangle(top, X, X - 1);
	b.triangle(last + X - 1, last, bottom);

	const video::SColor color(100, 255, 255, 255);
	const f64 around = static_cast<f64>(TwoPi / static_cast<f32>(X));
	const f64 down = static_cast<f64>(Pi / static_cast<f32>(Y));
	f64 polar = 0.0;
	for (u32 y = 0; y < Y; ++y)
	{
		// The angle advances before the ring is written, so ring y lies at (y + 1) * Pi / Y. With
		// Y = 4 the rings are at 45, 90, 135 and 180 degrees: none lies on the top pole, and the
		// last meets the bottom pole up to rounding.
		polar += down;
		f64 azimuth = 0.0;
		const f64 sinPolar = std::sin(polar);
		for (u32 x = 0; x < X; ++x)
		{
			const u32 v = P * y + x;
			const v3 pos(static_cast<f32>(radius * std::cos(azimuth) * sinPolar),
				static_cast<f32>(radius * std::cos(polar)), static_cast<f32>(radius * std::sin(azimuth) * sinPolar));
			const v3 n = normalized(pos);
			b.setPosition(v, pos);
			b.setNormal(v, n);
			b.setColor(v, color);
			f32 u;
			if (y == 0)
			{
				if (n.Y == 1.0f || n.Y == -1.0f)
					u = 0.5f;
				else
				{
					// Dividing by sinPolar leaves the cosine of the azimuth. Rounding can push it
					// just past 1 or -1, where acos would return NaN, hence the clamp.
					f64 c = sinPolar != 0.0 ? n.X / sinPolar : 1.0;
					c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
					u = static_cast<f32>(std::acos(c) * 0.5 / static_cast<f64>(Pi));
				}
				// acos covers half a turn, so the other half, where Z is negative, is mirrored. At
				// 90 degrees u is 0.25; at 270 degrees acos again gives 0.25, which becomes 0.75.
				if (n.Z < 0.0f)
					u = 1.0f - u;
			}
			else
				u = b.getTexCoordU(v - P);
			b.setTexCoord(v, u, static_cast<f32>(polar / static_cast<f64>(Pi)));
			azimuth += around;
		}
		// The seam vertex repeats the ring's first vertex and then gets its own u; sharing the
		// first one would make the last segment run from nearly 1 back to 0.
		b.copyVertex(P * y + X, P * y);
		b.setTexCoord(P * y + X, 1.0f, static_cast<f32>(polar / static_cast<f64>(Pi)));
	}
	b.setPosition(top, v3(0, radius, 0));
	b.setNormal(top, v3(0, 1, 0));
	b.setTexCoord(top, 0.5f, 0.0f);
	b.setColor(top, color);
	b.setPosition(bottom, v3(0, -radius, 0));
	b.setNormal(bottom, v3(0, -1, 0));
	b.setTexCoord(bottom, 0.5f, 1.0f);
	b.setColor(bottom, color);
	return meshOf(b);
}

boost::intrusive_ptr<CMesh> createConeMesh(u32 mask, video::IVideoDriver* driver, f32 radius, f32 length, u32 T,
	video::SColor ringColor, video::SColor centreColor, f32 apexX)
{
	T = T ? T : 1;
	// Each segment contributes two ring vertices, half a segment apart, so T = 4 gives 8 vertices
	// at 45 degree steps. The apex is vertex N and the base centre N + 1. No texture coordinates
	// are written, so they stay zero.
	const u32 N = 2 * T;
	CBufferBuilder b(mask, driver, N + 2);
	const f32 a = TwoPi / static_cast<f32>(T);
	for (u32 l = 0; l < T; ++l)
		for (u32 half = 0; half < 2; ++half)
		{
			const f32 angle = static_cast<f32>(l) * a + (half ? a / 2.0f : 0.0f);
			const v3 pos(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
			b.setPosition(2 * l + half, pos);
			b.setNormal(2 * l + half, normalized(v3(pos.X, 0.0f, pos.Z)));
			b.setColor(2 * l + half, ringColor);
		}
	b.setPosition(N, v3(apexX, length, 0));
	b.setNormal(N, v3(0, 1, 0));
	b.setColor(N, ringColor);
	b.setPosition(N + 1, v3(0, 0, 0));
	b.setNormal(N + 1, v3(0, -1, 0));
	b.setColor(N + 1, centreColor);
	for (u32 l = 0; l + 1 < N; ++l)
		b.triangle(l, N, l + 1);
	// The ring has no duplicate seam vertex, so the closing side triangle wraps to vertex 0, as
	// does the closing base triangle below.
	b.triangle(N - 1, N, 0);
	for (u32 l = 0; l + 1 < N; ++l)
		b.triangle(N + 1, l, l + 1);
	b.triangle(N + 1, N - 1, 0);
	return meshOf(b);
}

boost::intrusive_ptr<CMesh> createCylinderMesh(u32 mask, video::IVideoDriver* driver, f32 radius, f32 length, u32 T,
	video::SColor color, bool closeTop, f32 topX)
{
	T = T ? T : 1;
	// Two angles per segment, each with a low and a high vertex: even indices lie on the base, odd
	// ones on the top. With T = 4, N is 16, the base centre is 16 and the top centre, if closed,
	// is 17.
	const u32 N = 4 * T;
	CBufferBuilder b(mask, driver, N + (closeTop ? 2 : 1));
	const f32 s = 1.0f / static_cast<f32>(T);
	f32 u = 0.0f;
	for (u32 k = 0; k < T; ++k)
	{
		const f32 alpha = static_cast<f32>(k) * s * TwoPi;
		const f32 beta = alpha + s * TwoPi * 0.5f;
		const f32 angles[2] = {alpha, beta};
		for (u32 h = 0; h < 2; ++h)
		{
			const v3 low(radius * std::cos(angles[h]), 0.0f, radius * std::sin(angles[h]));
			// topX shifts the whole upper ring sideways, which slants the cylinder while the base
			// stays centred on the origin.
			const v3 high(low.X + topX, length, low.Z);
			const f32 tu = u + (h ? s / 2.0f : 0.0f);
			const u32 v = 4 * k + 2 * h;
			b.setPosition(v, low);
			b.setTexCoord(v, tu, 0.0f);
			b.setNormal(v, normalized(v3(low.X, 0.0f, low.Z)));
			b.setColor(v, color);
			b.setPosition(v + 1, high);
			b.setTexCoord(v + 1, tu, 1.0f);
			b.setNormal(v + 1, normalized(high));
			b.setColor(v + 1, color);
		}
		u += s;
	}
	b.setPosition(N, v3(0, 0, 0));
	b.setNormal(N, v3(0, -1, 0));
	b.setTexCoord(N, 1.0f, 1.0f);
	b.setColor(N, color);
	if (closeTop)
	{
		b.setPosition(N + 1, v3(topX, length, 0));
		b.setNormal(N + 1, v3(0, 1, 0));
		b.setTexCoord(N + 1, 0.0f, 0.0f);
		b.setColor(N + 1, color);
	}
	// Joins the pair at o with the next pair at o + 2. For N = 16 the last pass has o = 12 and
	// reaches vertices 14 and 15; the two triangles after the loop close the wall back to 0 and 1.
	for (u32 o = 0; o + 4 <= N; o += 2)
	{
		const u32 k = o + 1;
		b.triangle(k + 1, o, k);
		b.triangle(k + 1, k, k + 2);
	}
	b.triangle(0, N - 2, N - 1);
	b.triangle(0, N - 1, 1);
	for (u32 o = 0; o + 4 <= N; o += 2)
		b.triangle(N, o, o + 2);
	b.triangle(N, N - 2, 0);
	if (closeTop)
	{
		// Fans over the odd, upper vertices in the opposite order to the base fan, so that this
		// cap faces up.
		for (u32 k = 1; k + 3 <= N; k += 2)
			b.triangle(k, N + 1, k + 2);
		b.triangle(N - 1, N + 1, 1);
	}
	return meshOf(b);
}

boost::intrusive_ptr<CMesh> createArrowMesh(u32 mask, video::IVideoDriver* driver, u32 shaftSegments,
	u32 headSegments, f32 height, f32 shaftHeight, f32 shaftRadius, f32 headRadius, video::SColor shaftColor,
	video::SColor headColor)
{
	// The shaft is left open at the top, where the head's base sits. That base takes shaftColor at
	// its centre.
	boost::intrusive_ptr<CMesh> shaft =
		createCylinderMesh(mask, driver, shaftRadius, shaftHeight, shaftSegments, shaftColor, false, 0.0f);
	boost::intrusive_ptr<CMesh> head =
		createConeMesh(mask, driver, headRadius, height - shaftHeight, headSegments, headColor, shaftColor, 0.0f);
	for (u32 i = 0; i < head->getMeshBufferCount(); ++i)
	{
		boost::intrusive_ptr<CMeshBuffer> buffer = head->getMeshBuffer(i);
		video::SVertexStream* positions = buffer->VertexStreams->getStream(video::EVA_POSITION);
		video::SVertexStream::SMapBuffer<v3> map(*positions, video::EBMA_READ_WRITE_CLIENT);
		u8* p = reinterpret_cast<u8*>(map.get());
		for (u32 v = 0; p && v < buffer->VertexStreams->getVertexCount(); ++v)
		{
			f32 y;
			// Lifts the cone, built on y = 0, to the end of the shaft. With height 3 and
			// shaftHeight 2 it has length 1 and moves from 0..1 to 2..3. The sizeof(f32) steps
			// over X, and a null mapping skips the loop.
			std::memcpy(&y, p + static_cast<size_t>(v) * positions->Stride + sizeof(f32), sizeof(y));
			y += shaftHeight;
			std::memcpy(p + static_cast<size_t>(v) * positions->Stride + sizeof(f32), &y, sizeof(y));
		}
		shaft->addMeshBuffer(buffer, nullptr, nullptr);
	}
	shaft->recalculateBoundingBox();
	return shaft;
}

boost::intrusive_ptr<CMesh> createHillPlaneMesh(u32 mask, video::IVideoDriver* driver,
	const core::dimension2d<f32>& tileSize, const core::dimension2d<u32>& tileCount,
	const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap, f32 hillHeight,
	const core::dimension2d<f32>& hillCount, const core::dimension2d<f32>& textureRepeat)
{
	const u32 W = tileCount.Width;
	const u32 Hc = tileCount.Height;
	// Hill counts below 0.01 are taken as one hill, so zero does not flatten the surface;
	// hillHeight 0 does that.
	const f32 cw = hillCount.Width < 0.01f ? 1.0f : hillCount.Width;
	const f32 ch = hillCount.Height < 0.01f ? 1.0f : hillCount.Height;
	const f32 hx = static_cast<f32>(W) * tileSize.Width * 0.5f;
	const f32 hz = static_cast<f32>(Hc) * tileSize.Height * 0.5f;
	// An empty extent in either direction makes its hill term and texture step zero.
	const f32 du = W ? textureRepeat.Width / static_cast<f32>(W) : 0.0f;
	const f32 dv = Hc ? textureRepeat.Height / static_cast<f32>(Hc) : 0.0f;
	// Computed in 64 bits so that a grid too large for 32-bit vertex numbers is refused with null
	// instead of wrapping to a small count.
	const u64 vertexCount = u64(W + 1) * (Hc + 1);
	if (vertexCount > 0xFFFFFFFFull)
		return nullptr;
	CBufferBuilder b(mask, driver, static_cast<u32>(vertexCount));
	f32 sx = 0.0f;
	f32 tu = 0.0f;
	for (u32 l = 0; l <= W; ++l)
	{
		f32 sz = 0.0f;
		f32 tv = 0.0f;
		for (u32 g = 0; g <= Hc; ++g)
		{
			// Vertices run along z first, then x. With Hc = 3 a column holds 4, so vertex 0 has
			// vertex 1 as its z neighbour and vertex 4 as its x neighbour.
			const u32 i = l * (Hc + 1) + g;
			const f32 x = sx - hx;
			const f32 z = sz - hz;
			f32 y = 0.0f;
			if (hillHeight != 0.0f && hx != 0.0f && hz != 0.0f)
				y = hillHeight * std::sin(x * cw * Pi / hx) * std::cos(z * ch * Pi / hz);
			b.setPosition(i, v3(x, y, z));
			b.setTexCoord(i, tu, 1.0f - tv);
			b.setColor(i, White);
			sz += tileSize.Height;
			tv += dv;
		}
		sx += tileSize.Width;
		tu += du;
	}
	for (u32 l = 0; l < W; ++l)
		for (u32 g = 0; g < Hc; ++g)
		{
			const u32 e = l * (Hc + 1) + g;
			const u32 c = e + Hc + 1;
			b.triangle(e, e + 1, c);
			b.triangle(e + 1, c + 1, c);
		}
	// Runs after the triangles are queued because it reads back both indices and positions. Each
	// triangle overwrites the normals of its three vertices, so a shared vertex keeps that of the
	// last triangle using it, not an average. Vertices in no triangle keep a zero normal.
	if (b.hasNormal())
	{
		const std::vector<u32>& ix = b.getIndices();
		for (size_t t = 0; t + 2 < ix.size(); t += 3)
		{
			const v3 a = b.getPosition(ix[t]);
			const v3 n = normalized((b.getPosition(ix[t + 1]) - a).crossProduct(b.getPosition(ix[t + 2]) - a));
			for (u32 k = 0; k < 3; ++k)
				b.setNormal(ix[t + k], n);
		}
	}
	return meshOf(b, material, attributeMap);
}

boost::intrusive_ptr<CMesh> createTerrainMesh(video::CImage*, video::CImage*, const core::dimension2d<f32>&, f32,
	video::IVideoDriver*, const core::dimension2d<s32>&, bool)
{
	return nullptr;
}

} // namespace scene
} // namespace pelune
