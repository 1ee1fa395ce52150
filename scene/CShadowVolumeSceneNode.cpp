/*
 * Builds extruded shadow geometry on the CPU and draws it in the shadow volume passes.
 * updateShadowVolumes walks the active lights and the mesh's buffers and fills one slot of Volumes
 * for each pair that yields a volume, by way of the facing-triangle or the silhouette builder.
 * Slots are reused from the front, and render and save go only as far as UsedVolumeCount. The
 * geometry stays in the parent's space until render sets the world matrix or save transforms it.
 * render draws the result of the last update, while save runs one itself.
 */
#include "scene/CShadowVolumeSceneNode.h"

#include <cstring>

#include "core/ByteWriter.h"
#include "core/io/IWriteFile.h"
#include "core/os.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/SMeshBufferTriangles.h"
#include "video/driver/CLight.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace scene
{

namespace
{

typedef CShadowVolumeSceneNode::Vector ShadowVector;

//! Indices per triangle: 6 for the caps and 6 for each of at most three edges.
const u32 ShadowIndicesPerTriangle = 24;

// For a directional light the vector points towards the light, otherwise it is the light's
// position. Zero counts as facing, so triangles seen edge-on and degenerate ones, whose normal is
// zero, are included.
bool shadowFacesLight(const ShadowVector& a, const ShadowVector& b, const ShadowVector& c, const ShadowVector& light,
	bool directional)
{
	const ShadowVector n = (b - a).crossProduct(c - a);
	const ShadowVector d = directional ? light : light - a;
	return n.dotProduct(d) >= 0.0f;
}

ShadowVector shadowNormalised(ShadowVector v)
{
	if (v.getLengthSQ() != 0.0f)
		v.normalize();
	return v;
}

// The casts hold because MaxVertexCount limits the slots: vertex 32766 has slots 65532 and 65533,
// so the largest end is 65534.
void shadowWiden(CShadowVolumeSceneNode::SShadowVolume& volume, u32 low, u32 end)
{
	if (low < volume.LowestSlot)
		volume.LowestSlot = static_cast<u16>(low);
	if (end > volume.EndOfSlots)
		volume.EndOfSlots = static_cast<u16>(end);
}

bool shadowAppend(CShadowVolumeSceneNode::SShadowVolume& volume, const u32 (&six)[6])
{
	if (volume.IndexCount + 6 > volume.Indices.size())
		return false;
	for (u32 i : six)
		volume.Indices[volume.IndexCount++] = static_cast<u16>(i);
	return true;
}

//! The pair as the facing triangle winds it.
CShadowVolumeSceneNode::Edge shadowEdgeOrientation(const CMeshConnectivity::SFace& face, u16 first, u16 second)
{
	// In the face (5, 7, 9) the pair 9, 7 comes back as (7, 9), since 9 is followed by 5. The side
	// quads take their winding from this order.
	for (u32 i = 0; i < 3; ++i)
	{
		if (face.Vertices[i] != first)
			continue;
		if (face.Vertices[(i + 1) % 3] == second)
			return CShadowVolumeSceneNode::Edge(first, second);
		return CShadowVolumeSceneNode::Edge(second, first);
	}
	return CShadowVolumeSceneNode::Edge(first, second);
}

} // namespace

// MeshChanged is initialised from Static, so Static has to stay declared before it.
CShadowVolumeSceneNode::CShadowVolumeSceneNode(video::IVideoDriver* driver,
	const boost::intrusive_ptr<const IMesh>& shadowMesh, s32 id, E_SHADOW_VOLUME_TYPE type, f32 infinity)
	: IShadowVolumeSceneNode(id), ShadowMesh(shadowMesh), Driver(driver), UsedVolumeCount(0),
	  Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), Infinity(infinity), Static((type & ShadowVolumeStaticMask) != 0),
	  MeshChanged(Static), DepthFail((type & ShadowVolumeDepthFailMask) != 0),
	  UseSilhouette((type & ShadowVolumeSilhouetteMask) != 0), BiasFactor(0.5f)
{
	// Box is a fixed cube that does not follow the extruded volumes, so culling by it could drop
	// visible shadows.
	setAutomaticCulling(EAC_OFF);
	setupMaterials(driver);
}

CShadowVolumeSceneNode::~CShadowVolumeSceneNode()
{
	unSetupMaterials();
}

void CShadowVolumeSceneNode::setShadowMesh(const boost::intrusive_ptr<const IMesh>& mesh)
{
	ShadowMesh = mesh;
	MeshChanged = true;
}

