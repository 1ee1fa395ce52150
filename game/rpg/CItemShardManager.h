#ifndef KV_GAME_RPG_CITEMSHARDMANAGER_H
#define KV_GAME_RPG_CITEMSHARDMANAGER_H

#include <optional>
#include <vector>

#include "game/data/Singleton.h"
#include "game/rpg/CItemShard.h"

class IAppBase;

//! Every shard holder of the game, one per piece of equipment that has received a
//! shard, found by the item's serial (the first holder of a serial wins).
class CItemShardManager : public Singleton<CItemShardManager>
{
public:
	~CItemShardManager() override { Clear(); }

	void Init(IAppBase* app) { m_pApp = app; }
	//! Appends a holder for an item with shard slots and a serial, without looking for
	//! one already there.
	int AddItem(const CItem& item);
	int IsFindItem(pelune::u32 serial) const;
	//! A copy of the holder, so nothing handed out is left pointing into the list.
	std::optional<CItemShard> GetItemShard(pelune::u32 serial) const;
	//! A copy of the holder, or the empty holder.
	CItemShard GetItemShard_Type(pelune::u32 serial) const;
	pelune::u32 GetShardItemID(pelune::u32 serial) const;
	pelune::u32 GetShardSlotItemID(pelune::u32 serial, pelune::u32 slot) const;
	int IsShardSlot(pelune::u32 serial, pelune::u32 slot) const;
	//! Mounts a shard into an empty slot in use; 1 mounted, 0 not.
	int AddShardToSlot(pelune::u32 serial, pelune::u32 slot, const CItem& shard);
	//! The table record of the mounted shard with its own serial, or a cleared item.
	CItem RemoveShardToSlot(pelune::u32 serial, pelune::u32 slot);
	int RemoveItem(pelune::u32 serial);
	GameCommon::SCharStat GetShardAvility(pelune::u32 serial) const;
	std::vector<CItemShard> GetShardList(pelune::u32 tab) const;
	//! The equipment sub-type of a shard-screen tab; 9999 matches none.
	static pelune::u32 GetTypeNumber(pelune::u32 tab);
	void Clear() { m_vecShards.clear(); }

	//! The notice that a shard was mounted (text 2198 with the shard's name).
	void UI_AddShardPopup(pelune::u32 item, pelune::u32 slot, pelune::u32 shardId) const;
	static void ShardPopupProcess() {}

private:
	const CItemShard* find(pelune::u32 serial) const;
	CItemShard* find(pelune::u32 serial);

	std::vector<CItemShard> m_vecShards;
	IAppBase* m_pApp = nullptr;
};

#endif
