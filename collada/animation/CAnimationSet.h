#ifndef PELUNE_COLLADA_CANIMATIONSET_H
#define PELUNE_COLLADA_CANIMATIONSET_H

#include <memory>
#include <vector>

#include "collada/animation/IAnimationSetTemplate.h"
#include "collada/resource/CColladaDatabase.h"
#include "core/IReferenceCounted.h"

namespace pelune
{
namespace collada
{

class CSceneNode;
class IAnimationTrackEx;

enum E_MISMATCH_BEHAVIOR
{
	//! A channel some library neither animates nor has a rest value for leaves the set.
	EMB_DROP = 0,
	EMB_KEEP = 1
};

//! The libraries of one character (one resource each) over one table of channels: the union
//! of what they animate, one track per channel, and for every library and channel whether the
//! library animates it, only has its rest value, or neither. Compiled once, then shared by the
//! animator sets that play it.
class CAnimationSet : public IReferenceCounted
{
public:
	enum E_BINDING_KIND
	{
		EBK_EMPTY = 0,
		EBK_REST_VALUE = 1,
		EBK_ANIMATED = 2
	};
	struct SBinding
	{
		s32 Kind;
		//! The library's rest value of the channel, or null.
		const void* RestValue;
		//! The library's animation of the channel; null unless animated.
		const SResolvedAnimation* Animation;
	};

	CAnimationSet() : IReferenceCounted(1), MismatchBehavior(EMB_DROP), TrackCount(0) {}
	~CAnimationSet() override;

	//! The index of the channel that carries the animation (of an added library), adding one
	//! when none does; -1 when the animation has no track.
	virtual s32 addAnimation(const SAnimation* animation);
	virtual s32 remAnimation(const SAnimation* animation)
	{
		(void)animation;
		return 0;
	}
	const SResolvedAnimation* getChannel(unsigned i) const { return Channels[i]; }
	//! Takes effect at the next compile.
	virtual void setMismatchBehavior(E_MISMATCH_BEHAVIOR behavior) { MismatchBehavior = behavior; }
	const SResolvedAnimation* getAnimationTrack(int i) const { return getChannel(static_cast<unsigned>(i)); }
	const IAnimationTrackEx* getAnimationTrackEx(int i) const { return Tracks[i]; }
	//! Loads (or finds) the resource and adds it; -1 with an error line when it does not load.
	virtual s32 addAnimationLibrary(const char* url);
	//! Appends a copy of the handle; its index.
	virtual s32 addAnimationLibrary(const CColladaDatabase& database);
	virtual void remAnimationLibrary(CColladaDatabase& database) { (void)database; }
	virtual void remAnimationLibrary(int i) { (void)i; }
	//! Builds the channels, tracks, binding table and ranges.
	virtual void compile();

	u32 getAnimationCount() const { return static_cast<u32>(Libraries.size()); }
	u32 getAnimatedTrackCount() const { return TrackCount; }
	//! Library i's range (ms); 0 out of range or before compile.
	s32 getAnimationStart(unsigned i) const { return i < Starts.size() ? Starts[i] : 0; }
	s32 getAnimationEnd(unsigned i) const { return i < Ends.size() ? Ends[i] : 0; }
	s32 getAnimationLength(unsigned i) const { return i < Lengths.size() ? Lengths[i] : 0; }
	const CColladaDatabase& getDatabase(int i) const { return Libraries[i]; }
	//! Entry library x track count + channel.
	const SBinding& getBinding(int k) const { return Bindings[k]; }
	//! The parameter name of material channel i (types 86 to 91), else null.
	const char* getChannelParameter(int i) const;

	//! The set owns the template.
	void addAnimationTemplate(const CColladaDatabase* database);
	void addAnimationTemplate(scene::ISceneNode* node);
	void remAnimationTemplate() { Template.reset(); }
	IAnimationSetTemplate* getAnimationTemplate() const { return Template.get(); }

private:
	s32 addChannel(const SResolvedAnimation* animation, s32 library);
	bool sameChannel(std::size_t i, const SResolvedAnimation* animation, s32 library) const;
	//! Library e's animation of channel i that has a track, or null.
	const SResolvedAnimation* blendable(std::size_t e, std::size_t i) const;
	const void* restValue(std::size_t e, std::size_t i) const;
	void prune();

	E_MISMATCH_BEHAVIOR MismatchBehavior;
	std::vector<const SResolvedAnimation*> Channels;
	//! The library each channel came from (its texts live there).
	std::vector<s32> ChannelLibraries;
	std::vector<const IAnimationTrackEx*> Tracks;
	std::vector<CColladaDatabase> Libraries;
	std::vector<SBinding> Bindings;
	u32 TrackCount;
	std::vector<s32> Starts;
	std::vector<s32> Ends;
	std::vector<s32> Lengths;
	std::unique_ptr<IAnimationSetTemplate> Template;
};

} // namespace collada
} // namespace pelune

#endif
