#ifndef PELUNE_COLLADA_CSCENENODEANIMATOR_H
#define PELUNE_COLLADA_CSCENENODEANIMATOR_H

#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/animation/CAnimationBlock.h"
#include "collada/animation/ISceneNodeAnimator.h"
#include "collada/resource/IObject.h"
#include "core/SAllocator.h"

namespace pelune
{
namespace collada
{

//! Plays the animations of one model resource: one binding per animation that has a track,
//! bound under a constructed scene of the resource, evaluated at the timeline's time from
//! the data block of that time (resident or streamed) and written into the targets.
class CSceneNodeAnimator : public ISceneNodeAnimator, public collada::IObject
{
public:
	struct SBinding
	{
		const SResolvedAnimation* Animation;
		void* Target;
		std::unique_ptr<CApplicatorInfo> Info;
		s32 KeyHint;
	};
	typedef std::vector<const SAnimation*, core::SAllocator<const SAnimation*> > AnimationArray;

	//! A looping timeline on clip 0 of clips, or on the whole range without clips.
	CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips* clips);
	~CSceneNodeAnimator() override;

	//! Start, end and length in seconds, the interpolation mode, the bound root and the file.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void animateNode(scene::ISceneNode* node, u32 timeMs) override { applyAnimationValues(timeMs); (void)node; }
	void updateTime(u32 timeMs) override;
	//! Writes every bound value into the memory its target points to.
	void computeAnimationValues(u32 timeMs) override { evaluate(timeMs, false); }
	//! Sets every bound value on its node, material, light or parameter.
	void applyAnimationValues(u32 timeMs) override { evaluate(timeMs, true); }

	const SResolvedAnimation* getAnimationTrack(int i) const override { return Bindings[i].Animation; }
	const IAnimationTrackEx* getAnimationTrackEx(int i) const override { return Bindings[i].Animation->Track; }
	void setTarget(int i, void* address, const CApplicatorInfo* info) override;
	using ISceneNodeAnimator::setTarget;
	const char* getBindURI(int i) const override { return Bindings[i].Animation->Target; }
	int getTargetCount() const override { return static_cast<int>(Bindings.size()); }
	int getTargetSize(int i) const override { return getAnimationTrackEx(i)->getValueSize(); }
	int getTargetsSize() const override;
	void getAnimationValue(int i, u32 timeMs, void* out) override;
	const char* getBindParameter(int i) const override;

	//! Appends a binding of the animation (one of this resource's, with a track).
	virtual void addAnimationTrack(const SAnimation* animation);
	//! Removes the first binding of the animation; later bindings move down.
	virtual void removeAnimationTrack(const SAnimation* animation);
	//! Deletes every binding's applicator context; the bindings stay.
	virtual void removeAnimationTracks();

	//! The data block that holds the time in the playing clip, or null.
	const SAnimationData* getAnimationData(s32 t);
	//! The animations of the bindings, in binding order.
	AnimationArray getAnimationTracks() const;
	//! Gives the animator the events of its resource (none when it has none).
	void setEvents(const SResolvedEvents* events) { resetEventsManager(events); }
	void* getTarget(int i) const { return Bindings[i].Target; }
	const CApplicatorInfo* getApplicatorInfo(int i) const { return Bindings[i].Info.get(); }
	s32 getStart() const { return Start; }
	s32 getEnd() const { return End; }

private:
	void evaluate(u32 timeMs, bool apply);
	s32 playingTime(u32 timeMs) const;
	//! The key hint binding i searches from.
	s32& hintOf(std::size_t i) { return Bindings[SharedKeyTimes ? 0 : i].KeyHint; }

	f32 BlendOutWeight;
	bool SharedKeyTimes;
	s32 Start;
	s32 End;
	const SResolvedClipLibrary* Clips;
	std::vector<SBinding, core::SAllocator<SBinding> > Bindings;
	boost::intrusive_ptr<CAnimationBlock> CurrentBlock;
};

} // namespace collada
} // namespace pelune

#endif
