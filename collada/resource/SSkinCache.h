#ifndef PELUNE_COLLADA_SSKINCACHE_H
#define PELUNE_COLLADA_SSKINCACHE_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "core/SAllocator.h"
#include "scene/ISceneNode.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace collada
{

//! Rotation then dual part, each (x, y, z, w).
struct SDualQuaternion
{
	f32 Real[4];
	f32 Dual[4];
};

//! Per-frame data of one skinned mesh, shared by its skinning techniques and computed
//! lazily behind dirty bits.
struct SSkinCache
{
	enum E_DIRTY : u32
	{
		ED_MATRICES = 0x1,
		ED_DUAL_QUATERNIONS = 0x2,
		ED_BONE_TEXTURE = 0x4,
		ED_BOUNDING_BOX = 0x8,
		//! Everything animation changes; the joints themselves stay.
		ED_FRAME = 0xFFFF,
		ED_JOINTS = 0x10000,
		ED_ALL = 0xFFFFFFFFu
	};

	u32 Dirty = 0;
	std::vector<core::CMatrix4<f32>, core::SAllocator<core::CMatrix4<f32> > > SkinningMatrices;
	//! Per joint its scene node, held so that a joint removed from the scene is never read
	//! after its death; null when no node has the joint's scope id.
	std::vector<boost::intrusive_ptr<scene::ISceneNode>, core::SAllocator<boost::intrusive_ptr<scene::ISceneNode> > >
		Joints;
	std::vector<SDualQuaternion, core::SAllocator<SDualQuaternion> > DualQuaternions;
	boost::intrusive_ptr<video::ITexture> BoneTexture;
};

} // namespace collada
} // namespace pelune

#endif
