/*
 * Stores the emitter's settings and recounts the mesh in both places where one is given, so that
 * Counts stays in step with Mesh.
 */
#include "particles/classic/CParticleMeshEmitter.h"

namespace pelune
{
namespace scene
{

CParticleMeshEmitter::CParticleMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh, bool useNormalDirection,
	const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
	u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
	u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
	: TParticleEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		  maxAngleDegrees),
	  Mesh(mesh), MBNumber(mbNumber), EveryMeshVertex(everyMeshVertex), UseNormalDirection(useNormalDirection),
	  NormalDirectionModifier(normalDirectionModifier)
{
	// The count needs Mesh to be set, which the initialiser list has done by now.
	Counts.count(Mesh.get());
}

void CParticleMeshEmitter::setMesh(const boost::intrusive_ptr<IMesh>& mesh)
{
	Mesh = mesh;
	// Without this the counts would still be those of the former mesh.
	Counts.count(Mesh.get());
}

} // namespace scene
} // namespace pelune
