/*
 * Holds the options of an emitter tied to a mesh and gives them back through getters, while the
 * rate, colour and life settings sit in the TParticleEmitter base. The particle node reads these
 * getters to build an equal emitter when it is cloned.
 */
#ifndef PELUNE_SCENE_CPARTICLEMESHEMITTER_H
#define PELUNE_SCENE_CPARTICLEMESHEMITTER_H

#include "particles/classic/IParticleMeshEmitter.h"
#include "particles/classic/SParticleMeshCount.h"
#include "particles/classic/TParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Keeps its mesh counted; emits nothing.
class CParticleMeshEmitter : public TParticleEmitter<IParticleMeshEmitter>
{
public:
	CParticleMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh, bool useNormalDirection,
		const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees);

	// Returning 0 makes the node's emit step add no particles; the array pointer is left as the
	// caller set it.
	s32 emitt(u32, u32, SParticle*&, u32) override { return 0; }
	void setMesh(const boost::intrusive_ptr<IMesh>& mesh) override;
	void setUseNormalDirection(bool use) override { UseNormalDirection = use; }
	void setNormalDirectionModifier(f32 modifier) override { NormalDirectionModifier = modifier; }
	void setEveryMeshVertex(bool every) override { EveryMeshVertex = every; }
	const boost::intrusive_ptr<IMesh>& getMesh() const override { return Mesh; }
	bool isUsingNormalDirection() const override { return UseNormalDirection; }
	f32 getNormalDirectionModifier() const override { return NormalDirectionModifier; }
	bool getEveryMeshVertex() const override { return EveryMeshVertex; }
	// Gives the same flag as isUsingNormalDirection; the node's cloneEmitter reads this one.
	bool getUseNormalDirection() const override { return UseNormalDirection; }
	s32 getMBNumber() const override { return MBNumber; }
	const SParticleMeshCount& getVertexCounts() const { return Counts; }

private:
	// The counted pointer keeps the mesh alive for as long as the emitter holds it.
	boost::intrusive_ptr<IMesh> Mesh;
	// Derived from Mesh, so code that changes Mesh must count again.
	SParticleMeshCount Counts;
	// Fixed at construction, as the class has no setter for it.
	s32 MBNumber;
	bool EveryMeshVertex;
	bool UseNormalDirection;
	f32 NormalDirectionModifier;
};

} // namespace scene
} // namespace pelune

#endif
