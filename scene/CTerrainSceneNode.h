#ifndef PELUNE_SCENE_CTERRAINSCENENODE_H
#define PELUNE_SCENE_CTERRAINSCENENODE_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/String.h"
#include "scene/CMesh.h"
#include "scene/CMeshBuffer.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io

namespace video
{
class CImage;
} // namespace video

namespace scene
{

//! Vertices per patch side.
enum E_TERRAIN_PATCH_SIZE
{
	ETPS_9 = 9,
	ETPS_17 = 17,
	ETPS_33 = 33,
	ETPS_65 = 65,
	ETPS_129 = 129
};

//! A height-map terrain: a square grid of N × N vertices kept untransformed (the mesh's
//! buffer) and transformed (the render buffer), cut into K × K patches of P × P vertices
//! whose level of detail follows their distance to the camera. Every frame one index
//! buffer is rebuilt in which neighbours of different detail meet without cracks.
class CTerrainSceneNode : public ISceneNode
{
public:
	struct STerrainPatch
	{
		s32 CurrentLOD = -1;
		core::aabbox3d<f32> BoundingBox = core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1);
		core::vector3d<f32> Center = core::vector3d<f32>(0, 0, 0);
		//! Patch indices of the neighbours, -1 at the terrain's edge.
		s32 Top = -1;
		s32 Bottom = -1;
		s32 Right = -1;
		s32 Left = -1;
	};

	struct STerrainData
	{
		s32 Size = 0;
		core::vector3d<f32> Position;
		core::quaternion Rotation;
		core::vector3d<f32> RotationPivot = core::vector3d<f32>(0, 0, 0);
		core::vector3d<f32> Scale;
		core::vector3d<f32> Center = core::vector3d<f32>(0, 0, 0);
		s32 PatchSize = 0;
		s32 CalcPatchSize = 0;
		s32 PatchCount = 0;
		s32 MaxLOD = 0;
		core::aabbox3d<f32> BoundingBox =
			core::aabbox3d<f32>(99999.9f, 99999.9f, 99999.9f, -99999.9f, -99999.9f, -99999.9f);
		std::vector<f64> LODDistanceThreshold;
		std::vector<STerrainPatch> Patches;
	};

	static constexpr f32 OutsideHeight = -999999.9f;
	//! The largest terrain a height map may make: 1025 x 1025 vertices (two copies of the
	//! grid and six indices a vertex), in at most 64 x 64 patches. A larger map is refused
	//! before any of it is built.
	static constexpr u32 MaxVertexCount = 1025u * 1025u;
	static constexpr u32 MaxPatchCount = 64u * 64u;

	CTerrainSceneNode(io::IFileSystem* const& fileSystem, s32 id, u32 vertexAttributeMask, s32 maxLOD,
		E_TERRAIN_PATCH_SIZE patchSize, const core::vector3d<f32>& position, const core::quaternion& rotation,
		const core::vector3d<f32>& scale);
	~CTerrainSceneNode() override;

