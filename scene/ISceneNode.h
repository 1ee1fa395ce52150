#ifndef PELUNE_SCENE_ISCENENODE_H
#define PELUNE_SCENE_ISCENENODE_H

#include <list>
#include <vector>

#include <boost/intrusive/list.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/noncopyable.hpp>

#include "core/CMatrix4.h"
#include "core/SAllocator.h"
#include "core/String.h"
#include "core/Types.h"
#include "core/aabbox3d.h"
#include "core/attributes/IAttributeExchangingObject.h"
#include "core/quaternion.h"
#include "core/vector3d.h"
#include "scene/CSceneNodeLife.h"
#include "scene/ECullingTypes.h"
#include "scene/ESceneNodeTypes.h"
#include "scene/IObject.h"
#include "scene/TSceneNodeChildren.h"

namespace pelune
{
namespace video
{
class CMaterial;
} // namespace video

namespace scene
{

class CSceneManager;
class ISceneNode;
class ISceneNodeAnimator;
class ITriangleSelector;

//! Bits of a node's flag word.
enum E_SCENE_NODE_FLAG : u32
{
	ESNF_VISIBLE = 0x001,
	//! Scale, rotation or position changed since the relative matrix was built.
	ESNF_SCALE_CHANGED = 0x002,
	ESNF_ROTATION_CHANGED = 0x004,
	ESNF_POSITION_CHANGED = 0x008,
	//! The relative matrix changed since the absolute one was computed.
	ESNF_RELATIVE_CHANGED = 0x010,
	//! The absolute matrix changed during this frame: children recompute theirs.
	ESNF_ABSOLUTE_CHANGED = 0x020,
	ESNF_PARENT_CHANGED = 0x040,
	//! Left out of scene files and, optionally, of picking.
	ESNF_DEBUG_OBJECT = 0x080,
	ESNF_TRANSFORMED_BOX_STALE = 0x100,
	//! The node and its subtree take part in onUpdateTime and onAnimate.
	ESNF_ANIMATED = 0x200,
	ESNF_ANIMATE_ONLY_WHEN_VISIBLE = 0x400,
	//! Read by mesh nodes when they register for drawing.
	ESNF_SHADOW_CASTER = 0x800,

