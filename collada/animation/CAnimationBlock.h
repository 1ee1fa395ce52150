#ifndef PELUNE_COLLADA_CANIMATIONBLOCK_H
#define PELUNE_COLLADA_CANIMATIONBLOCK_H

#include <boost/intrusive_ptr.hpp>

#include "collada/animation/CAnimationSegmentData.h"
#include "collada/animation/SAnimationBlockSearchKey.h"
#include "collada/resource/CColladaDatabase.h"

namespace pelune
{
namespace collada
{

class CAnimationStreamingManager;

//! One segment of one clip in use: holds the segment's key data while referenced and
//! prepares the block that follows it in the clip, so that playback moves on along the
//! chain without a search. The manager's registry holds one reference, each user one more.
class CAnimationBlock
{
public:
	//! The block of the segment that holds the time; registers itself with the manager.
	CAnimationBlock(CAnimationStreamingManager* manager, const CColladaDatabase& database, s32 clip, s32 time);
	CAnimationBlock(const CAnimationBlock&) = delete;
	CAnimationBlock& operator=(const CAnimationBlock&) = delete;

	//! This block or a chained neighbour whose segment holds the key's time, or null.
	CAnimationBlock* getBlock(const SAnimationBlockSearchKey& key);
	//! The first user also prepares the next block.
	void grab();
	//! When only the registry holds the block afterwards, frees it, unless a block in use
	//! keeps it as its read-ahead.
	void drop();
	//! Leaves the registry and destroys the block.
	void free();
	void prepareNextBlock();

	//! The segment's key data, or null when it could not be read.
	const SAnimationData* getData() const { return Data; }
	const SAnimationSegment* getSegment() const { return Segment; }
	const CResFile* getFile() const { return Database.getFile(); }
	const CColladaDatabase& getDatabase() const { return Database; }
	s32 getClip() const { return Clip; }
	s32 getClipStart() const { return ClipStart; }
	s32 getClipEnd() const { return ClipEnd; }
	s32 getReferenceCount() const { return Count; }
	CAnimationBlock* getNext() const { return Next; }
	CAnimationBlock* getPrevious() const { return Previous; }
	const boost::intrusive_ptr<CAnimationSegmentData>& getSegmentData() const { return SegmentData; }

private:
	friend class CAnimationStreamingManager;
	~CAnimationBlock();

	bool holds(s32 time) const { return Segment && time >= Segment->Start && time <= Segment->End; }
	void takeData();

	s32 Count;
	CAnimationStreamingManager* Manager;
	CColladaDatabase Database;
	s32 Clip;
	s32 ClipStart;
	s32 ClipEnd;
	const SAnimationSegment* Segment;
	boost::intrusive_ptr<CAnimationSegmentData> SegmentData;
	const SAnimationData* Data;
	//! Not counted.
	CAnimationBlock* Next;
	CAnimationBlock* Previous;
};

inline void intrusive_ptr_add_ref(CAnimationBlock* p) { p->grab(); }
inline void intrusive_ptr_release(CAnimationBlock* p) { p->drop(); }

} // namespace collada
} // namespace pelune

#endif
