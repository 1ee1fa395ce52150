#ifndef KV_GAME_RPG_CPLAYER_H
#define KV_GAME_RPG_CPLAYER_H

#include <string>
#include <vector>

#include "game/actors/CCharacter.h"
#include "game/rpg/CItem.h"
#include "game/rpg/SCharStat.h"

class CItemEquipment;

//! One member of the party: the character that walks in the field and its role-playing
//! state (level, experience, stats, skills, equipment, mounted shards, item use, riding).
//! A member without a model keeps its whole role-playing state working.
class CPlayer : public CCharacter
{
public:
	//! The highest level.
	static constexpr pelune::u32 MaxLevel = 50;

	//! What members need of the game state and the screens, which sit above this folder
	//! and register it (null until then).
	class IGameHooks
	{
	public:
		virtual ~IGameHooks() = default;
		//! Whether the character may ride at its current place (GameState::CheckRideEnable).
		virtual bool CheckRideEnable(CCharacter* character) const = 0;
		//! The game state's current level name.
		virtual std::string GetCurrentLevelName() const = 0;
		//! A menu event from a member's popup: 23 a learned skill's popup closed, 28 the
		//! mount popup closed (with the screen steps that go with it).
		virtual void OnMenuEvent(int code) = 0;
	};
	static void SetGameHooks(IGameHooks* hooks) { s_pGameHooks = hooks; }
	static IGameHooks* GetGameHooks() { return s_pGameHooks; }

	//! No name, level 1, a cleared record, four empty equipment slots.
	CPlayer();
	//! The character record of name at level, with HP and MP full.
	CPlayer(std::string name, unsigned level);
	~CPlayer() override;

	// Status and progression (CPlayer.cpp)

	//! Sets the level (at most 50) and rebuilds the status from the character record:
	//! applied effects are cleared, EXP starts the level, HP and MP are full.
	void InitStatus(unsigned level);
	//! Max HP, max MP, the eight stats and max EXP from the level table, the helmet, armour
	//! and weapon, their percent shards and a percent accessory; HP and MP clamped.
	void UpdateAbility();
	//! Adds the percentages of one item of the item table, taken of the level-table values.
	void UpdatePercentAbility(unsigned id);
	//! What the percentages of one item of the item table add, taken of the level-table values.
	GameCommon::SCharStat PercentBonus(unsigned id) const;
	//! The ids of the percent shards set in the worn helmet, armour and weapon.
	std::vector<unsigned> WornPercentShards() const;
	//! Raises the level as far as the EXP allows; a missing level row stops it.
	void UpdateLevel();
	void SetEXP(unsigned exp, bool unused);
	void SetHP(unsigned hp);
	void SetMP(unsigned mp);
	//! One step of HP and MP regeneration.
	void UpdateHMP();
	GameCommon::SCharStat GetAbility() const { return m_Stat; }
	//! The level-table record at the member's level, without equipment.
	GameCommon::SCharStat GetDefaultAbility() const;
	void SetDeBuff(std::string name, bool on);
	//! "HP"/"MP": value equals the truncated HP/MP; "Skill": value is a usable skill id.
	bool CheckPlayerCondition(std::string key, unsigned value) const;
	static std::string ConvertIDToString_DeBuff(unsigned code);
	static std::string ConvertIDToString_Element(unsigned type);
	static int ConvertStringToID_DeBuff(std::string name);
	void TestViewer() {}
	//! The member's display name: text 1873 plus its roster index.
	std::string GetDisplayName() const;
	//! A text of the text table with its "%s" filled by the display name and then second;
	//! the text is data and never a printf format.
	std::string MemberText(unsigned text, const std::string& second = "") const;
	//! The one-button popup of the field screen with text and the button text 1082.
	void PlayerPopUp(const char* text);
	static void Popup() {}
	//! The notice after using item id: by its kind, texts 2200, 2201, 2208, 2209, 2330.
	void ShowUseItemPopUp(unsigned id, bool success);

	// Skills (CPlayerSkills.cpp)

