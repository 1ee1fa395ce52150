#ifndef PELUNE_SCENE_CSCENEMANAGER_H
#define PELUNE_SCENE_CSCENEMANAGER_H

#include <vector>

#include <boost/intrusive/list.hpp>
#include <boost/intrusive_ptr.hpp>

#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/String.h"
#include "core/SEvent.h"
#include "core/Types.h"
#include "core/aabbox3d.h"
#include "core/attributes/CAttributes.h"
#include "core/attributes/IAttributeExchangingObject.h"
#include "core/vector3d.h"
#include "scene/ECullingTypes.h"
#include "scene/ESceneNodeRenderPass.h"
#include "scene/ESceneNodeTypes.h"
#include "scene/IObject.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/SRenderListEntries.h"

namespace pelune
{
namespace io
{
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
template <class char_type, class super_class>
class IZarXMLReader;
typedef IZarXMLReader<wchar_t, IReferenceCounted> IXMLReader;
} // namespace io

namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui

namespace video
{
class CMaterial;
class ITexture;
class IVideoDriver;
} // namespace video

namespace scene
{

class CSceneCollisionManager;
class CSceneManagerRootNode;
class IAnimatedMesh;
class ISceneUserDataSerializer;
class ICameraSceneNode;
class IMeshCache;
class IMeshLoader;
class IShadowReceiverTarget;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;

//! The one object that builds, animates, culls and draws the 3D scene: the root of the node
//! tree, the active camera, the render lists of the frame, the loaders and factories, the
//! shadow receiver targets and the deletion queue.
class CSceneManager : public IObject, public virtual io::IAttributeExchangingObject
{
public:
	typedef std::vector<ISceneNode*> NodeArray;

	//! Scene time given to update that means "take the engine clock".
	static constexpr f32 TakeTimerTime = -123456.0f;

	//! A null mesh cache makes the manager create its own. The cursor control and the GUI
	//! environment belong to the device, which outlives the manager: they are only kept.
	CSceneManager(video::IVideoDriver* driver, io::IFileSystem* const& fileSystem, gui::ICursorControl* cursorControl,
		IMeshCache* meshCache, gui::IGUIEnvironment* guiEnvironment);
	~CSceneManager() override;

	//! "Name", "Id" and "AmbientLight", the attributes of the root node in scene files.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	// Lookups in pre-order below start (the root node when null).
	virtual ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = nullptr);
	virtual ISceneNode* getSceneNodeFromUID(const char* uid, ISceneNode* start = nullptr);
	virtual ISceneNode* getSceneNodeFromName(const char* name, ISceneNode* start = nullptr);
	//! ESNT_ANY matches every node.
	virtual ISceneNode* getSceneNodeFromType(E_SCENE_NODE_TYPE type, ISceneNode* start = nullptr);
	virtual void getSceneNodesFromType(E_SCENE_NODE_TYPE type, NodeArray& out, ISceneNode* start = nullptr);

