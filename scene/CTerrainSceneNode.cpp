/*
 * Turns a square image into a height field and keeps two copies of its vertices. loadHeightMap
 * checks the image before changing anything, fills the base copy in grid units, smooths it,
 * computes normals and copies the result to the render copy, whose positions are then scaled,
 * moved and rotated. The position, rotation and scale setters recompute the render positions from
 * the base copy, while getHeight interpolates the base heights directly. A scene manager with a
 * video driver must be set before a load can succeed.
 */
#include "scene/CTerrainSceneNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "scene/CSceneManager.h"
#include "scene/STerrainVertexAccess.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CImage.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace scene
{

namespace
{

typedef core::vector3d<f32> TerrainVector;

// A grid with more vertices than this gets 32-bit indices: 255 x 255 makes 65025 and stays at 16
// bits, 256 x 256 makes 65536 and does not.
const u32 TerrainLargest16BitVertexCount = 65534;

//! Rotation matrix rows of a quaternion.
struct STerrainRotation
{
	// The formula holds for a unit quaternion; another length would add scaling or shear to the
	// matrix.
	explicit STerrainRotation(const core::quaternion& q)
	{
		const f32 x = q.X, y = q.Y, z = q.Z, w = q.W;
		R[0][0] = 1 - 2 * (y * y + z * z);
		R[0][1] = 2 * (x * y - z * w);
		R[0][2] = 2 * (x * z + y * w);
		R[1][0] = 2 * (x * y + z * w);
		R[1][1] = 1 - 2 * (x * x + z * z);
		R[1][2] = 2 * (y * z - x * w);
		R[2][0] = 2 * (x * z - y * w);
		R[2][1] = 2 * (y * z + x * w);
		R[2][2] = 1 - 2 * (x * x + y * y);
	}
	TerrainVector apply(const TerrainVector& v) const
	{
		return TerrainVector(R[0][0] * v.X + R[0][1] * v.Y + R[0][2] * v.Z, R[1][0] * v.X + R[1][1] * v.Y + R[1][2] * v.Z,
			R[2][0] * v.X + R[2][1] * v.Y + R[2][2] * v.Z);
	}
	// For a unit quaternion the transposed matrix is the inverse, so this undoes apply without
	// computing a second matrix.
	TerrainVector applyTransposed(const TerrainVector& v) const
	{
		return TerrainVector(R[0][0] * v.X + R[1][0] * v.Y + R[2][0] * v.Z, R[0][1] * v.X + R[1][1] * v.Y + R[2][1] * v.Z,
			R[0][2] * v.X + R[1][2] * v.Y + R[2][2] * v.Z);
	}
	f32 R[3][3];
};

//! Levels of detail a patch of patchSize vertices a side has: 3 for 9 up to 7 for 129, and
//! one for the smallest patches a small map makes.
s32 terrainLODLimit(s32 patchSize)
{
	// Counts how often the cells of a side can be halved before one is left: 17 vertices give 16,
	// 8, 4, 2, so four levels.
	s32 levels = 0;
	for (s32 cells = patchSize - 1; cells > 1; cells /= 2)
		++levels;
	return levels > 1 ? levels : 1;
}

//! A triangle's unit normal, turned to the sky: every cell of a height field faces up,
//! whichever way the triangle winds.
TerrainVector terrainUpNormal(const TerrainVector& a, const TerrainVector& b, const TerrainVector& c)
{
	// On flat ground with a = (0,0,0), b = (0,0,1) and c = (1,0,1) the product is (0,-1,0), which
	// the last line flips to (0,1,0). A triangle without area gives a zero vector, which is
	// returned as it is and adds nothing to a sum of normals.
	TerrainVector n = (c - a).crossProduct(b - a);
	if (n.getLengthSQ() != 0.0f)
		n.normalize();
	return n.Y < 0.0f ? -n : n;
}

// The primitive stream starts without an index buffer. prepareBuffers tests for that to create the
// buffer once and reuse it on later loads.
boost::intrusive_ptr<CMeshBuffer> terrainNewBuffer(u32 mask)
{
	boost::intrusive_ptr<CMeshBuffer> buffer(new CMeshBuffer());
	buffer->VertexStreams = video::CVertexStreams::allocate(mask);
	buffer->PrimitiveStream = video::CPrimitiveStream(nullptr, 0, 0, 0, 0, static_cast<video::E_INDEX_TYPE>(0xFF),
		video::EPT_TRIANGLES);
	return buffer;
}

} // namespace

CTerrainSceneNode::CTerrainSceneNode(io::IFileSystem* const& fileSystem, s32 id, u32 vertexAttributeMask,
	s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize, const core::vector3d<f32>& position,
	const core::quaternion& rotation, const core::vector3d<f32>& scale)
	: ISceneNode(id, position, rotation, scale), Mesh(new CMesh()), RenderBuffer(terrainNewBuffer(vertexAttributeMask)),
	  IndicesToRender(0), OverrideDistanceThreshold(false), UseDefaultRotationPivot(true),
	  ForceRecalculation(false), OldCameraPosition(-99999.9f, -99999.9f, -99999.9f),
	  OldCameraRotation(-99999.9f, -99999.9f, -99999.9f), OldCameraFOV(0.0f), CameraMovementDelta(10.0f),
	  CameraRotationDelta(1.0f), CameraFOVDelta(0.1f), TCoordScale1(1.0f), TCoordScale2(1.0f),
	  FileSystem(fileSystem), VertexAttributeMask(vertexAttributeMask | video::EVAM_POSITION)
{
	// Only parameters are stored here. Size stays 0 until loadHeightMap succeeds, and the loops
	// over the grid then run zero times.
	TerrainData.Position = position;
	TerrainData.Rotation = rotation;
	TerrainData.Scale = scale;
	TerrainData.PatchSize = patchSize;
	TerrainData.CalcPatchSize = patchSize - 1;
	TerrainData.MaxLOD = maxLOD;
	// Kept apart from TerrainData because fitPatchesToMap may lower the values there for a small
	// map. Each load starts again from these, so a larger map loaded later gets the full patch
	// size back.
	ChosenPatchSize = patchSize;
	ChosenMaxLOD = maxLOD;
	Mesh->addMeshBuffer(terrainNewBuffer(vertexAttributeMask), nullptr, nullptr);
	setAutomaticCulling(EAC_OFF);
}

CTerrainSceneNode::~CTerrainSceneNode() {}

bool CTerrainSceneNode::readImage(io::IReadFile* file, boost::intrusive_ptr<video::CImage>& image) const
{
	// The image is decoded by the driver's texture manager, so without a scene manager or driver
	// it stays null and the load fails here. That lets prepareBuffers use both without testing
	// them.
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (driver && driver->getTextureManager())
		image = driver->getTextureManager()->createImageFromFile(file);
	if (!image)
	{
		os::Printer::log("Unable to load heightmap.", ELL_INFORMATION);
		return false;
	}
	const core::dimension2d<int>& size = image->getDimension();
	if (size.Width < 2 || size.Width != size.Height)
	{
		os::Printer::logf(ELL_WARNING, "Heightmap %s is %dx%d: a terrain needs a square of at least 2x2 pixels",
			file->getFileName(), size.Width, size.Height);
		return false;
	}
	return fitsBudget(*file, size.Width);
}

bool CTerrainSceneNode::fitsBudget(const io::IReadFile& file, s32 size) const
{
	// Computed in 64 bits because the size comes straight from the image, and a side of 65536
	// would already overflow 32 bits. The later 32-bit products of Size rely on this check having
	// passed.
	const u64 vertices = static_cast<u64>(size) * static_cast<u64>(size);
	// The patch limit can refuse a map that the vertex limit accepts. A side of 1025 with 16 cells
	// a patch gives 64 x 64 = 4096 patches and passes; with 8 cells it gives 128 x 128 = 16384 and
	// is refused.
	const u64 side = static_cast<u64>((size - 1) / patchCellsFor(size));
	if (vertices <= MaxVertexCount && side * side <= MaxPatchCount)
		return true;
	os::Printer::logf(ELL_WARNING,
		"Heightmap %s would make %llu vertices in %llu patches: a terrain takes at most %u vertices in %u patches",
		file.getFileName(), static_cast<unsigned long long>(vertices), static_cast<unsigned long long>(side * side),
		MaxVertexCount, MaxPatchCount);
	return false;
}

void CTerrainSceneNode::prepareBuffers(u32 vertexCount)
{
	// Called only after readImage has succeeded. Buffers are created on the first load; later
	// loads keep the objects and just replace their storage, so a map of another size can be
	// loaded into the same node.
	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	CMeshBuffer* buffers[2] = {Mesh->getMeshBuffer(0).get(), RenderBuffer.get()};
	for (CMeshBuffer* buffer : buffers)
	{
		video::SVertexStream* position = buffer->VertexStreams->getStream(video::EVA_POSITION);
		boost::intrusive_ptr<video::IBuffer> vertices = position->Buffer;
		if (!vertices)
		{
			vertices = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, false);
			buffer->VertexStreams->setupStreams(vertices, VertexAttributeMask);
		}
		// Looked up again after the branch above, because setupStreams may only just have laid out
		// the vertex.
		const u32 stride = buffer->VertexStreams->getStream(video::EVA_POSITION)->Stride;
		vertices->reset(stride * vertexCount, new u8[static_cast<size_t>(stride) * vertexCount](), true);
		buffer->VertexStreams->setVertexCount(vertexCount);
	}
	if (!RenderBuffer->PrimitiveStream.IndexBuffer)
		RenderBuffer->PrimitiveStream = video::CPrimitiveStream(
			driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, 0, nullptr, false), 0, 0, 0, 0,
			video::EIT_16BIT, video::EPT_TRIANGLES);
}

