/*
 * Plays one animation of a shared set at a time, on targets common to all of them. The set's
 * bindings form a table with one row per animation and one column per track; setCurrentAnimation
 * picks the row and sets up the timeline and events to match. An evaluation updates the time,
 * fetches the data block from the current animation's library and goes through the row, writing
 * rest values first and animated values over them. Targets, Infos and KeyHints are indexed by
 * track, so they survive a change of animation.
 */
#include "collada/animation/CSceneNodeAnimatorSet.h"

#include <cstring>

#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/CTimelineController.h"
#include "collada/animation/SAnimationAccessor.h"
#include "scene/ITimelineController.h"

namespace pelune
{
namespace collada
{

CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(CAnimationSet* set) : BindingRow(0), CurrentAnimation(0) { init(set); }

CSceneNodeAnimatorSet::~CSceneNodeAnimatorSet()
{
	Infos.clear();
	CurrentBlock.reset();
}

void CSceneNodeAnimatorSet::init(CAnimationSet* set)
{
	Set = set;
	const std::size_t n = Set ? Set->getAnimatedTrackCount() : 0;
	Targets.resize(n, nullptr);
	Infos.resize(n);
	KeyHints.resize(n, 0);
	CTimelineController* timeline = new CTimelineController();
	// The timeline has to be in place before setCurrentAnimation, which configures it. drop then
	// gives up the reference that came with new.
	setTimelineCtrl(timeline);
	timeline->drop();
	setCurrentAnimation(0);
}

void CSceneNodeAnimatorSet::setTarget(int i, void* address, const CApplicatorInfo* info)
{
	Targets[static_cast<std::size_t>(i)] = address;
	// The set keeps its own clone, so the caller's info may go away; null clears the entry.
	Infos[static_cast<std::size_t>(i)].reset(info ? info->clone() : nullptr);
}

int CSceneNodeAnimatorSet::getTargetsSize() const
{
	int size = 0;
	for (int i = 0; i < getTargetCount(); ++i)
		size += getTargetSize(i);
	return size;
}

const CColladaDatabase* CSceneNodeAnimatorSet::currentLibrary() const
{
	// Null when there is no set or the current index has no library; callers use this as their
	// range check.
	return Set && hasLibrary(CurrentAnimation) ? &Set->getDatabase(CurrentAnimation) : nullptr;
}

void CSceneNodeAnimatorSet::setCurrentAnimation(int a)
{
	Length = static_cast<u32>(Set ? getAnimationLength(a) : 0);
	// Start of the animation's row: with 5 tracks, animation 2 starts at binding 10 and its track
	// 3 is binding 13.
	BindingRow = a * static_cast<s32>(Set ? Set->getAnimatedTrackCount() : 0);
	// Must be set before currentLibrary is called below, which looks the library up by this index.
	CurrentAnimation = a;
	CTimelineController* timeline = dynamic_cast<CTimelineController*>(getTimelineCtrl());
	if (!timeline)
		return;
	const CColladaDatabase* library = currentLibrary();
	const SResolvedClipLibrary* clips = library ? library->getResolvedClipLibrary() : nullptr;
	if (clips && clips->Count > 0)
	{
		timeline->setClipLibrary(clips);
		timeline->setClip(0);
	}
	else
	{
		// Takes away the previous animation's clips, so that the plain range set below applies.
		timeline->setClipLibrary(nullptr);
		timeline->init(0, 1);
		timeline->setRange(getAnimationStart(a), getAnimationEnd(a), true);
	}
	resetEventsManager(library ? library->getEvents() : nullptr);
}

const char* CSceneNodeAnimatorSet::getAnimationVisualSceneID(int i) const
{
	if (!Set || !hasLibrary(i))
		return nullptr;
	const CColladaDatabase& library = Set->getDatabase(i);
	// Only the first visual scene counts; a library without one gives null, like an index outside
	// the set.
	const SVisualScene* scene = library.getVisualScene(0);
	return scene ? library.getText(scene->Id) : nullptr;
}

const SAnimationData* CSceneNodeAnimatorSet::getAnimationData(s32 t)
{
	const CColladaDatabase* library = currentLibrary();
	const SCollada* root = library ? library->getRoot() : nullptr;
	if (!root)
		return nullptr;
	const SResolvedClipLibrary* clips = library->getResolvedClipLibrary();
	const scene::ITimelineController* timeline = getTimelineCtrl();
	const s32 index = timeline ? timeline->getCurrentClipIndex() : 0;
	// Without a valid clip the library's whole range is used, and the time is clamped to whichever
	// range was chosen: 950 in a clip from 200 to 800 becomes 800.
	const bool clipped = clips && index >= 0 && index < clips->Count;
	const s32 start = clipped ? clips->Clips[index].Start : root->AnimationStart;
	const s32 end = clipped ? clips->Clips[index].End : root->AnimationEnd;
	const SAnimationBlockSearchKey key = {library, clipped ? index : SAnimationBlockSearchKey::DefaultClip,
										  t < start ? start : t > end ? end : t};
	if (CAnimationStreamingManager* manager = CAnimationStreamingManager::Instance)
		manager->getAnimationBlock(key, CurrentBlock);
	// CurrentBlock outlives a change of animation and may still hold a block of the previous
	// library. Comparing the files keeps such keys from being read with the new library's
	// animations.
	return CurrentBlock && CurrentBlock->getFile() == library->getFile() ? CurrentBlock->getData() : nullptr;
}

void CSceneNodeAnimatorSet::evaluate(u32 timeMs, bool apply)
{
	// A set without tracks still goes on to the time update while it has an events manager.
	if (!Set || (Set->getAnimatedTrackCount() == 0 && !EventsManager))
		return;
	updateTime(timeMs);
	const scene::ITimelineController* timeline = getTimelineCtrl();
	// Read after updateTime so that it is this evaluation's time. Without a timeline the time
	// loops over Length, and a Length of 0 gives 0 instead of a division by zero.
	const s32 t = timeline ? timeline->getCurrentTime() : Length == 0 ? 0 : static_cast<s32>(timeMs % Length);
	const CColladaDatabase* library = currentLibrary();
	// A library index outside the set has no row of bindings.
	if (!library)
		return;
	const SCollada* root = library->getRoot();
	const bool shared = root && root->Streamed != 0;
	const bool interpolate = InterpolationMode != EIM_STEP;
	// Null data does not end the evaluation, because rest values need none.
	const SAnimationData* data = root ? getAnimationData(t) : nullptr;
	SKeyLookupCache cache = {0.0f, -1, 0, 0, static_cast<u8>(shared ? 1 : 0)};
	const int n = getTargetCount();
	for (int i = 0; i < n; ++i)
	{
		void* target = Targets[static_cast<std::size_t>(i)];
		if (!isTrackEnabled(i) || !target)
			continue;
		const CAnimationSet::SBinding& b = Set->getBinding(BindingRow + i);
		const IAnimationTrackEx* track = getAnimationTrackEx(i);
		const CApplicatorInfo* info = Infos[static_cast<std::size_t>(i)].get();
		// Written for animated bindings too, when they have one: the key value replaces it below,
		// and without data the target keeps the rest value instead of an old one.
		if (b.RestValue)
		{
			if (apply)
				track->applyValue(b.RestValue, target, info);
			else
				std::memcpy(target, b.RestValue, static_cast<std::size_t>(track->getValueSize()));
		}
		if (b.Kind != CAnimationSet::EBK_ANIMATED || !data)
			continue;
		const SAnimationAccessor acc = {b.Animation, data, &cache};
		// With shared key times all tracks search from hint 0, otherwise each from its own.
		s32& hint = KeyHints[shared ? 0 : static_cast<std::size_t>(i)];
		if (apply)
			acc.applyValue(t, target, info, hint, interpolate);
		else
			acc.getValue(t, target, hint, interpolate);
	}
}

void CSceneNodeAnimatorSet::getAnimationValue(int i, u32 timeMs, void* out)
{
	if (!currentLibrary())
		return;
	const CAnimationSet::SBinding& b = Set->getBinding(BindingRow + i);
	// Copied before the data is looked up, so out holds the rest value even if no block is
	// available. With neither a rest value nor data, out is left untouched.
	if (b.RestValue)
		std::memcpy(out, b.RestValue, static_cast<std::size_t>(getAnimationTrackEx(i)->getValueSize()));
	if (b.Kind != CAnimationSet::EBK_ANIMATED)
		return;
	const SAnimationData* data = getAnimationData(static_cast<s32>(timeMs));
	if (!data)
		return;
	const CColladaDatabase* library = currentLibrary();
	const bool shared = library && library->getRoot() && library->getRoot()->Streamed != 0;
	const SAnimationAccessor acc = {b.Animation, data, nullptr};
	// timeMs is used directly as the track time, without looping, and the search updates the same
	// hints that evaluate uses.
	acc.getValue(static_cast<s32>(timeMs), out, KeyHints[shared ? 0 : static_cast<std::size_t>(i)],
				 InterpolationMode != EIM_STEP);
}

} // namespace collada
} // namespace pelune
