/*
 * Builds and tears down the scene manager and holds the shared objects it hands to nodes, leaving
 * culling, drawing and scene file work out of this code. Static hooks (maker functions and buffer
 * releasers) sit in function-local statics, and the constructor reads the makers once, so they
 * have to be set before a manager is built. Lookups and updates start at the root node, while type
 * names are resolved by asking the registered factories in turn. Ownership is by grab and drop:
 * the destructor gives back the references taken by the constructor, the registry calls and the
 * active camera.
 */
#include "scene/CSceneManager.h"

#include <algorithm>

#include "core/attributes/IAttributes.h"
#include "core/equalsIgnoreCase.h"
#include "core/os.h"
#include "scene/CDefaultSceneNodeAnimatorFactory.h"
#include "scene/CDefaultSceneNodeFactory.h"
#include "scene/CMeshCache.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManagerRootNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMeshLoader.h"
#include "scene/ISceneNodeAnimatorFactory.h"
#include "scene/ISceneNodeFactory.h"
#include "scene/IShadowReceiverTarget.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace scene
{

namespace
{

// Being a local static, the list is constructed on first use, so a registration made during static
// initialisation of another source file finds it ready.
std::vector<void (*)()>& sharedBufferReleasers()
{
	static std::vector<void (*)()> releasers;
	return releasers;
}

CSceneManager::ModelLoaderMaker& modelLoaderMaker()
{
	static CSceneManager::ModelLoaderMaker make = nullptr;
	return make;
}

std::vector<CSceneManager::NodeFactoryMaker>& nodeFactoryMakers()
{
	static std::vector<CSceneManager::NodeFactoryMaker> makers;
	return makers;
}

const video::SColor DefaultShadowColor(0x96000000);

} // namespace

// Duplicates are kept: a function added twice is called twice by each manager's destructor.
void CSceneManager::addSharedBufferReleaser(void (*release)())
{
	if (release)
		sharedBufferReleasers().push_back(release);
}

void CSceneManager::setModelLoaderMaker(ModelLoaderMaker make)
{
	modelLoaderMaker() = make;
}

// Order matters beyond the duplicate check: addSceneNode asks factories newest first, so the
// factory of a maker added later is asked before those of earlier ones.
void CSceneManager::addSceneNodeFactoryMaker(NodeFactoryMaker make)
{
	std::vector<NodeFactoryMaker>& makers = nodeFactoryMakers();
	if (make && std::find(makers.begin(), makers.end(), make) == makers.end())
		makers.push_back(make);
}

// Managers already constructed keep the factory they got from this maker; only later ones go
// without it. An unknown maker changes nothing.
void CSceneManager::removeSceneNodeFactoryMaker(NodeFactoryMaker make)
{
	std::vector<NodeFactoryMaker>& makers = nodeFactoryMakers();
	makers.erase(std::remove(makers.begin(), makers.end(), make), makers.end());
}

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* const& fileSystem,
	gui::ICursorControl* cursorControl, IMeshCache* meshCache, gui::IGUIEnvironment* guiEnvironment)
	: RootNode(nullptr), CurrentDriver(driver), RealDriver(driver), FileSystem(fileSystem),
	  GUIEnvironment(guiEnvironment), CursorControl(cursorControl), CollisionManager(nullptr),
	  Current{nullptr, nullptr, 0}, Next{nullptr, nullptr, 0}, ActiveCamera(nullptr),
	  CameraPosition(0.0f, 0.0f, 0.0f), AmbientLight(0.0f, 0.0f, 0.0f, 0.0f), MeshCache(meshCache),
	  CurrentRenderPass(ESNRP_NONE), CullingEnabled(true), SceneTime(0.0), HierarchyChanged(true),
	  VisibilityChanged(true), Compiling(false)
{
	// Both driver members start out equal, but only this one reference is taken; the destructor
	// returns it through RealDriver.
	if (driver)
	{
		driver->setClearStencil(127);
		driver->grab();
	}
	RootNode = new CSceneManagerRootNode();
	RootNode->setSceneManager(this);
	TopLevelNodes.push_back(*RootNode);
	// Either branch leaves the manager owning one reference on the cache, which is why the
	// destructor can drop it without knowing where it came from.
	if (MeshCache)
		MeshCache->grab();
	else
		MeshCache = new CMeshCache(driver);
	CollisionManager = new CSceneCollisionManager(this, driver);
	// The maker's reference passes straight to the list, so there is no grab here, unlike in
	// addExternalMeshLoader.
	if (ModelLoaderMaker make = modelLoaderMaker())
		if (IMeshLoader* loader = make(this, fileSystem))
			MeshLoaders.push_back(loader);
	// Registering grabs the factory, so dropping the creation reference leaves the list as its
	// sole owner. The same pattern follows for the animator factory and the makers' factories.
	ISceneNodeFactory* nodeFactory = new CDefaultSceneNodeFactory(this, cursorControl, fileSystem);
	registerSceneNodeFactory(nodeFactory);
	nodeFactory->drop();
	ISceneNodeAnimatorFactory* animatorFactory = new CDefaultSceneNodeAnimatorFactory(this, cursorControl);
	registerSceneNodeAnimatorFactory(animatorFactory);
	animatorFactory->drop();
	for (NodeFactoryMaker make : nodeFactoryMakers())
		if (ISceneNodeFactory* factory = make(this))
		{
			registerSceneNodeFactory(factory);
			factory->drop();
		}
	setShadowColor(DefaultShadowColor);
}