void CTerrainSceneNode::fillBaseBuffer(const video::CImage& image, video::SColor vertexColor)
{
	STerrainVertexAccess base(*Mesh->getMeshBuffer(0));
	const s32 n = TerrainData.Size;
	const f32 step = 1.0f / static_cast<f32>(n - 1);
	f32 fr = 0.0f;
	for (s32 r = 0; r < n; ++r, fr += step)
	{
		f32 fc = 0.0f;
		for (s32 c = 0; c < n; ++c, fc += step)
		{
			const u32 v = static_cast<u32>(r * n + c);
			// r runs along X and c along Z, and the image is read mirrored in r. The texture
			// coordinate 1 - fr is mirrored the same way, so a texture lines up with the height
			// image: with n = 5, r = 1 reads pixel column 3 and gets u = 0.75.
			const video::SColor pixel = image.getPixel(static_cast<u32>(n - 1 - r), static_cast<u32>(c));
			// The weights add up to 1, so a grey pixel of value 100 gives height 100. Heights thus
			// lie between 0 and about 255 before the node's scale is applied.
			const f32 h = 0.3f * pixel.getRed() + 0.59f * pixel.getGreen() + 0.11f * pixel.getBlue();
			base.setPosition(v, TerrainVector(static_cast<f32>(r), h, static_cast<f32>(c)));
			base.setTexCoord(v, base.TexCoord0, 1.0f - fr, fc);
			base.setTexCoord(v, base.TexCoord1, 1.0f - fr, fc);
			base.setNormal(v, TerrainVector(0, 1, 0));
			base.setColor(v, vertexColor);
		}
	}
}

