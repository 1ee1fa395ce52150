#ifndef PELUNE_PS_SFORCEPARAMS_H
#define PELUNE_PS_SFORCEPARAMS_H

#include "core/CMatrix4.h"
#include "core/Types.h"

namespace pelune
{
namespace ps
{

//! Parameters of a gravity node; nodeTransform is the node's absolute transformation.
struct SGravityForceParams
{
	const core::CMatrix4<f32>* nodeTransform = nullptr;
	f32 strength = 0;
	f32 decay = 0;
	//! 0 along the node's z axis, else towards the node.
	s32 type = 0;
};

//! Parameters of a wind node.
struct SWindForceParams
{
	const core::CMatrix4<f32>* nodeTransform = nullptr;
	f32 strength = 0;
	f32 decay = 0;
	f32 turbulence = 0;
	f32 frequency = 0;
	//! Kept as an attribute; the force does not read it.
	f32 scale = 0;
	s32 type = 0;
};

//! Parameters of a deflector plane (the node's xy plane, width along x, length along y).
struct SDeflectorForceParams
{
	const core::CMatrix4<f32>* nodeTransform = nullptr;
	f32 bounce = 0;
	f32 variation = 0;
	f32 chaos = 0;
	f32 friction = 0;
	f32 inheritVelocity = 0;
	f32 width = 0;
	f32 length = 0;
};

} // namespace ps
} // namespace pelune

#endif
