#ifndef PELUNE_SCENE_ISCENENODEANIMATOR_H
#define PELUNE_SCENE_ISCENENODEANIMATOR_H

#include "core/IEventReceiver.h"
#include "core/Types.h"
#include "core/attributes/IAttributeExchangingObject.h"
#include "scene/IObject.h"

namespace pelune
{
namespace scene
{

class ISceneNode;
class ITimelineController;

//! The standard animators, in the order of SceneNodeAnimatorTypeNames.
enum E_SCENE_NODE_ANIMATOR_TYPE : u32
{
	ESNAT_FLY_CIRCLE = 0,
	ESNAT_FLY_STRAIGHT,
	ESNAT_FOLLOW_SPLINE,
	ESNAT_ROTATION,
	ESNAT_TEXTURE,
	ESNAT_DELETION,
	ESNAT_COLLISION_RESPONSE,
	ESNAT_CAMERA_FPS,
	ESNAT_CAMERA_MAYA,
	//! Any animator outside the standard types.
	ESNAT_UNKNOWN = 10
};

//! "flyCircle" ... "cameraMaya", then null.
extern const char* const SceneNodeAnimatorTypeNames[];

//! Changes scene nodes over time. A node runs the animators of its list every frame
//! (animateNode); animators that drive several nodes register with each target as a binded
//! animator, so that a target going away can tell them (onUnbind). Created with one reference.
class ISceneNodeAnimator : public io::IAttributeExchangingObject, public IEventReceiver, public IObject
{
public:
	ISceneNodeAnimator();
	//! Releases the timeline controller.
	~ISceneNodeAnimator() override;

	//! Called by the node's onAnimate with the node and the scene time in milliseconds.
	virtual void animateNode(ISceneNode* node, u32 timeMs) = 0;
	//! Called by the node's onUpdateTime.
	virtual void updateTime(u32 timeMs) { (void)timeMs; }
	//! A new animator with the same settings, or null when the class cannot be cloned.
	virtual ISceneNodeAnimator* createClone() = 0;
	virtual bool isEventReceiverEnabled() const { return false; }
	bool onEvent(const SEvent& event) override
	{
		(void)event;
		return false;
	}
	virtual E_SCENE_NODE_ANIMATOR_TYPE getType() const { return ESNAT_UNKNOWN; }
	//! After addAnimator took the node's reference.
	virtual void onBind(ISceneNode* node) { (void)node; }
	//! Before the node releases its reference.
	virtual void onUnbind(ISceneNode* node) { (void)node; }

	// Clip selection through the controller. Without one nothing happens and the name
	// forms answer -1.
	virtual void setAnimationClip(int index);
	virtual int setAnimationClip(const char* name);
	virtual int getAnimationClipIndex(const char* name);

	//! Takes a reference on ctrl (may be null) before releasing the held one.
	virtual void setTimelineCtrl(ITimelineController* ctrl);
	virtual ITimelineController* getTimelineCtrl() const { return TimelineCtrl; }
	virtual ITimelineController* getTimelineCtrl() { return TimelineCtrl; }

	virtual int getLength() const { return 0; }

	// The two phases of keyframe animators: compute the values for a time, then write
	// them into the targets.
	virtual void computeAnimationValues(u32 timeMs) { (void)timeMs; }
	virtual void applyAnimationValues(u32 timeMs) { (void)timeMs; }

protected:
	ITimelineController* TimelineCtrl;
};

} // namespace scene
} // namespace pelune

#endif