void CTerrainSceneNode::sizeIndexBuffer(u32 vertexCount)
{
	// Reads PatchCount and CalcPatchSize, so it has to follow createPatches and fitPatchesToMap.
	// The room is for each patch at full detail, with two triangles or six indices a cell: 2 x 2
	// patches of 16 x 16 cells need 6144 indices, or 12288 bytes at 16 bits.
	const s32 k = TerrainData.PatchCount, q = TerrainData.CalcPatchSize;
	const u32 count = static_cast<u32>(k * k * q * q * 6);
	const bool wide = vertexCount > TerrainLargest16BitVertexCount;
	const u32 size = count * (wide ? 4 : 2);
	video::CPrimitiveStream& primitives = RenderBuffer->PrimitiveStream;
	if (size)
		primitives.IndexBuffer->reset(size, new u8[size](), true);
	else
		primitives.IndexBuffer->reset(0, nullptr, false);
	primitives.IndexType = static_cast<u16>(wide ? video::EIT_32BIT : video::EIT_16BIT);
	primitives.VertexStart = 0;
	primitives.VertexEnd = vertexCount;
	primitives.IndexCount = count;
}

s32 CTerrainSceneNode::patchCellsFor(s32 size) const
{
	// A map smaller than the chosen patch becomes one patch of its own: the largest power of
	// two cells that fits it, so that it still draws.
	s32 cells = ChosenPatchSize - 1;
	// Halving keeps the cell count a power of two, which the levels of detail depend on. For a
	// side of 9 vertices and a chosen patch of 17, 16 cells exceed the 8 available and become 8. A
	// side of 2 ends at one cell.
	while (cells > 1 && cells > size - 1)
		cells /= 2;
	return cells;
}

