/*
 * Turns a node record into a scene node and derives its bounding box from its children. The
 * constructor copies name, translation, rotation and scale from the record, and resetTransform
 * copies the transform again, so the record stays the rest pose. Both box methods recurse through
 * child nodes and merge through contribute: one stores a box in the node's own space, the other
 * fills the caller's box from transformed child boxes.
 */
#include "collada/resource/CSceneNode.h"

namespace pelune
{
namespace collada
{

namespace
{

bool isModelMeshNode(scene::E_SCENE_NODE_TYPE type)
{
	return type == ESNT_COLLADA_SKIN || type == ESNT_COLLADA_MESH || type == ESNT_COLLADA_MODULAR_SKIN;
}

//! The box through a matrix: each output axis gathers the smaller and larger products.
core::aabbox3d<f32> transformBox(const core::aabbox3d<f32>& box, const core::CMatrix4<f32>& m)
{
	const f32 bmin[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
	const f32 bmax[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	f32 nmin[3];
	f32 nmax[3];
	for (s32 i = 0; i < 3; ++i)
	{
		// Both ends start at the translation. With row (-2, 0, 0), translation 5 and box X from 1
		// to 3, the products are -2 and -6, so the output runs from -1 to 3.
		nmin[i] = nmax[i] = m(i, 3);
		for (s32 j = 0; j < 3; ++j)
		{
			const f32 a = m(i, j) * bmin[j];
			const f32 b = m(i, j) * bmax[j];
			nmin[i] += a < b ? a : b;
			nmax[i] += a < b ? b : a;
		}
	}
	return core::aabbox3d<f32>(nmin[0], nmin[1], nmin[2], nmax[0], nmax[1], nmax[2]);
}

void contribute(core::aabbox3d<f32>& box, const core::aabbox3d<f32>& part, bool& first)
{
	// The first part replaces the box, so its earlier contents, such as a previous result, never
	// enter the union.
	if (first)
		box = part;
	else
		box.addInternalBox(part);
	first = false;
}

} // namespace

CSceneNode::CSceneNode(const CColladaDatabase& database, const SNode* node)
	: scene::CEmptySceneNode(-1), collada::IObject(database), Node(node)
{
	if (!Node)
		return;
	setName(text(Node->Name));
	applyRecordTransform();
}

const char* CSceneNode::text(res::String s) const
{
	const char* t = Database.getText(s);
	return t ? t : "";
}

void CSceneNode::applyRecordTransform()
{
	setPosition(core::vector3d<f32>(Node->Translation[0], Node->Translation[1], Node->Translation[2]));
	setRotation(core::quaternion(Node->Rotation[0], Node->Rotation[1], Node->Rotation[2], Node->Rotation[3]));
	setScale(core::vector3d<f32>(Node->Scale[0], Node->Scale[1], Node->Scale[2]));
}

const char* CSceneNode::getUID() const { return Node ? text(Node->Id) : ""; }

const char* CSceneNode::getScopeID() const { return Node ? text(Node->ScopeId) : ""; }

const void* CSceneNode::getUserProperty() const { return Node ? Database.get(Node->UserProperties) : nullptr; }

const char* CSceneNode::getUserPropertyStr() const
{
	const SUserProperties* p = static_cast<const SUserProperties*>(getUserProperty());
	// Null, not "", tells the caller that there is no property block.
	return p ? Database.getText(p->Text) : nullptr;
}

void CSceneNode::resetTransform(bool recursive)
{
	if (Node)
		applyRecordTransform();
	if (!recursive)
		return;
	for (scene::ISceneNode* child : getChildren())
		child->resetTransform(true);
}

void CSceneNode::computeBoundingBox()
{
	bool first = true;
	for (scene::ISceneNode* child : getChildren())
	{
		const scene::E_SCENE_NODE_TYPE type = child->getType();
		// A nested node must refresh its own box first, because getBoundingBox is read from it
		// just below.
		if (type == ESNT_COLLADA_NODE)
			static_cast<CSceneNode*>(child)->computeBoundingBox();
		else if (!isModelMeshNode(type))
			continue;
		contribute(Box, transformBox(child->getBoundingBox(), child->getRelativeTransformation()), first);
	}
}

bool CSceneNode::computeBoundingBox(core::aabbox3d<f32>& box) const
{
	bool first = true;
	for (const scene::ISceneNode* child : getChildren())
	{
		const scene::E_SCENE_NODE_TYPE type = child->getType();
		if (isModelMeshNode(type))
			contribute(box, child->getTransformedBoundingBox(), first);
		else if (type == ESNT_COLLADA_NODE)
		{
			core::aabbox3d<f32> part;
			// A nested node with nothing to count returns false, which keeps its default box out
			// of the union.
			if (static_cast<const CSceneNode*>(child)->computeBoundingBox(part))
				contribute(box, part, first);
		}
	}
	return !first;
}

} // namespace collada
} // namespace pelune