	//! Called by nodes from onRegisterSceneNode; true when an entry was added. A layer of
	//! 0x7FFFFFFF stands for the node's own rendering layer; position (may be null) is the
	//! point whose camera distance sorts a transparent entry.
	virtual bool registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
		void* data, E_SCENE_NODE_RENDER_PASS pass, const core::vector3d<f32>* position = nullptr,
		s32 layer = 0x7FFFFFFF);
	//! Walks the visible, unculled subtree of start, without recursion.
	virtual void registerSceneNodes(ISceneNode* start);
	virtual void registerSceneNodes(const NodeArray& starts);
	//! One frame of the subtrees, into the current driver.
	virtual void drawAll(const NodeArray& starts);
	//! One frame of the subtree of start (the root node when null), into the real driver.
	virtual void drawAll(ISceneNode* start = nullptr);
	virtual void drawInit(video::IVideoDriver* driver);
	virtual void setupCamera();
	virtual void renderLists(video::IVideoDriver* driver);
	virtual void drawShadowReceivers();
	//! Time in milliseconds added to the scene time (TakeTimerTime: the clock's time), then
	//! handed to the tree: onUpdateTime when timeOnly, else onAnimate.
	virtual void update(f32 time, bool timeOnly);
	//! The active camera's onEvent; false without one.
	virtual bool postEventFromUser(const SEvent& event);
	//! Empties the tree under the root and drops the shadow receiver targets.
	virtual void clear();
	//! The first node the factories, newest first, make; null when none does.
	virtual ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent = nullptr);
	//! A new manager (one reference) on this one's driver, file system, cursor, cache and
	//! GUI; with copyTree its root is a clone of this one's.
	virtual CSceneManager* createNewSceneManager(bool copyTree);
	//! No mesh writer exists: always null.
	virtual void* createMeshWriter(s32 type);

	// Scene files: the tree as "zar_scene" XML. Loading adds the file's nodes under the root.
	virtual bool saveScene(const char* fileName, ISceneUserDataSerializer* serializer = nullptr);
	virtual bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* serializer = nullptr);
	virtual bool loadScene(const char* fileName, ISceneUserDataSerializer* serializer = nullptr);
	virtual bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* serializer = nullptr);
	//! Nodes nest at most this deep in a scene file that loads.
	static constexpr u32 MaxSceneFileDepth = 256;

	//! The cached mesh of the name, else the first mesh the loaders, newest first, make
	//! from the file (chosen by the lower-cased name) and add to the cache.
	boost::intrusive_ptr<IAnimatedMesh> getMesh(const char* fileName);
	boost::intrusive_ptr<IAnimatedMesh> getMesh(io::IReadFile* file);

	bool isCulled(const ISceneNode* node) const;
	//! The box tested with that culling type, whatever the culling switch says.
	bool isCulled(const core::aabbox3d<f32>& box, E_CULLING_TYPE type) const;
	ISceneNode* getCurrentRenderedNode(void** data = nullptr, s32* layer = nullptr) const;
	ISceneNode* getNextRenderedNode(void** data = nullptr, s32* layer = nullptr) const;
	E_SCENE_NODE_RENDER_PASS getCurrentRenderPass() const { return CurrentRenderPass; }
	//! Returns the previous pass.
	E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass);

	// Registry. Null does nothing; each list holds one reference.
	void registerSceneNodeFactory(ISceneNodeFactory* factory);
	void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory);
	void addExternalMeshLoader(IMeshLoader* loader);
	const char* getSceneNodeTypeName(E_SCENE_NODE_TYPE type) const;
	const char* getAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const;
	u32 getMeshLoaderCount() const { return static_cast<u32>(MeshLoaders.size()); }
	IMeshLoader* getMeshLoader(u32 index) const { return index < MeshLoaders.size() ? MeshLoaders[index] : nullptr; }

	ICameraSceneNode* getActiveCamera() const { return ActiveCamera; }
	//! Holds one reference on the active camera; the same camera again changes nothing.
	void setActiveCamera(ICameraSceneNode* camera);
	const core::vector3d<f32>& getCameraPosition() const { return CameraPosition; }

	void setShadowColor(video::SColor color);
	video::SColor getShadowColor() const { return ShadowColor[0]; }
	void setAmbientLight(const video::SColorf& color) { AmbientLight = color; }
	const video::SColorf& getAmbientLight() const { return AmbientLight; }

	void notifyVisibilityChanged() { VisibilityChanged = true; }
	void notifyHierarchyChanged()
	{
		HierarchyChanged = true;
		notifyVisibilityChanged();
	}
	bool isHierarchyChanged() const { return HierarchyChanged; }
	bool isVisibilityChanged() const { return VisibilityChanged; }

	//! Takes a reference; the node leaves the tree after the lists of this frame are drawn.
	void addToDeletionQueue(ISceneNode* node);
	void clearDeletionList();

	void addShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target);
	void removeShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target);
	void removeShadowReceiverTarget(const boost::intrusive_ptr<video::ITexture>& texture);
	u32 getShadowReceiverTargetCount() const { return static_cast<u32>(ShadowReceiverTargets.size()); }

	//! Releasers of buffers shared by every node of a family (the particle systems register
	//! theirs); every manager calls them in registration order when it is destroyed.
	static void addSharedBufferReleaser(void (*release)());

	//! Makes the loader of the model files that every manager constructed from now on
	//! appends first to its mesh loaders; the model resources register theirs. Null: none.
	typedef IMeshLoader* (*ModelLoaderMaker)(CSceneManager* manager, io::IFileSystem* const& fileSystem);
	static void setModelLoaderMaker(ModelLoaderMaker make);
	//! Makes a node factory (one reference) that every manager constructed from now on
	//! registers after its default ones; the folders of higher node types (particle systems)
	//! register theirs. Each maker is kept once.
	typedef ISceneNodeFactory* (*NodeFactoryMaker)(CSceneManager* manager);
	static void addSceneNodeFactoryMaker(NodeFactoryMaker make);
	static void removeSceneNodeFactoryMaker(NodeFactoryMaker make);

	ISceneNode* getRootSceneNode() const;
	video::IVideoDriver* getVideoDriver() const { return CurrentDriver; }
	video::IVideoDriver* getRealVideoDriver() const { return RealDriver; }
	//! The driver the lists draw into until the next drawInit (the compile step sets its own).
	void setCurrentDriver(video::IVideoDriver* driver) { CurrentDriver = driver; }
	io::IFileSystem* getFileSystem() const { return FileSystem; }
	gui::IGUIEnvironment* getGUIEnvironment() const { return GUIEnvironment; }
	gui::ICursorControl* getCursorControl() const { return CursorControl; }
	CSceneCollisionManager* getSceneCollisionManager() const { return CollisionManager; }
	IMeshCache* getMeshCache() const { return MeshCache; }
	//! "drawn", "Allow_ZWrite_On_Transparent", "calls", "culled".
	io::IAttributes* getParameters() { return &Parameters; }
	bool isCullingEnabled() const { return CullingEnabled; }
	void setCullingEnabled(bool enabled) { CullingEnabled = enabled; }
	bool isCompiling() const { return Compiling; }
	void setCompiling(bool compiling) { Compiling = compiling; }
	//! Milliseconds, kept exactly: an integer frame time never stalls however long the game runs.
	f64 getSceneTime() const { return SceneTime; }

