#ifndef KV_GAME_RPG_CITEM_H
#define KV_GAME_RPG_CITEM_H

#include <string>

#include "game/rpg/SCharStat.h"

class ISerialHolders;

//! One item: a table record or a concrete copy (a stack, equipment, a shard, a shop entry).
//! Ids are decimal-coded: class id / 10000, sub-type (id mod 10000) / 1000.
class CItem
{
public:
	CItem();
	CItem(pelune::u32 id, const std::string& name, pelune::u32 price, pelune::u32 hp, pelune::u32 mp,
		pelune::u32 attack, pelune::u32 defence, pelune::u32 accuracy, pelune::u32 magicAttack,
		pelune::u32 magicDefence, pelune::u32 evade, pelune::u32 critical, pelune::u32 criticalDamage,
		const std::string& owner, pelune::u32 slots, float element, pelune::u32 changeCondition,
		const std::string& skill, pelune::u32 sortKey, pelune::u32 spare, pelune::u32 count,
		pelune::u32 stackLimit, pelune::u32 serial);
	virtual ~CItem() {}

	//! As the full constructor, with the stack limit from the id (99 for consumables).
	void SetItemAll(pelune::u32 id, const std::string& name, pelune::u32 price, pelune::u32 hp, pelune::u32 mp,
		pelune::u32 attack, pelune::u32 defence, pelune::u32 accuracy, pelune::u32 magicAttack,
		pelune::u32 magicDefence, pelune::u32 evade, pelune::u32 critical, pelune::u32 criticalDamage,
		const std::string& owner, pelune::u32 slots, float element, pelune::u32 changeCondition,
		const std::string& skill, pelune::u32 sortKey, pelune::u32 spare, pelune::u32 count, pelune::u32 serial);
	void Clear();
	//! Gives shards and non-accessory equipment a serial (id x 10000 + 0..9999) that no
	//! other item of this run has drawn. When an id's serials are all drawn, those that the
	//! registered holders no longer hold are drawn again; with every one held the item keeps
	//! serial 0, with a log line.
	void MakeSerial();
	//! Marks a serial as taken (a loaded item), so MakeSerial never draws it.
	static void ReserveSerial(pelune::u32 serial);
	//! Who keeps items with serials (the inventory), or null: then every drawn serial of
	//! a full id is given back.
	static void SetSerialHolders(const ISerialHolders* holders);
	static const ISerialHolders* GetSerialHolders();
	CItem GetItem() const { return *this; }

	bool operator==(const CItem& o) const { return m_nID == o.m_nID; }
	bool operator!=(const CItem& o) const { return m_nID != o.m_nID; }

	GameCommon::SCharStat m_Stat;
	pelune::u32 m_nID;
	std::string m_strName;
	pelune::u32 m_nPrice;
	std::string m_strOwner;
	pelune::u32 m_nShardSlots;
	float m_fElement;
	pelune::u32 m_nChangeCondition;
	std::string m_strSkill;
	pelune::u32 m_nCount;
	pelune::u32 m_nStackLimit;
	pelune::u32 m_nSerial;
	pelune::u32 m_nSpare;
	pelune::u32 m_nSortKey;
};

#endif
