/*
 * Merges the animations of several libraries into one channel table and works out what each
 * library can supply for each channel. Libraries are added first; compile then gathers the
 * channels, prunes them and fills the bindings and time ranges. Channels, ChannelLibraries and
 * Tracks run in parallel, so one index means the same channel in all three and they must grow and
 * shrink together. A library added after compile has no bindings or range until the next compile.
 */
#include "collada/animation/CAnimationSet.h"

#include <cstdio>
#include <cstring>

#include "collada/animation/CAnimationSetTransformationTemplate.h"
#include "collada/animation/IColladaSceneNodeAnimatorChannelType.h"
#include "collada/resource/CResFileManager.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

namespace
{

//! Qualified in full: another folder's detail namespace may be visible here too.
typedef pelune::collada::detail::IColladaSceneNodeAnimatorChannelType AnimationSetChannelTypes;

bool animationSetSameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

const SChannel& animationSetChannelOf(const SResolvedAnimation* a) { return a->Channels[0]; }

} // namespace

CAnimationSet::~CAnimationSet() { remAnimationTemplate(); }

s32 CAnimationSet::addAnimation(const SAnimation* animation)
{
	// The first library that resolves the animation is recorded as the channel's source, so the
	// order of adding libraries matters.
	for (std::size_t e = 0; e < Libraries.size(); ++e)
		if (const SResolvedAnimation* a = Libraries[e].getResolvedAnimation(animation))
			return addChannel(a, static_cast<s32>(e));
	return -1;
}

bool CAnimationSet::sameChannel(std::size_t i, const SResolvedAnimation* animation, s32 library) const
{
	const SChannel& own = animationSetChannelOf(Channels[i]);
	const SChannel& c = animationSetChannelOf(animation);
	if (!AnimationSetChannelTypes::isCompatible(own.Kind, c.Kind) ||
		!animationSetSameText(Channels[i]->Target, animation->Target))
		return false;
	// For kind 14 only the low byte of SubTarget tells channels apart: 0x0102 and 0x0302 count as
	// the same channel.
	if (c.Kind == 14 && (own.SubTarget & 0xFFu) != (c.SubTarget & 0xFFu))
		return false;
	if (c.Kind != 86)
		return true;
	// For kind 86 SubTarget is a string reference that has meaning only inside its own library, so
	// the texts are compared instead of the numbers.
	const CColladaDatabase& mine = Libraries[static_cast<std::size_t>(ChannelLibraries[i])];
	const CColladaDatabase& theirs = Libraries[static_cast<std::size_t>(library)];
	return animationSetSameText(mine.getText(res::String{own.SubTarget}), theirs.getText(res::String{c.SubTarget}));
}

s32 CAnimationSet::addChannel(const SResolvedAnimation* animation, s32 library)
{
	if (!animation->Channels || animation->ChannelCount < 1)
		return -1;
	// The search comes before the track test, so an animation without a track still gets the index
	// of a matching channel; it is refused only when it would need a new one.
	for (std::size_t i = 0; i < Channels.size(); ++i)
		if (sameChannel(i, animation, library))
			return static_cast<s32>(i);
	if (!animation->Track)
		return -1;
	Channels.push_back(animation);
	ChannelLibraries.push_back(library);
	Tracks.push_back(animation->Track);
	return static_cast<s32>(Channels.size() - 1);
}

s32 CAnimationSet::addAnimationLibrary(const char* url)
{
	CResFileManager* manager = CResFileManager::Inst;
	CResFileManager::SKeepLoaded keep(manager);
	CResFile* file = manager && url ? manager->load(url, false, nullptr) : nullptr;
	if (!file)
	{
		pelune::os::Printer::logf(pelune::ELL_ERROR, "ERROR: CAnimationSet::addAnimationLibrary: Unable to add url: %s", url ? url : "");
		std::fflush(stdout);
		// Not the index of the last library: a caller must see that nothing was added.
		return -1;
	}
	const CColladaDatabase handle(file, &CColladaDatabase::DefaultFactory);
	return addAnimationLibrary(handle);
}

s32 CAnimationSet::addAnimationLibrary(const CColladaDatabase& database)
{
	Libraries.push_back(database);
	return static_cast<s32>(Libraries.size() - 1);
}

const char* CAnimationSet::getChannelParameter(int i) const
{
	const SChannel& c = animationSetChannelOf(Channels[static_cast<std::size_t>(i)]);
	if (c.Kind < 86 || c.Kind > 91)
		return nullptr;
	// The text has to come from the library that supplied the channel, since the reference does
	// not carry over to another one.
	return Libraries[static_cast<std::size_t>(ChannelLibraries[static_cast<std::size_t>(i)])].getText(res::String{c.SubTarget});
}