private:
	typedef boost::intrusive::list<ISceneNode, boost::intrusive::base_hook<SceneNodeHook>,
		boost::intrusive::constant_time_size<true>, boost::intrusive::size_type<u32> >
		TopLevelList;

	struct SRenderedNode
	{
		ISceneNode* Node;
		void* Data;
		s32 Layer;
	};

	template <class T>
	void drawList(E_SCENE_NODE_RENDER_PASS pass, std::vector<T>& list, bool clearAfter, bool cullEach);
	template <class T>
	void renderList(E_SCENE_NODE_RENDER_PASS pass, std::vector<T>& list, bool clearAfter, bool cullEach);
	void advanceWindow(ISceneNode* node, void* data, s32 layer);
	void renderLights(video::IVideoDriver* driver);
	void renderShadowVolumes(video::IVideoDriver* driver);
	void drawShadowReceiverStep(IShadowReceiverTarget& target, s32 step, s32 stepCount);
	void publishCounters();
	f64 lightKey(const ISceneNode* node) const;
	f32 transparentDistance(const ISceneNode* node, const core::vector3d<f32>* position) const;
	bool registerDefault(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material, void* data,
		s32 layer);
	bool registerTransparent(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material, void* data,
		const core::vector3d<f32>* position, s32 layer);
	static bool isBlending(const video::CMaterial& material);
	template <class Match>
	ISceneNode* findFirst(ISceneNode* start, Match match);
	void writeSceneNode(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataSerializer* serializer);
	void writeAnimators(io::IXMLWriter* writer, ISceneNode* node, io::IAttributes* attributes);
	void writeUserData(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataSerializer* serializer);
	//! False when the file nests too deep; what was read stays.
	bool readSceneNode(io::IXMLReader* reader, ISceneNode* parent, ISceneUserDataSerializer* serializer, u32 depth);
	ISceneNode* readSceneNodeInHand(io::IXMLReader* reader, ISceneNode* parent);
	//! A fresh list filled from the attribute block the reader stands on; the caller drops it.
	io::IAttributes* readAttributeBlock(io::IXMLReader* reader, bool checkElementName);
	void readMaterials(io::IXMLReader* reader);
	void readAnimators(io::IXMLReader* reader, ISceneNode* node);
	void readUserData(io::IXMLReader* reader, ISceneNode* node, ISceneUserDataSerializer* serializer);
	boost::intrusive_ptr<IAnimatedMesh> loadMesh(io::IReadFile* file, const char* name);

	CSceneManagerRootNode* RootNode;
	TopLevelList TopLevelNodes;
	video::IVideoDriver* CurrentDriver;
	video::IVideoDriver* RealDriver;
	io::IFileSystem* FileSystem;
	gui::IGUIEnvironment* GUIEnvironment;
	gui::ICursorControl* CursorControl;
	CSceneCollisionManager* CollisionManager;
	std::vector<SUnsortedNodeEntry> ShadowReceiverList;
	std::vector<SUnsortedNodeEntry> CameraList;
	std::vector<SDistanceNodeEntry> LightList;
	std::vector<SRenderDataSortNodeEntry> ShadowVolumeList;
	std::vector<SRenderDataSortNodeEntry> DataSortedList;
	std::vector<SUnsortedNodeEntry> SkyBoxList;
	std::vector<SDefaultNodeEntry> SolidList;
	std::vector<STransparentNodeEntry> TransparentList;
	std::vector<boost::intrusive_ptr<IShadowReceiverTarget> > ShadowReceiverTargets;
	SRenderedNode Current;
	SRenderedNode Next;
	std::vector<IMeshLoader*> MeshLoaders;
	std::vector<ISceneNode*> DeletionList;
	std::vector<ISceneNodeFactory*> NodeFactories;
	std::vector<ISceneNodeAnimatorFactory*> AnimatorFactories;
	ICameraSceneNode* ActiveCamera;
	core::vector3d<f32> CameraPosition;
	video::SColor ShadowColor[4];
	video::SColorf AmbientLight;
	io::CAttributes Parameters;
	IMeshCache* MeshCache;
	E_SCENE_NODE_RENDER_PASS CurrentRenderPass;
	bool CullingEnabled;
	f64 SceneTime;
	bool HierarchyChanged;
	bool VisibilityChanged;
	bool Compiling;
	//! Names whose loaders made no mesh: logged once, not loaded again.
	std::vector<core::stringc> UnloadableMeshNames;
};

} // namespace scene
} // namespace pelune

#endif
