/*
 * Removes a node once its time is up, by handing it to the scene manager's deletion queue.
 */
#include "scene/CSceneNodeAnimatorDelete.h"

#include "core/attributes/IAttributes.h"
#include "scene/CSceneManager.h"

namespace pelune
{
namespace scene
{

CSceneNodeAnimatorDelete::CSceneNodeAnimatorDelete(CSceneManager* manager, u32 when)
	: FinishTime(when), SceneManager(manager)
{
}

void CSceneNodeAnimatorDelete::animateNode(ISceneNode* node, u32 timeMs)
{
	// The finish time itself does not count: with 1000, the node is first queued at 1001.
	if (!node || timeMs <= FinishTime || !SceneManager)
		return;
	if (SceneManager->getParameters()->getBool("ZAR_Editor"))
		return;
	SceneManager->addToDeletionQueue(node);
}

ISceneNodeAnimator* CSceneNodeAnimatorDelete::createClone()
{
	return new CSceneNodeAnimatorDelete(SceneManager, FinishTime);
}

} // namespace scene
} // namespace pelune
