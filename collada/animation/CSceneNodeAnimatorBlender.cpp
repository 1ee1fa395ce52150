/*
 * Blends several animators into one set of targets. compile lays out a buffer with one value per
 * target and animator and points the animators into it; an evaluation lets the weighted animators
 * fill their places, normalises the weights and has animator 0's tracks blend each row into the
 * real target. The order is addAnimator, compile, setWeight, evaluate, because compile sizes the
 * arrays and resets the weights.
 */
#include "collada/animation/CSceneNodeAnimatorBlender.h"

#include <algorithm>
#include <cstring>

namespace pelune
{
namespace collada
{

CSceneNodeAnimatorBlender::~CSceneNodeAnimatorBlender()
{
	Animators.clear();
	Infos.clear();
}

void CSceneNodeAnimatorBlender::addAnimator(ISceneNodeAnimator* animator)
{
	if (!animator)
		return;
	Animators.push_back(boost::intrusive_ptr<ISceneNodeAnimator>(animator));
	// Weights stays parallel to Animators; a new animator has no influence until it is given a
	// weight.
	Weights.push_back(0.0f);
}

void CSceneNodeAnimatorBlender::setTarget(int i, void* address, const CApplicatorInfo* info)
{
	// Both arrays get their size in compile, so i is valid only after it.
	Targets[static_cast<std::size_t>(i)] = address;
	Infos[static_cast<std::size_t>(i)].reset(info ? info->clone() : nullptr);
}

void CSceneNodeAnimatorBlender::compile(ValueBuffer* given)
{
	Buffer = given;
	const std::size_t n = Animators.size();
	const std::size_t size = static_cast<std::size_t>(getTargetsSize());
	const int count = getTargetCount();
	if (!given)
		OwnBuffer.resize(size * n);
	// The buffer must reach its final size before the loop below takes addresses in it; a later
	// resize could move the bytes and leave the slots dangling. A given buffer must also outlive
	// its use here.
	ValueBuffer& values = buffer();
	// A given buffer smaller than the values would be written past.
	if (values.size() < size * n)
		values.resize(size * n);
	Weights.assign(n, 0.0f);
	Slots.assign(static_cast<std::size_t>(count), nullptr);
	Missing.assign(static_cast<std::size_t>(count) * n, 0);
	std::fill(values.begin(), values.end(), 0);
	std::size_t offset = 0;
	for (int i = 0; i < count; ++i)
	{
		// Values are grouped by target, then by animator. With two animators and targets of 12 and
		// 16 bytes, target 0 lies at 0 and 12, target 1 at 24 and 40, 56 bytes in all.
		const std::size_t s = static_cast<std::size_t>(getTargetSize(i));
		unsigned char* slot = values.data() + offset;
		Slots[static_cast<std::size_t>(i)] = slot;
		Animators[0]->setTarget(i, slot, nullptr);
		const SResolvedAnimation* channel = Animators[0]->getAnimationTrack(i);
		// Animator 0 is bound by index; the others are matched by channel, as their own order may
		// differ.
		for (std::size_t k = 1; k < n; ++k)
			Missing[static_cast<std::size_t>(i) * n + k] = !Animators[k]->setCompatibleTarget(channel, slot + k * s);
		offset += s * n;
	}
	Targets.assign(static_cast<std::size_t>(count), nullptr);
	Infos.clear();
	Infos.resize(static_cast<std::size_t>(count));
	if (!Animators.empty())
		forceBind();
}

void CSceneNodeAnimatorBlender::fillMissing(int i)
{
	// A channel another animator lacks blends animator 0's value, not a zero slot that
	// would collapse the pose.
	const std::size_t n = Animators.size();
	const std::size_t s = static_cast<std::size_t>(getTargetSize(i));
	unsigned char* slot = static_cast<unsigned char*>(Slots[static_cast<std::size_t>(i)]);
	for (std::size_t k = 1; k < n; ++k)
		if (Missing[static_cast<std::size_t>(i) * n + k])
			std::memcpy(slot + k * s, slot, s);
}

void CSceneNodeAnimatorBlender::evaluate(u32 timeMs, bool apply)
{
	const std::size_t n = Animators.size();
	// An animator with weight 0 is not computed; its old bytes stay in the buffer and count for
	// nothing in a weighted sum.
	for (std::size_t k = 0; k < n; ++k)
		if (Weights[k] != 0.0f)
			Animators[k]->computeAnimationValues(timeMs);
	f32 sum = 0.0f;
	for (f32 w : Weights)
		sum += w;
	// Weights 1 and 3 become 0.25 and 0.75 and stay so, which means that changing just one later
	// mixes it with already scaled values.
	if (sum != 0.0f)
		for (f32& w : Weights)
			w /= sum;
	else if (!Weights.empty())
		Weights[0] = 1.0f;
	// Until compile the blender has no targets of its own.
	const int count = static_cast<int>(Targets.size());
	const int weights = static_cast<int>(Weights.size());
	for (int i = 0; i < count; ++i)
	{
		void* target = Targets[static_cast<std::size_t>(i)];
		const IAnimationTrackEx* track = Animators[0]->getAnimationTrackEx(i);
		if (!isTrackEnabled(i) || !target || !track)
			continue;
		// Has to follow the computing above, since it copies what animator 0 has just written.
		fillMissing(i);
		if (apply)
			track->applyBlendedValue(Slots[static_cast<std::size_t>(i)], Weights.data(), weights, target,
									 Infos[static_cast<std::size_t>(i)].get());
		else
			track->getBlendedValue(Slots[static_cast<std::size_t>(i)], Weights.data(), weights, target);
	}
}

} // namespace collada
} // namespace pelune
