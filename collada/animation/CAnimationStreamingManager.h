#ifndef PELUNE_COLLADA_CANIMATIONSTREAMINGMANAGER_H
#define PELUNE_COLLADA_CANIMATIONSTREAMINGMANAGER_H

#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/animation/CAnimationBlock.h"
#include "collada/animation/SAnimationBlockSearchKey.h"

namespace pelune
{
namespace collada
{

class CColladaDatabase;
class CResFile;

//! Hands out the animation blocks that hold the key data of the times animations play:
//! every live block in one registry sorted by resource, clip and segment; streamed segment
//! data read when first needed and shared by its blocks; an optional cache, bounded in
//! bytes, that keeps streamed data after its last block (budget 0, the default, keeps none).
//! The device creates the one instance and deletes it.
class CAnimationStreamingManager
{
public:
	struct SegmentCacheEntry
	{
		s32 Size;
		boost::intrusive_ptr<CAnimationSegmentData> Data;
		//! The resource the data belongs to; compared by identity.
		const CResFile* Owner;
	};

	CAnimationStreamingManager() : CacheBudget(0), CacheUsage(0) {}
	//! Releases the cached data; blocks still held by users stop registering with it.
	~CAnimationStreamingManager();
	CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
	CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;

	//! The registered block of the key's clip and time, or a new one; null when the key's
	//! resource has no animation.
	CAnimationBlock* getAnimationBlock(const SAnimationBlockSearchKey& key);
	//! Moves block to the block of the key, along its chain first; unchanged when there is none.
	void getAnimationBlock(const SAnimationBlockSearchKey& key, boost::intrusive_ptr<CAnimationBlock>& block);

	void registerAnimationBlock(CAnimationBlock* block);
	void unregisterAnimationBlock(CAnimationBlock* block);

	//! Keeps the block's freshly read data while the budget allows.
	void cache(CAnimationBlock* block);
	//! Evicts the oldest data held by the cache alone until the usage fits the budget.
	void checkMemoryUsage();
	//! Drops every cache entry of the database's resource (it is about to be unloaded).
	void release(const CColladaDatabase* database);

	void setCacheBudget(s32 bytes) { CacheBudget = bytes; }
	s32 getCacheBudget() const { return CacheBudget; }
	s32 getCacheUsage() const { return CacheUsage; }
	const std::vector<SegmentCacheEntry>& getCache() const { return Cache; }
	const std::vector<CAnimationBlock*>& getRegistry() const { return Registry; }

	//! The shared data of a streamed segment, read on first use; null when it cannot be read.
	boost::intrusive_ptr<CAnimationSegmentData> getSegmentData(const CColladaDatabase& database,
															   const SAnimationSegment* segment);
	//! Called by segment data going away.
	void forgetSegmentData(const CAnimationSegmentData* data);

	static inline CAnimationStreamingManager* Instance = nullptr;

private:
	std::vector<CAnimationBlock*> Registry;
	std::vector<SegmentCacheEntry> Cache;
	std::map<const SAnimationSegment*, CAnimationSegmentData*> Loaded;
	s32 CacheBudget;
	s32 CacheUsage;
};

} // namespace collada
} // namespace pelune

#endif
