/*
 * Builds a square bit table in which a channel type is compatible with itself and with the others
 * of its group, which makes the relation symmetric.
 */
#include "collada/animation/IColladaSceneNodeAnimatorChannelType.h"

namespace pelune
{
namespace collada
{
namespace detail
{

namespace
{

struct SChannelTypeGroup
{
	u32 First;
	u32 Last;
};

const SChannelTypeGroup ChannelTypeGroups[] = {{1, 4}, {5, 9}, {10, 13}, {21, 25}, {71, 75}, {76, 80}, {81, 85}, {87, 91}};

} // namespace

const IColladaSceneNodeAnimatorChannelType::Row* constructCompatibilityTable()
{
	// Static storage starts with the bits clear and keeps the returned pointer valid.
	static IColladaSceneNodeAnimatorChannelType::Row table[IColladaSceneNodeAnimatorChannelType::TypeCount];
	for (u32 a = 0; a < IColladaSceneNodeAnimatorChannelType::TypeCount; ++a)
		table[a].set(a);
	// Both ends are included: group {1, 4} sets 16 pairs.
	for (const SChannelTypeGroup& g : ChannelTypeGroups)
		for (u32 a = g.First; a <= g.Last; ++a)
			for (u32 b = g.First; b <= g.Last; ++b)
				table[a].set(b);
	return table;
}

const IColladaSceneNodeAnimatorChannelType::Row* const IColladaSceneNodeAnimatorChannelType::CompatibilityTable =
	constructCompatibilityTable();

} // namespace detail
} // namespace collada
} // namespace pelune
