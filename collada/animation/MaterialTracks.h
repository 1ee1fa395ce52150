#ifndef PELUNE_COLLADA_MATERIALTRACKS_H
#define PELUNE_COLLADA_MATERIALTRACKS_H

#include "collada/animation/CMixin.h"
#include "collada/animation/CVirtualEx.h"

// The material-parameter and light-colour tracks: float parameters of one to four
// components and 8-bit colours, whole or one component, and the light's diffuse colour.

namespace pelune
{
namespace collada
{
namespace animation_track
{

template <int N, int I>
using CMaterialFloatTrack =
	CVirtualEx<CApplyValueEx<SValue<f32, N>,
							 CMixin<f32, N,
									SMaterialSetParam<SAnimationTypes<
										SValue<f32, N>,
										typename std::conditional<N == 1, f32,
																  typename std::conditional<N == 2, core::vector2d<f32>,
																							typename std::conditional<N == 3, core::vector3d<f32>, core::vector4d<f32> >::type>::type>::type> >,
									I, float> > >;

template <int N, int I>
using CMaterialColorTrack =
	CVirtualEx<CApplyValueEx<SValue<unsigned char, N>,
							 CMixin<unsigned char, N, SMaterialSetParam<SAnimationTypes<SValue<unsigned char, N>, video::SColor> >,
									I, unsigned char> > >;

typedef CVirtualEx<CApplyValueEx<SValue<unsigned char, 3>, CLightColorMixin<unsigned char> > > CLightColorTrack;

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
