/*
 * Carries playback through streamed key data one segment at a time. Constructing a block fixes its
 * clip range, takes its data and registers it; the first user's grab links the following segment
 * as Next, and getBlock walks those links. When the last user drops a block it leaves the
 * registry, along with a read-ahead that has no user of its own.
 */
#include "collada/animation/CAnimationBlock.h"

#include "collada/animation/CAnimationStreamingManager.h"

namespace pelune
{
namespace collada
{

CAnimationBlock::CAnimationBlock(CAnimationStreamingManager* manager, const CColladaDatabase& database, s32 clip,
								 s32 time)
	: Count(0), Manager(manager), Database(database), Clip(SAnimationBlockSearchKey::DefaultClip), ClipStart(0),
	  ClipEnd(0), Segment(database.getAnimationSegment(time)), Data(nullptr), Next(nullptr), Previous(nullptr)
{
	const SResolvedClipLibrary* clips = database.getResolvedClipLibrary();
	const SCollada* root = database.getRoot();
	if (clips && clip >= 0 && clip < clips->Count)
	{
		Clip = clip;
		ClipStart = clips->Clips[clip].Start;
		ClipEnd = clips->Clips[clip].End;
	}
	else if (root)
	{
		ClipStart = root->AnimationStart;
		ClipEnd = root->AnimationEnd;
	}
	takeData();
	if (!Manager)
		return;
	Manager->registerAnimationBlock(this);
	// A count of one means this block is the data's only holder, so it goes to the cache; data
	// that is already shared is not offered again.
	if (SegmentData && SegmentData->getReferenceCount() == 1)
		Manager->cache(this);
}

CAnimationBlock::~CAnimationBlock() {}

void CAnimationBlock::takeData()
{
	if (!Segment)
		return;
	// A nonzero DataCount marks a segment already resident in the database; SegmentData then stays
	// null and the constructor never caches the block.
	if (Segment->DataCount != 0)
	{
		Data = Database.getResidentAnimationData(Segment);
		return;
	}
	if (Manager)
		SegmentData = Manager->getSegmentData(Database, Segment);
	Data = SegmentData ? SegmentData->getData() : nullptr;
}

CAnimationBlock* CAnimationBlock::getBlock(const SAnimationBlockSearchKey& key)
{
	if (!key.Database || key.Database->getFile() != Database.getFile() || key.Clip != Clip || !Segment)
		return nullptr;
	// A chain is at most the registry long; the bound keeps a damaged chain from looping.
	std::size_t steps = Manager ? Manager->getRegistry().size() + 1 : 1;
	for (CAnimationBlock* b = this; b && steps > 0; --steps)
	{
		if (key.Time < b->Segment->Start)
			b = b->Previous;
		else if (key.Time <= b->Segment->End)
			return b;
		else
			b = b->Next;
		// A looping clip links its last block back to its first, so reaching the start again means
		// no linked segment holds the time.
		if (b == this)
			return nullptr;
	}
	return nullptr;
}

void CAnimationBlock::grab()
{
	// The registry's reference makes the count 1, so reaching 2 means the first user has arrived;
	// later users skip the preparation.
	if (++Count != 2)
		return;
	// A read-ahead prepared while its file could not be read tries again for its first user.
	if (!Data && Segment && Segment->DataCount == 0)
		takeData();
	if (!Next)
		prepareNextBlock();
}

void CAnimationBlock::prepareNextBlock()
{
	if (!Segment || !Manager)
		return;
	// Segment ends are inclusive. In a clip of 0 to 1000, the segment 0 to 499 asks for time 500,
	// while the segment 500 to 1000 wraps to time 0.
	s32 time = Segment->End + 1;
	if (Segment->End >= ClipEnd)
	{
		// The segment covers the clip start as well as its end, so the block follows itself and no
		// second one is requested.
		if (ClipStart >= Segment->Start)
		{
			Next = this;
			return;
		}
		time = ClipStart;
	}
	time = time < ClipStart ? ClipStart : time > ClipEnd ? ClipEnd : time;
	const SAnimationBlockSearchKey key = {&Database, Clip, time};
	Next = Manager->getAnimationBlock(key);
	if (Next)
		Next->Previous = this;
}

void CAnimationBlock::drop()
{
	if (--Count == 0)
	{
		delete this;
		return;
	}
	if (Count != 1 || !Manager)
		return;
	if (Previous && Previous != this && Previous->Count != 1)
	{
		// Still the read-ahead of the block in use; its own read-ahead is not needed.
		if (Next && Next != this && Next != Previous && Next->Previous == this && Next->Count == 1)
			Next->free();
		return;
	}
	free();
}

void CAnimationBlock::free()
{
	if (!Manager)
		return;
	// The link is read before unregistering, because losing the registry's reference can destroy
	// this block.
	CAnimationBlock* ahead = Next && Next != this && Next->Previous == this ? Next : nullptr;
	Manager->unregisterAnimationBlock(this);
	if (ahead && ahead->Count == 1 && ahead->Manager)
		ahead->free();
}

} // namespace collada
} // namespace pelune
