#ifndef PELUNE_COLLADA_CLIGHTSCENENODE_H
#define PELUNE_COLLADA_CLIGHTSCENENODE_H

#include "collada/resource/IObject.h"
#include "scene/CLightSceneNode.h"

namespace pelune
{
namespace collada
{

class CRootSceneNode;

//! "lght": the light of a model resource, set once from its record. Light-colour animation
//! writes into the same light afterwards.
class CLightSceneNode : public scene::CLightSceneNode, public collada::IObject
{
public:
	CLightSceneNode(const CColladaDatabase& database, const SLight& light);
	//! Leaves the root it is registered with.
	~CLightSceneNode() override;

	//! The record's id, whatever the node's name.
	const char* getUID() const override;
	const SLight* getLightID() const { return Record; }

	//! The root that lists this light; the root sets and clears it.
	void setRoot(CRootSceneNode* root) { Root = root; }
	CRootSceneNode* getRoot() const { return Root; }

private:
	void setFromRecord();

	const SLight* Record;
	CRootSceneNode* Root;
};

} // namespace collada
} // namespace pelune

#endif
