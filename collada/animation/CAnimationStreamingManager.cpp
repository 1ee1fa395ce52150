/*
 * Finds, shares and retires animation blocks and the streamed data behind them. A lookup turns a
 * key into a file, clip and segment, searches the sorted Registry and creates a block only on a
 * miss. The Registry owns one reference to each block it lists. Loaded holds uncounted pointers,
 * so segment data lives only as long as blocks, the cache or other holders keep it, and has to be
 * removed through forgetSegmentData when it goes. Cache entries do count as holders, which is what
 * eviction relies on.
 */
#include "collada/animation/CAnimationStreamingManager.h"

#include <algorithm>

#include "collada/resource/CColladaDatabase.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

namespace
{

struct SStreamingOrder
{
	const CResFile* File;
	s32 Clip;
	s32 Start;

	bool operator<(const SStreamingOrder& o) const
	{
		// std::less gives a total order even for pointers to unrelated objects, which the built-in
		// comparison does not promise and the binary searches need.
		if (File != o.File)
			return std::less<const CResFile*>()(File, o.File);
		if (Clip != o.Clip)
			return Clip < o.Clip;
		return Start < o.Start;
	}
};

SStreamingOrder streamingOrderOf(const CAnimationBlock* b)
{
	// A block without a segment sorts ahead of the segmented blocks of its clip; lookups must
	// build their key with the same INT32_MIN.
	return {b->getFile(), b->getClip(), b->getSegment() ? b->getSegment()->Start : INT32_MIN};
}

} // namespace

CAnimationStreamingManager::~CAnimationStreamingManager()
{
	// The list is moved out and every block loses its manager and links before the first drop, so
	// no block is destroyed while another still points to it.
	std::vector<CAnimationBlock*> blocks;
	blocks.swap(Registry);
	for (CAnimationBlock* b : blocks)
	{
		b->Manager = nullptr;
		b->Next = nullptr;
		b->Previous = nullptr;
	}
	for (CAnimationBlock* b : blocks)
		b->drop();
	// Clearing the cache first lets data that only the cache held go away; what is then left in
	// Loaded has other holders and must be detached from this manager.
	Cache.clear();
	for (const std::pair<const SAnimationSegment* const, CAnimationSegmentData*>& loaded : Loaded)
		loaded.second->detach();
	Loaded.clear();
}

CAnimationBlock* CAnimationStreamingManager::getAnimationBlock(const SAnimationBlockSearchKey& key)
{
	const SCollada* root = key.Database ? key.Database->getRoot() : nullptr;
	if (!root || root->Animations.Count <= 0)
		return nullptr;
	const SResolvedClipLibrary* clips = key.Database->getResolvedClipLibrary();
	// An index outside the library falls back to the default clip: with 3 clips, 0 to 2 are kept,
	// while 3 or -1 become DefaultClip.
	const s32 clip = clips && key.Clip >= 0 && key.Clip < clips->Count ? key.Clip : SAnimationBlockSearchKey::DefaultClip;
	const SAnimationSegment* segment = key.Database->getAnimationSegment(key.Time);
	const SStreamingOrder wanted = {key.Database->getFile(), clip, segment ? segment->Start : INT32_MIN};
	std::vector<CAnimationBlock*>::iterator it = std::lower_bound(Registry.begin(), Registry.end(), wanted,
		[](const CAnimationBlock* b, const SStreamingOrder& o) { return streamingOrderOf(b) < o; });
	if (it != Registry.end() && (*it)->getFile() == wanted.File && (*it)->getClip() == clip &&
		(*it)->getSegment() == segment)
		return *it;
	return new CAnimationBlock(this, *key.Database, clip, key.Time);
}

void CAnimationStreamingManager::getAnimationBlock(const SAnimationBlockSearchKey& key,
												   boost::intrusive_ptr<CAnimationBlock>& block)
{
	CAnimationBlock* found = block ? block->getBlock(key) : nullptr;
	if (!found)
		found = getAnimationBlock(key);
	if (found && found != block.get())
		block = found;
}

