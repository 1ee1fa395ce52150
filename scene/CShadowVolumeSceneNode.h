#ifndef PELUNE_SCENE_CSHADOWVOLUMESCENENODE_H
#define PELUNE_SCENE_CSHADOWVOLUMESCENENODE_H

#include <memory>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/SAllocator.h"
#include "core/vector3d.h"
#include "scene/CMeshConnectivity.h"
#include "scene/EShadowVolumeTypes.h"
#include "scene/IShadowVolumeSceneNode.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace scene
{

struct SMeshBufferTriangles;

//! Stencil shadow volumes of the parent's mesh: for every dynamic light that reaches the
//! parent and every buffer of the shadow mesh, the light-facing triangles (or the
//! silhouette edges) extruded away from the light into client-memory arrays that the
//! driver draws from directly; caps close them for the depth-fail method.
class CShadowVolumeSceneNode : public IShadowVolumeSceneNode
{
public:
	typedef core::vector3d<f32> Vector;
	typedef std::pair<u16, u16> Edge;

	//! The silhouette search state of one slot.
	struct SSilhouette
	{
		explicit SSilhouette(const boost::intrusive_ptr<const CMeshBuffer>& buffer) : Connectivity(buffer) {}
		CMeshConnectivity Connectivity;
		std::vector<Edge> Edges;
		std::vector<u8> Facing;
	};

	//! One (light, mesh buffer) volume; kept between updates and reused.
	struct SShadowVolume
	{
		std::unique_ptr<SSilhouette> Silhouette;
		Vector LastLight;
		//! Entry 2i is vertex i of the buffer, 2i + 1 its extruded copy.
		std::vector<Vector, core::SAllocator<Vector> > Vertices;
		std::vector<u16, core::SAllocator<u16> > Indices;
		u32 IndexCount = 0;
		u32 Capacity = 0;
		boost::intrusive_ptr<video::CVertexStreams> Streams;
		boost::intrusive_ptr<video::IBuffer> VertexBuffer;
		boost::intrusive_ptr<video::IBuffer> IndexBuffer;
		video::CPrimitiveStream Primitives;
		u16 LowestSlot = 0xFFFF;
		u16 EndOfSlots = 0;
	};

	//! A buffer of more vertices than this is refused: its slots would not fit 16 bits.
	static constexpr u32 MaxVertexCount = 32767;

	CShadowVolumeSceneNode(video::IVideoDriver* driver, const boost::intrusive_ptr<const IMesh>& shadowMesh, s32 id,
		E_SHADOW_VOLUME_TYPE type, f32 infinity);
	~CShadowVolumeSceneNode() override;

	void setShadowMesh(const boost::intrusive_ptr<const IMesh>& mesh) override;
	void updateShadowVolumes() override;
	//! Images are not read back: always 0.
	s32 load(io::IReadFile* file) override;
	s32 save(const char* fileName, bool write, const core::CMatrix4<f32>& transform) override;
	s32 save(io::IWriteFile* file, bool write, const core::CMatrix4<f32>& transform,
		E_SHADOW_IMAGE_BYTE_ORDER order) override;
	void SetBiasFactor(f32 bias) { BiasFactor = bias; }

	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	bool onRegisterSceneNode() override;
	void render(void* data) override;
	E_SCENE_NODE_TYPE getType() const override { return ESNT_SHADOW_VOLUME; }

	u32 getUsedVolumeCount() const { return UsedVolumeCount; }
	const SShadowVolume& getVolume(u32 index) const { return Volumes[index]; }
	u32 getVolumeSlotCount() const { return static_cast<u32>(Volumes.size()); }
	bool isDepthFail() const { return DepthFail; }

private:
	//! The light as a point (or, for directional lights, a direction) in the parent's space;
	//! false when the light casts nothing here.
	bool lightVector(const video::CLight& light, const core::CMatrix4<f32>& toLocal, const Vector& parentPosition,
		Vector& out) const;
	void createShadowVolume(const CMeshBuffer& buffer, const Vector& light, bool directional);
	SShadowVolume& takeSlot(u32 vertexCount, u32 triangleCount, bool& fresh);
	void createFacingTriangleVolume(SShadowVolume& volume, const SMeshBufferTriangles& mesh, const Vector& light,
		bool directional);
	void createSilhouetteVolume(SShadowVolume& volume, const boost::intrusive_ptr<const CMeshBuffer>& buffer,
		const SMeshBufferTriangles& mesh, const Vector& light, bool directional);
	void addCaps(SShadowVolume& volume, u16 a, u16 b, u16 c, const Vector& light, bool directional);
	void addSide(SShadowVolume& volume, u16 p, u16 q, const Vector& light, bool directional);
	void uploadVolume(SShadowVolume& volume, u32 triangleCount);
	Vector project(const Vector& v, const Vector& light, bool directional, bool normalise) const;

	std::vector<SShadowVolume> Volumes;
	boost::intrusive_ptr<const IMesh> ShadowMesh;
	std::vector<Edge> EdgeList;
	video::IVideoDriver* Driver;
	u32 UsedVolumeCount;
	core::aabbox3d<f32> Box;
	f32 Infinity;
	bool Static;
	bool MeshChanged;
	bool DepthFail;
	bool UseSilhouette;
	f32 BiasFactor;
};

} // namespace scene
} // namespace pelune

#endif