CSceneManager::~CSceneManager()
{
	// Queued nodes are removed first, while the root and the rest of the manager still exist for
	// them to call.
	clearDeletionList();
	CollisionManager->drop();
	for (IMeshLoader* loader : MeshLoaders)
		loader->drop();
	if (ActiveCamera)
		ActiveCamera->drop();
	ActiveCamera = nullptr;
	MeshCache->drop();
	for (ISceneNodeFactory* factory : NodeFactories)
		factory->drop();
	for (ISceneNodeAnimatorFactory* factory : AnimatorFactories)
		factory->drop();
	// The list is intrusive and links through the root's own hook, so the root has to be unlinked
	// before its reference is dropped.
	TopLevelNodes.clear();
	// Nodes that outlive the manager must not reach back to it.
	RootNode->setSceneManager(nullptr);
	RootNode->drop();
	// setCurrentDriver may have replaced CurrentDriver without touching references, so the one
	// taken at construction is returned on RealDriver.
	if (RealDriver)
		RealDriver->drop();
	// Runs after the root has been dropped. It happens for each manager destroyed, so a releaser
	// may be called again while another manager is still alive.
	for (void (*release)() : sharedBufferReleasers())
		release();
}

void CSceneManager::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	out->addString("Name", RootNode->getName());
	out->addInt("Id", RootNode->getID());
	out->addColorf("AmbientLight", AmbientLight);
}

// The keys must stay the same as those in serializeAttributes, or saved values are not found
// again.
void CSceneManager::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	if (!in)
		return;
	RootNode->setName(in->getString("Name"));
	RootNode->setID(in->getInt("Id"));
	AmbientLight = in->getColorf("AmbientLight");
}

ISceneNode* CSceneManager::getRootSceneNode() const
{
	return RootNode;
}

// Lookups

template <class Match>
ISceneNode* CSceneManager::findFirst(ISceneNode* start, Match match)
{
	// The start node itself is tested before its children, and a match ends the whole walk at
	// once.
	ISceneNode* node = start ? start : RootNode;
	if (match(node))
		return node;
	for (ISceneNode* child : node->getChildren())
		if (ISceneNode* found = findFirst(child, match))
			return found;
	return nullptr;
}

ISceneNode* CSceneManager::getSceneNodeFromId(s32 id, ISceneNode* start)
{
	return findFirst(start, [id](ISceneNode* n) { return n->getID() == id; });
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const char* uid, ISceneNode* start)
{
	return (start ? start : RootNode)->getSceneNodeFromUID(uid);
}

ISceneNode* CSceneManager::getSceneNodeFromName(const char* name, ISceneNode* start)
{
	return findFirst(start, [name](ISceneNode* n) { return core::equalsIgnoreCase(n->getName(), name); });
}

ISceneNode* CSceneManager::getSceneNodeFromType(E_SCENE_NODE_TYPE type, ISceneNode* start)
{
	return findFirst(start, [type](ISceneNode* n) { return type == ESNT_ANY || n->getType() == type; });
}

void CSceneManager::getSceneNodesFromType(E_SCENE_NODE_TYPE type, NodeArray& out, ISceneNode* start)
{
	// The predicate always answers false, which turns the search for a first match into a visit of
	// the whole subtree. Matches are appended, so what out already held stays.
	findFirst(start, [type, &out](ISceneNode* n) {
		if (type == ESNT_ANY || n->getType() == type)
			out.push_back(n);
		return false;
	});
}

// Registry

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factory)
{
	// The same factory registered twice fills two entries with a reference each, and the
	// destructor drops both.
	if (!factory)
		return;
	factory->grab();
	NodeFactories.push_back(factory);
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory)
{
	if (!factory)
		return;
	factory->grab();
	AnimatorFactories.push_back(factory);
}

void CSceneManager::addExternalMeshLoader(IMeshLoader* loader)
{
	if (!loader)
		return;
	loader->grab();
	MeshLoaders.push_back(loader);
}

ISceneNode* CSceneManager::addSceneNode(const char* typeName, ISceneNode* parent)
{
	// The reverse walk lets a factory registered later take over a type name that an earlier one
	// also knows.
	for (auto it = NodeFactories.rbegin(); it != NodeFactories.rend(); ++it)
		if (ISceneNode* node = (*it)->addSceneNode(typeName, parent ? parent : RootNode))
			return node;
	return nullptr;
}

const char* CSceneManager::getSceneNodeTypeName(E_SCENE_NODE_TYPE type) const
{
	for (auto it = NodeFactories.rbegin(); it != NodeFactories.rend(); ++it)
		if (const char* name = (*it)->getCreateableSceneNodeTypeName(type))
			return name;
	return nullptr;
}