void CAnimationSet::addAnimationTemplate(const CColladaDatabase* database)
{
	Template.reset(new CAnimationSetTransformationTemplate(database));
}

void CAnimationSet::addAnimationTemplate(scene::ISceneNode* node)
{
	Template.reset(new CAnimationSetTransformationTemplate(node));
}

const SResolvedAnimation* CAnimationSet::blendable(std::size_t e, std::size_t i) const
{
	const SChannel& c = animationSetChannelOf(Channels[i]);
	const CColladaDatabase& library = Libraries[e];
	// The channel may come from another library, so it is looked up here by target, kind and the
	// low byte of SubTarget rather than by pointer.
	const SAnimation* found = library.getAnimation(Channels[i]->Target, c.Kind, static_cast<u8>(c.SubTarget & 0xFFu));
	const SResolvedAnimation* a = library.getResolvedAnimation(found);
	return a && a->Track ? a : nullptr;
}

const void* CAnimationSet::restValue(std::size_t e, std::size_t i) const
{
	const SChannel& c = animationSetChannelOf(Channels[i]);
	const void* out = nullptr;
	// A lookup that succeeds but leaves the pointer null also reads as no rest value.
	return Libraries[e].getDefaultValue(Channels[i]->Target, c.Kind, &out, &c.SubTarget) ? out : nullptr;
}

void CAnimationSet::prune()
{
	for (std::size_t e = 0; e < Libraries.size(); ++e)
		for (std::size_t i = 0; i < Channels.size();)
		{
			const void* templateValue = nullptr;
			// A channel has to pass for every library in turn. With two libraries, one that is
			// animated in the first but has neither animation, rest value nor template value for
			// the second is erased when e is 1. EMB_KEEP lets all channels pass.
			const bool kept = blendable(e, i) || restValue(e, i) ||
							  (Template && Template->getDefaultValue(Channels[i], &templateValue)) ||
							  MismatchBehavior != EMB_DROP;
			if (kept)
			{
				// The index advances only for a kept channel; after an erase the next channel has
				// moved into slot i and still needs its test.
				++i;
				continue;
			}
			Channels.erase(Channels.begin() + static_cast<std::ptrdiff_t>(i));
			ChannelLibraries.erase(ChannelLibraries.begin() + static_cast<std::ptrdiff_t>(i));
			Tracks.erase(Tracks.begin() + static_cast<std::ptrdiff_t>(i));
		}
}

void CAnimationSet::compile()
{
	// This comes before the gathering loop because isAnimationExist marks template records as
	// added while the loop runs.
	if (Template)
		Template->setUnAdded();
	for (std::size_t e = 0; e < Libraries.size(); ++e)
	{
		const SCollada* root = Libraries[e].getRoot();
		for (s32 k = 0; root && k < root->Animations.Count; ++k)
		{
			const SResolvedAnimation* a = Libraries[e].getResolvedAnimation(k);
			// With a template, only channels that match one of its records are gathered; without
			// one, every resolved animation is offered. Channels already in the set stay, as the
			// table is not cleared first.
			if (a && (!Template || Template->isAnimationExist(a)))
				addChannel(a, static_cast<s32>(e));
		}
	}
	if (Template)
		Template->addChannels();
	prune();
	// The count is taken after pruning because it is the row width of Bindings; removing a channel
	// later would shift every row after the first.
	TrackCount = static_cast<u32>(Channels.size());
	Bindings.assign(static_cast<std::size_t>(TrackCount) * Libraries.size(), SBinding{EBK_EMPTY, nullptr, nullptr});
	for (std::size_t e = 0; e < Libraries.size(); ++e)
		for (std::size_t i = 0; i < Channels.size(); ++i)
		{
			// One row per library: with 3 channels, library 2 and channel 1 give entry 2 * 3 + 1 =
			// 7.
			SBinding& b = Bindings[e * TrackCount + i];
			b.Animation = blendable(e, i);
			b.RestValue = restValue(e, i);
			b.Kind = b.Animation ? EBK_ANIMATED : EBK_REST_VALUE;
			// The template's value is a last resort, used only when the library neither animates
			// the channel nor has its own rest value.
			if (!b.Animation && !b.RestValue && Template)
				Template->getDefaultValue(Channels[i], &b.RestValue);
		}
	Starts.clear();
	Ends.clear();
	Lengths.clear();
	for (const CColladaDatabase& library : Libraries)
	{
		const SCollada* root = library.getRoot();
		// A library without a root still gets a zero entry, which keeps these lists in step with
		// Libraries. A range of 200 to 1200 gives a length of 1000.
		Starts.push_back(root ? root->AnimationStart : 0);
		Ends.push_back(root ? root->AnimationEnd : 0);
		Lengths.push_back(Ends.back() - Starts.back());
	}
}

} // namespace collada
} // namespace pelune
