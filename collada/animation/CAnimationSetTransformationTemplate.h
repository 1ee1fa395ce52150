#ifndef PELUNE_COLLADA_CANIMATIONSETTRANSFORMATIONTEMPLATE_H
#define PELUNE_COLLADA_CANIMATIONSETTRANSFORMATIONTEMPLATE_H

#include "collada/animation/IAnimationSetTemplate.h"

namespace pelune
{
namespace scene
{
class ISceneNode;
} // namespace scene

namespace collada
{

class CColladaDatabase;

//! The position, rotation and scale of every node of a hierarchy; rest values come from
//! each node's resource.
class CAnimationSetTransformationTemplate : public IAnimationSetTemplate
{
public:
	//! An empty template; the text is not used.
	explicit CAnimationSetTransformationTemplate(const char* text);
	//! The node and its subtree, depth first.
	explicit CAnimationSetTransformationTemplate(scene::ISceneNode* node);
	//! The node records of every visual scene of the resource. Records name no scene node, so
	//! such a template matches no channel and supplies no rest value.
	explicit CAnimationSetTransformationTemplate(const CColladaDatabase* database);

	bool isAnimationExist(const SResolvedAnimation* channel) override;
	bool getDefaultValue(const SResolvedAnimation* channel, const void** out) const override;

	void addTransformationTargets(scene::ISceneNode* node);
	void addTransformationTargets(const CColladaDatabase& database, const SNode& node);
};

} // namespace collada
} // namespace pelune

#endif
