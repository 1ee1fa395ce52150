#ifndef PELUNE_COLLADA_CANIMATIONSEGMENTDATA_H
#define PELUNE_COLLADA_CANIMATIONSEGMENTDATA_H

#include <memory>

#include "collada/resource/SCollada.h"

namespace pelune
{
namespace collada
{

class CAnimationStreamingManager;
class CColladaDatabase;

//! The key data of one streamed segment, read from the resource's file and checked against
//! every animation that reads it. Shared by the blocks of the segment and the cache; freed
//! with its last reference, so the next use reads it again.
class CAnimationSegmentData
{
public:
	CAnimationSegmentData(CAnimationStreamingManager* manager, const SAnimationSegment* segment);
	CAnimationSegmentData(const CAnimationSegmentData&) = delete;
	CAnimationSegmentData& operator=(const CAnimationSegmentData&) = delete;

	//! Reads and checks the segment; false, with a log line, when the file cannot be opened
	//! or read or the data does not hold the keys its animations name.
	bool load(const CColladaDatabase& database);

	const SAnimationData* getData() const { return Data; }
	u32 getSize() const { return Size; }
	const SAnimationSegment* getSegment() const { return Segment; }
	s32 getReferenceCount() const { return Count; }
	void grab() { ++Count; }
	void drop();
	//! The manager goes first.
	void detach() { Manager = nullptr; }

private:
	~CAnimationSegmentData();

	s32 Count;
	CAnimationStreamingManager* Manager;
	const SAnimationSegment* Segment;
	//! Words, so that the key vectors read from it are aligned.
	std::unique_ptr<u32[]> Buffer;
	u32 Size;
	const SAnimationData* Data;
};

inline void intrusive_ptr_add_ref(CAnimationSegmentData* p) { p->grab(); }
inline void intrusive_ptr_release(CAnimationSegmentData* p) { p->drop(); }

} // namespace collada
} // namespace pelune

#endif
