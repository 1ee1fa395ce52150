#ifndef PELUNE_SCENE_CDEFAULTSCENENODEANIMATORFACTORY_H
#define PELUNE_SCENE_CDEFAULTSCENENODEANIMATORFACTORY_H

#include "scene/ISceneNodeAnimatorFactory.h"

namespace pelune
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

class CSceneManager;

//! The classic animators by name, in the order of SceneNodeAnimatorTypeNames.
class CDefaultSceneNodeAnimatorFactory : public ISceneNodeAnimatorFactory
{
public:
	//! Holds one reference on the cursor control (when there is one), not on the manager.
	CDefaultSceneNodeAnimatorFactory(CSceneManager* manager, gui::ICursorControl* cursorControl);

	ISceneNodeAnimator* createSceneNodeAnimator(E_SCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target) override;
	ISceneNodeAnimator* createSceneNodeAnimator(const char* typeName, ISceneNode* target) override;
	u32 getCreatableSceneNodeAnimatorTypeCount() const override;
	E_SCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 index) const override;
	const char* getCreateableSceneNodeAnimatorTypeName(u32 index) const override;
	const char* getCreateableSceneNodeAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const override;

protected:
	~CDefaultSceneNodeAnimatorFactory() override;

private:
	//! Exact; ESNAT_UNKNOWN when the name is not in the table.
	E_SCENE_NODE_ANIMATOR_TYPE getTypeFromName(const char* name) const;
	ISceneNodeAnimator* createAnimator(E_SCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target) const;

	CSceneManager* Manager;
	gui::ICursorControl* CursorControl;
};

} // namespace scene
} // namespace pelune

#endif
