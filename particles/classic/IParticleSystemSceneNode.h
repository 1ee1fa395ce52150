/*
 * Declares the classic particle node as a scene node that also builds its own parts. A caller
 * makes an emitter and affectors with the create operations, adjusts them through their
 * interfaces, and attaches them in a separate step with setEmitter and addAffector. Including this
 * header also brings in the interfaces of the emitters and affectors it can create. The class
 * declares no data of its own, so the particles and the affector list belong to the implementing
 * class.
 */
#ifndef PELUNE_SCENE_IPARTICLESYSTEMSCENENODE_H
#define PELUNE_SCENE_IPARTICLESYSTEMSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "core/aabbox3d.h"
#include "core/dimension2d.h"
#include "particles/classic/IParticleAffector.h"
#include "particles/classic/IParticleAnimatedMeshSceneNodeEmitter.h"
#include "particles/classic/IParticleAttractionAffector.h"
#include "particles/classic/IParticleBoxEmitter.h"
#include "particles/classic/IParticleCylinderEmitter.h"
#include "particles/classic/IParticleFadeOutAffector.h"
#include "particles/classic/IParticleGravityAffector.h"
#include "particles/classic/IParticleMeshEmitter.h"
#include "particles/classic/IParticleRingEmitter.h"
#include "particles/classic/IParticleRotationAffector.h"
#include "particles/classic/IParticleSizeAffector.h"
#include "particles/classic/IParticleSphereEmitter.h"
#include "particles/classic/IParticleSpinAffector.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

//! How particles would face the camera; the classic node only stores it.
enum E_PARTICLE_BILLBOARD_TYPE
{
	EPBT_CAMERA_FACING = 0,
	EPBT_AXIS_ALIGNED
};

//! The scene graph's classic particle node: one emitter, an ordered list of affectors and
//! the particles they make. The create operations hand the caller one reference; the node
//! takes its own in setEmitter and addAffector.
class IParticleSystemSceneNode : public ISceneNode
{
public:
	using ISceneNode::ISceneNode;

	virtual void setParticleSize(const core::dimension2d<f32>& size) = 0;
	virtual void setParticlesAreGlobal(bool global) = 0;
	virtual IParticleEmitter* getEmitter() const = 0;
	virtual void setEmitter(IParticleEmitter* emitter) = 0;
	virtual void addAffector(IParticleAffector* affector) = 0;
	// The interface has no way to drop a single affector: clear the list, then add the ones to
	// keep again in their old order.
	virtual void removeAllAffectors() = 0;

	// The reference returned is already counted. A boost::intrusive_ptr built from the raw pointer
	// needs add_ref set to false, or the count stays one too high and the object is never freed.
	virtual IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node,
		bool useNormalDirection, const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber,
		bool everyMeshVertex, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
		const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) = 0;
	// Every emitter create operation ends with the same run of values, from the rates to the
	// largest angle, in the order in which TParticleEmitter's constructor takes them after the
	// direction.
	virtual IParticleBoxEmitter* createBoxEmitter(const core::aabbox3d<f32>& box, const core::vector3d<f32>& direction,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) = 0;
	// Centre, normal and direction share one type, as do radius and length, so swapped arguments
	// still compile.
	virtual IParticleCylinderEmitter* createCylinderEmitter(const core::vector3d<f32>& center, f32 radius,
		const core::vector3d<f32>& normal, f32 length, bool outlineOnly, const core::vector3d<f32>& direction,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) = 0;
	virtual IParticleMeshEmitter* createMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh, bool useNormalDirection,
		const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) = 0;
	// Returns the plain base interface: a point has no shape values to set, and the EPET_POINT
	// default of getType already fits it.
	virtual IParticleEmitter* createPointEmitter(const core::vector3d<f32>& direction, u32 minPerSecond,
		u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime,
		u32 maxLifeTime, s32 maxAngleDegrees) = 0;
	virtual IParticleRingEmitter* createRingEmitter(const core::vector3d<f32>& center, f32 radius, f32 ringThickness,
		const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
		const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) = 0;
	virtual IParticleSphereEmitter* createSphereEmitter(const core::vector3d<f32>& center, f32 radius,
		const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
		const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) = 0;

	virtual IParticleAttractionAffector* createAttractionAffector(const core::vector3d<f32>& point, f32 speed,
		bool attract, bool affectX, bool affectY, bool affectZ) = 0;
	virtual IParticleFadeOutAffector* createFadeOutParticleAffector(const video::SColor& targetColor, u32 fadeOutTime) = 0;
	virtual IParticleGravityAffector* createGravityAffector(const core::vector3d<f32>& gravity, u32 timeForceLost) = 0;
	// Speed comes before the pivot point here; both are vectors, so the compiler won't notice a
	// swap.
	virtual IParticleRotationAffector* createRotationAffector(const core::vector3d<f32>& speed,
		const core::vector3d<f32>& pivotPoint) = 0;
	virtual IParticleSizeAffector* createSizeAffector(f32 targetSize, f32 variation, u32 growForTime, u32 fadeForTime) = 0;
	virtual IParticleSpinAffector* createSpinAffector(u32 spinTime, f32 variation) = 0;

	virtual u32 getNumberOfParticles() const = 0;
	virtual void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) = 0;
	virtual void setTransparency(f32 transparency) = 0;
};

} // namespace scene
} // namespace pelune

#endif
