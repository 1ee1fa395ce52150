#ifndef PELUNE_SCENE_CSCENENODEANIMATORDELETE_H
#define PELUNE_SCENE_CSCENENODEANIMATORDELETE_H

#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

class CSceneManager;

//! Queues its node for deletion on every frame after the finish time, except in the editor
//! (the scene parameter "ZAR_Editor").
class CSceneNodeAnimatorDelete : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorDelete(CSceneManager* manager, u32 when);

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_DELETION; }

private:
	u32 FinishTime;
	CSceneManager* SceneManager;
};

} // namespace scene
} // namespace pelune

#endif