	ESNF_TRANSFORM_CHANGED = ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED | ESNF_POSITION_CHANGED,
	ESNF_DEFAULT = ESNF_VISIBLE | ESNF_TRANSFORM_CHANGED | ESNF_ANIMATED | ESNF_ANIMATE_ONLY_WHEN_VISIBLE
};

typedef boost::intrusive::list_base_hook<boost::intrusive::tag<ISceneNode> > SceneNodeHook;

typedef std::list<ISceneNodeAnimator*, core::SAllocator<ISceneNodeAnimator*> > SceneNodeAnimatorList;
typedef std::vector<ISceneNode*, core::SAllocator<ISceneNode*> > SceneNodeArray;

//! Base of every object in the 3D scene: a place in the tree (one parent, ordered children
//! each held by one reference), a relative transformation kept as position, rotation and
//! scale with lazily rebuilt matrices, the absolute transformation, animators, searches,
//! the flag word and the attribute form of its settings. Created with one reference.
//! Derived classes supply render() and getBoundingBox().
class ISceneNode : public IObject,
                   private boost::noncopyable,
                   public SceneNodeHook,
                   public virtual io::IAttributeExchangingObject
{
public:
	typedef boost::intrusive::list<ISceneNode, boost::intrusive::base_hook<SceneNodeHook>,
		boost::intrusive::constant_time_size<true>, boost::intrusive::size_type<u32> >
		ChildList;
	typedef TSceneNodeChildren<ISceneNode, ChildList> Children;

	explicit ISceneNode(s32 id = -1, const core::vector3d<f32>& position = core::vector3d<f32>(0.0f, 0.0f, 0.0f),
		const core::quaternion& rotation = core::quaternion(),
		const core::vector3d<f32>& scale = core::vector3d<f32>(1.0f, 1.0f, 1.0f));

	//! Name, Id, Position, Rotation, Scale, Visible, AutomaticCulling, IsDebugObject; with
	//! options whose flags are 2 also "Camera Offset" and "Rendering Layer".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! Removes and releases the children, releases the triangle selector.
	~ISceneNode() override;

	//! Registers the node's drawing with the scene manager; true lets it go on into the children.
	virtual bool onRegisterSceneNode() { return true; }
	virtual void onAnimate(u32 timeMs);
	virtual void onUpdateTime(u32 timeMs);
	//! Draws; data is what the node gave when it registered for the pass being drawn.
	virtual void render(void* data) = 0;
	virtual s32 getRenderVertexCount(void* data) const
	{
		(void)data;
		return -1;
	}

	virtual const char* getName() const { return Name.c_str(); }
	virtual void setName(const char* name) { Name = name ? name : ""; }
	virtual void setName(const core::stringc& name) { Name = name; }

	//! The box in the node's own space.
	virtual const core::aabbox3d<f32>& getBoundingBox() const = 0;
	//! The box in world space, recomputed once after each change of the absolute matrix.
	virtual const core::aabbox3d<f32>& getTransformedBoundingBox() const;

	virtual const core::CMatrix4<f32>& getAbsoluteTransformation() const { return AbsoluteTransformation; }
	//! Sets the world matrix; the relative transformation becomes inverse(parent) × m.
	virtual void setAbsoluteTransformation(const core::CMatrix4<f32>& m);
	//! The local matrix, rebuilt from position, rotation and scale after a setter ran.
	virtual const core::CMatrix4<f32>& getRelativeTransformation() const;
	//! Takes m exactly (shear included) until the next setter; position, rotation and scale follow it.
	virtual void setRelativeTransformation(const core::CMatrix4<f32>& m);

	virtual void setVisible(bool visible);

	virtual s32 getID() const { return ID; }
	virtual void setID(s32 id) { ID = id; }
	//! The unique id of resource nodes; "" here.
	virtual const char* getUID() const { return ""; }
	virtual const char* getScopeID() const { return ""; }

	//! Takes a reference on child and moves it here from a former parent. Null, this node
	//! and an ancestor of this node (which would make a cycle) are refused.
	virtual void addChild(ISceneNode* child);
	//! False when child is not a child of this node; otherwise releases it.
	virtual bool removeChild(ISceneNode* child);
	virtual void removeAll();
	//! Leaves the parent, which releases its reference.
	virtual void remove();

	//! Appends (the same animator may run twice), takes a reference and calls onBind.
	virtual void addAnimator(ISceneNodeAnimator* animator);
	virtual void removeAnimator(ISceneNodeAnimator* animator);
	virtual void removeAnimators();
	//! An animator bound elsewhere that drives this node; kept once, onBind is not called.
	virtual void addBindedAnimator(ISceneNodeAnimator* animator);
	virtual void removeBindedAnimator(ISceneNodeAnimator* animator);
	virtual void removeBindedAnimators();

	virtual boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const;
	virtual u32 getMaterialCount() const { return 0; }
	virtual void notifyMaterialChanged() {}

	virtual const core::vector3d<f32>& getScale() const { return Scale; }
	virtual void setScale(const core::vector3d<f32>& scale);
	virtual const core::quaternion& getRotation() const { return Rotation; }
	//! Stored as given (not normalised).
	virtual void setRotation(const core::quaternion& rotation);
	virtual const core::vector3d<f32>& getPosition() const { return Position; }
	virtual void setPosition(const core::vector3d<f32>& position);

	//! The user-property record of resource nodes; null here.
	virtual const void* getUserProperty() const { return nullptr; }
	virtual const char* getUserPropertyStr() const { return nullptr; }

	virtual ITriangleSelector* getTriangleSelector() const { return TriangleSelector; }
	//! Takes a reference on the new selector before releasing the old one.
	virtual void setTriangleSelector(ITriangleSelector* selector);

	//! Recomputes the absolute matrix when this node or the parent's frame bit says so;
	//! with recursive, then every child.
	virtual void updateAbsolutePosition(bool recursive);

	virtual E_SCENE_NODE_TYPE getType() const { return ESNT_UNKNOWN; }
	//! A copy of the node and its subtree with one reference and no parent; null when the
	//! class cannot be cloned.
	virtual ISceneNode* clone() { return nullptr; }

	virtual void setGameData(void* data) { GameData = data; }
	virtual void* getGameData() const { return GameData; }
	virtual void setCameraOffset(f32 offset) { CameraOffset = offset; }
	virtual f32 getCameraOffset() const { return CameraOffset; }
	virtual void setRenderingLayer(s32 layer) { RenderingLayer = layer; }
	virtual s32 getRenderingLayer() const { return RenderingLayer; }
	virtual void onMaterialChanged() {}
	//! Resource nodes restore the placement they were loaded with.
	virtual void resetTransform(bool recursive) { (void)recursive; }
	//! Passes the switch on to every child; mesh nodes also keep it.
	virtual void setNodeHierarchyAsShadowCaster(bool caster);
	virtual void notifyVisibilityChanged(bool visible) { (void)visible; }
	//! Called after the node's scene manager changed.
	virtual void onChangedSceneManager() {}

	ISceneNode* getParent() const { return Parent; }
	Children getChildren() const { return Children(ChildNodes); }
	const SceneNodeAnimatorList& getAnimators() const { return Animators; }
	const SceneNodeAnimatorList& getBindedAnimators() const { return BindedAnimators; }
	CSceneManager* getSceneManager() const { return SceneManager; }

	//! The translation of the cached absolute matrix.
	core::vector3d<f32> getAbsolutePosition() const { return AbsoluteTransformation.getTranslation(); }
	void setPosition(f32 x, f32 y, f32 z) { setPosition(core::vector3d<f32>(x, y, z)); }

	bool isVisible() const { return (Flags & ESNF_VISIBLE) != 0; }
	u32 getFlags() const { return Flags; }

	void setAutomaticCulling(E_CULLING_TYPE type) { AutomaticCulling = type; }
	E_CULLING_TYPE getAutomaticCulling() const { return AutomaticCulling; }
	void setIsDebugObject(bool debug);
	bool isDebugObject() const { return (Flags & ESNF_DEBUG_OBJECT) != 0; }

	//! The last step of addChild.
	void setParent(ISceneNode* newParent);
	//! Sets the manager on the subtree, then notifies from the leaves up.
	void setSceneManager(CSceneManager* manager);

	// Depth-first, pre-order searches; texts compare without regard to case.
	ISceneNode* getSceneNodeFromName(const char* name);
	const ISceneNode* getSceneNodeFromName(const char* name) const;
	ISceneNode* getSceneNodeFromUID(const char* uid);
	const ISceneNode* getSceneNodeFromUID(const char* uid) const;
	ISceneNode* getSceneNodeFromScopeID(const char* scopeId);
	const ISceneNode* getSceneNodeFromScopeID(const char* scopeId) const;
	//! ESNT_ANY matches every node.
	ISceneNode* getSceneNodeFromType(E_SCENE_NODE_TYPE type);
	//! Appends every match, in the same order.
	void getSceneNodesFromType(E_SCENE_NODE_TYPE type, SceneNodeArray& out);

	//! Copies the base state of from into this fresh node, with clones of its children and animators.
	void cloneMembers(ISceneNode* from);
	//! The copy that a cloneMembers still running makes of source, or null: what a child's
	//! clone finds when it names an ancestor being copied at that moment.
	static ISceneNode* getCloneInProgress(const ISceneNode* source);
	//! The token that weak handles to this node share; ended when the node is destroyed.
	const boost::intrusive_ptr<CSceneNodeLife>& getLife() const;
	//! Prints the subtree, one line a node; stops at maxDepth unless it is 0.
	void logTree(s32 depth, s32 maxDepth) const;

protected:
	//! onDelete: unbinds and releases the binded animators, then the animators.
	void onDelete() override;

	core::stringc Name;
	core::CMatrix4<f32> AbsoluteTransformation;
	mutable core::CMatrix4<f32> RelativeTransformation;
	core::vector3d<f32> Position;
	core::quaternion Rotation;
	core::vector3d<f32> Scale;
	mutable core::aabbox3d<f32> TransformedBoundingBox;
	ISceneNode* Parent;
	ChildList ChildNodes;
	SceneNodeAnimatorList Animators;
	SceneNodeAnimatorList BindedAnimators;
	s32 ID;
	CSceneManager* SceneManager;
	ITriangleSelector* TriangleSelector;
	E_CULLING_TYPE AutomaticCulling;
	mutable u32 Flags;
	void* GameData;
	f32 CameraOffset;
	s32 RenderingLayer;
	//! Made at the first weak handle.
	mutable boost::intrusive_ptr<CSceneNodeLife> Life;

	//! True when node is this one or lies on its line of parents (compares addresses only).
	bool isAncestorOrSelf(const ISceneNode* node) const;

private:
	void unlinkChild(ISceneNode* child);
	void computeAbsolute(const ISceneNode* parent);
};

} // namespace scene
} // namespace pelune

#endif