bool CShadowVolumeSceneNode::lightVector(const video::CLight& light, const core::CMatrix4<f32>& toLocal,
	const Vector& parentPosition, Vector& out) const
{
	const core::CMatrix4<f32>* m = light.getAbsoluteTransformation();
	if (!m || light.Type == video::ELT_AMBIENT)
		return false;
	if (light.Type == video::ELT_DIRECTIONAL)
	{
		toLocal.rotateVect(out, Vector((*m)[8], (*m)[9], (*m)[10]));
	}
	else
	{
		const Vector at = m->getTranslation();
		// The reach is twice the radius, compared in squares: with radius 10 a parent 20 away
		// still counts (400 < 400 fails), one 21 away does not.
		if (!light.CastShadows || 4.0f * light.Radius * light.Radius < at.getDistanceFromSQ(parentPosition))
			return false;
		toLocal.transformVect(out, at);
	}
	return out.X != 0.0f || out.Y != 0.0f || out.Z != 0.0f;
}

void CShadowVolumeSceneNode::updateShadowVolumes()
{
	UsedVolumeCount = 0;
	if (!ShadowMesh || !Parent || !Driver)
		return;
	const core::CMatrix4<f32>& parent = Parent->getAbsoluteTransformation();
	core::CMatrix4<f32> toLocal = parent;
	if (!parent.isIdentity() && !parent.getInverse(toLocal))
		toLocal = parent;
	const Vector parentPosition = parent.getTranslation();
	const u32 bufferCount = ShadowMesh->getMeshBufferCount();
	for (u16 i = 0; i < Driver->getActiveDynamicLightCount(); ++i)
	{
		const boost::intrusive_ptr<video::CLight>& light = Driver->getDynamicLight(i);
		Vector vector;
		if (!light || !lightVector(*light, toLocal, parentPosition, vector))
			continue;
		for (u32 b = 0; b < bufferCount; ++b)
		{
			const boost::intrusive_ptr<CMeshBuffer> buffer = ShadowMesh->getMeshBuffer(b);
			if (buffer)
				createShadowVolume(*buffer, vector, light->Type == video::ELT_DIRECTIONAL);
		}
	}
	MeshChanged = false;
}

// Hands out the next slot; the caller then counts it in UsedVolumeCount. A slot that is large
// enough keeps its arrays and capacity, and fresh tells whether the arrays were replaced and need
// filling. Growing the list can move older slots and invalidate references to them, but moved
// vectors keep their storage, so driver buffers pointing into it remain valid.
CShadowVolumeSceneNode::SShadowVolume& CShadowVolumeSceneNode::takeSlot(u32 vertexCount, u32 triangleCount,
	bool& fresh)
{
	if (UsedVolumeCount >= Volumes.size())
		Volumes.emplace_back();
	SShadowVolume& volume = Volumes[UsedVolumeCount];
	fresh = volume.Capacity < 2 * vertexCount || volume.Indices.size() < ShadowIndicesPerTriangle * triangleCount ||
		volume.Vertices.empty();
	volume.IndexCount = 0;
	if (!fresh)
		return volume;
	volume.Capacity = 2 * vertexCount;
	volume.Vertices.assign(volume.Capacity, Vector(0.0f, 0.0f, 0.0f));
	volume.Indices.assign(ShadowIndicesPerTriangle * triangleCount, 0);
	// An empty range, which from here on only widens: a reused slot may carry a wider range than
	// it draws.
	volume.LowestSlot = 0xFFFF;
	volume.EndOfSlots = 0;
	// The driver buffers read the arrays in place: point them at the new ones.
	if (volume.VertexBuffer)
		volume.VertexBuffer->reset(volume.Capacity * 12, volume.Vertices.data(), false);
	if (volume.IndexBuffer)
	{
		volume.IndexBuffer->reset(static_cast<u32>(volume.Indices.size() * 2), volume.Indices.data(), false);
		volume.Primitives.IndexBuffer = volume.IndexBuffer;
	}
	return volume;
}