	//! The character's default skills, then the granted ones not among them.
	void RefreshSkill();
	//! Grants a skill by key once; unknown keys change nothing.
	void UpdateSkill(std::string key);
	//! Withdraws a granted skill, unless a mounted skill shard or the skill accessory of
	//! the member's equipment still grants it.
	void RemoveSkill(std::string key);
	//! RemoveSkill with the item's skill; call once the shard has left its slot.
	void DeleteSkill_Shard(unsigned id);
	//! RemoveSkill for every shard of the serial's holder; the holder's own shards no
	//! longer count as granting.
	void DeleteSkill(unsigned serial);
	bool IsEnableSkill(int id) const;
	bool IsEnableSkill(std::string key) const;
	//! The learned-skill popup's callback: menu event 23.
	static void PopupSkillProcess();

	// Equipment (CPlayerEquipment.cpp); slots 0 helmet, 1 armour, 2 weapon, 3 accessory,
	// the _UI operations take a screen index (0 weapon, 1 armour, 2 helmet, 3 accessory).

	bool ChangeEquipment(unsigned id, unsigned slot, bool slotIsTab);
	bool AutoChangeEquipmentAll();
	bool AddEquipment(unsigned inventorySlot, unsigned equipmentSlot);
	bool AddItemToEquipment(std::string name, bool replace);
	bool AddItemToEquipment(unsigned id);
	bool AddInitEquipment(std::string name);
	bool AddItemToEquipment_Load(unsigned id, unsigned serial);
	CItem GetEquipmentItem(unsigned slot) const;
	CItem GetEquipmentItem_UI(unsigned tab) const;
	unsigned GetEquipmentSerial_UI(unsigned tab) const;
	unsigned GetEquipmentShardSlots_UI(unsigned tab) const;
	GameCommon::SCharStat GetAbilityEquipmentPart(unsigned slot) const;
	GameCommon::SCharStat GetAbilityEquipmentPart_UI(unsigned tab) const;
	std::vector<CItem> GetItemEquipList_Inven(unsigned tab) const;
	//! The table item with its percentages turned into values for this member.
	CItem SetStatPercentItem(unsigned id, unsigned serial) const;
	//! Whether candidate is better than current in slot: no compared value smaller, one larger.
	bool ItemVsItem(unsigned slot, const CItem& current, const CItem& candidate) const;
	//! Whether the owner string lets this member wear the item.
	bool MayWear(const CItem& item) const;

	// Shard and accessory effects (CPlayerShards.cpp)

	void UpdateShardOption(unsigned serial);
	void DeleteShardOption(unsigned serial);
	void UpdateShardOption_Shard(unsigned id);
	void DeleteShardOption_Shard(unsigned id);
	//! Withdraws the replaced accessory's option (0: none), then applies the worn one's.
	void UseItemAccessoryOption(unsigned replacedId);
	void UpdateRecoveryHMP(unsigned id);
	void DeleteRecoveryHMP(unsigned id);
	void UpdateShardBuff(unsigned id);
	void DeleteShardBuff(unsigned id);
	void UpdateElementShard(unsigned id);
	void DeleteElementShard(unsigned id);
	void UpdateNormalSkillShard(unsigned id);
	void DeleteNormalSkillShard(unsigned id);
	void UpdatePercentExpGold(unsigned id);
	void DeletePercentExpGold(unsigned id);
	bool AddMountShardToEquipment_UI(unsigned serial, unsigned shardSlot, unsigned shardSerial);
	bool AddMountShardToEquipment(unsigned equipmentSlot, unsigned inventorySlot, unsigned shardSlot);
	bool AddShardInEquipment(unsigned equipmentSlot, unsigned shardId, unsigned shardSlot);
	bool ChangeShardToEquipment(unsigned equipmentSlot, unsigned shardId, unsigned shardSlot, int returnSlot);
	bool ChangeShard(unsigned serial, unsigned shardSlot, unsigned inventorySlot);
	bool RemoveShardToEquipment_UI(unsigned serial, unsigned shardSlot);
	bool RemoveShardInEquipment(unsigned equipmentSlot, unsigned shardSlot, int returnSlot);
	bool RemoveShard(unsigned serial, unsigned shardSlot, unsigned inventorySlot);
	bool AddMountShardToInven(unsigned equipmentInventorySlot, unsigned shardInventorySlot, unsigned shardSlot);
	void RemoveAllShard(unsigned serial);
	void RemoveShardListItem(const unsigned& serial);

