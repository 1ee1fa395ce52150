/*
 * Keeps a tree of reference-counted nodes with their transformations, animators, copies and stored
 * settings. Setters only record a value and raise a bit in Flags; getRelativeTransformation turns
 * those bits into a rebuilt local matrix, and updateAbsolutePosition multiplies that with the
 * parent's world matrix. onAnimate runs this from parent to child, because a child reads its
 * parent's result. An entry in a child or animator list stands for one reference, taken on adding
 * and dropped on removal. Callbacks may change those lists, so the frame updates walk grabbed
 * snapshots.
 */
#include "scene/ISceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "core/attributes/IAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "core/equalsIgnoreCase.h"
#include "core/os.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITriangleSelector.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace scene
{

namespace
{
namespace scenenode {

// A move of the parent is not among these bits: updateAbsolutePosition reads it from the parent's
// ESNF_ABSOLUTE_CHANGED.
const u32 AbsoluteDirtyBits = ESNF_TRANSFORM_CHANGED | ESNF_RELATIVE_CHANGED | ESNF_PARENT_CHANGED;

// The degree factor of stored Euler rotations: a float a little above pi / 180, kept so
// that old files load as they always did.
const f32 StoredDegreeToRadian = 0.017453294f;

// logTree lines are built in 256 bytes; deeper nodes keep this indent.
const s32 MaxLogIndent = 128;

// Matrices are stored by columns of four floats, so column 1 starts at m[4]. A column (0, 3, 4)
// has length 5, and one scaled by -2 comes back as 2.
f32 columnLength(const f32* m, u32 column)
{
	const f32* c = m + 4 * column;
	const f32 sum = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
	return static_cast<f32>(std::sqrt(static_cast<f64>(sum)));
}

core::vector3d<f32> scaleOf(const core::CMatrix4<f32>& m)
{
	const f32* p = m.pointer();
	return core::vector3d<f32>(columnLength(p, 0), columnLength(p, 1), columnLength(p, 2));
}

// The rotation of a matrix whose columns are first divided by their lengths; a zero
// column is left as it is.
core::quaternion rotationWithoutScale(const core::CMatrix4<f32>& m, const core::vector3d<f32>& scale)
{
	core::CMatrix4<f32> r(m);
	f32* p = r.pointer();
	const f32 s[3] = {scale.X, scale.Y, scale.Z};
	// Dividing a zero column by its length would be 0 / 0 and carry NaN into the quaternion.
	for (u32 c = 0; c < 3; ++c)
		if (s[c] != 0.0f)
			for (u32 k = 0; k < 3; ++k)
				p[4 * c + k] /= s[c];
	return core::quaternion(r);
}

// Grabbed copies of a node's children or animators, so that what the calls do to the
// lists cannot free an element still to be visited.
template <class T>
class TGrabbedSnapshot
{
public:
	template <class Range>
	explicit TGrabbedSnapshot(const Range& items)
	{
		for (T* item : items)
		{
			item->grab();
			Items.push_back(item);
		}
	}
	~TGrabbedSnapshot()
	{
		for (T* item : Items)
			item->drop();
	}
	// A copy would drop each element a second time without having grabbed it.
	TGrabbedSnapshot(const TGrabbedSnapshot&) = delete;
	TGrabbedSnapshot& operator=(const TGrabbedSnapshot&) = delete;

	typename boost::container::small_vector<T*, 16>::const_iterator begin() const { return Items.begin(); }
	typename boost::container::small_vector<T*, 16>::const_iterator end() const { return Items.end(); }

private:
	boost::container::small_vector<T*, 16> Items;
};

bool contains(const SceneNodeAnimatorList& list, const ISceneNodeAnimator* animator)
{
	return std::find(list.begin(), list.end(), animator) != list.end();
}

typedef std::pair<const ISceneNode*, ISceneNode*> SCloneInProgress;

//! The (source, copy) pairs of the cloneMembers calls running, outermost first.
std::vector<SCloneInProgress>& clonesInProgress()
{
	thread_local std::vector<SCloneInProgress> running;
	return running;
}

//! Keeps a pair on the list while the children of source are cloned.
class SCloneInProgressScope
{
public:
	SCloneInProgressScope(const ISceneNode* source, ISceneNode* copy)
	{
		clonesInProgress().push_back(SCloneInProgress(source, copy));
	}
	~SCloneInProgressScope() { clonesInProgress().pop_back(); }
	SCloneInProgressScope(const SCloneInProgressScope&) = delete;
	SCloneInProgressScope& operator=(const SCloneInProgressScope&) = delete;
};

} // namespace scenenode

} // namespace

ISceneNode::ISceneNode(s32 id, const core::vector3d<f32>& position, const core::quaternion& rotation,
	const core::vector3d<f32>& scale)
	: Position(position), Rotation(rotation), Scale(scale), Parent(nullptr), ID(id), SceneManager(nullptr),
	  TriangleSelector(nullptr), AutomaticCulling(EAC_OFF), Flags(ESNF_DEFAULT), GameData(nullptr),
	  CameraOffset(0.0f), RenderingLayer(0)
{
	// ESNF_DEFAULT holds the three transform bits, so this first call builds both matrices.
	updateAbsolutePosition(false);
}

ISceneNode::~ISceneNode()
{
	// Before the children go: one of them may still look for this node through a handle.
	if (Life)
		Life->end();
	ISceneNode::removeAll();
	if (TriangleSelector)
		TriangleSelector->drop();
}

// The destructor leaves both animator lists alone, so an override that does not call this version
// keeps their references held.
void ISceneNode::onDelete()
{
	removeBindedAnimators();
	removeAnimators();
}

// Transformations

const core::CMatrix4<f32>& ISceneNode::getRelativeTransformation() const
{
	if (!(Flags & ESNF_TRANSFORM_CHANGED))
		return RelativeTransformation;
	f32* M = RelativeTransformation.pointer();
	// After setPosition alone the upper 3 x 3 part stays untouched, so a shear stored by
	// setRelativeTransformation survives a move but not a new rotation or scale.
	if (Flags & (ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED))
	{
		const f32 X = Rotation.X, Y = Rotation.Y, Z = Rotation.Z, W = Rotation.W;
		// A quarter turn about Z, with Z = W = 0.7071, gives M[0] = 0, M[1] = -1, M[4] = 1 and
		// M[5] = 0: the x axis is carried to -y.
		M[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
		M[1] = 2.0f * X * Y - 2.0f * Z * W;
		M[2] = 2.0f * X * Z + 2.0f * Y * W;
		M[3] = 0.0f;
		M[4] = 2.0f * X * Y + 2.0f * Z * W;
		M[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
		M[6] = 2.0f * Y * Z - 2.0f * X * W;
		M[7] = 0.0f;
		M[8] = 2.0f * X * Z - 2.0f * Y * W;
		M[9] = 2.0f * Y * Z + 2.0f * X * W;
		M[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
		M[11] = 0.0f;
		M[15] = 1.0f;
		if (Scale.X != 1.0f || Scale.Y != 1.0f || Scale.Z != 1.0f)
		{
			const f32 s[3] = {Scale.X, Scale.Y, Scale.Z};
			for (u32 c = 0; c < 3; ++c)
				for (u32 k = 0; k < 3; ++k)
					M[4 * c + k] *= s[c];
		}
	}
	M[12] = Position.X;
	M[13] = Position.Y;
	M[14] = Position.Z;
	// The absolute matrix is now behind this one. With the transform bits cleared,
	// ESNF_RELATIVE_CHANGED is what still tells updateAbsolutePosition so.
	Flags = (Flags & ~ESNF_TRANSFORM_CHANGED) | ESNF_RELATIVE_CHANGED;
	return RelativeTransformation;
}

void ISceneNode::setRelativeTransformation(const core::CMatrix4<f32>& m)
{
	const f32* p = m.pointer();
	setPosition(core::vector3d<f32>(p[12], p[13], p[14]));
	setRotation(core::quaternion(m));
	setScale(scenenode::scaleOf(m));
	// The setters above raised changed bits. Storing m after them and clearing the bits keeps the
	// next read from rebuilding the matrix without its shear.
	RelativeTransformation = m;
	Flags = (Flags & ~ESNF_TRANSFORM_CHANGED) | ESNF_RELATIVE_CHANGED;
}

void ISceneNode::computeAbsolute(const ISceneNode* parent)
{
	const core::CMatrix4<f32>& R = getRelativeTransformation();
	if (!parent)
	{
		AbsoluteTransformation = R;
		return;
	}
	// The parent's matrix is taken as it stands, not updated here, so parents have to be brought
	// up to date first.
	const core::CMatrix4<f32>& P = parent->getAbsoluteTransformation();
	if (P.getDefinitelyIdentityMatrix())
	{
		AbsoluteTransformation = R;
		return;
	}
	if (R.getDefinitelyIdentityMatrix())
	{
		AbsoluteTransformation = P;
		return;
	}
	const f32* p = P.pointer();
	const f32* r = R.pointer();
	f32* a = AbsoluteTransformation.pointer();
	// Absolute is parent times relative. With a parent at (10, 0, 0) scaled by 2 and a child at
	// (1, 0, 0), a[12] = 2 * 1 + 10 = 12.
	for (u32 j = 0; j < 3; ++j)
		for (u32 i = 0; i < 3; ++i)
			a[i + 4 * j] = p[i] * r[4 * j] + p[i + 4] * r[4 * j + 1] + p[i + 8] * r[4 * j + 2];
	for (u32 i = 0; i < 3; ++i)
		a[12 + i] = p[i] * r[12] + p[i + 4] * r[13] + p[i + 8] * r[14] + p[12 + i];
	a[3] = a[7] = a[11] = 0.0f;
	a[15] = 1.0f;
}

void ISceneNode::updateAbsolutePosition(bool recursive)
{
	const bool recompute = (Flags & scenenode::AbsoluteDirtyBits) || (Parent && (Parent->Flags & ESNF_ABSOLUTE_CHANGED));
	if (recompute)
	{
		computeAbsolute(Parent);
		// The transform bits were already cleared by getRelativeTransformation.
		// ESNF_ABSOLUTE_CHANGED stays up until onAnimate has gone through the children, so that
		// they know to follow.
		Flags = (Flags & ~(ESNF_RELATIVE_CHANGED | ESNF_PARENT_CHANGED)) | ESNF_ABSOLUTE_CHANGED |
		        ESNF_TRANSFORMED_BOX_STALE;
	}
	if (recursive)
		for (ISceneNode& child : ChildNodes)
			child.updateAbsolutePosition(true);
}

void ISceneNode::setAbsoluteTransformation(const core::CMatrix4<f32>& m)
{
	AbsoluteTransformation = m;
	if (!Parent)
		RelativeTransformation = m;
	else
	{
		core::CMatrix4<f32> inverse(core::EM4CONST_NOTHING);
		if (Parent->getAbsoluteTransformation().getInverse(inverse))
			RelativeTransformation = inverse * m;
		else
		{
			// Without an inverse no relative placement reproduces m; keep m as the local
			// matrix so that the node at least carries what it was given.
			os::Printer::log("Scene node placed under a parent without an inverse", getName(), ELL_WARNING);
			RelativeTransformation = m;
		}
	}
	// The fields are written directly: the setters would raise changed bits and have the matrix
	// rebuilt from these parts.
	const f32* r = RelativeTransformation.pointer();
	Position.set(r[12], r[13], r[14]);
	Scale = scenenode::scaleOf(RelativeTransformation);
	Rotation = scenenode::rotationWithoutScale(RelativeTransformation, Scale);
	// The world box follows the new matrix as after any other change of it.
	Flags |= ESNF_ABSOLUTE_CHANGED | ESNF_TRANSFORMED_BOX_STALE;
}

const core::aabbox3d<f32>& ISceneNode::getTransformedBoundingBox() const
{
	// Only the stale bit triggers a rebuild, so a class whose own box changes while the node
	// stands still must raise it. The cached absolute matrix has to be current.
	if (!(Flags & ESNF_TRANSFORMED_BOX_STALE))
		return TransformedBoundingBox;
	const core::aabbox3d<f32>& box = getBoundingBox();
	const f32* M = AbsoluteTransformation.pointer();
	const f32 bmin[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
	const f32 bmax[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	f32 nmin[3];
	f32 nmax[3];
	for (u32 i = 0; i < 3; ++i)
	{
		nmin[i] = nmax[i] = M[12 + i];
		for (u32 j = 0; j < 3; ++j)
		{
			// Adding the smaller and the larger product of each input axis bounds all eight
			// corners without transforming them. For a factor of -2 and a side from 1 to 3, a = -2
			// and b = -6, so nmin gets -6 and nmax gets -2.
			const f32 a = M[i + 4 * j] * bmin[j];
			const f32 b = M[i + 4 * j] * bmax[j];
			if (a < b)
			{
				nmin[i] += a;
				nmax[i] += b;
			}
			else
			{
				nmin[i] += b;
				nmax[i] += a;
			}
		}
	}
	TransformedBoundingBox = core::aabbox3d<f32>(nmin[0], nmin[1], nmin[2], nmax[0], nmax[1], nmax[2]);
	Flags &= ~ESNF_TRANSFORMED_BOX_STALE;
	return TransformedBoundingBox;
}

void ISceneNode::setScale(const core::vector3d<f32>& scale)
{
	Scale = scale;
	Flags |= ESNF_SCALE_CHANGED;
}

void ISceneNode::setRotation(const core::quaternion& rotation)
{
	Rotation = rotation;
	Flags |= ESNF_ROTATION_CHANGED;
}

void ISceneNode::setPosition(const core::vector3d<f32>& position)
{
	Position = position;
	Flags |= ESNF_POSITION_CHANGED;
}

void ISceneNode::setVisible(bool visible)
{
	if (visible)
		Flags |= ESNF_VISIBLE;
	else
		Flags &= ~ESNF_VISIBLE;
}

void ISceneNode::setIsDebugObject(bool debug)
{
	if (debug)
		Flags |= ESNF_DEBUG_OBJECT;
	else
		Flags &= ~ESNF_DEBUG_OBJECT;
}

// Frame updates

void ISceneNode::onAnimate(u32 timeMs)
{
	// Returning here skips the whole subtree but leaves the changed bits raised, so a move made
	// while hidden is taken up by the next onAnimate that gets through.
	if (((Flags & ESNF_ANIMATE_ONLY_WHEN_VISIBLE) && !(Flags & ESNF_VISIBLE)) || !(Flags & ESNF_ANIMATED))
		return;
	if (!Animators.empty())
	{
		const scenenode::TGrabbedSnapshot<ISceneNodeAnimator> animators(Animators);
		// An animator may remove itself or others: the snapshot keeps them alive and contains
		// skips those no longer listed. One added meanwhile waits for the next call.
		for (ISceneNodeAnimator* a : animators)
			if (scenenode::contains(Animators, a))
				a->animateNode(this, timeMs);
	}
	// Animators come first because they may move the node; children come after because they read
	// this absolute matrix and its changed bit.
	updateAbsolutePosition(false);
	if (!ChildNodes.empty())
	{
		const scenenode::TGrabbedSnapshot<ISceneNode> children(getChildren());
		for (ISceneNode* child : children)
			if (child->Parent == this)
				child->onAnimate(timeMs);
	}
	// Cleared only now: clearing it before the children ran would leave unmoved children at their
	// old world place.
	Flags &= ~ESNF_ABSOLUTE_CHANGED;
}

void ISceneNode::onUpdateTime(u32 timeMs)
{
	// Unlike onAnimate, this needs ESNF_VISIBLE even when ESNF_ANIMATE_ONLY_WHEN_VISIBLE is off,
	// so a hidden node can be animated without getting updateTime.
	if (!(Flags & ESNF_VISIBLE) || !(Flags & ESNF_ANIMATED))
		return;
	if (!Animators.empty())
	{
		const scenenode::TGrabbedSnapshot<ISceneNodeAnimator> animators(Animators);
		for (ISceneNodeAnimator* a : animators)
			if (scenenode::contains(Animators, a))
				a->updateTime(timeMs);
	}
	if (!ChildNodes.empty())
	{
		const scenenode::TGrabbedSnapshot<ISceneNode> children(getChildren());
		for (ISceneNode* child : children)
			if (child->Parent == this)
				child->onUpdateTime(timeMs);
	}
}

// Tree

bool ISceneNode::isAncestorOrSelf(const ISceneNode* node) const
{
	for (const ISceneNode* n = this; n; n = n->Parent)
		if (n == node)
			return true;
	return false;
}

void ISceneNode::addChild(ISceneNode* child)
{
	if (!child || child == this)
		return;
	if (isAncestorOrSelf(child))
	{
		os::Printer::log("Scene node not added below its own descendant", child->getName(), ELL_WARNING);
		return;
	}
	// This reference becomes the list's own. It is taken before remove(), because the former
	// parent's drop could otherwise free the child.
	child->grab();
	child->remove();
	ChildNodes.push_back(*child);
	// remove() has cleared Parent, so the remove() inside setParent does nothing. Were Parent
	// already this node, it would take the child out of the list again.
	child->setParent(this);
	if (SceneManager)
		SceneManager->notifyHierarchyChanged();
}

void ISceneNode::setParent(ISceneNode* newParent)
{
	// The guard reference keeps the node alive while the former parent drops its own. This method
	// neither enters the node in the new parent's list nor takes a reference for it.
	grab();
	remove();
	Parent = newParent;
	Flags |= ESNF_PARENT_CHANGED;
	if (newParent && newParent->SceneManager != SceneManager)
		setSceneManager(newParent->SceneManager);
	drop();
}

void ISceneNode::setSceneManager(CSceneManager* manager)
{
	SceneManager = manager;
	for (ISceneNode& child : ChildNodes)
		child.setSceneManager(manager);
	onChangedSceneManager();
}

void ISceneNode::unlinkChild(ISceneNode* child)
{
	// A node given its parent through setParent alone is in no list, and erasing an unlinked hook
	// is not allowed.
	if (child->is_linked())
		ChildNodes.erase(ChildNodes.iterator_to(*child));
	child->Parent = nullptr;
}

bool ISceneNode::removeChild(ISceneNode* child)
{
	if (!child || child->Parent != this)
		return false;
	unlinkChild(child);
	child->drop();
	return true;
}

void ISceneNode::remove()
{
	if (Parent)
		Parent->removeChild(this);
}

void ISceneNode::removeAll()
{
	// The front is read anew each round because dropping a child can run code that changes the
	// list.
	while (!ChildNodes.empty())
	{
		ISceneNode* child = &ChildNodes.front();
		unlinkChild(child);
		child->drop();
	}
	if (SceneManager)
		SceneManager->notifyHierarchyChanged();
}

void ISceneNode::setNodeHierarchyAsShadowCaster(bool caster)
{
	for (ISceneNode& child : ChildNodes)
		child.setNodeHierarchyAsShadowCaster(caster);
}

// Animators

void ISceneNode::addAnimator(ISceneNodeAnimator* animator)
{
	if (!animator)
		return;
	Animators.push_back(animator);
	animator->grab();
	animator->onBind(this);
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator)
{
	SceneNodeAnimatorList::iterator it = std::find(Animators.begin(), Animators.end(), animator);
	if (it == Animators.end())
		return;
	// Only the first entry goes, so an animator added twice still runs once. It leaves the list
	// before onUnbind, so a nested call cannot release the same entry again.
	Animators.erase(it);
	animator->onUnbind(this);
	animator->drop();
}

void ISceneNode::removeAnimators()
{
	SceneNodeAnimatorList list;
	// Swapping empties the member first, so onUnbind can change Animators without upsetting this
	// loop; an animator it adds stays.
	list.swap(Animators);
	for (ISceneNodeAnimator* a : list)
	{
		a->onUnbind(this);
		a->drop();
	}
}

void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator)
{
	if (!animator || scenenode::contains(BindedAnimators, animator))
		return;
	animator->grab();
	BindedAnimators.push_back(animator);
}

void ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator)
{
	SceneNodeAnimatorList::iterator it = std::find(BindedAnimators.begin(), BindedAnimators.end(), animator);
	if (it == BindedAnimators.end())
		return;
	BindedAnimators.erase(it);
	animator->onUnbind(this);
	animator->drop();
}

void ISceneNode::removeBindedAnimators()
{
	SceneNodeAnimatorList list;
	list.swap(BindedAnimators);
	for (ISceneNodeAnimator* a : list)
	{
		a->onUnbind(this);
		a->drop();
	}
}

boost::intrusive_ptr<video::CMaterial> ISceneNode::getMaterial(u32 index) const
{
	(void)index;
	return boost::intrusive_ptr<video::CMaterial>();
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector)
{
	// Setting the selector already held takes its count from 1 to 2 and back to 1; in the other
	// order it would be freed in between.
	if (selector)
		selector->grab();
	if (TriangleSelector)
		TriangleSelector->drop();
	TriangleSelector = selector;
}

// Searches

namespace
{
namespace scenenode {

// The start node is tested first and can be the answer. The first match ends the whole search.
template <class Node, class Match>
Node* findPreOrder(Node* node, const Match& match)
{
	if (match(node))
		return node;
	for (ISceneNode* child : node->getChildren())
		if (Node* found = findPreOrder<Node>(child, match))
			return found;
	return nullptr;
}

} // namespace scenenode

} // namespace

ISceneNode* ISceneNode::getSceneNodeFromName(const char* name)
{
	return scenenode::findPreOrder<ISceneNode>(this, [name](const ISceneNode* n) { return core::equalsIgnoreCase(n->getName(), name); });
}

const ISceneNode* ISceneNode::getSceneNodeFromName(const char* name) const
{
	return const_cast<ISceneNode*>(this)->getSceneNodeFromName(name);
}

ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid)
{
	return scenenode::findPreOrder<ISceneNode>(this, [uid](const ISceneNode* n) { return core::equalsIgnoreCase(n->getUID(), uid); });
}

const ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid) const
{
	return const_cast<ISceneNode*>(this)->getSceneNodeFromUID(uid);
}

ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scopeId)
{
	return scenenode::findPreOrder<ISceneNode>(
		this, [scopeId](const ISceneNode* n) { return core::equalsIgnoreCase(n->getScopeID(), scopeId); });
}

const ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scopeId) const
{
	return const_cast<ISceneNode*>(this)->getSceneNodeFromScopeID(scopeId);
}

