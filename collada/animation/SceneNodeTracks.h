/*
 * Assembles the tracks that animate a scene node's position, rotation and scale out of template
 * policies. An empty tag struct picks the applicator that reads or writes the node, and a mixin
 * joins it to an interpreter for keys of type K and a blender for the same value type.
 * CApplyValueEx and CVirtualEx then wrap the mixin into the finished track type. The structs here
 * declare no data, so the node reaches the applicators as an argument.
 */
#ifndef PELUNE_COLLADA_SCENENODETRACKS_H
#define PELUNE_COLLADA_SCENENODETRACKS_H

#include "collada/animation/CInterpreterQuaternion.h"
#include "collada/animation/CMixin.h"
#include "collada/animation/CVirtualEx.h"
#include "scene/ISceneNode.h"

// The scene-node transform tracks: position, rotation and scale, whole or one component,
// and a rotation by an angle about the default value's axis, each for keys of float, short
// (16-bit) and char (8-bit, signed).

namespace pelune
{
namespace collada
{
namespace animation_track
{

// The tags carry no members; they exist so that CApplicator can be specialised per target, which
// keeps position and scale apart although both are three floats.
struct SSceneNodePosition
{
};
struct SSceneNodeScale
{
};
struct SSceneNodeRotation
{
};

namespace detail
{

inline core::vector3d<f32> toVector(const SValue<f32, 3>& v) { return core::vector3d<f32>(v.V[0], v.V[1], v.V[2]); }
inline void fromVector(const core::vector3d<f32>& v, SValue<f32, 3>& out) { out = SValue<f32, 3>{{v.X, v.Y, v.Z}}; }

} // namespace detail

template <>
struct CApplicator<SSceneNodePosition>
{
	// The node arrives untyped, so the caller must pass a pointer that was converted from
	// scene::ISceneNode*. A pointer converted from a derived class with several bases could have
	// another address, and the static_cast would not correct it.
	static bool set(void* node, const SValue<f32, 3>& v, const CApplicatorInfo*)
	{
		static_cast<scene::ISceneNode*>(node)->setPosition(detail::toVector(v));
		return true;
	}
	static void get(const void* node, SValue<f32, 3>& out)
	{
		detail::fromVector(static_cast<const scene::ISceneNode*>(node)->getPosition(), out);
	}
};

template <>
struct CApplicator<SSceneNodeScale>
{
	static bool set(void* node, const SValue<f32, 3>& v, const CApplicatorInfo*)
	{
		static_cast<scene::ISceneNode*>(node)->setScale(detail::toVector(v));
		return true;
	}
	static void get(const void* node, SValue<f32, 3>& out)
	{
		detail::fromVector(static_cast<const scene::ISceneNode*>(node)->getScale(), out);
	}
};

template <>
struct CApplicator<SSceneNodeRotation>
{
	// Rotations travel as core::quaternion from key to node and skip the SValue conversion that
	// position and scale need.
	static bool set(void* node, const core::quaternion& q, const CApplicatorInfo*)
	{
		static_cast<scene::ISceneNode*>(node)->setRotation(q);
		return true;
	}
	static void get(const void* node, core::quaternion& out) { out = static_cast<const scene::ISceneNode*>(node)->getRotation(); }
};

//! One axis of the position or scale; without a default value the key lands in component 0.
template <class K, int I>
struct CSceneNodeAxisEx : CInterpreter<f32, 3, SUseDefaultValues<I, K, 0> >
{
};
// An axis alias fixes only the component: CSceneNodePositionXEx<K> and CSceneNodeScaleXEx<K> are
// the same type. Whether a position or a scale is written depends on the applicator the mixin
// adds.
template <class K>
using CSceneNodePositionXEx = CSceneNodeAxisEx<K, 0>;
template <class K>
using CSceneNodePositionYEx = CSceneNodeAxisEx<K, 1>;
template <class K>
using CSceneNodePositionZEx = CSceneNodeAxisEx<K, 2>;
template <class K>
using CSceneNodeScaleXEx = CSceneNodeAxisEx<K, 0>;
template <class K>
using CSceneNodeScaleYEx = CSceneNodeAxisEx<K, 1>;
template <class K>
using CSceneNodeScaleZEx = CSceneNodeAxisEx<K, 2>;

template <class K>
struct CSceneNodePositionMixin : CMixin<f32, 3, SSceneNodePosition, -1, K>
{
};

template <class K>
struct CSceneNodeScaleMixin : CInterpreter<f32, 3, SUseDefaultLerp<K> >, CBlender<f32, 3>, CApplicator<SSceneNodeScale>
{
	// Declared in the mixin itself, so this name hides whatever the bases call Value.
	typedef SValue<f32, 3> Value;
};

template <class Axis, int I, class K>
struct CSceneNodePositionComponentMixin : Axis, CBlender<f32, 3>, CApplicator<SSceneNodePosition>
{
	typedef SValue<f32, 3> Value;
};

template <class Axis, int I, class K>
struct CSceneNodeScaleComponentMixin : Axis, CBlender<f32, 3>, CApplicator<SSceneNodeScale>
{
	typedef SValue<f32, 3> Value;
};

// The quaternion counts as one element of the blender, not as four floats, so its components are
// never handed over as separate values.
template <class K>
struct CSceneNodeQuaternionMixin : CInterpreterQuaternion<K>,
								   CBlender<core::quaternion, 1, core::quaternion>,
								   CApplicator<SSceneNodeRotation>
{
	typedef core::quaternion Value;
};

template <class K>
struct CSceneNodeQuaternionAngleMixin : CInterpreterQuaternionAngle<K>,
										CBlender<core::quaternion, 1, core::quaternion>,
										CApplicator<SSceneNodeRotation>
{
	typedef core::quaternion Value;
};

template <class K>
using CSceneNodePositionTrack = CVirtualEx<CApplyValueEx<core::vector3d<f32>, CSceneNodePositionMixin<K> > >;
// For K = short and I = 1 the axis is CSceneNodeAxisEx<short, 1>: the interpreter makes a
// three-float value with the key meant for Y, and the position applicator then sets all three
// components on the node.
template <class K, int I>
using CSceneNodePositionComponentTrack =
	CVirtualEx<CApplyValueEx<core::vector3d<f32>, CSceneNodePositionComponentMixin<CSceneNodeAxisEx<K, I>, I, K> > >;
template <class K>
using CSceneNodeQuaternionTrack = CVirtualEx<CApplyValueEx<core::quaternion, CSceneNodeQuaternionMixin<K> > >;
template <class K>
using CSceneNodeQuaternionAngleTrack = CVirtualEx<CApplyValueEx<core::quaternion, CSceneNodeQuaternionAngleMixin<K> > >;
template <class K>
using CSceneNodeScaleTrack = CVirtualEx<CApplyValueEx<core::vector3d<f32>, CSceneNodeScaleMixin<K> > >;
template <class K, int I>
using CSceneNodeScaleComponentTrack =
	CVirtualEx<CApplyValueEx<core::vector3d<f32>, CSceneNodeScaleComponentMixin<CSceneNodeAxisEx<K, I>, I, K> > >;

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
