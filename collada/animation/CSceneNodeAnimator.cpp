/*
 * Plays the animations of one database by writing their values at the current time into bound
 * targets. An evaluation advances the timeline, asks it for the time, fetches the data block
 * covering that time and then runs each binding that has a target through an accessor.
 * CurrentBlock holds the block between calls, and the key hints in the bindings carry over from
 * one evaluation to the next. Bindings are added first and receive their targets through
 * setTarget; until then they are skipped.
 */
#include "collada/animation/CSceneNodeAnimator.h"

#include <algorithm>

#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/CTimelineController.h"
#include "collada/animation/SAnimationAccessor.h"
#include "core/attributes/IAttributes.h"
#include "core/getStrings.h"
#include "scene/ISceneNode.h"
#include "scene/ITimelineController.h"

namespace pelune
{
namespace collada
{

CSceneNodeAnimator::CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips* clips)
	: collada::IObject(database), BlendOutWeight(1.0f), SharedKeyTimes(false), Start(0), End(0), Clips(nullptr)
{
	// The clips are played through the database's resolved library, whose names are checked.
	(void)clips;
	// Without a root the range is 0 to 0 and Length is 0, a case playingTime has to handle.
	const SCollada* root = database.getRoot();
	SharedKeyTimes = root && root->Streamed != 0;
	Clips = database.getResolvedClipLibrary();
	Start = root ? root->AnimationStart : 0;
	End = root ? root->AnimationEnd : 0;
	Length = static_cast<u32>(End - Start);
	CTimelineController* timeline = new CTimelineController();
	if (Clips && Clips->Count > 0)
	{
		timeline->setClipLibrary(Clips);
		timeline->setClip(0);
	}
	else
		timeline->setRange(Start, End, true);
	setTimelineCtrl(timeline);
	// Gives up the reference that came with new, so it must follow setTimelineCtrl.
	timeline->drop();
}

CSceneNodeAnimator::~CSceneNodeAnimator()
{
	// In a destructor this virtual call runs this class's version, even for a derived object.
	removeAnimationTracks();
	CurrentBlock.reset();
}

void CSceneNodeAnimator::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	const scene::ISceneNode* root = getBoundRoot();
	const CResFile* file = Database.getFile();
	out->addFloat("BlendOutWeight", BlendOutWeight, false);
	out->addFloat("Start", static_cast<f32>(Start) / 1000.0f, true);
	out->addFloat("End", static_cast<f32>(End) / 1000.0f, true);
	out->addFloat("Length", static_cast<f32>(Length) / 1000.0f, true);
	out->addEnum("Interpolation Type", InterpolationMode, core::getStrings<E_INTERPOLATION_MODE>(), false);
	out->addString("Binded to", root ? root->getUID() : "", true);
	out->addString("Source", file ? file->getName().c_str() : "", true);
}

void CSceneNodeAnimator::updateTime(u32 timeMs)
{
	// With no bindings the base class is not called, so the time does not advance.
	if (!Bindings.empty())
		ISceneNodeAnimator::updateTime(timeMs);
}

void CSceneNodeAnimator::setTarget(int i, void* address, const CApplicatorInfo* info)
{
	SBinding& b = Bindings[i];
	// The address is only stored and must stay valid while bound. The info is cloned, so the
	// caller keeps its own; null clears the earlier one.
	b.Target = address;
	b.Info.reset(info ? info->clone() : nullptr);
}

int CSceneNodeAnimator::getTargetsSize() const
{
	int size = 0;
	for (int i = 0; i < getTargetCount(); ++i)
		size += getTargetSize(i);
	return size;
}

const char* CSceneNodeAnimator::getBindParameter(int i) const
{
	const SResolvedAnimation* a = Bindings[i].Animation;
	const u32 type = a->Channels[0].Kind;
	// Only the first channel's kind is looked at; kinds outside 86 to 91 give null.
	return type >= 86 && type <= 91 ? Database.getText(res::String{a->Channels[0].SubTarget}) : nullptr;
}

void CSceneNodeAnimator::addAnimationTrack(const SAnimation* animation)
{
	const SResolvedAnimation* resolved = Database.getResolvedAnimation(animation);
	// An animation without a track is skipped silently, so binding indices can differ from the
	// order of the calls made here.
	if (resolved && resolved->Track)
		Bindings.push_back({resolved, nullptr, nullptr, 0});
}

