#ifndef PELUNE_SCENE_CPARTICLESYSTEMSCENENODE_H
#define PELUNE_SCENE_CPARTICLESYSTEMSCENENODE_H

#include <vector>

#include "core/SAllocator.h"
#include "particles/classic/IParticleSystemSceneNode.h"
#include "particles/classic/TParticleEmitter.h"
#include "scene/CBillboardSceneNode.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace scene
{

//! The classic particle node: at most MaxParticleCount live particles, oldest first. Each
//! animation step emits, runs the affectors, ages and moves the particles and recomputes the
//! bounding box in the node's space. While it holds particles it draws each as a square of the
//! particle size facing the camera, in the particle's colour (its alpha blends), with its own
//! material or, without one, an unlit vertex-colour blend material of the driver.
class CParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
	static constexpr u32 MaxParticleCount = 16250;

	//! rotation: Euler angles in radians. The flag has no effect: a new node has no emitter.
	CParticleSystemSceneNode(bool createDefaultEmitter, s32 id, const core::vector3d<f32>& position,
		const core::vector3d<f32>& rotation, const core::vector3d<f32>& scale);
	~CParticleSystemSceneNode() override;

	void onAnimate(u32 timeMs) override;
	bool onRegisterSceneNode() override;
	void render(void*) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return BoundingBox; }
	u32 getMaterialCount() const override { return 1; }
	using ISceneNode::getMaterial;
	virtual boost::intrusive_ptr<video::CMaterial>& getMaterial(u32) { return Material; }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_PARTICLE_SYSTEM; }
	ISceneNode* clone() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void setParticleSize(const core::dimension2d<f32>& size) override { ParticleSize = size; }
	void setParticlesAreGlobal(bool global) override { ParticlesAreGlobal = global; }
	IParticleEmitter* getEmitter() const override { return Emitter; }
	void setEmitter(IParticleEmitter* emitter) override;
	void addAffector(IParticleAffector* affector) override;
	void removeAllAffectors() override;

	IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node,
		bool useNormalDirection, const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber,
		bool everyMeshVertex, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
		const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) override;
	IParticleBoxEmitter* createBoxEmitter(const core::aabbox3d<f32>& box, const core::vector3d<f32>& direction,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) override;
	IParticleCylinderEmitter* createCylinderEmitter(const core::vector3d<f32>& center, f32 radius,
		const core::vector3d<f32>& normal, f32 length, bool outlineOnly, const core::vector3d<f32>& direction,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) override;
	IParticleMeshEmitter* createMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh, bool useNormalDirection,
		const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) override;
	IParticleEmitter* createPointEmitter(const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
		const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
		s32 maxAngleDegrees) override;
	IParticleRingEmitter* createRingEmitter(const core::vector3d<f32>& center, f32 radius, f32 ringThickness,
		const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
		const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) override;
	IParticleSphereEmitter* createSphereEmitter(const core::vector3d<f32>& center, f32 radius,
		const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
		const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees) override;

	IParticleAttractionAffector* createAttractionAffector(const core::vector3d<f32>& point, f32 speed, bool attract,
		bool affectX, bool affectY, bool affectZ) override;
	IParticleFadeOutAffector* createFadeOutParticleAffector(const video::SColor& targetColor, u32 fadeOutTime) override;
	IParticleGravityAffector* createGravityAffector(const core::vector3d<f32>& gravity, u32 timeForceLost) override;
	IParticleRotationAffector* createRotationAffector(const core::vector3d<f32>& speed,
		const core::vector3d<f32>& pivotPoint) override;
	IParticleSizeAffector* createSizeAffector(f32 targetSize, f32 variation, u32 growForTime, u32 fadeForTime) override;
	IParticleSpinAffector* createSpinAffector(u32 spinTime, f32 variation) override;

	u32 getNumberOfParticles() const override { return static_cast<u32>(Particles.size()); }
	void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) override { BillboardType = type; }
	void setTransparency(f32 transparency) override { Transparency = transparency; }

	const std::vector<IParticleAffector*, core::SAllocator<IParticleAffector*> >& getAffectors() const { return Affectors; }
	const ParticleArray& getParticles() const { return Particles; }
	const core::dimension2d<f32>& getParticleSize() const { return ParticleSize; }
	bool getParticlesAreGlobal() const { return ParticlesAreGlobal; }
	E_PARTICLE_BILLBOARD_TYPE getBillboardType() const { return BillboardType; }
	f32 getTransparency() const { return Transparency; }
	//! One update at engine time now (onAnimate passes the engine clock).
	void doParticleSystem(u32 now);

private:
	void emit(u32 now, u32 elapsed);
	void ageAndMove(u32 now, u32 elapsed);
	void boxToLocalSpace();
	//! The index of the first attribute after the emitter's own (the emitter named at
	//! emitterIndex, which read up to lastRead).
	s32 affectorStart(s32 emitterIndex, s32 lastRead) const;
	IParticleEmitter* cloneEmitter(CParticleSystemSceneNode* into) const;

	std::vector<IParticleAffector*, core::SAllocator<IParticleAffector*> > Affectors;
	IParticleEmitter* Emitter = nullptr;
	ParticleArray Particles;
	core::dimension2d<f32> ParticleSize;
	u32 LastUpdateTime = 0;
	core::aabbox3d<f32> BoundingBox;
	boost::intrusive_ptr<video::CMaterial> Material;
	E_PARTICLE_BILLBOARD_TYPE BillboardType = EPBT_CAMERA_FACING;
	bool ParticlesAreGlobal = true;
	f32 Transparency = 1.0f;
	//! The squares drawn, four corners a particle, rebuilt at every render.
	std::vector<CBillboardSceneNode::SVertex> Corners;
	std::vector<u16> CornerIndices;
	boost::intrusive_ptr<video::CVertexStreams> CornerStreams;
	boost::intrusive_ptr<video::IBuffer> CornerIndexBuffer;
	const void* CornerBufferData = nullptr;
};

} // namespace scene
} // namespace pelune

#endif