	// Item use (CPlayerItemUse.cpp)

	bool UseItemConsume(const CItem& item);
	bool UseItemConsume_UI(unsigned tab, unsigned index, unsigned unused);
	bool UseItemToInventory(unsigned inventorySlot);
	bool UseItemIDToInventory(unsigned id);
	bool UseItemIDConsume(unsigned id);
	void UseItemConsumeCondition(unsigned code);
	bool UseItemConsumeSkill(unsigned id);
	int AddItemToInventory(CItem& item, int slot, unsigned count);
	int AddManagerToInven(unsigned id, int slot, unsigned count);
	int RemoveItemToInventory(unsigned slot, unsigned count);
	void ClearInventory();
	int SwapItemToInventory(unsigned a, unsigned b);

	// Field behaviour and riding (CPlayerRiding.cpp; Init in CPlayer.cpp)

	void Update(unsigned ms) override { CCharacter::Update(ms); }
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;
	void SetVisibleWeapon(bool visible) override { CCharacter::SetVisibleWeapon(visible); }
	using CCharacter::Init;
	//! Loads the model and, outside battle, the field animations first; kind 0, the clip set
	//! restarted and the character's default skills. False when the model could not be built.
	virtual bool Init(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
		pelune::scene::CSceneManager* scenes, const char* model, const char* animation, bool battle);
	bool CheckZaveraUseMap(bool quiet);
	void Zavera_Ride(bool ride);
	//! The collision body (radius, height of its centre above the feet, box) and the speeds of a
	//! member on foot or mounted.
	void SetRideBody(bool ride);
	void ZaveraPopUp(const char* text);
	static void PopupProcess();
	//! The mount item (consumable kind 6) used on this member.
	bool UseItemZavera();

	std::vector<int> m_AddedSkills;
	std::vector<int> m_SkillList;
	bool m_bZaveraItemPending = false;
	std::string m_Name;
	pelune::u32 m_Level = 1;
	GameCommon::SCharStat m_Stat;
	CItemEquipment* m_pEquipment = nullptr;
	bool m_bEventCheck = false;
	bool m_bDisregard = false;

	//! What the worn accessory's option changed, so that taking it off undoes exactly that
	//! and leaves what the character had by itself.
	struct SAccessoryEffect
	{
		//! The ailment whose immunity the option switched on; "" when none or already immune.
		std::string Immunity;
		//! The element entry and column (1 Halved, 2 Absorb) the option raised, and by how much.
		int Element = 0;
		unsigned Column = 0;
		float Amount = 0.0f;
	};
	SAccessoryEffect m_AccessoryEffect;

	//! The menu events the members' popups send.
	static constexpr int LearnedSkillMenuEvent = 23;
	static constexpr int MountMenuEvent = 28;

private:
	CPlayer(const CPlayer&) = delete;
	CPlayer& operator=(const CPlayer&) = delete;

	//! What follows every change of a slot: the weapon model, the accessory option, the
	//! stats (when recompute) and the options of the shards of serial.
	void afterEquipmentChange(unsigned slot, unsigned replacedAccessory, unsigned serial, bool recompute);
	//! Wears the item of the inventory slot in slot; the old item goes into that inventory
	//! slot and its shards to free ones.
	bool changeFromInventory(unsigned inventorySlot, unsigned slot);
	//! Puts item into its slot when that is empty (no notice); true also when it is taken.
	bool fillEmptySlot(CItem item);
	//! RemoveSkill, with the shards of exceptSerial no longer counting as granting.
	void removeSkill(const std::string& key, unsigned exceptSerial);

	static inline IGameHooks* s_pGameHooks = nullptr;
};

#endif
