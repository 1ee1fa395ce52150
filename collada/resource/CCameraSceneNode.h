#ifndef PELUNE_COLLADA_CCAMERASCENENODE_H
#define PELUNE_COLLADA_CCAMERASCENENODE_H

#include "collada/resource/IObject.h"
#include "scene/CCameraSceneNode.h"

namespace pelune
{
namespace collada
{

class CRootSceneNode;

//! "daec": a camera of a model resource. Its projection comes from the record and its up
//! vector from the resource's up axis; it looks at its target node, or 100 units ahead
//! along its local -Z when it has none.
class CCameraSceneNode : public scene::CCameraSceneNode, public collada::IObject
{
public:
	CCameraSceneNode(const CColladaDatabase& database, const SCamera& camera);
	//! Leaves the root it is registered with, then releases the target.
	~CCameraSceneNode() override;

	//! Aims at the target (or straight ahead), then registers as any camera.
	bool onRegisterSceneNode() override;
	const char* getUID() const override { return Id; }
	scene::E_SCENE_NODE_TYPE getType() const override;
	const scene::ISceneNode* getTargetNode() const override { return liveTarget(); }
	scene::ISceneNode* getTargetNode() override { return liveTarget(); }

	//! Holds the node (null clears); an earlier target is released. The camera's own
	//! ancestors already hold it: such a target is not counted, and is gone from the moment
	//! it is no longer on the camera's line of parents.
	void setTargetNode(scene::ISceneNode* node);
	const SCamera* getCameraRecord() const { return Record; }
	//! The record's target text, "" when it has none.
	const char* getTargetUID() const;

	//! The root that lists this camera; the root sets and clears it.
	void setRoot(CRootSceneNode* root) { Root = root; }
	CRootSceneNode* getRoot() const { return Root; }

private:
	void setUpFromAxis(u32 axis);
	void setProjectionFromRecord();
	void faceTarget(scene::ISceneNode* target);
	scene::ISceneNode* liveTarget() const;

	scene::ISceneNode* TargetNode;
	//! True when TargetNode holds a reference (a target that is not an ancestor).
	bool TargetHeld;
	const SCamera* Record;
	CRootSceneNode* Root;
};

} // namespace collada
} // namespace pelune

#endif
