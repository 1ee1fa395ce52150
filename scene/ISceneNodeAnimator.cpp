/*
 * Holds one counted reference to an optional timeline controller and forwards clip selection to
 * it, until the controller is replaced or the animator destroyed.
 */
#include "scene/ISceneNodeAnimator.h"

#include "scene/ITimelineController.h"

namespace pelune
{
namespace scene
{

// ESNAT_UNKNOWN is 10, one past the null at index 9, so it must not index this table.
const char* const SceneNodeAnimatorTypeNames[] = {"flyCircle", "flyStraight", "followSpline", "rotation", "texture",
	"deletion", "collisionResponse", "cameraFPS", "cameraMaya", nullptr};

ISceneNodeAnimator::ISceneNodeAnimator() : TimelineCtrl(nullptr)
{
}

ISceneNodeAnimator::~ISceneNodeAnimator()
{
	if (TimelineCtrl)
		TimelineCtrl->drop();
}

void ISceneNodeAnimator::setAnimationClip(int index)
{
	if (TimelineCtrl)
		TimelineCtrl->setClip(index);
}

int ISceneNodeAnimator::setAnimationClip(const char* name)
{
	return TimelineCtrl ? TimelineCtrl->setClip(name) : -1;
}

int ISceneNodeAnimator::getAnimationClipIndex(const char* name)
{
	return TimelineCtrl ? TimelineCtrl->getClipIndex(name) : -1;
}

void ISceneNodeAnimator::setTimelineCtrl(ITimelineController* ctrl)
{
	// If ctrl is the controller already held, dropping first could destroy it before it is stored
	// again.
	if (ctrl)
		ctrl->grab();
	if (TimelineCtrl)
		TimelineCtrl->drop();
	TimelineCtrl = ctrl;
}

} // namespace scene
} // namespace pelune
