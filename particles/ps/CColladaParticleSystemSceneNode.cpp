/*
 * Builds the scene node that runs a first-family particle system from an emitter record. create
 * reads the render record and decides between billboards, copies of a mesh, or a node without a
 * system. initParticleSystem makes the system, writes the record into it as named parameters and
 * connects its output; locking or the mesh follows, since both act on that system. While the node
 * runs, prepareStep hands the system the parent's transformation to emit under.
 */
#include "particles/ps/CColladaParticleSystemSceneNode.h"

#include <cstring>

#include "particles/PSFamilies.h"
#include "scene/CMesh.h"
#include "scene/GeometryCreators.h"

namespace pelune
{
namespace collada
{

namespace
{

const u32 FirstBillboardMask = 0x60003;
// Also the layout in which the particle meshes below are built, so the node's attribute mask and
// its mesh buffers must change together.
const u32 FirstMeshMask = 0x20003;

core::vector3d<f32> firstVector(const f32* v)
{
	return core::vector3d<f32>(v[0], v[1], v[2]);
}

//! Three unit squares through the origin, one in each of the xy, yz and xz planes.
boost::intrusive_ptr<scene::CMeshBuffer> firstCrossedSquares(video::IVideoDriver* driver)
{
	// Field order and size must match the streams set up for FirstMeshMask, since the table is
	// copied into the vertex buffer byte for byte.
	struct SCrossVertex
	{
		f32 Position[3];
		f32 UV[2];
		f32 Normal[3];
	};
	// Four vertices to a square, with none shared between squares, because each square has its own
	// normal.
	static const SCrossVertex Vertices[12] = {
		{{-0.5f, -0.5f, 0}, {0, 1}, {0, 0, 1}}, {{0.5f, -0.5f, 0}, {1, 1}, {0, 0, 1}},
		{{0.5f, 0.5f, 0}, {1, 0}, {0, 0, 1}}, {{-0.5f, 0.5f, 0}, {0, 0}, {0, 0, 1}},
		{{0, -0.5f, -0.5f}, {0, 1}, {1, 0, 0}}, {{0, -0.5f, 0.5f}, {1, 1}, {1, 0, 0}},
		{{0, 0.5f, 0.5f}, {1, 0}, {1, 0, 0}}, {{0, 0.5f, -0.5f}, {0, 0}, {1, 0, 0}},
		{{-0.5f, 0, -0.5f}, {0, 1}, {0, 1, 0}}, {{0.5f, 0, -0.5f}, {1, 1}, {0, 1, 0}},
		{{0.5f, 0, 0.5f}, {1, 0}, {0, 1, 0}}, {{-0.5f, 0, 0.5f}, {0, 0}, {0, 1, 0}}};
	// Two triangles per square, such as 0, 1, 2 and 0, 2, 3; the next squares start at vertices 4
	// and 8.
	static const u16 Indices[18] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
	boost::intrusive_ptr<video::IBuffer> vertices =
		driver ? driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true)
			   : boost::intrusive_ptr<video::IBuffer>();
	boost::intrusive_ptr<video::IBuffer> indices =
		driver ? driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, 0, nullptr, true)
			   : boost::intrusive_ptr<video::IBuffer>();
	// Without a driver both buffers are null, and the null result makes create return a node with
	// no system.
	if (!vertices || !indices)
		return nullptr;
	boost::intrusive_ptr<scene::CMeshBuffer> mesh(new scene::CMeshBuffer());
	mesh->VertexStreams = video::CVertexStreams::allocate(FirstMeshMask);
	// The size reported for the streams has to equal the struct's 32 bytes, or the copied vertices
	// would be read at wrong offsets.
	if (mesh->VertexStreams->setupStreams(vertices, FirstMeshMask) != sizeof(SCrossVertex))
		return nullptr;
	// The buffers are given heap copies, not the static tables, and this function does not delete
	// them afterwards.
	u8* vertexBytes = new u8[sizeof(Vertices)];
	std::memcpy(vertexBytes, Vertices, sizeof(Vertices));
	vertices->reset(sizeof(Vertices), vertexBytes, true);
	u8* indexBytes = new u8[sizeof(Indices)];
	std::memcpy(indexBytes, Indices, sizeof(Indices));
	indices->reset(sizeof(Indices), indexBytes, true);
	mesh->VertexStreams->setVertexCount(12);
	// The counts repeat the table sizes: 3 squares of 6 indices make 18, over 12 vertices.
	// Changing a table means changing these too.
	mesh->PrimitiveStream = video::CPrimitiveStream(indices, 0, 18, 0, 12, video::EIT_16BIT, video::EPT_TRIANGLES);
	return mesh;
}

} // namespace