void CShadowVolumeSceneNode::createShadowVolume(const CMeshBuffer& buffer, const Vector& light, bool directional)
{
	SMeshBufferTriangles mesh;
	if (!mesh.read(buffer))
		return;
	const u32 vertexCount = static_cast<u32>(mesh.Positions.size());
	if (vertexCount > MaxVertexCount)
	{
		os::Printer::logf(ELL_WARNING, "Shadow volume: a buffer of %u vertices is more than 16-bit slots hold",
			vertexCount);
		return;
	}
	const u32 triangleCount = mesh.getTriangleCount();
	bool fresh = false;
	SShadowVolume& volume = takeSlot(vertexCount, triangleCount, fresh);
	++UsedVolumeCount;
	// Caps move corners by the bias in place: start again from the buffer every update.
	if (!Static || MeshChanged || fresh || DepthFail)
		for (u32 i = 0; i < vertexCount; ++i)
			volume.Vertices[2 * i] = mesh.Positions[i];
	if (UseSilhouette)
		createSilhouetteVolume(volume, boost::intrusive_ptr<const CMeshBuffer>(&buffer), mesh, light, directional);
	else
		createFacingTriangleVolume(volume, mesh, light, directional);
	uploadVolume(volume, triangleCount);
}

// Moves v away from the light. With normalise a vertex travels the distance Infinity, without it
// Infinity times its distance from the light: for a light 10 above v and an Infinity of 100, that
// is 100 against 1000. A directional vector is used at its own length.
CShadowVolumeSceneNode::Vector CShadowVolumeSceneNode::project(const Vector& v, const Vector& light,
	bool directional, bool normalise) const
{
	if (directional)
		return v - light * Infinity;
	Vector r = light - v;
	if (normalise)
		r = shadowNormalised(r);
	return v - r * Infinity;
}

// Takes vertex numbers and doubles them to slots. The far copies are computed first, then the near
// corners are shifted in place by BiasFactor away from the light, which is why createShadowVolume
// restores the even slots for each depth-fail update.
void CShadowVolumeSceneNode::addCaps(SShadowVolume& volume, u16 a, u16 b, u16 c, const Vector& light,
	bool directional)
{
	const u32 corners[3] = {2u * a, 2u * b, 2u * c};
	for (u32 s : corners)
		volume.Vertices[s + 1] = project(volume.Vertices[s], light, directional, true);
	const Vector source = directional ? light * Infinity : light;
	for (u32 s : corners)
		volume.Vertices[s] += shadowNormalised(volume.Vertices[s] - source) * BiasFactor;
	// The far cap runs a, c, b, the reverse of the near one, so that both face out of the volume.
	const u32 six[6] = {corners[0], corners[1], corners[2], corners[0] + 1, corners[2] + 1, corners[1] + 1};
	if (!shadowAppend(volume, six))
		return;
	for (u32 s : corners)
		shadowWiden(volume, s, s + 2);
}

// Unlike addCaps this takes even slots, not vertex numbers. For depth-fail the projection is
// normalised as in addCaps, because both write the same odd slots and the sides have to meet the
// far cap.
void CShadowVolumeSceneNode::addSide(SShadowVolume& volume, u16 p, u16 q, const Vector& light, bool directional)
{
	volume.Vertices[p + 1u] = project(volume.Vertices[p], light, directional, DepthFail);
	volume.Vertices[q + 1u] = project(volume.Vertices[q], light, directional, DepthFail);
	const u32 six[6] = {p, p + 1u, q, q, p + 1u, q + 1u};
	if (!shadowAppend(volume, six))
		return;
	shadowWiden(volume, p < q ? p : q, (p > q ? p : q) + 2u);
}

// Extrudes all three edges of each facing triangle without looking for the outline. An edge shared
// by two consistently wound facing triangles is added twice in opposite directions, and those two
// quads cancel in the stencil count.
void CShadowVolumeSceneNode::createFacingTriangleVolume(SShadowVolume& volume, const SMeshBufferTriangles& mesh,
	const Vector& light, bool directional)
{
	EdgeList.clear();
	const u32 triangles = mesh.getTriangleCount();
	if (EdgeList.capacity() < 3 * triangles)
		EdgeList.reserve(3 * triangles);
	for (u32 t = 0; t < triangles; ++t)
	{
		const u16 a = mesh.Indices[3 * t], b = mesh.Indices[3 * t + 1], c = mesh.Indices[3 * t + 2];
		if (!shadowFacesLight(mesh.Positions[a], mesh.Positions[b], mesh.Positions[c], light, directional))
			continue;
		EdgeList.emplace_back(2 * a, 2 * b);
		EdgeList.emplace_back(2 * b, 2 * c);
		EdgeList.emplace_back(2 * c, 2 * a);
		if (DepthFail)
			addCaps(volume, a, b, c, light, directional);
	}
	for (const Edge& e : EdgeList)
		addSide(volume, e.first, e.second, light, directional);
}

