#ifndef KV_TESTS_GAME_RPG_INVENTORYFIXTURE_H
#define KV_TESTS_GAME_RPG_INVENTORYFIXTURE_H

// The party's possessions under test: a small item table, the item and menu texts
// (made by kvprep at test time), and the trophy, popup and sound recorders in place.
// Every process-wide piece they touch is emptied before and after each test.

#include <string>

#include "app/state/GameState.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/PopupRecorder.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TrophyRecorder.h"

namespace rpgtest
{

class Possessions : public gamedata::GameDataFixture
{
protected:
	void SetUp() override
	{
		GameDataFixture::SetUp();
		reset();
		// id, price, display name, owner, sort key, shard slots, skill
		record(10001, 40, "iron helm", "All", 30, 1, "npt");
		record(11001, 100, "leather armor", "All", 20, 2, "npt");
		record(11002, 200, "chain mail", "All", 21, 0, "npt");
		record(12001, 300, "short sword", "zadozod", 9, 2, "npt");
		record(12002, 250, "hunting bow", "lysty", 5, 3, "npt");
		record(12003, 120, "oak staff", "All", 7, 0, "npt");
		record(13001, 500, "silver ring", "All", 40, 0, "npt");
		record(20001, 1, "empty flask", "All", 1, 0, "npt");
		record(21001, 75, "potion", "All", 3, 0, "npt");
		record(22001, 90, "ether", "All", 2, 0, "npt");
		record(24001, 60, "scroll of fire", "All", 4, 0, "fire");
		record(26001, 0, "whistle", "All", 6, 0, "npt");
		record(27001, 0, "tent", "All", 8, 0, "npt");
		record(28001, 0, "old key", "All", 10, 0, "npt");
		record(29001, 0, "letter", "All", 11, 0, "npt");
		record(31001, 150, "ruby shard", "All", 50, 0, "fire_up");
		record(31002, 150, "opal shard", "All", 51, 0, "");
		record(33001, 180, "jade shard", "All", 52, 0, "regen");
	}

	void TearDown() override
	{
		reset();
		GameDataFixture::TearDown();
	}

	static void reset()
	{
		items()->Clear();
		inventory()->Clear_All();
		Singleton<CItemShardManager>::GetInstance()->Clear();
		Singleton<CTextManager>::GetInstance()->Clear();
		*GameState::GetInstance() = GameState();
	}

	static CItemManager* items() { return Singleton<CItemManager>::GetInstance(); }
	static CInventory* inventory() { return Singleton<CInventory>::GetInstance(); }
	static CItemShardManager* shards() { return Singleton<CItemShardManager>::GetInstance(); }

	static void record(unsigned id, unsigned price, const std::string& name, const std::string& owner, unsigned sortKey,
		unsigned shardSlots, const std::string& skill)
	{
		CItem item;
		item.SetItemAll(id, name, price, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, owner, shardSlots, 0.0f, 0, skill, sortKey, 0, 0, 0);
		items()->AddItemTable(item);
	}

	//! A table record with its stat block changed, written back into the table.
	template <class Change>
	static void changeRecord(unsigned id, Change change)
	{
		CItem item = items()->GetItem(id);
		change(item);
		items()->RemoveItemTable(id);
		items()->AddItemTable(item);
	}

	//! The display names ("Potion" for "potion") and the menu texts the notices use.
	void loadTexts()
	{
		std::string rows = "id:text\tkey:text\ttext:text\n";
		for (unsigned i = 0; i < 2320; ++i)
		{
			std::string text = "text " + std::to_string(i);
			switch (i)
			{
			case 1082: text = "OK"; break;
			case 2198: text = "%s is mounted %n%d 100%%"; break;
			case 2314: text = "Not enough gold"; break;
			case 2315: text = "%s worn as %s"; break;
			case 2316: text = "helmet"; break;
			case 2317: text = "armor"; break;
			case 2318: text = "weapon"; break;
			case 2319: text = "accessory"; break;
			}
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
		}
		table("TEXT_VALUE.she", rows);
		table("ITEM_TEXT.she",
			"id:int\tname:text\tdesc:text\n10001\tIron Helm\ta\n11001\tLeather Armor\tb\n12001\tShort Sword\tc\n"
			"21001\tPotion\td\n22001\tEther\te\n31001\tRuby Shard\tf\n");
		Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));
		items()->SetLanguage(0);
	}

	//! Fills every free slot of the inventory with letters (which stack to 99).
	static void fillWithLetters(unsigned keepFree)
	{
		CInventory* inv = inventory();
		unsigned freeSlots = 0;
		for (unsigned i = 0; i < CInventory::MaxSlots; ++i)
			freeSlots += inv->GetItemSlotToItemId(i) == 0;
		for (unsigned i = 0; i < CInventory::MaxSlots && freeSlots > keepFree; ++i)
			if (inv->GetItemSlotToItemId(i) == 0)
			{
				CItem letter = items()->GetItem(29001u);
				letter.m_nCount = 1;
				inv->Add(letter, int(i));
				--freeSlots;
			}
	}

	pelune::test::TrophyRecorder Trophies;
	pelune::test::PopupRecorder Popups;
	pelune::test::SoundRecorder Sounds;
};

} // namespace rpgtest

#endif