CColladaParticleSystemSceneNode::CColladaParticleSystemSceneNode(const CColladaDatabase& database,
	const SEmitter& emitter, const res::vector<res::String>* forceNames, CRootSceneNode* root)
	: TResourceParticleNode(database, forceNames, root), Record(SEmitterRecord::of(emitter)),
	  Uid(database.getText(emitter.Id))
{
	// Uid holds the pointer from the database, not a copy, so that text must outlive the node. The
	// replacement keeps getUID from returning null.
	if (!Uid)
		Uid = "";
	setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

const SEmitterVector4* CColladaParticleSystemSceneNode::vectorRecord(u32 reference) const
{
	// Reference 0 stands for no vector; callers test for null before reading.
	return reference ? getDatabase().get(core::ROffset<SEmitterVector4>{reference}) : nullptr;
}

void CColladaParticleSystemSceneNode::copyRecord()
{
	// ParticleSystem must already exist, which is why initParticleSystem creates it first.
	System& s = *ParticleSystem;
	const SEmitterRecord& r = Record;
	copyCommonRecord(r);
	s.setParameter("TargetSize", r.TargetSize);
	s.setParameter("SizeVariation", r.SizeVariation);
	s.setParameter("SizeGrowthTime", r.SizeGrowthTime);
	s.setParameter("SizeFadeTime", r.SizeFadeTime);
	s.setParameter("Speed", r.Speed);
	s.setParameter("SpeedVariation", r.SpeedVariation);
	const SEmitterVector4* direction = vectorRecord(r.Direction);
	// The meaning of the four floats depends on the type. Type 1 takes the direction from the
	// first three and its spread from the fourth; type 2 takes only a spread, from the second. If
	// the vector is missing for either type, nothing is set and the system keeps its own values.
	if (r.DirectionType == 1 && direction)
	{
		s.setParameter("Direction", firstVector(direction->V));
		s.setParameter("DirectionVariation", direction->V[3]);
	}
	else if (r.DirectionType == 2 && direction)
		s.setParameter("DirectionVariation", direction->V[1]);
	else if (r.DirectionType == 0)
		s.setParameter("Direction", core::vector3d<f32>());
	s.setParameter("AnimKeyMappingType", r.AnimKeyMappingType);
	s.setParameter("AnimOffset", r.AnimOffset);
	s.setParameter("AnimOffsetVariation", r.AnimOffsetVariation);
	s.setParameter("AnimLength", r.AnimLength);
	s.setParameter("AnimLengthVariation", r.AnimLengthVariation);
	s.setParameter("AnimScaleMultiplier", r.AnimScaleMultiplier);
	s.setParameter("AnimScaleMultiplierVariation", r.AnimScaleMultiplierVariation);
	s.setParameter("SpinTime", r.SpinTime);
	s.setParameter("SpinVariation", r.SpinVariation);
	s.setParameter("SpinAxisType", r.SpinAxisType);
	// The axis is looked up for type 1 only; other types, or a missing vector, write zeros for the
	// axis and its spread.
	const SEmitterVector4* axis = r.SpinAxisType == 1 ? vectorRecord(r.SpinAxis) : nullptr;
	s.setParameter("SpinAxis", axis ? firstVector(axis->V) : core::vector3d<f32>());
	s.setParameter("SpinAxisVariation", axis ? axis->V[3] : 0.0f);
}

void CColladaParticleSystemSceneNode::initParticleSystem(video::IVideoDriver* driver, bool billboards)
{
	// Replaces any earlier system, so parameters and output have to be set up again below.
	ParticleSystem.reset(ps::PSFamilies::createFirst(billboards));
	copyRecord();
	connectOutput(driver, billboards, sharedTemplate(), Record.MaxParticles, FirstBillboardMask);
}

void CColladaParticleSystemSceneNode::setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh)
{
	// The mask changes only once the mesh is attached; a refused mesh leaves it as it was.
	if (attachParticleMesh(mesh, Record.MaxParticles))
		AttributeMask = FirstMeshMask;
}

