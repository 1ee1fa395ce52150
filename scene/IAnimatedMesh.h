#ifndef PELUNE_SCENE_IANIMATEDMESH_H
#define PELUNE_SCENE_IANIMATEDMESH_H

#include "scene/IMesh.h"

namespace pelune
{
namespace scene
{

//! Kinds of animated mesh; the generated ones are plain frame lists.
enum E_ANIMATED_MESH_TYPE : u32
{
	EAMT_UNKNOWN = 0
};

//! A mesh with frames, one plain mesh per frame.
class IAnimatedMesh : public IMesh
{
public:
	virtual u32 getFrameCount() const = 0;
	//! The mesh of a frame, or null; the further arguments are kept for callers that pass
	//! detail and blending values.
	virtual boost::intrusive_ptr<IMesh> getMesh(s32 frame, s32 detail = 255, s32 startBlend = -1,
												s32 endBlend = -1) = 0;
	virtual E_ANIMATED_MESH_TYPE getMeshType() const { return EAMT_UNKNOWN; }
};

} // namespace scene
} // namespace pelune

#endif