// Asks the oldest factory first, the opposite of getSceneNodeTypeName, so here an earlier
// registration wins.
const char* CSceneManager::getAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const
{
	for (ISceneNodeAnimatorFactory* factory : AnimatorFactories)
		if (const char* name = factory->getCreateableSceneNodeAnimatorTypeName(type))
			return name;
	return nullptr;
}

// The copy is built on the driver in use now, which becomes its real driver too, and it shares
// this manager's mesh cache. If the root cannot be cloned, the copy keeps its own empty root.
CSceneManager* CSceneManager::createNewSceneManager(bool copyTree)
{
	CSceneManager* manager = new CSceneManager(CurrentDriver, FileSystem, CursorControl, MeshCache, GUIEnvironment);
	if (copyTree)
	{
		CSceneManagerRootNode* copy = RootNode->cloneRoot();
		if (copy)
		{
			// The old root leaves the intrusive list before it is dropped. The clone's creation
			// reference is then taken over without a grab.
			manager->TopLevelNodes.clear();
			manager->RootNode->drop();
			manager->RootNode = copy;
			manager->RootNode->setSceneManager(manager);
			manager->TopLevelNodes.push_back(*manager->RootNode);
		}
	}
	return manager;
}

void* CSceneManager::createMeshWriter(s32)
{
	return nullptr;
}

// Camera, colours, time and events

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
	// Setting the same camera returns early, so the visibility flag is not raised for nothing.
	if (camera == ActiveCamera)
		return;
	if (camera)
		camera->grab();
	if (ActiveCamera)
		ActiveCamera->drop();
	ActiveCamera = camera;
	notifyVisibilityChanged();
}

void CSceneManager::setShadowColor(video::SColor color)
{
	// All four entries are kept equal, which lets getShadowColor answer with the first alone.
	for (video::SColor& corner : ShadowColor)
		corner = color;
}

void CSceneManager::update(f32 time, bool timeOnly)
{
	// TakeTimerTime is matched exactly and replaces the scene time instead of adding to it.
	// Otherwise fractions accumulate in the f64 and are cut only for the nodes: from 0, two
	// updates of 16.5 hand out 16 and then 33. The step through u64 makes times past the u32 range
	// wrap, so 4294967301 becomes 5.
	if (time == TakeTimerTime)
		SceneTime = static_cast<f64>(os::Timer::getTime());
	else
		SceneTime += static_cast<f64>(time);
	// A clock driven below zero stays at its start: a negative value has no unsigned time.
	const u32 now = SceneTime > 0.0 ? static_cast<u32>(static_cast<u64>(SceneTime)) : 0u;
	if (timeOnly)
		RootNode->onUpdateTime(now);
	else
		RootNode->onAnimate(now);
}

bool CSceneManager::postEventFromUser(const SEvent& event)
{
	return ActiveCamera && ActiveCamera->onEvent(event);
}

// Deletion and clearing

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
	if (!node)
		return;
	// The reference keeps the node alive until clearDeletionList has removed it, even if its
	// parent lets go of it earlier.
	node->grab();
	DeletionList.push_back(node);
}

void CSceneManager::clearDeletionList()
{
	if (DeletionList.empty())
		return;
	// Removing a node may queue others: walk a list of our own.
	std::vector<ISceneNode*> queued;
	// Nodes queued during the walk land in the now empty member list and wait for the next call.
	queued.swap(DeletionList);
	for (ISceneNode* node : queued)
	{
		node->remove();
		node->drop();
	}
}

// The active camera and the deletion queue are left alone, so a camera taken out of the tree here
// stays active and referenced.
void CSceneManager::clear()
{
	RootNode->removeAll();
	ShadowReceiverTargets.clear();
}

// Shadow receiver targets

void CSceneManager::addShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target)
{
	// Refusing null is what lets the removal by texture dereference each stored target unchecked.
	if (target && std::find(ShadowReceiverTargets.begin(), ShadowReceiverTargets.end(), target) ==
		ShadowReceiverTargets.end())
		ShadowReceiverTargets.push_back(target);
}

void CSceneManager::removeShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target)
{
	auto it = std::find(ShadowReceiverTargets.begin(), ShadowReceiverTargets.end(), target);
	if (it != ShadowReceiverTargets.end())
		ShadowReceiverTargets.erase(it);
}

void CSceneManager::removeShadowReceiverTarget(const boost::intrusive_ptr<video::ITexture>& texture)
{
	// Only the first target drawing into this texture is removed. A null texture matches a target
	// that has no render target.
	auto it = std::find_if(ShadowReceiverTargets.begin(), ShadowReceiverTargets.end(),
		[&texture](const boost::intrusive_ptr<IShadowReceiverTarget>& t) { return t->RenderTarget == texture; });
	if (it != ShadowReceiverTargets.end())
		ShadowReceiverTargets.erase(it);
}

} // namespace scene
} // namespace pelune
