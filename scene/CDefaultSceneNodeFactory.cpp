/*
 * Turns a scene node type, or its name, into a new node with fixed default settings. The
 * constructor copies a static table into a list, and the name and index queries read that list.
 * Creating by name resolves the type there and then takes the same path as creating by type. That
 * path builds the node, makes a camera the manager's active one and hands the node to a parent
 * when one is given. Manager, cursor control and file system are kept as plain pointers, so they
 * must outlive their use here.
 */
#include "scene/CDefaultSceneNodeFactory.h"

#include <cstring>

#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CDummyTransformationSceneNode.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CLightSceneNode.h"
#include "scene/CMesh.h"
#include "scene/CMeshSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "scene/CSceneNodeAnimatorCameraMaya.h"
#include "scene/CSkyBoxSceneNode.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/CTextSceneNode.h"
#include "scene/GeometryCreators.h"
#include "video/driver/EVertexAttributes.h"

namespace pelune
{
namespace scene
{

namespace
{

// Position, first texture coordinates, normal and first colour.
const u32 FactoryShapeMask = 0x60003;

// Table order is the public index: 0 is "cube" and 15 is "cameraFPS", so a new row in the middle
// shifts the indices of the rows after it. A row only makes a type known by name; createNode needs
// its own case to build it.
const struct
{
	E_SCENE_NODE_TYPE Type;
	const char* Name;
} FactoryNodeTypes[] = {{ESNT_CUBE, "cube"}, {ESNT_SPHERE, "sphere"}, {ESNT_TEXT, "text"},
	{ESNT_TERRAIN, "terrain"}, {ESNT_SKY_BOX, "skyBox"}, {ESNT_SHADOW_VOLUME, "shadowVolume"},
	{ESNT_MESH, "mesh"}, {ESNT_LIGHT, "light"}, {ESNT_EMPTY, "empty"},
	{ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"}, {ESNT_CAMERA, "camera"}, {ESNT_BILLBOARD, "billBoard"},
	{ESNT_ANIMATED_MESH, "animatedMesh"}, {ESNT_PARTICLE_SYSTEM, "particleSystem"},
	{ESNT_CAMERA_MAYA, "cameraMaya"}, {ESNT_CAMERA_FPS, "cameraFPS"}};

const core::vector3d<f32> FactoryOrigin(0.0f, 0.0f, 0.0f);
const core::vector3d<f32> FactoryUnitScale(1.0f, 1.0f, 1.0f);

// An empty pointer is passed on as it is; ESNT_MESH uses that to get a node with no mesh yet.
ISceneNode* factoryMeshNode(const boost::intrusive_ptr<IMesh>& mesh)
{
	return new CMeshSceneNode(mesh, -1, FactoryOrigin, core::quaternion(), FactoryUnitScale);
}

} // namespace

CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(CSceneManager* manager, gui::ICursorControl* cursorControl,
	io::IFileSystem* const& fileSystem)
	: Manager(manager), CursorControl(cursorControl), FileSystem(fileSystem)
{
	for (const auto& entry : FactoryNodeTypes)
		SceneNodeTypes.push_back(SSceneNodeTypePair{entry.Type, entry.Name});
}

E_SCENE_NODE_TYPE CDefaultSceneNodeFactory::getTypeFromName(const char* name) const
{
	// A null name skips the search and ends as ESNT_UNKNOWN, for which createNode returns null.
	// Spelling must match to the letter: "billboard" does not find "billBoard".
	if (name)
		for (const SSceneNodeTypePair& pair : SceneNodeTypes)
			if (pair.TypeName == name)
				return pair.Type;
	return ESNT_UNKNOWN;
}

E_SCENE_NODE_TYPE CDefaultSceneNodeFactory::getCreateableSceneNodeType(u32 index) const
{
	return index < SceneNodeTypes.size() ? SceneNodeTypes[index].Type : ESNT_UNKNOWN;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(u32 index) const
{
	// The text belongs to the list, which is filled only in the constructor, so the pointer holds
	// as long as the factory does. Index 16 is already past the end and gives null.
	return index < SceneNodeTypes.size() ? SceneNodeTypes[index].TypeName.c_str() : nullptr;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const
{
	for (const SSceneNodeTypePair& pair : SceneNodeTypes)
		if (pair.Type == type)
			return pair.TypeName.c_str();
	return nullptr;
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const char* typeName, ISceneNode* parent)
{
	return addSceneNode(getTypeFromName(typeName), parent);
}

ISceneNode* CDefaultSceneNodeFactory::createCamera() const
{
	return new CCameraSceneNode(-1, FactoryOrigin, core::vector3d<f32>(0.0f, 0.0f, 100.0f), false);
}

ISceneNode* CDefaultSceneNodeFactory::createNode(E_SCENE_NODE_TYPE type) const
{
	// Asked for on each call instead of being stored, so a node gets the driver the manager has at
	// that moment, or null without a manager.
	video::IVideoDriver* driver = Manager ? Manager->getVideoDriver() : nullptr;
	switch (type)
	{
	case ESNT_CUBE:
		return factoryMeshNode(createCubeMesh(FactoryShapeMask, driver, 1.0f));
	case ESNT_SPHERE:
		return factoryMeshNode(createSphereMesh(FactoryShapeMask, driver, 5.0f, 16, 16));
	case ESNT_TEXT:
		return new CTextSceneNode(-1, nullptr, Manager ? Manager->getSceneCollisionManager() : nullptr,
			FactoryOrigin, L"example", video::SColor(100, 255, 255, 255));
	case ESNT_TERRAIN:
		return new CTerrainSceneNode(FileSystem, -1, FactoryShapeMask, 4, ETPS_17, FactoryOrigin, core::quaternion(),
			FactoryUnitScale);
	case ESNT_SKY_BOX:
		return new CSkyBoxSceneNode(driver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1);
	case ESNT_MESH:
		return factoryMeshNode(nullptr);
	case ESNT_LIGHT:
		return new CLightSceneNode(true);
	case ESNT_EMPTY:
		return new CEmptySceneNode(-1);
	case ESNT_DUMMY_TRANSFORMATION:
		return new CDummyTransformationSceneNode(-1);
	case ESNT_CAMERA:
		return createCamera();
	case ESNT_BILLBOARD:
		return new CBillboardSceneNode(driver, -1, FactoryOrigin, core::dimension2d<f32>(0.0f, 0.0f),
			video::SColor(255, 255, 255, 255), video::SColor(255, 255, 255, 255));
	case ESNT_ANIMATED_MESH:
		return new CAnimatedMeshSceneNode(nullptr, -1, FactoryOrigin, core::quaternion(), FactoryUnitScale);
	case ESNT_CAMERA_MAYA:
	{
		ISceneNode* camera = createCamera();
		ISceneNodeAnimator* animator = new CSceneNodeAnimatorCameraMaya(CursorControl, -1500.0f, 200.0f, 1500.0f);
		camera->addAnimator(animator);
		// The camera has taken the animator by now, so the creation reference is given up.
		// Dropping before addAnimator could destroy the animator, and not dropping would leak it.
		animator->drop();
		return camera;
	}
	case ESNT_CAMERA_FPS:
	{
		ISceneNode* camera = createCamera();
		ISceneNodeAnimator* animator =
			new CSceneNodeAnimatorCameraFPS(CursorControl, 100.0f, 500.0f, 0.0f, nullptr, 0, false);
		camera->addAnimator(animator);
		animator->drop();
		return camera;
	}
	default:
		// "shadowVolume" is listed but made by no one; "particleSystem" by the particles' factory.
		return nullptr;
	}
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent)
{
	// A type without a case stops here, before the active camera or the parent is touched.
	ISceneNode* node = createNode(type);
	if (!node)
		return nullptr;
	// The cast holds because these three types all come from createCamera. A new camera type has
	// to be added to this test as well, or it is created without becoming active.
	if (Manager && (type == ESNT_CAMERA || type == ESNT_CAMERA_MAYA || type == ESNT_CAMERA_FPS))
		Manager->setActiveCamera(static_cast<ICameraSceneNode*>(node));
	// With a parent, the creation reference is dropped and the returned pointer is only borrowed
	// from the parent. Without one, the caller receives that reference and has to drop it.
	if (parent)
	{
		parent->addChild(node);
		node->drop();
	}
	return node;
}

} // namespace scene
} // namespace pelune
