#ifndef PELUNE_COLLADA_ICOLLADASCENENODEANIMATORCHANNELTYPE_H
#define PELUNE_COLLADA_ICOLLADASCENENODEANIMATORCHANNELTYPE_H

#include <bitset>

#include "core/Types.h"

namespace pelune
{
namespace collada
{
namespace detail
{

//! Which channel types may feed a target made for another type: a position with its
//! components, a rotation with its angles, a scale with its components, the texture
//! transforms with one another (and three groups no track plays).
class IColladaSceneNodeAnimatorChannelType
{
public:
	static const u32 TypeCount = 92;
	typedef std::bitset<TypeCount> Row;

	//! True when a target of targetType accepts a channel of channelType; false for a type
	//! outside 0 to 91.
	static bool isCompatible(u32 targetType, u32 channelType)
	{
		return targetType < TypeCount && channelType < TypeCount && CompatibilityTable[targetType][channelType];
	}

	//! Row a, bit b set: a target of type a accepts a channel of type b. Built before main.
	static const Row* const CompatibilityTable;
};

//! The table: every type with itself, then every pair inside each group.
const IColladaSceneNodeAnimatorChannelType::Row* constructCompatibilityTable();

} // namespace detail
} // namespace collada
} // namespace pelune

#endif
