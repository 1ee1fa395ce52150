/*
 * Keeps a list of transformation records, three for each node visited, gathered from a scene node
 * tree or from a database's visual scenes. CAnimationSet uses it while compiling: isAnimationExist
 * decides which channels enter the set and marks the record that matched, and getDefaultValue
 * supplies values the libraries lack. Both lookups pass over records whose Target is null.
 */
#include "collada/animation/CAnimationSetTransformationTemplate.h"

#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CSceneNode.h"

namespace pelune
{
namespace collada
{

namespace
{

//! 1 for the position types, 5 for the rotations, 10 for the scales, else 0.
s32 transformFamilyOf(u32 type)
{
	// Each type is folded to the first of its range, so one record covers a whole family: type 7
	// becomes 5 and matches the record added with 5. Types outside 1 to 13 give 0, which
	// isAnimationExist rejects.
	if (type >= 1 && type <= 4)
		return 1;
	if (type >= 5 && type <= 9)
		return 5;
	if (type >= 10 && type <= 13)
		return 10;
	return 0;
}

} // namespace

CAnimationSetTransformationTemplate::CAnimationSetTransformationTemplate(const char* text) { (void)text; }

CAnimationSetTransformationTemplate::CAnimationSetTransformationTemplate(scene::ISceneNode* node)
{
	addTransformationTargets(node);
}

CAnimationSetTransformationTemplate::CAnimationSetTransformationTemplate(const CColladaDatabase* database)
{
	const SCollada* root = database ? database->getRoot() : nullptr;
	for (s32 i = 0; root && i < root->VisualScenes.Count; ++i)
	{
		const SVisualScene* scene = database->getVisualScene(i);
		const SNode* nodes = scene && scene->NodeCount > 0 ? database->getArray(res::vector<SNode>{scene->NodeCount, scene->Nodes})
															: nullptr;
		for (s32 k = 0; nodes && k < scene->NodeCount; ++k)
			addTransformationTargets(*database, nodes[k]);
	}
}

void CAnimationSetTransformationTemplate::addTransformationTargets(scene::ISceneNode* node)
{
	if (!node)
		return;
	// A node of another class casts to null, yet its records are still added and its children
	// still visited.
	const CSceneNode* target = dynamic_cast<const CSceneNode*>(node);
	addRecord(1, target);
	addRecord(5, target);
	addRecord(10, target);
	for (scene::ISceneNode* child : node->getChildren())
		addTransformationTargets(child);
}

void CAnimationSetTransformationTemplate::addTransformationTargets(const CColladaDatabase& database, const SNode& node)
{
	addRecord(1, nullptr);
	addRecord(5, nullptr);
	addRecord(10, nullptr);
	const SNode* children = database.getArray(node.Children);
	// A null child array ends the recursion here, whatever the count says.
	for (s32 i = 0; children && i < node.Children.Count; ++i)
		addTransformationTargets(database, children[i]);
}

bool CAnimationSetTransformationTemplate::isAnimationExist(const SResolvedAnimation* channel)
{
	const s32 family = channel && channel->Channels ? transformFamilyOf(channel->Channels[0].Kind) : 0;
	if (!family || !channel->Target)
		return false;
	// The channel's target text must equal the node's UID and the families must agree. Only the
	// first matching record is marked.
	for (SAnimationTemplate* t : Templates)
		if (t->Kind == family && t->Target && std::strcmp(t->Target->getUID(), channel->Target) == 0)
		{
			t->Added = true;
			return true;
		}
	return false;
}

bool CAnimationSetTransformationTemplate::getDefaultValue(const SResolvedAnimation* channel, const void** out) const
{
	if (!channel || !channel->Channels)
		return false;
	// Records serve here only as a way to reach a database, so their Kind is not compared; the
	// first database that knows the channel's target supplies the value.
	for (const SAnimationTemplate* t : Templates)
		if (t->Target && t->Target->getDatabase().getDefaultValue(channel->Target, channel->Channels[0].Kind, out,
																   &channel->Channels[0].SubTarget))
			return true;
	return false;
}

} // namespace collada
} // namespace pelune