void CAnimationStreamingManager::registerAnimationBlock(CAnimationBlock* block)
{
	const SStreamingOrder order = streamingOrderOf(block);
	// Inserting at the upper bound keeps the order and puts a block with an equal key after those
	// already there.
	std::vector<CAnimationBlock*>::iterator it = std::upper_bound(Registry.begin(), Registry.end(), order,
		[](const SStreamingOrder& o, const CAnimationBlock* b) { return o < streamingOrderOf(b); });
	Registry.insert(it, block);
	block->grab();
}

void CAnimationStreamingManager::unregisterAnimationBlock(CAnimationBlock* block)
{
	std::vector<CAnimationBlock*>::iterator it = std::find(Registry.begin(), Registry.end(), block);
	if (it == Registry.end())
		return;
	Registry.erase(it);
	// Neighbours hold plain pointers to the block, so they are cleared before the drop, which may
	// destroy it.
	for (CAnimationBlock* b : Registry)
	{
		if (b->Next == block)
			b->Next = nullptr;
		if (b->Previous == block)
			b->Previous = nullptr;
	}
	block->Manager = nullptr;
	block->drop();
}

void CAnimationStreamingManager::cache(CAnimationBlock* block)
{
	if (CacheBudget <= 0 || !block->getSegmentData())
		return;
	const s32 size = static_cast<s32>(block->getSegmentData()->getSize());
	// Room is made before the entry joins Cache, so the new data cannot evict itself. With a
	// budget of 100, an idle entry of 80 and new data of 50, usage reaches 130, the old entry goes
	// and 50 remains.
	checkMemoryUsage();
	CacheUsage += size;
	checkMemoryUsage();
	Cache.push_back({size, block->getSegmentData(), block->getFile()});
}

void CAnimationStreamingManager::checkMemoryUsage()
{
	while (CacheUsage > CacheBudget)
	{
		// A count of 1 means the cache is the sole holder. Entries are appended, so the first
		// match is the oldest; data still in use is passed over, and usage may stay above the
		// budget.
		std::vector<SegmentCacheEntry>::iterator it = std::find_if(Cache.begin(), Cache.end(),
			[](const SegmentCacheEntry& e) { return e.Data->getReferenceCount() == 1; });
		if (it == Cache.end())
		{
			os::Printer::log("AnimationStreamingManager : Memory usage exceed maximum cache size", ELL_WARNING);
			return;
		}
		CacheUsage -= it->Size;
		Cache.erase(it);
	}
}

void CAnimationStreamingManager::release(const CColladaDatabase* database)
{
	const CResFile* owner = database ? database->getFile() : nullptr;
	for (std::vector<SegmentCacheEntry>::iterator it = Cache.begin(); it != Cache.end();)
	{
		if (it->Owner != owner)
		{
			++it;
			continue;
		}
		CacheUsage -= it->Size;
		it = Cache.erase(it);
	}
}

boost::intrusive_ptr<CAnimationSegmentData> CAnimationStreamingManager::getSegmentData(const CColladaDatabase& database,
																						const SAnimationSegment* segment)
{
	std::map<const SAnimationSegment*, CAnimationSegmentData*>::iterator it = Loaded.find(segment);
	if (it != Loaded.end())
		return boost::intrusive_ptr<CAnimationSegmentData>(it->second);
	boost::intrusive_ptr<CAnimationSegmentData> data(new CAnimationSegmentData(this, segment));
	if (!data->load(database))
		return nullptr;
	// Data is entered only after a successful load, so a failed read is tried again on the next
	// request.
	Loaded[segment] = data.get();
	return data;
}

void CAnimationStreamingManager::forgetSegmentData(const CAnimationSegmentData* data)
{
	std::map<const SAnimationSegment*, CAnimationSegmentData*>::iterator it = Loaded.find(data->getSegment());
	// The identity test keeps an object that was never entered from removing another object's
	// entry for the same segment.
	if (it != Loaded.end() && it->second == data)
		Loaded.erase(it);
}

} // namespace collada
} // namespace pelune