void CTerrainSceneNode::fitPatchesToMap()
{
	// Uses the same helper as fitsBudget, so the patch count checked there matches the patch size
	// set here. With 8 cells the limit is three levels, and a chosen maximum of 4 becomes 3.
	const s32 cells = patchCellsFor(TerrainData.Size);
	TerrainData.PatchSize = cells + 1;
	TerrainData.CalcPatchSize = cells;
	const s32 limit = terrainLODLimit(TerrainData.PatchSize);
	TerrainData.MaxLOD = ChosenMaxLOD > limit ? limit : ChosenMaxLOD;
}

bool CTerrainSceneNode::loadHeightMap(io::IReadFile* file, video::SColor vertexColor, s32 smoothFactor)
{
	if (!file)
		return false;
	const u32 start = os::Timer::getRealTime();
	boost::intrusive_ptr<video::CImage> image;
	if (!readImage(file, image))
		return false;
	// From here on the terrain is modified; the returns that report failure all lie above.
	HeightmapFile = file->getFileName();
	TerrainData.Size = image->getDimension().Width;
	fitPatchesToMap();
	const u32 vertexCount = static_cast<u32>(TerrainData.Size * TerrainData.Size);
	prepareBuffers(vertexCount);
	fillBaseBuffer(*image, vertexColor);
	// The base buffer now holds all that is needed from the pixels, so the image is released
	// before the remaining work.
	image.reset();
	// Smoothing precedes the normals, which depend on the final heights, and both precede the copy
	// below, which carries them to the render buffer.
	smoothTerrain(smoothFactor);
	calculateNormals();

	const CMeshBuffer& base = *Mesh->getMeshBuffer(0);
	const video::IBuffer& from = *base.VertexStreams->getStream(video::EVA_POSITION)->Buffer;
	video::IBuffer& to = *RenderBuffer->VertexStreams->getStream(video::EVA_POSITION)->Buffer;
	// Copies whole vertices so that normals, colours and texture coordinates come along; the loop
	// below then overwrites the positions only.
	std::memcpy(to.getData(), from.getData(), from.getSize() < to.getSize() ? from.getSize() : to.getSize());
	STerrainVertexAccess baseAccess(*Mesh->getMeshBuffer(0));
	STerrainVertexAccess render(*RenderBuffer);
	for (u32 v = 0; v < vertexCount; ++v)
	{
		const TerrainVector p = baseAccess.position(v);
		// Scale and offset are applied without rotation for now. The rotation follows through
		// setRotation below, once the pivot has been set.
		render.setPosition(v, TerrainData.Position + TerrainVector(p.X * TerrainData.Scale.X,
			p.Y * TerrainData.Scale.Y, p.Z * TerrainData.Scale.Z));
	}

	calculateDistanceThresholds(false);
	createPatches();
	calculatePatchData();
	// Has to come before setRotation, whose applyTransformation turns the vertices about this
	// pivot.
	TerrainData.RotationPivot = TerrainData.Center;
	setRotation(TerrainData.Rotation);
	sizeIndexBuffer(vertexCount);
	rebuildAttributeMap();

	char text[256];
	std::snprintf(text, sizeof(text), "Generated terrain data (%dx%d) in %.4f seconds", TerrainData.Size,
		TerrainData.Size, (os::Timer::getRealTime() - start) / 1000.0);
	os::Printer::log(text, ELL_INFORMATION);
	return true;
}

bool CTerrainSceneNode::loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel, video::SColor vertexColor,
	s32 smoothFactor)
{
	(void)file;
	(void)bitsPerPixel;
	(void)vertexColor;
	(void)smoothFactor;
	return false;
}

f32 CTerrainSceneNode::baseHeight(s32 r, s32 c) const
{
	STerrainVertexAccess base(*Mesh->getMeshBuffer(0));
	return base.position(static_cast<u32>(r * TerrainData.Size + c)).Y;
}

