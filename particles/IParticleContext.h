#ifndef PELUNE_PS_IPARTICLECONTEXT_H
#define PELUNE_PS_IPARTICLECONTEXT_H

#include <functional>
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "core/SAllocator.h"
#include "core/Types.h"
#include "core/vector3d.h"
#include "particles/PSRandom.h"
#include "particles/hashString.h"

namespace pelune
{
namespace collada
{
struct SAnimationData;
} // namespace collada

namespace video
{
class CVertexStreams;
} // namespace video

namespace ps
{

struct PRenderData;
template <class P>
class PForce;

//! Most particles one system holds: the 16-bit indices of a billboard draw reach 16384 quads.
const s32 MaxParticleCapacity = 16384;

//! What every policy model of a particle system shares: the particles, the times, the
//! parameter registry (name hash to the address of the variable) and the billboard frame.
//! Models reach each other only through its operations.
template <class P>
class IParticleContext
{
public:
	typedef std::vector<P, core::SAllocator<P> > ParticleArray;
	typedef std::map<u32, void*, std::less<u32>, core::SAllocator<std::pair<const u32, void*> > > ParameterMap;

	IParticleContext()
	{
		registerPParameter(AnimationDatabase, "AnimationDatabase");
	}
	virtual ~IParticleContext() {}

	//! The first variable registered under a name keeps it.
	template <class T>
	void registerPParameter(T& variable, const char* name)
	{
		Parameters.insert(std::make_pair(hashString(name), static_cast<void*>(&variable)));
	}
	//! Stores value into the variable registered under name; an unknown name changes nothing.
	template <class T>
	bool setParameter(const char* name, const T& value)
	{
		T* at = static_cast<T*>(getParameter(name));
		if (!at)
			return false;
		*at = value;
		return true;
	}
	//! The address registered under name, or null (the registry is left as it was).
	void* getParameter(const char* name) const
	{
		typename ParameterMap::const_iterator it = Parameters.find(hashString(name));
		return it != Parameters.end() ? it->second : nullptr;
	}

	//! Locks billboard axis index (0 or 1) to half the unit vector; a zero vector stays zero.
	void lockAxis(int index, const core::vector3d<f32>& v)
	{
		if (index < 0 || index > 1)
			return;
		Locks[index] = true;
		const f32 length = v.getLength();
		Axes[index] = length != 0.0f ? v * (0.5f / length) : core::vector3d<f32>();
	}

	//! Billboards turned along their motion: axis 1 locked, axis 0 free.
	void alignToVelocity()
	{
		VelocityAligned = true;
		Locks[0] = false;
		Locks[1] = true;
	}

	virtual PRenderData* getRenderData(int pass) = 0;
	virtual const boost::intrusive_ptr<video::CVertexStreams>& getRenderVertexStreams() const = 0;
	virtual u32 getRenderBufferSizeNeeded() const = 0;
	virtual void setRenderBuffer(void* memory, u32 length) = 0;
	//! Particles one draw holds (the live ones as far as the index data reaches).
	virtual u32 getDrawableParticleCount() const = 0;
	//! Vertices one particle bakes into.
	virtual u32 verticesPerParticle() const = 0;
	virtual PSRandom* getPRand() = 0;
	virtual bool hasColorAnimationTrack() const = 0;
	virtual const core::CMatrix4<f32>* getWorldMatrixPtr() const = 0;

	virtual void initGenerationModel() = 0;
	//! Appends this frame's births; the index of the first new particle.
	virtual u32 generateParticles() = 0;
	virtual void initPSizeModel() = 0;
	virtual void initPSize(P* first, P* end) = 0;
	virtual void applyPSize(P* first, P* end) = 0;
	virtual void initPColorModel() = 0;
	virtual void initPColor(P* first, P* end) = 0;
	virtual void applyPColor(P* first, P* end) = 0;
	virtual void initPEmitterModel() = 0;
	virtual void initPPosition(P* first, P* end) = 0;
	virtual void initPMotionModel() = 0;
	virtual void initPMotion(P* first, P* end) = 0;
	virtual void applyPMotion(P* first, P* end) = 0;
	virtual int addPForce(PForce<P>* force) = 0;
	virtual void removePForce(const void* id) = 0;
	virtual void removePForce(int index) = 0;
	virtual void initPForcesModel() = 0;
	virtual void initPForces(P* first, P* end) = 0;
	virtual void applyPForces(P* first, P* end) = 0;
	virtual void initPSpinModel() = 0;
	virtual void initPSpin(P* first, P* end) = 0;
	virtual void applyPSpin(P* first, P* end) = 0;
	virtual void initPLifeModel() = 0;
	virtual void initPLife(P* first, P* end) = 0;
	virtual void applyPLife(P* first, P* end) = 0;
	virtual void initPRenderDataModel() = 0;
	virtual void initPRenderData(P* first, P* end) = 0;
	virtual void applyPRenderData(P* first, P* end) = 0;

	P* begin() { return Particles.data(); }
	P* end() { return Particles.data() + Particles.size(); }

	bool Locks[2] = {false, false};
	core::vector3d<f32> Axes[2] = {core::vector3d<f32>(0.5f, 0, 0), core::vector3d<f32>(0, 0.5f, 0)};
	bool VelocityAligned = false;
	bool AxesFollowWorld = false;
	ParticleArray Particles;
	ParameterMap Parameters;
	f32 Time = 0;
	f32 PreviousTime = 0;
	f32 DeltaTime = 0;
	const collada::SAnimationData* AnimationDatabase = nullptr;
};

} // namespace ps
} // namespace pelune

#endif