// Extrudes only the outline: edges where a facing triangle meets one turned away, and open borders
// of facing triangles. The connectivity stays with the slot until another buffer lands in it; the
// edges found are reused only for a static node whose mesh and light are unchanged.
void CShadowVolumeSceneNode::createSilhouetteVolume(SShadowVolume& volume,
	const boost::intrusive_ptr<const CMeshBuffer>& buffer, const SMeshBufferTriangles& mesh, const Vector& light,
	bool directional)
{
	if (!volume.Silhouette || volume.Silhouette->Connectivity.getMeshBuffer() != buffer)
	{
		volume.Silhouette.reset(new SSilhouette(buffer));
		volume.Silhouette->Connectivity.creatEdgeList(Static);
	}
	SSilhouette& silhouette = *volume.Silhouette;
	const std::vector<CMeshConnectivity::SFace, core::SAllocator<CMeshConnectivity::SFace> >& faces =
		silhouette.Connectivity.getFaces();
	const bool current = Static && !MeshChanged && light == volume.LastLight && silhouette.Facing.size() == faces.size();
	if (!current)
	{
		silhouette.Edges.clear();
		silhouette.Facing.resize(faces.size());
		for (size_t t = 0; t < faces.size(); ++t)
		{
			const u16* v = faces[t].Vertices;
			silhouette.Facing[t] =
				shadowFacesLight(mesh.Positions[v[0]], mesh.Positions[v[1]], mesh.Positions[v[2]], light, directional);
		}
		for (const CMeshConnectivity::SEdge& e : silhouette.Connectivity.getEdges())
		{
			const bool first = e.FaceCount >= 1 && silhouette.Facing[e.Faces[0]];
			const bool second = e.FaceCount == 2 && silhouette.Facing[e.Faces[1]];
			// An edge between a facing triangle and one turned away is kept and wound as in the
			// facing one. If both face the light it lies inside the lit area, if neither does,
			// outside it.
			if (e.FaceCount == 0 || (e.FaceCount == 2 && first == second) || (e.FaceCount == 1 && !first))
				continue;
			silhouette.Edges.push_back(shadowEdgeOrientation(faces[e.Faces[first ? 0 : 1]], e.First, e.Second));
		}
		volume.LastLight = light;
	}
	// Needed even when the search was skipped: takeSlot has emptied the indices and the corners
	// were reset.
	if (DepthFail)
		for (size_t t = 0; t < faces.size(); ++t)
			if (silhouette.Facing[t])
				addCaps(volume, faces[t].Vertices[0], faces[t].Vertices[1], faces[t].Vertices[2], light, directional);
	for (const Edge& e : silhouette.Edges)
		addSide(volume, static_cast<u16>(2 * e.first), static_cast<u16>(2 * e.second), light, directional);
}

void CShadowVolumeSceneNode::uploadVolume(SShadowVolume& volume, u32 triangleCount)
{
	const u32 start = volume.LowestSlot < volume.EndOfSlots ? volume.LowestSlot : 0;
	// Driver buffers are created once per slot, over the client arrays; later updates rewrite the
	// arrays in place. A slot without streams is fresh, so its index array has exactly the size
	// given here.
	if (!volume.Streams)
	{
		volume.Streams = video::CVertexStreams::allocate(video::EVAM_POSITION);
		volume.VertexBuffer = Driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, volume.Capacity * 12,
			volume.Vertices.data(), false);
		volume.Streams->setupStreams(volume.VertexBuffer, video::EVAM_POSITION);
		volume.IndexBuffer = Driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT,
			2 * ShadowIndicesPerTriangle * triangleCount, volume.Indices.data(), false);
	}
	volume.Streams->setVertexCount(volume.Capacity);
	volume.Primitives = video::CPrimitiveStream(volume.IndexBuffer, 0, volume.IndexCount, start, volume.EndOfSlots,
		video::EIT_16BIT, video::EPT_TRIANGLES);
}

bool CShadowVolumeSceneNode::onRegisterSceneNode()
{
	if (!SceneManager)
		return true;
	// The data pointer carries the pass number, 1 or 2, by which render chooses the technique.
	SceneManager->registerNodeForRendering(this, nullptr, reinterpret_cast<void*>(1), ESNRP_SHADOW_VOLUME);
	if (!SinglePass)
		SceneManager->registerNodeForRendering(this, nullptr, reinterpret_cast<void*>(2), ESNRP_SHADOW_VOLUME);
	return true;
}

void CShadowVolumeSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || UsedVolumeCount == 0 || !Material)
		return;
	driver->setTransform(video::ETS_WORLD,
		Parent ? Parent->getAbsoluteTransformation() : core::CMatrix4<f32>());
	const u8* pair = DepthFail ? TechniqueZFail : TechniqueZPass;
	const uintptr_t pass = reinterpret_cast<uintptr_t>(data);
	if (pass == 1 || pass == 2)
		Material->setBaseTechnique(pair[pass - 1]);
	driver->setMaterial(Material, Material->getTechnique());
	for (u32 i = 0; i < UsedVolumeCount; ++i)
		driver->draw(Volumes[i].Streams, Volumes[i].Primitives, nullptr);
}

s32 CShadowVolumeSceneNode::load(io::IReadFile* file)
{
	(void)file;
	return 0;
}

s32 CShadowVolumeSceneNode::save(const char* fileName, bool write, const core::CMatrix4<f32>& transform)
{
	io::IWriteFile* file = fileName ? io::createWriteFile(fileName, false) : nullptr;
	if (!file)
		return 0;
	const s32 written = save(file, write, transform, ESIBO_LITTLE_ENDIAN);
	file->drop();
	return written;
}

// Writes the volumes in use as one indexed mesh. The image is gathered in memory first, so a
// refusal for size writes nothing to the file.
s32 CShadowVolumeSceneNode::save(io::IWriteFile* file, bool write, const core::CMatrix4<f32>& transform,
	E_SHADOW_IMAGE_BYTE_ORDER order)
{
	if (!write || !file)
		return 0;
	updateShadowVolumes();
	const core::CMatrix4<f32>& toWorld = Parent ? Parent->getAbsoluteTransformation() : transform;
	std::vector<Vector> vertices;
	std::vector<u16> indices;
	u32 base = 0;
	for (u32 k = 0; k < UsedVolumeCount; ++k)
	{
		const SShadowVolume& volume = Volumes[k];
		// Maps slots to output vertices, with -1 for not yet written: slots 6, 7, 6 become 0, 1,
		// 0. Shared slots are written once per volume and unused ones left out.
		std::vector<s32> number(volume.Capacity, -1);
		for (u32 i = 0; i < volume.IndexCount; ++i)
		{
			const u16 slot = volume.Indices[i];
			if (number[slot] < 0)
			{
				number[slot] = static_cast<s32>(vertices.size());
				Vector v;
				toWorld.transformVect(v, volume.Vertices[slot]);
				vertices.push_back(v);
			}
			indices.push_back(static_cast<u16>(number[slot]));
		}
		// Counts whole capacities, an upper bound on the vertices: two slots of 40000 are refused
		// even if few entries are used. The narrowing cast above can thus wrap only in an image
		// that is thrown away.
		base += volume.Capacity;
		if (base >= 0xFFFF || indices.size() > 0xFFFF)
		{
			os::Printer::log("Shadow volume image: the volumes need more than 16-bit slots and indices", ELL_WARNING);
			return 0;
		}
	}
	// The fixed part of 43 bytes is 4 + 2 + 1, then 24 for the box, 4 for each of the two counts,
	// and 2 + 2 at the end. A field added below has to be added to this sum.
	std::vector<u8> bytes(43 + 12 * vertices.size() + 2 * indices.size());
	core::ByteWriter out(bytes.data(), bytes.size(), order == ESIBO_BIG_ENDIAN);
	out.writeBytes("STSV", 4);
	out.writeU16(0x1234);
	out.writeU8(DepthFail ? 1 : 0);
	for (f32 f : {Box.MinEdge.X, Box.MinEdge.Y, Box.MinEdge.Z, Box.MaxEdge.X, Box.MaxEdge.Y, Box.MaxEdge.Z})
		out.writeF32(f);
	out.writeU32(static_cast<u32>(vertices.size()));
	for (const Vector& v : vertices)
	{
		out.writeF32(v.X);
		out.writeF32(v.Y);
		out.writeF32(v.Z);
	}
	out.writeU32(static_cast<u32>(indices.size()));
	for (u16 i : indices)
		out.writeU16(i);
	out.writeU16(0);
	out.writeU16(static_cast<u16>(vertices.size()));
	return file->write(bytes.data(), static_cast<u32>(bytes.size()));
}

} // namespace scene
} // namespace pelune
