#ifndef PELUNE_SCENE_CANIMATEDMESHSCENENODE_H
#define PELUNE_SCENE_CANIMATEDMESHSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "scene/IAnimatedMeshSceneNode.h"
#include "scene/IAnimationEndCallBack.h"

namespace pelune
{
namespace scene
{

class CShadowVolumeSceneNode;

//! Shows an animated mesh at a fractional frame computed from the clock, within a frame
//! range, looping or stopping at its end; draws the frame's buffers in the solid or the
//! transparent pass and may carry one stencil shadow volume child.
class CAnimatedMeshSceneNode : public IAnimatedMeshSceneNode
{
public:
	//! Frames per millisecond of a new node: 25 frames per second.
	static constexpr f32 DefaultFrameRate = 0.025f;

	CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh, s32 id,
		const core::vector3d<f32>& position = core::vector3d<f32>(0, 0, 0),
		const core::quaternion& rotation = core::quaternion(),
		const core::vector3d<f32>& scale = core::vector3d<f32>(1, 1, 1));
	~CAnimatedMeshSceneNode() override;

	void setCurrentFrame(f32 frame) override;
	//! Without a mesh the range stays as it is.
	bool setFrameLoop(s32 begin, s32 end) override;
	void setAnimationSpeed(f32 framesPerSecond) override { FramesPerMs = framesPerSecond * 0.001f; }
	//! Null without the stencil feature, or (with a warning) when the node has a shadow.
	IShadowVolumeSceneNode* addShadowVolumeSceneNode(const boost::intrusive_ptr<const IMesh>& shadowMesh, s32 id,
		bool depthFail, f32 infinity) override;
	f32 getFrameNr() const override { return CurrentFrame; }
	s32 getStartFrame() const override { return StartFrame; }
	s32 getEndFrame() const override { return EndFrame; }
	void setLoopMode(bool looping) override { Looping = looping; }
	void setAnimationEndCallback(IAnimationEndCallBack* callback) override;
	void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) override;
	boost::intrusive_ptr<IAnimatedMesh> getMesh() override { return Mesh; }
	void setRenderFromIdentity(bool identity) override { RenderFromIdentity = identity; }

	//! Frames per millisecond.
	f32 getFrameRate() const { return FramesPerMs; }
	CShadowVolumeSceneNode* getShadow() const { return Shadow; }
	u32 getBeginTime() const { return BeginTime; }
	//! The frame the range gives at a clock time.
	f32 computeFrame(u32 timeMs);

	void onAnimate(u32 timeMs) override;
	bool onRegisterSceneNode() override;
	void render(void* data) override;
	//! The mesh's box; the empty box at the origin without a mesh.
	const core::aabbox3d<f32>& getBoundingBox() const override;
	bool removeChild(ISceneNode* child) override;
	//! Keeps the switch as the node's shadow-caster flag, then passes it on.
	void setNodeHierarchyAsShadowCaster(bool caster) override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override { return Mesh ? Mesh->getMeshBufferCount() : 0; }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_ANIMATED_MESH; }
	//! Shares mesh and end callback; the copy has no shadow of its own.
	ISceneNode* clone() override;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	bool isTransparent(u32 buffer) const;
	void tellFinished();

	boost::intrusive_ptr<IAnimatedMesh> Mesh;
	u32 BeginTime;
	s32 StartFrame;
	s32 EndFrame;
	f32 FramesPerMs;
	f32 CurrentFrame;
	bool Looping;
	boost::intrusive_ptr<IAnimationEndCallBack> EndCallback;
	u32 RenderCount;
	CShadowVolumeSceneNode* Shadow;
	bool RenderFromIdentity;
};

} // namespace scene
} // namespace pelune

#endif
