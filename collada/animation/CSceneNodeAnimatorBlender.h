#ifndef PELUNE_COLLADA_CSCENENODEANIMATORBLENDER_H
#define PELUNE_COLLADA_CSCENENODEANIMATORBLENDER_H

#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/animation/ISceneNodeAnimator.h"
#include "core/SAllocator.h"

namespace pelune
{
namespace collada
{

//! Cross-fades animators that drive the same targets: every animator with a weight computes
//! its values into one buffer (per target, one value per animator), the weights are
//! normalised and each target receives the weighted blend. Animator 0 defines the targets.
class CSceneNodeAnimatorBlender : public ISceneNodeAnimator
{
public:
	typedef std::vector<unsigned char, core::SAllocator<unsigned char> > ValueBuffer;

	CSceneNodeAnimatorBlender() : Buffer(nullptr) {}
	~CSceneNodeAnimatorBlender() override;

	//! Takes a reference; compile after the last one and before the first evaluation.
	void addAnimator(ISceneNodeAnimator* animator);
	u32 getAnimatorCount() const { return static_cast<u32>(Animators.size()); }
	ISceneNodeAnimator* getAnimator(u32 k) const { return Animators[k].get(); }
	//! Written before each evaluation; the evaluation normalises them in place.
	void setWeight(u32 k, f32 weight) { Weights[k] = weight; }
	f32 getWeight(u32 k) const { return Weights[k]; }

	//! Points every animator's targets into the value buffer (the blender's own when buffer is
	//! null), zero-filled, and binds the blender's own targets under its root.
	virtual void compile(ValueBuffer* buffer);

	void animateNode(scene::ISceneNode* node, u32 timeMs) override { applyAnimationValues(timeMs); (void)node; }
	void computeAnimationValues(u32 timeMs) override { evaluate(timeMs, false); }
	void applyAnimationValues(u32 timeMs) override { evaluate(timeMs, true); }
	int getLength() const override { return Animators.empty() ? 0 : Animators[0]->getLength(); }
	const SResolvedAnimation* getAnimationTrack(int i) const override { return Animators[0]->getAnimationTrack(i); }
	const IAnimationTrackEx* getAnimationTrackEx(int i) const override { return Animators[0]->getAnimationTrackEx(i); }
	void setTarget(int i, void* address, const CApplicatorInfo* info) override;
	using ISceneNodeAnimator::setTarget;
	const char* getBindURI(int i) const override { return Animators[0]->getBindURI(i); }
	int getTargetCount() const override { return Animators.empty() ? 0 : Animators[0]->getTargetCount(); }
	int getTargetSize(int i) const override { return Animators[0]->getTargetSize(i); }
	int getTargetsSize() const override { return Animators.empty() ? 0 : Animators[0]->getTargetsSize(); }
	void getAnimationValue(int i, u32 timeMs, void* out) override
	{
		(void)i;
		(void)timeMs;
		(void)out;
	}
	const char* getBindParameter(int i) const override { return Animators[0]->getBindParameter(i); }

	//! Start of target i's values in the buffer (one per animator).
	void* getValueSlot(int i) const { return Slots[static_cast<std::size_t>(i)]; }
	void* getTarget(int i) const { return Targets[static_cast<std::size_t>(i)]; }

private:
	void evaluate(u32 timeMs, bool apply);
	void fillMissing(int i);
	ValueBuffer& buffer() { return Buffer ? *Buffer : OwnBuffer; }

	std::vector<boost::intrusive_ptr<ISceneNodeAnimator> > Animators;
	std::vector<f32> Weights;
	ValueBuffer OwnBuffer;
	ValueBuffer* Buffer;
	std::vector<void*> Slots;
	//! Per target and animator: the animator has no channel for the target.
	std::vector<u8> Missing;
	std::vector<void*> Targets;
	std::vector<std::unique_ptr<CApplicatorInfo> > Infos;
};

} // namespace collada
} // namespace pelune

#endif