void CTerrainSceneNode::smoothTerrain(s32 smoothFactor)
{
	STerrainVertexAccess base(*Mesh->getMeshBuffer(0));
	const s32 n = TerrainData.Size;
	// The loops leave out the outer rows and columns, so the border keeps its heights and the
	// neighbour lookups stay inside the grid. A factor of zero or less changes nothing. Results
	// are written in place, so vertices later in a pass already see smoothed neighbours.
	for (s32 pass = 0; pass < smoothFactor; ++pass)
		for (s32 r = 1; r < n - 1; ++r)
			for (s32 c = 1; c < n - 1; ++c)
			{
				const u32 v = static_cast<u32>(r * n + c);
				TerrainVector p = base.position(v);
				p.Y = (2.0f * base.position(v - n).Y + base.position(v - 1).Y + base.position(v + 1).Y) * 0.25f;
				base.setPosition(v, p);
			}
}

void CTerrainSceneNode::calculateNormals()
{
	STerrainVertexAccess base(*Mesh->getMeshBuffer(0));
	// Without a normal attribute in the vertex layout there is nowhere to store the result.
	if (base.Normal < 0)
		return;
	const s32 n = TerrainData.Size;
	auto at = [&](s32 r, s32 c) { return base.position(static_cast<u32>(r * n + c)); };
	for (s32 r = 0; r < n; ++r)
		for (s32 c = 0; c < n; ++c)
		{
			// Adds two unit normals for each cell that touches the vertex, so every triangle
			// counts the same whatever its area. A corner of the grid has one such cell, a border
			// vertex two and an inner vertex four; the conditions keep the lookups inside the
			// grid.
			TerrainVector sum(0, 0, 0);
			if (r > 0 && c > 0)
				sum += terrainUpNormal(at(r - 1, c - 1), at(r - 1, c), at(r, c)) +
					terrainUpNormal(at(r - 1, c - 1), at(r, c - 1), at(r, c));
			if (r > 0 && c < n - 1)
				sum += terrainUpNormal(at(r - 1, c), at(r - 1, c + 1), at(r, c + 1)) +
					terrainUpNormal(at(r - 1, c), at(r, c + 1), at(r, c));
			if (r < n - 1 && c < n - 1)
				sum += terrainUpNormal(at(r, c + 1), at(r, c), at(r + 1, c + 1)) +
					terrainUpNormal(at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
			if (r < n - 1 && c > 0)
				sum += terrainUpNormal(at(r, c - 1), at(r, c), at(r + 1, c)) +
					terrainUpNormal(at(r, c - 1), at(r + 1, c), at(r + 1, c - 1));
			if (n == 1)
				sum = TerrainVector(0, 1, 0);
			if (sum.getLengthSQ() != 0.0f)
				sum.normalize();
			base.setNormal(static_cast<u32>(r * n + c), sum);
		}
}

// Starts from the untransformed base copy each time, so repeated moves and turns do not accumulate
// rounding errors. The distance thresholds and patch data are refreshed afterwards because they
// follow the new positions.
void CTerrainSceneNode::applyTransformation()
{
	if (Mesh->getMeshBufferCount() == 0)
		return;
	STerrainVertexAccess base(*Mesh->getMeshBuffer(0));
	STerrainVertexAccess render(*RenderBuffer);
	const STerrainRotation rotation(TerrainData.Rotation);
	const TerrainVector& pivot = TerrainData.RotationPivot;
	const TerrainVector& scale = TerrainData.Scale;
	const u32 count = static_cast<u32>(TerrainData.Size * TerrainData.Size);
	for (u32 v = 0; v < count; ++v)
	{
		const TerrainVector p = base.position(v);
		// Takes the scaled and moved vertex relative to the pivot, turns it and adds the pivot
		// back. With scale 2, position (10,0,0) and pivot (12,0,2), base vertex (3,0,1) becomes
		// (16,0,2) and local is (4,0,0). A quarter turn about Y makes that (0,0,-4), and the
		// result is (12,0,-2).
		const TerrainVector local =
			(TerrainData.Position - pivot) + TerrainVector(p.X * scale.X, p.Y * scale.Y, p.Z * scale.Z);
		render.setPosition(v, rotation.apply(local) + pivot);
	}
	calculateDistanceThresholds(false);
	calculatePatchData();
}

void CTerrainSceneNode::setPosition(const core::vector3d<f32>& position)
{
	TerrainData.Position = position;
	applyTransformation();
	ForceRecalculation = true;
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation)
{
	TerrainData.Rotation = rotation;
	applyTransformation();
	ForceRecalculation = true;
}

void CTerrainSceneNode::setScale(const core::vector3d<f32>& scale)
{
	TerrainData.Scale = scale;
	applyTransformation();
	ForceRecalculation = true;
}

void CTerrainSceneNode::setRotationPivot(const core::vector3d<f32>& pivot)
{
	UseDefaultRotationPivot = false;
	// Only stores the pivot; the vertices keep their places until the next call to
	// applyTransformation.
	TerrainData.RotationPivot = pivot;
}

f32 CTerrainSceneNode::getHeight(f32 x, f32 z) const
{
	if (Mesh->getMeshBufferCount() == 0 || TerrainData.Size < 2)
		return TerrainData.Size < 2 ? OutsideHeight : 0.0f;
	const TerrainVector turned = STerrainRotation(TerrainData.Rotation).applyTransposed(TerrainVector(x, 0, z));
	const f32 gx = (turned.X - TerrainData.Position.X) / TerrainData.Scale.X;
	const f32 gz = (turned.Z - TerrainData.Position.Z) / TerrainData.Scale.Z;
	const f32 fr = std::floor(gx), fc = std::floor(gz);
	const s32 n = TerrainData.Size;
	// Written as a negated conjunction so that NaN, which a zero scale can produce, also counts as
	// outside. The test comes before the casts to integer, and its upper bound guarantees that row
	// r + 1 and column c + 1 exist.
	if (!(fr >= 0.0f && fr < static_cast<f32>(n - 1) && fc >= 0.0f && fc < static_cast<f32>(n - 1)))
		return OutsideHeight;
	const s32 r = static_cast<s32>(fr), c = static_cast<s32>(fc);
	const f32 dr = gx - fr, dc = gz - fc;
	f32 h;
	// The cell is split along the diagonal from (r, c) to (r + 1, c + 1), and the height is
	// interpolated on the triangle that contains the point. With corner heights 0 at (r, c), 4 at
	// (r, c + 1) and 10 at (r + 1, c + 1), dr = 0.25 and dc = 0.5 give 0 + 6 * 0.25 + 4 * 0.5 =
	// 3.5.
	if (dr <= dc)
		h = baseHeight(r, c) + (baseHeight(r + 1, c + 1) - baseHeight(r, c + 1)) * dr +
			(baseHeight(r, c + 1) - baseHeight(r, c)) * dc;
	else
		h = baseHeight(r, c) + (baseHeight(r + 1, c + 1) - baseHeight(r + 1, c)) * dc +
			(baseHeight(r + 1, c) - baseHeight(r, c)) * dr;
	return TerrainData.Position.Y + h * TerrainData.Scale.Y;
}

void CTerrainSceneNode::scaleTexture(f32 resolution, f32 resolution2)
{
	STerrainVertexAccess render(*RenderBuffer);
	if (render.TexCoord0 < 0 && render.TexCoord1 < 0)
		return;
	// Stored before the size test, so that scales set before a map is loaded are still remembered
	// and serialized.
	TCoordScale1 = resolution;
	TCoordScale2 = resolution2;
	const s32 n = TerrainData.Size;
	if (n < 2)
		return;
	const f32 step1 = resolution / static_cast<f32>(n - 1);
	// A second scale of zero means the second set uses the first scale. With resolution 8 and n =
	// 5 the step is 2, so the coordinates span 8 units across the terrain.
	const f32 step2 = (resolution2 != 0.0f ? resolution2 : resolution) / static_cast<f32>(n - 1);
	f32 r1 = 0.0f, r2 = 0.0f;
	for (s32 r = 0; r < n; ++r, r1 += step1, r2 += step2)
	{
		f32 c1 = 0.0f, c2 = 0.0f;
		for (s32 c = 0; c < n; ++c, c1 += step1, c2 += step2)
		{
			const u32 v = static_cast<u32>(r * n + c);
			render.setTexCoord(v, render.TexCoord0, 1.0f - r1, c1);
			render.setTexCoord(v, render.TexCoord1, 1.0f - r2, c2);
		}
	}
}

void CTerrainSceneNode::setMaterial(const boost::intrusive_ptr<video::CMaterial>& material)
{
	// The old attribute map belongs to the previous material, so it is cleared here and made anew
	// for this one.
	Mesh->setMaterial(0, material, nullptr);
	rebuildAttributeMap();
}

// Called both when a material is set and when a map is loaded, so the two can happen in either
// order. The map is built against the render buffer's streams because those are what render draws,
// not the mesh's own buffer.
void CTerrainSceneNode::rebuildAttributeMap()
{
	const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(0);
	if (!material)
		return;
	Mesh->setMaterial(0, material,
		video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer(), RenderBuffer->VertexStreams));
}

