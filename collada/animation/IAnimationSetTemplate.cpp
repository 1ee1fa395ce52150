/*
 * Owns the records of the wanted transforms and gives those left uncovered a channel and track of
 * their own. addRecord fills the list first; addChannels then skips the records already marked as
 * covered, and setUnAdded returns them to the uncovered state.
 */
#include "collada/animation/IAnimationSetTemplate.h"

#include "collada/animation/CTrackSelection.h"
#include "collada/resource/CSceneNode.h"

namespace pelune
{
namespace collada
{

IAnimationSetTemplate::~IAnimationSetTemplate()
{
	for (SAnimationTemplate* t : Templates)
	{
		delete t->Channel;
		delete t;
	}
}

void IAnimationSetTemplate::addRecord(s32 kind, const CSceneNode* target)
{
	// The parentheses zero the record, so it starts uncovered with a null Channel that is valid to
	// delete.
	SAnimationTemplate* t = new SAnimationTemplate();
	t->Kind = kind;
	t->Target = target;
	Templates.push_back(t);
}

void IAnimationSetTemplate::setUnAdded()
{
	for (SAnimationTemplate* t : Templates)
	{
		t->Added = false;
		delete t->Channel;
		t->Channel = nullptr;
	}
}

void IAnimationSetTemplate::addChannels()
{
	for (SAnimationTemplate* t : Templates)
	{
		if (t->Added)
			continue;
		t->ChannelRecord = SChannel{0, res::String{0}, static_cast<u32>(t->Kind), 0};
		t->SamplerRecord = SAnimationSampler{1, 4, 0, 0, 6, t->Kind == 5 ? 4 : 3, 0};
		SResolvedAnimation* c = new SResolvedAnimation();
		c->ChannelCount = 1;
		// The channel points into its own record, so it must not outlive it.
		c->Channels = &t->ChannelRecord;
		c->setSamplers(&t->SamplerRecord);
		c->Target = t->Target ? t->Target->getUID() : nullptr;
		c->OffsetScaleType = 2;
		SKeyLayout layout = {};
		c->Track = CTrackSelection::select(*c, layout);
		t->Channel = c;
		t->Added = true;
	}
}

} // namespace collada
} // namespace pelune
