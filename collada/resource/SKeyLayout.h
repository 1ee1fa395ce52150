#ifndef PELUNE_COLLADA_SKEYLAYOUT_H
#define PELUNE_COLLADA_SKEYLAYOUT_H

#include "core/Types.h"

namespace pelune
{
namespace collada
{

//! The key values one channel of a track reads: Components values of ComponentBytes each per
//! key; DefaultBytes of rest value read when the animation has one.
struct SKeyLayout
{
	u32 ComponentBytes;
	u32 Components;
	u32 DefaultBytes;
	//! True when every channel reads its own sampler (texture transforms); else channel 0 only.
	bool PerChannel;
	//! True when the values are quantised through the offset/scale record.
	bool Quantised;
};

} // namespace collada
} // namespace pelune

#endif