void CSceneNodeAnimator::removeAnimationTrack(const SAnimation* animation)
{
	auto it = std::find_if(Bindings.begin(), Bindings.end(),
		[animation](const SBinding& b) { return b.Animation->Record == animation; });
	if (it != Bindings.end())
		Bindings.erase(it);
}

void CSceneNodeAnimator::removeAnimationTracks()
{
	for (SBinding& b : Bindings)
		b.Info.reset();
}

CSceneNodeAnimator::AnimationArray CSceneNodeAnimator::getAnimationTracks() const
{
	AnimationArray out;
	for (const SBinding& b : Bindings)
		out.push_back(b.Animation->Record);
	return out;
}

s32 CSceneNodeAnimator::playingTime(u32 timeMs) const
{
	// The timeline's time wins. Without a timeline the time loops over the range: Start 1000,
	// Length 500 and timeMs 700 give 200 + 1000 = 1200. The test for zero keeps the modulo from
	// dividing by 0.
	if (const scene::ITimelineController* timeline = getTimelineCtrl())
		return timeline->getCurrentTime();
	return Length == 0 ? Start : static_cast<s32>(timeMs % Length + static_cast<u32>(Start));
}

const SAnimationData* CSceneNodeAnimator::getAnimationData(s32 t)
{
	const scene::ITimelineController* timeline = getTimelineCtrl();
	const s32 index = timeline ? timeline->getCurrentClipIndex() : 0;
	// A clip index outside the library falls back to the whole range under DefaultClip.
	const bool clipped = Clips && index >= 0 && index < Clips->Count;
	const s32 start = clipped ? Clips->Clips[index].Start : Start;
	const s32 end = clipped ? Clips->Clips[index].End : End;
	// The time is clamped to the chosen range, so 950 in a clip from 200 to 800 looks up the block
	// for 800.
	const SAnimationBlockSearchKey key = {&Database, clipped ? index : SAnimationBlockSearchKey::DefaultClip,
										  t < start ? start : t > end ? end : t};
	if (CAnimationStreamingManager* manager = CAnimationStreamingManager::Instance)
		manager->getAnimationBlock(key, CurrentBlock);
	// The data belongs to CurrentBlock, so the pointer must not be kept across another call, which
	// may replace the block.
	return CurrentBlock ? CurrentBlock->getData() : nullptr;
}

void CSceneNodeAnimator::evaluate(u32 timeMs, bool apply)
{
	if (Bindings.empty())
		return;
	// Must come before playingTime, which reads the time the timeline has reached.
	ISceneNodeAnimator::updateTime(timeMs);
	const s32 t = playingTime(timeMs);
	const SAnimationData* data = getAnimationData(t);
	// Data that could not be streamed in is not evaluated.
	if (!data)
		return;
	const bool interpolate = InterpolationMode != EIM_STEP;
	// One cache serves all bindings of this evaluation. With SharedKeyTimes its last field is 1
	// and hintOf returns the first binding's hint for every binding.
	SKeyLookupCache cache = {0.0f, -1, 0, 0, static_cast<u8>(SharedKeyTimes ? 1 : 0)};
	for (std::size_t i = 0; i < Bindings.size(); ++i)
	{
		SBinding& b = Bindings[i];
		if (!b.Target)
			continue;
		const SAnimationAccessor acc = {b.Animation, data, &cache};
		if (apply)
			acc.applyValue(t, b.Target, b.Info.get(), hintOf(i), interpolate);
		else
			acc.getValue(t, b.Target, hintOf(i), interpolate);
	}
}

void CSceneNodeAnimator::getAnimationValue(int i, u32 timeMs, void* out)
{
	// timeMs is taken as a time on the track, without moving the timeline or looping. The clip is
	// still the timeline's current one, and out stays untouched when there is no data.
	const SAnimationData* data = getAnimationData(static_cast<s32>(timeMs));
	if (!data)
		return;
	const SAnimationAccessor acc = {Bindings[i].Animation, data, nullptr};
	acc.getValue(static_cast<s32>(timeMs), out, hintOf(static_cast<std::size_t>(i)), InterpolationMode != EIM_STEP);
}

} // namespace collada
} // namespace pelune