ISceneNode* ISceneNode::getSceneNodeFromType(E_SCENE_NODE_TYPE type)
{
	return scenenode::findPreOrder<ISceneNode>(
		this, [type](const ISceneNode* n) { return type == ESNT_ANY || n->getType() == type; });
}

void ISceneNode::getSceneNodesFromType(E_SCENE_NODE_TYPE type, SceneNodeArray& out)
{
	// Pointers go in without a reference and out is not cleared, so results last only while
	// something else holds the nodes.
	if (type == ESNT_ANY || getType() == type)
		out.push_back(this);
	for (ISceneNode& child : ChildNodes)
		child.getSceneNodesFromType(type, out);
}

// Cloning

void ISceneNode::cloneMembers(ISceneNode* from)
{
	Name = from->Name;
	// The copied world matrix still contains the source's parents. Adding the clone to a parent
	// raises ESNF_PARENT_CHANGED, and the next update recomputes it.
	AbsoluteTransformation = from->AbsoluteTransformation;
	RelativeTransformation = from->RelativeTransformation;
	Position = from->Position;
	Rotation = from->Rotation;
	Scale = from->Scale;
	ID = from->ID;
	setTriangleSelector(from->TriangleSelector);
	AutomaticCulling = from->AutomaticCulling;
	// The cached world box is not copied: the clone's own bounding box decides it.
	Flags = from->Flags | ESNF_TRANSFORMED_BOX_STALE;
	SceneManager = nullptr;
	{
		const scenenode::SCloneInProgressScope running(from, this);
		for (ISceneNode* child : from->getChildren())
			if (ISceneNode* copy = child->clone())
			{
				// clone() gives one reference, addChild takes a second and drop returns the first.
				// A child whose clone() is null is left out with its subtree.
				addChild(copy);
				copy->drop();
			}
	}
	for (ISceneNodeAnimator* animator : from->Animators)
		if (ISceneNodeAnimator* copy = animator->createClone())
		{
			addAnimator(copy);
			copy->drop();
		}
}