boost::intrusive_ptr<video::CMaterial> CTerrainSceneNode::getMaterial(u32 index) const
{
	return Mesh->getMaterial(index);
}

void CTerrainSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!isVisible() || !driver || !SceneManager->getActiveCamera() || Mesh->getMeshBufferCount() == 0)
		return;
	// The vertices already contain position, rotation and scale, so the world matrix must be the
	// identity or the transformation would apply twice.
	driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
	const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(0);
	if (!data || !material || IndicesToRender == 0)
		return;
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = Mesh->getMaterialVertexAttributeMap(0);
	const u8 technique = material->getTechnique();
	driver->setMaterial(material, technique, map ? &map->get(technique, 0) : nullptr);
	driver->draw(RenderBuffer->VertexStreams, RenderBuffer->PrimitiveStream, &RenderBuffer->DriverBinding);
}

void CTerrainSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addString("Heightmap", HeightmapFile.c_str(), false);
	out->addFloat("TextureScale1", TCoordScale1, false);
	out->addFloat("TextureScale2", TCoordScale2, false);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	const core::stringc name = in->getString("Heightmap");
	f32 scale1 = in->getFloat("TextureScale1");
	f32 scale2 = in->getFloat("TextureScale2");
	// Rebuilding the terrain is costly, so it happens only when the name differs from the loaded
	// one. HeightmapFile changes only after an image is accepted, so a failed load is tried again
	// next time.
	if (!name.empty() && name != HeightmapFile)
	{
		io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(name.c_str()) : nullptr;
		if (!file)
			os::Printer::log("could not open heightmap", name.c_str(), ELL_INFORMATION);
		else
		{
			loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
			file->drop();
		}
	}
	// A missing or zero scale would collapse the texture coordinates to a single value, so it is
	// replaced by 1.
	if (std::fabs(scale1) <= 0.000001f)
		scale1 = 1.0f;
	if (std::fabs(scale2) <= 0.000001f)
		scale2 = 1.0f;
	if (std::fabs(scale1 - TCoordScale1) > 0.000001f || std::fabs(scale2 - TCoordScale2) > 0.000001f)
		scaleTexture(scale1, scale2);
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CTerrainSceneNode::clone(ISceneNode* parent)
{
	if (!parent)
		parent = Parent;
	CTerrainSceneNode* node = new CTerrainSceneNode(FileSystem, ID, RenderBuffer->VertexStreams->getAttributeMask(),
		4, ETPS_17, TerrainData.Position, TerrainData.Rotation, TerrainData.Scale);
	node->cloneMembers(this);
	// Has to precede loadHeightMap, which reaches the video driver through the scene manager.
	node->setSceneManager(SceneManager);
	io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(HeightmapFile.c_str()) : nullptr;
	if (file)
	{
		node->loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
		file->drop();
	}
	node->scaleTexture(TCoordScale1, TCoordScale2);
	for (u32 i = 0; i < Mesh->getMeshBufferCount() && i < node->Mesh->getMeshBufferCount(); ++i)
		node->Mesh->setMaterial(i, Mesh->getMaterial(i), Mesh->getMaterialVertexAttributeMap(i));
	if (parent)
	{
		// With a parent, the creation reference is given up after the node is attached, so the
		// returned pointer lives on through the parent. Without one, that reference passes to the
		// caller.
		parent->addChild(node);
		node->drop();
	}
	return node;
}

} // namespace scene
} // namespace pelune
