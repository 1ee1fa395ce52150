#ifndef PELUNE_COLLADA_SANIMATIONBLOCKSEARCHKEY_H
#define PELUNE_COLLADA_SANIMATIONBLOCKSEARCHKEY_H

#include "core/Types.h"

namespace pelune
{
namespace collada
{

class CColladaDatabase;

//! What a block is looked up by: the resource, the clip played (an index of its clip
//! library, or DefaultClip for the whole range) and the time inside that clip.
struct SAnimationBlockSearchKey
{
	static const s32 DefaultClip = -1;

	const CColladaDatabase* Database;
	s32 Clip;
	s32 Time;
};

} // namespace collada
} // namespace pelune

#endif
