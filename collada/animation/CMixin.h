#ifndef PELUNE_COLLADA_CMIXIN_H
#define PELUNE_COLLADA_CMIXIN_H

#include <type_traits>

#include "collada/animation/CApplicator.h"
#include "collada/animation/CBlender.h"
#include "collada/animation/CInterpreter.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! The three policies of a plain vector track: N components of E read from keys of K,
//! the whole value (I = -1) or component I, summed by the blender, written to Target.
template <class E, int N, class Target, int I, class K>
struct CMixin : CInterpreter<E, N, typename std::conditional<(I < 0), SUseDefaultLerp<K>, SUseDefaultValues<(I < 0 ? 0 : I), K> >::type>,
				CBlender<E, N, SUseDefaultBlender>,
				CApplicator<Target>
{
	typedef SValue<E, N> Value;
};

//! The light colour: three bytes of the light's diffuse colour.
template <class K>
struct CLightColorMixin : CMixin<unsigned char, 3, SLightColor, -1, K>
{
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
