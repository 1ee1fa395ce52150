#ifndef PELUNE_SCENE_CDEFAULTSCENENODEFACTORY_H
#define PELUNE_SCENE_CDEFAULTSCENENODEFACTORY_H

#include <vector>

#include "core/String.h"
#include "scene/ISceneNodeFactory.h"

namespace pelune
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace io
{
class IFileSystem;
} // namespace io

namespace scene
{

class CSceneManager;

//! The scene graph's own node types by name: shapes, meshes, text, terrain, sky box,
//! lights, cameras, billboards and the empty nodes. Types made in higher folders
//! ("particleSystem") are listed, and made by the factories those folders register.
class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
	//! None of the three is counted.
	CDefaultSceneNodeFactory(CSceneManager* manager, gui::ICursorControl* cursorControl,
		io::IFileSystem* const& fileSystem);

	ISceneNode* addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent) override;
	ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) override;
	u32 getCreatableSceneNodeTypeCount() const override { return static_cast<u32>(SceneNodeTypes.size()); }
	E_SCENE_NODE_TYPE getCreateableSceneNodeType(u32 index) const override;
	const char* getCreateableSceneNodeTypeName(u32 index) const override;
	const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const override;

private:
	struct SSceneNodeTypePair
	{
		E_SCENE_NODE_TYPE Type;
		core::stringc TypeName;
	};

	//! Exact, case-sensitive; ESNT_UNKNOWN when no entry has the name.
	E_SCENE_NODE_TYPE getTypeFromName(const char* name) const;
	ISceneNode* createNode(E_SCENE_NODE_TYPE type) const;
	ISceneNode* createCamera() const;

	std::vector<SSceneNodeTypePair> SceneNodeTypes;
	CSceneManager* Manager;
	gui::ICursorControl* CursorControl;
	io::IFileSystem* FileSystem;
};

} // namespace scene
} // namespace pelune

#endif