	//! Builds the grid from a square grey-scale image of at least 2 × 2 pixels; false (the
	//! terrain unchanged) for a null file, an unreadable or unsuitable image, or one that
	//! makes more vertices or patches than a terrain takes.
	bool loadHeightMap(io::IReadFile* file, video::SColor vertexColor, s32 smoothFactor);
	//! Raw height files are not read: always false.
	bool loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel, video::SColor vertexColor, s32 smoothFactor);

	//! The height at a world position; OutsideHeight off the grid's cells.
	f32 getHeight(f32 x, f32 z) const;
	void scaleTexture(f32 resolution, f32 resolution2);
	//! The material the terrain is drawn with; until one is set it is neither registered
	//! nor drawn.
	void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material);

	using ISceneNode::setPosition;
	const core::vector3d<f32>& getScale() const override { return TerrainData.Scale; }
	void setScale(const core::vector3d<f32>& scale) override;
	const core::quaternion& getRotation() const override { return TerrainData.Rotation; }
	void setRotation(const core::quaternion& rotation) override;
	const core::vector3d<f32>& getPosition() const override { return TerrainData.Position; }
	void setPosition(const core::vector3d<f32>& position) override;
	void setRotationPivot(const core::vector3d<f32>& pivot);

	const core::aabbox3d<f32>& getBoundingBox() const override { return TerrainData.BoundingBox; }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override { return Mesh->getMeshBufferCount(); }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_TERRAIN; }
	bool onRegisterSceneNode() override;
	void render(void* data) override;
	ISceneNode* clone() override { return clone(nullptr); }
	ISceneNode* clone(ISceneNode* parent);
	const boost::intrusive_ptr<CMeshBuffer>& getRenderBuffer() const { return RenderBuffer; }
	const boost::intrusive_ptr<CMesh>& getMesh() const { return Mesh; }
	const STerrainData& getTerrainData() const { return TerrainData; }
	s32 getIndicesToRender() const { return IndicesToRender; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	// Patches and level of detail.
	bool overrideLODDistance(s32 lod, f64 distance);
	void setLODOfPatch(s32 patchX, s32 patchZ, s32 lod);
	void setCurrentLODOfPatches(s32 lod);
	void setCurrentLODOfPatches(const std::vector<s32>& lods);
	s32 getCurrentLODOfPatches(std::vector<s32>& lods) const;
	const core::aabbox3d<f32>& getBoundingBox(s32 patchX, s32 patchZ) const;
	//! Indices written; -1 for a bad patch or level, -2 for a patch not drawn.
	s32 getIndicesForPatch(std::vector<u32>& indices, s32 patchX, s32 patchZ, s32 lod);
	//! Chooses each patch's level from the camera (and registers the node for drawing).
	void preRenderLODCalculations();
	//! Rebuilds the index buffer from the patches' levels.
	void preRenderIndicesCalculations();
	//! Grid index of vertex (vX, vZ) of a patch, snapped to a coarser neighbour's step on a
	//! shared edge; patchX is the patch's column, patchZ its row.
	u32 getIndex(s32 patchX, s32 patchZ, s32 patchIndex, u32 vX, u32 vZ) const;

private:
	void calculateDistanceThresholds(bool scaleChanged);
	void createPatches();
	void calculatePatchData();
	//! Cells a patch side has on a map of size vertices a side.
	s32 patchCellsFor(s32 size) const;
	//! The patch size and level count for the map just read.
	void fitPatchesToMap();
	//! Whether a map of size vertices a side stays within MaxVertexCount and MaxPatchCount.
	bool fitsBudget(const io::IReadFile& file, s32 size) const;
	void applyTransformation();
	void smoothTerrain(s32 smoothFactor);
	void calculateNormals();
	bool readImage(io::IReadFile* file, boost::intrusive_ptr<video::CImage>& image) const;
	void prepareBuffers(u32 vertexCount);
	void fillBaseBuffer(const video::CImage& image, video::SColor vertexColor);
	void sizeIndexBuffer(u32 vertexCount);
	void rebuildAttributeMap();
	template <class T>
	u32 writePatchIndices(T* out, u32 room, s32 patch) const;
	template <class T>
	void preRenderIndicesCalculationsDirect(T* out, u32 room);
	f32 baseHeight(s32 r, s32 c) const;

	STerrainData TerrainData;
	boost::intrusive_ptr<CMesh> Mesh;
	boost::intrusive_ptr<CMeshBuffer> RenderBuffer;
	s32 IndicesToRender;
	bool OverrideDistanceThreshold;
	bool UseDefaultRotationPivot;
	bool ForceRecalculation;
	core::vector3d<f32> OldCameraPosition;
	core::vector3d<f32> OldCameraRotation;
	f32 OldCameraFOV;
	f32 CameraMovementDelta;
	f32 CameraRotationDelta;
	f32 CameraFOVDelta;
	f32 TCoordScale1;
	f32 TCoordScale2;
	core::stringc HeightmapFile;
	//! The patch size and level count the node was made with; a small map draws with less.
	s32 ChosenPatchSize = 0;
	s32 ChosenMaxLOD = 0;
	io::IFileSystem* FileSystem;
	u32 VertexAttributeMask;
};

} // namespace scene
} // namespace pelune

#endif
