/*
 * Interface for controlling frame playback on a scene node: range, speed, looping, end
 * notification and the mesh shown. The playback methods are pure virtual, so a concrete node
 * supplies the behaviour and state.
 */
#ifndef PELUNE_SCENE_IANIMATEDMESHSCENENODE_H
#define PELUNE_SCENE_IANIMATEDMESHSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "scene/IAnimatedMesh.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

// Forward declarations are enough because both types appear here only as pointers.
class IAnimationEndCallBack;
class IShadowVolumeSceneNode;

//! A scene node that shows an animated mesh frame by frame.
class IAnimatedMeshSceneNode : public ISceneNode
{
public:
	IAnimatedMeshSceneNode(s32 id, const core::vector3d<f32>& position, const core::quaternion& rotation,
		const core::vector3d<f32>& scale)
		: ISceneNode(id, position, rotation, scale)
	{
	}

	// Takes a fractional frame, so a position between two frames can be expressed, whereas the
	// loop range is in whole frames.
	virtual void setCurrentFrame(f32 frame) = 0;
	virtual bool setFrameLoop(s32 begin, s32 end) = 0;
	//! Frames per second.
	virtual void setAnimationSpeed(f32 framesPerSecond) = 0;
	virtual IShadowVolumeSceneNode* addShadowVolumeSceneNode(const boost::intrusive_ptr<const IMesh>& shadowMesh,
		s32 id, bool depthFail, f32 infinity) = 0;
	virtual f32 getFrameNr() const = 0;
	virtual s32 getStartFrame() const = 0;
	virtual s32 getEndFrame() const = 0;
	virtual void setLoopMode(bool looping) = 0;
	// The callback can be called repeatedly once a non-looping range has ended, so it must
	// tolerate repeats.
	virtual void setAnimationEndCallback(IAnimationEndCallBack* callback) = 0;
	virtual void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) = 0;
	virtual boost::intrusive_ptr<IAnimatedMesh> getMesh() = 0;
	virtual void setRenderFromIdentity(bool identity) = 0;
};

} // namespace scene
} // namespace pelune

#endif