ISceneNode* ISceneNode::getCloneInProgress(const ISceneNode* source)
{
	for (const scenenode::SCloneInProgress& c : scenenode::clonesInProgress())
		if (c.first == source)
			return c.second;
	return nullptr;
}

const boost::intrusive_ptr<CSceneNodeLife>& ISceneNode::getLife() const
{
	if (!Life)
		Life.reset(new CSceneNodeLife(), false);
	return Life;
}

// Attributes

void ISceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("Name", getName(), false);
	out->addInt("Id", ID, false);
	out->addVector3d("Position", getPosition(), false);
	out->addQuaternion("Rotation", getRotation(), false);
	out->addVector3d("Scale", getScale(), false);
	out->addBool("Visible", (Flags & ESNF_VISIBLE) != 0, false);
	out->addEnum("AutomaticCulling", AutomaticCullingNames[getCullingTypePosition(AutomaticCulling)],
		AutomaticCullingNames, false);
	out->addBool("IsDebugObject", isDebugObject(), false);
	// An exact comparison, not a bit test: flags of 3 leave these two out. deserializeAttributes
	// repeats the test and the names, so change both together.
	if (options && options->Flags == 2)
	{
		out->addFloat("Camera Offset", getCameraOffset(), false);
		out->addInt("Rendering Layer", getRenderingLayer(), false);
	}
}