void CColladaParticleSystemSceneNode::prepareStep()
{
	// The system gets a pointer to the parent's matrix, not a copy. Setting it again on each call
	// keeps it from pointing at a former parent, and a node without a parent passes null.
	ParticleSystem->setWorldMatrixPtr(Parent ? &Parent->getAbsoluteTransformation() : nullptr);
}

void CColladaParticleSystemSceneNode::bindForce(particle_system::CForceSceneNode* force)
{
	force->bind(this);
}

void CColladaParticleSystemSceneNode::applyLocking(const SEmitterRenderRecord& render)
{
	// Flags of 0 turn locking off whatever the mode says.
	if (!ParticleSystem || render.LockFlags == 0)
		return;
	System& s = *ParticleSystem;
	if (render.LockMode == 3)
	{
		s.alignToVelocity();
		return;
	}
	// Mode 2 locks axis 1 whichever flags are set, while mode 1 goes by the bits: flags 6 lock
	// both axes, 4 only axis 1, and 1 neither.
	if (render.LockMode == 2)
		s.lockAxis(1, firstVector(render.Axis1));
	else if (render.LockMode == 1)
	{
		if (render.LockFlags & 2)
			s.lockAxis(0, firstVector(render.Axis0));
		if (render.LockFlags & 4)
			s.lockAxis(1, firstVector(render.Axis1));
	}
}

CParticleSystemSceneNode* CColladaParticleSystemSceneNode::create(const CColladaDatabase& database,
	video::IVideoDriver* driver, const SEmitter* emitter, const res::vector<res::String>* forceNames,
	CRootSceneNode* root)
{
	if (!emitter)
		return nullptr;
	CColladaParticleSystemSceneNode* node = new CColladaParticleSystemSceneNode(database, *emitter, forceNames, root);
	const SEmitterRecord& r = node->Record;
	const SEmitterRenderRecord* render =
		r.Render ? database.get(core::ROffset<SEmitterRenderRecord>{r.Render}) : nullptr;
	// The node is still returned, but without a particle system; null comes back only for a null
	// emitter.
	if (r.RenderType != 0 || !render)
		return node;
	if (render->Shape == 3 || render->Shape == 4)
	{
		// The system has to exist before applyLocking, which otherwise returns without doing
		// anything.
		node->initParticleSystem(driver, true);
		node->applyLocking(*render);
		return node;
	}
	// The mesh is chosen before any system is made, so an unlisted shape or a failed mesh leaves
	// the node without one.
	boost::intrusive_ptr<scene::CMeshBuffer> buffer;
	if (render->Shape == 2)
		buffer = firstCrossedSquares(driver);
	else if (render->Shape == 1 || render->Shape == 7)
	{
		boost::intrusive_ptr<scene::CMesh> mesh = render->Shape == 1
			? scene::createCubeMesh(FirstMeshMask, driver, 1.0f)
			: scene::createSphereMesh(FirstMeshMask, driver, 0.5f, 15, 15);
		// The counted pointer keeps this buffer alive after the mesh goes out of scope.
		if (mesh && mesh->getMeshBufferCount() > 0)
			buffer = mesh->getMeshBuffer(0);
	}
	if (buffer)
	{
		// This order matters, because initParticleSystem creates the system whose particles the
		// mesh is for.
		node->initParticleSystem(driver, false);
		node->setParticleMesh(buffer);
	}
	return node;
}

} // namespace collada
} // namespace pelune
