#ifndef PELUNE_COLLADA_CSCENENODE_H
#define PELUNE_COLLADA_CSCENENODE_H

#include "collada/resource/IObject.h"
#include "scene/CEmptySceneNode.h"

namespace pelune
{
namespace collada
{

constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_NODE =
	static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeType('d', 'a', 'e', 'n'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_ROOT =
	static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeType('d', 'a', 'e', 'r'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_MESH =
	static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeType('d', 'a', 'e', 'm'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_SKIN =
	static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeType('d', 'a', 'e', 's'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_MODULAR_SKIN =
	static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeType('d', 'a', 'e', 'M'));

//! The node built for one node record of a visual scene: name, transform, UID, scope id and
//! user property of the record, and a bounding box gathered from the model nodes below.
//! Its clone is a plain empty node.
class CSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
	//! Without a record the node keeps the identity transform.
	CSceneNode(const CColladaDatabase& database, const SNode* node);
	~CSceneNode() override {}

	const char* getUID() const override;
	const char* getScopeID() const override;
	const void* getUserProperty() const override;
	const char* getUserPropertyStr() const override;
	scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_NODE; }
	//! Puts back the record's transform, then (recursive) every child's.
	void resetTransform(bool recursive) override;
	//! Recomputes the node's own box from its model children in their relative space; left
	//! as it was when none counts.
	virtual void computeBoundingBox();
	//! Fills box from the children's world boxes; false (box untouched) when none counted.
	bool computeBoundingBox(core::aabbox3d<f32>& box) const;

	const SNode* getNode() const { return Node; }

protected:
	void applyRecordTransform();
	const char* text(res::String s) const;

	const SNode* Node;
};

} // namespace collada
} // namespace pelune

#endif