void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Name = in->getString("Name");
	ID = in->getInt("Id");
	setPosition(in->getVector3d("Position"));
	// The stored type decides the reading: a vector3d holds angles in degrees, so 90 becomes about
	// 1.5708 radians; another type, or none, is read as a quaternion.
	const wchar_t* rotationType = in->getAttributeTypeString("Rotation");
	if (rotationType && std::wcscmp(rotationType, L"vector3d") == 0)
	{
		const core::vector3d<f32> degrees = in->getVector3d("Rotation");
		setRotation(core::quaternion(degrees.X * scenenode::StoredDegreeToRadian, degrees.Y * scenenode::StoredDegreeToRadian,
			degrees.Z * scenenode::StoredDegreeToRadian));
	}
	else
		setRotation(in->getQuaternion("Rotation"));
	setScale(in->getVector3d("Scale"));
	setVisible(in->getBool("Visible"));
	// A missing or unknown name means no culling, a value the node can write back.
	AutomaticCulling = getCullingTypeAt(in->getEnum("AutomaticCulling", AutomaticCullingNames));
	setIsDebugObject(in->getBool("IsDebugObject"));
	if (options && options->Flags == 2)
	{
		setCameraOffset(in->getFloat("Camera Offset"));
		setRenderingLayer(in->getInt("Rendering Layer"));
	}
	// One update covers all the setters above. Children follow at their next update, through this
	// node's ESNF_ABSOLUTE_CHANGED.
	updateAbsolutePosition(false);
}

// Log

void ISceneNode::logTree(s32 depth, s32 maxDepth) const
{
	if (maxDepth != 0 && depth >= maxDepth)
		return;
	char line[256];
	// At least 128 of the 256 bytes remain for the text; snprintf cuts a longer one and still
	// terminates it.
	const s32 indent = std::min(std::max(depth, 0), scenenode::MaxLogIndent);
	std::memset(line, ' ', static_cast<size_t>(indent));
	// The type is printed as four characters from the lowest byte up: 0x64636261 gives abcd.
	const u32 type = getType();
	std::snprintf(line + indent, sizeof(line) - static_cast<size_t>(indent), "uid=%s name=%s scope=%s type=%c%c%c%c",
		getUID(), getName(), getScopeID(), static_cast<char>(type & 0xFF), static_cast<char>((type >> 8) & 0xFF),
		static_cast<char>((type >> 16) & 0xFF), static_cast<char>(type >> 24));
	os::Printer::print("%s", line);
	for (const ISceneNode& child : ChildNodes)
		child.logTree(depth + 1, maxDepth);
}

} // namespace scene
} // namespace pelune
