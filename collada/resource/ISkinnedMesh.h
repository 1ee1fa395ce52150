#ifndef PELUNE_COLLADA_ISKINNEDMESH_H
#define PELUNE_COLLADA_ISKINNEDMESH_H

#include "collada/resource/IMesh.h"

namespace pelune
{
namespace scene
{
class ISceneNode;
} // namespace scene

namespace collada
{

//! A mesh moved by joints, which it finds as scene nodes of its model scene once that is
//! complete. With skinning on its vertices come out in world space.
class ISkinnedMesh : public IMesh
{
public:
	explicit ISkinnedMesh(const CColladaDatabase& database) : IMesh(database), SkinningEnabled(true) {}

	//! Finds the joints under node.
	virtual void attach(scene::ISceneNode* node) = 0;
	//! Chooses (again, when the material changed) how buffer index is skinned.
	virtual void updateTechnique(u32 index) = 0;
	//! Applies the skin of the current frame to buffer index.
	virtual void skin(u32 index) = 0;
	//! True when a buffer is skinned on the CPU into vertex memory of its own.
	virtual bool needOutputBuffer() const = 0;
	virtual void setIsSkinningEnabled(bool enabled) { SkinningEnabled = enabled; }
	bool isSkinningEnabled() const { return SkinningEnabled; }
	//! The world transformation setTransform sets.
	virtual core::CMatrix4<f32> getTransform(const core::CMatrix4<f32>& world) const;

	void setBoundingBox(const core::aabbox3d<f32>& box) override { (void)box; }
	void releaseProcessBuffer(video::IVideoDriver* driver, u32 index) override;
	void setTransform(video::IVideoDriver* driver, const core::CMatrix4<f32>& world) override;

protected:
	bool SkinningEnabled;
};

} // namespace collada
} // namespace pelune

#endif
