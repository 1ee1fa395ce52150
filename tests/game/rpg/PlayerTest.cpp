/*
 * Checks how party members gain levels, skills, equipment and quest experience, in a small world
 * whose round numbers can be worked out by hand. The fixture fills shared singletons (level table,
 * character and skill records, item records, scripts) before a test and empties them afterwards. A
 * test makes a member at some level, changes it through its methods, then reads the outcome from
 * its ability totals, the inventory, the shard holders, or the recorded events and pop-ups. A
 * member's name has to be set before its status is started, because the status is looked up by
 * that name.
 */
#include <string>
#include <vector>

#include "game/data/CScriptManager.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestReward.h"
#include "tests/game/rpg/InventoryFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

//! Stands in for the game state's side of the members while it lives (the game state is
//! made first, as it registers itself when it is made).
class PlayerHooksRecorder : public CPlayer::IGameHooks
{
public:
	// The comma expression runs GetInstance() before GetGameHooks(), so m_pBefore holds the hooks
	// in force once the game state exists. The destructor puts those back.
	PlayerHooksRecorder() : m_pBefore((GameState::GetInstance(), CPlayer::GetGameHooks())) { CPlayer::SetGameHooks(this); }
	~PlayerHooksRecorder() override { CPlayer::SetGameHooks(m_pBefore); }
	bool CheckRideEnable(CCharacter*) const override { return true; }
	std::string GetCurrentLevelName() const override { return "plain"; }
	void OnMenuEvent(int code) override { Events.push_back(code); }
	// Menu event codes in the order they arrived; the skill test reads them to see what
	// PopupSkillProcess sent.
	std::vector<int> Events;

private:
	CPlayer::IGameHooks* m_pBefore;
};

//! Max EXP of a level in the table below: 100 a level.
unsigned playerMaxExp(unsigned level) { return 100 * level; }

//! Party members over a small world: a level table (zadozod every level 0 to 50, shira 1 to
//! 10 only), character records, skills, and the possessions' item table.
class PartyMember : public rpgtest::Possessions
{
protected:
	void SetUp() override
	{
		// The base goes first because the record() and changeRecord() calls below extend the item
		// table it provides.
		Possessions::SetUp();
		// The header and the rows built below must keep the same eleven tab-separated columns in
		// the same order.
		std::string rows = "key:int\tmaxexp:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\teva:int\tcrit:int\t"
						   "matk:int\tmdef:int\n";
		// The key is index * 100 + level, so levels have to stay under 100 or two characters would
		// share keys. Index 3 at level 4 gives key 304, max EXP 400, HP 1040, MP 104 and attack
		// 54.
		auto row = [&](unsigned index, unsigned level) {
			rows += std::to_string(index * 100 + level) + "\t" + std::to_string(playerMaxExp(level)) + "\t" +
				std::to_string(1000 + 10 * level) + "\t" + std::to_string(100 + level) + "\t" +
				std::to_string(50 + level) + "\t30\t20\t10\t5\t40\t25\n";
		};
		// The gaps are deliberate: only index 0 has a level-0 row, and index 3 ends at level 10.
		// Tests on the first level and on a missing row depend on them.
		for (unsigned level = 0; level <= 50; ++level)
			row(0, level);
		for (unsigned level = 1; level <= 10; ++level)
			row(3, level);
		for (unsigned level = 1; level <= 50; ++level)
			row(1, level);
		table("CHAR_EXP.she", rows);
		levels()->Set("data/odsbinary/CHAR_EXP.she");

		CCharacterManager* db = CCharacterManager::GetInstance();
		for (const char* key : {"zadozod", "lysty", "shira"})
		{
			CCharacterInfo info;
			info.Key = key;
			info.Skills = {1, 2};
			info.Stat.HPRegen = 2.0f;
			// The immunity makes a later SetDeBuff("Poison", true) have no effect, while other
			// conditions can still be set.
			info.Stat.Conditions.SetImmune("Poison", true);
			db->m_mapCharInfo[key] = info;
		}
		const std::pair<const char*, int> skills[] = {{"attack", 1}, {"guard", 2}, {"fire", 77}, {"fire_up", 90}};
		for (const auto& s : skills)
		{
			// Both directions are needed: the index finds an id from a name, the record gives the
			// name of an id. Ids 1 and 2 are the default skills given to the characters above.
			db->m_mapSkillIndex[s.first] = s.second;
			db->m_mapSkillInfo[s.second].Key = s.first;
		}

		// id, price, display name, owner, sort key, shard slots, skill
		record(10002, 40, "cap", "All", 31, 1, "npt");
		record(13101, 500, "amulet", "All", 41, 0, "npt");
		// The charm carries the skill "fire", so wearing it grants skill 77.
		record(13401, 500, "charm", "All", 42, 0, "fire");
		record(32001, 150, "amber shard", "All", 53, 0, "npt");
		// Fractional HP here and on 11001 shows where truncation happens: 10.9 and 5.5 give 10 + 5
		// = 15, while truncating their sum of 16.4 would give 16.
		changeRecord(10001, [](CItem& i) { i.m_Stat.Defence = 10, i.m_Stat.MagicDefence = 10, i.m_Stat.HP = 10.9f; });
		changeRecord(10002, [](CItem& i) { i.m_Stat.Defence = 15, i.m_Stat.MagicDefence = 9; });
		changeRecord(11001, [](CItem& i) { i.m_Stat.Defence = 20, i.m_Stat.HP = 5.5f; });
		changeRecord(11002, [](CItem& i) { i.m_Stat.Defence = 25, i.m_Stat.HP = 6.0f, i.m_Stat.MagicDefence = 1; });
		changeRecord(12001, [](CItem& i) { i.m_Stat.Attack = 30; });
		changeRecord(12003, [](CItem& i) { i.m_Stat.Attack = 12, i.m_Stat.MP = 20.0f; });
		// On this accessory the values act as percentages of the wearer's table stats, not as
		// points: attack 10 is 10 %.
		changeRecord(13001, [](CItem& i) { i.m_Stat.Attack = 10, i.m_Stat.Accuracy = 3; });
		changeRecord(13101, [](CItem& i) { i.m_Stat.Attack = 50, i.m_Stat.Accuracy = 1; });
		changeRecord(32001, [](CItem& i) { i.m_Stat.Attack = 20; });

		// Captures what Create prints to keep it out of the test output. The capture ends before
		// the assertion, so a failed start can't leave it open.
		testing::internal::CaptureStdout();
		const bool scripts = CScriptManager::GetInstance()->Create("./data/script");
		testing::internal::GetCapturedStdout();
		ASSERT_TRUE(scripts);
		// The script function counts its calls and packs level and up into one number, negated for
		// anyone but zadozod. Zadozod reaching level 11 gives 11 * 10 + 1 = 111; shira reaching
		// level 10 gives -101.
		CScriptManager::GetInstance()->CallString(
			"calls = 0 last = 0 function Skill_Level_Inspection(key, level, up) calls = calls + 1 "
			"last = level * 10 + up if key ~= 'zadozod' then last = -last end end "
			"function LevelCalls() return calls end function LastLevelCall() return last end",
			nullptr, false, nullptr);
	}

	void TearDown() override
	{
		// These singletons outlive the test, so whatever stays in them would leak into the next
		// one. The base is torn down last, the reverse of SetUp.
		CScriptManager::GetInstance()->CleanUp();
		levels()->Clear();
		CCharacterManager* db = CCharacterManager::GetInstance();
		db->m_mapCharInfo.clear();
		db->m_mapSkillIndex.clear();
		db->m_mapSkillInfo.clear();
		CQuestReward::GetInstance()->Clear();
		GameState::GetInstance()->m_PartySystem.ReleaseAll();
		Possessions::TearDown();
	}

	static CAbilityLevelManager* levels() { return Singleton<CAbilityLevelManager>::GetInstance(); }
	static int levelCalls() { return int(CScriptManager::GetInstance()->CallFunction_Return_va("LevelCalls", false, "")); }
	//! level x 10 + 1 for a level-up, 0 when the level was set; negative for another character.
	static int lastLevelCall()
	{
		return int(CScriptManager::GetInstance()->CallFunction_Return_va("LastLevelCall", false, ""));
	}

	//! A member of key at level with full HP and MP.
	static void make(CPlayer& member, const char* key, unsigned level)
	{
		// InitStatus receives only the level, so the name must already be in place for it to find
		// the character's row and record.
		member.m_Name = key;
		member.InitStatus(level);
	}

	//! Mounts a table shard on the holder of serial (made when missing).
	static void mount(const CItem& equipment, unsigned slot, unsigned shardId)
	{
		// Holders are keyed by the item's serial, not its id, so two swords of one kind keep
		// separate shards. The holder has to exist before a shard can go into it.
		if (!shards()->IsFindItem(equipment.m_nSerial))
		{
			ASSERT_EQ(1, shards()->AddItem(equipment));
		}
		ASSERT_EQ(1, shards()->AddShardToSlot(equipment.m_nSerial, slot, items()->GetItem(shardId)));
	}

	// Built with the fixture, before SetUp, and destroyed after TearDown, so the recorder is
	// installed for the whole test.
	PlayerHooksRecorder Hooks;
};

// --- status and progression ---

TEST_F(PartyMember, InitStatusStartsTheLevelWithItsExperienceAndFullHealth)
{
	CPlayer zadozod;
	zadozod.m_Name = "zadozod";
	// Set before InitStatus on purpose: the condition has to be gone afterwards.
	zadozod.SetDeBuff("Silence", true);
	zadozod.InitStatus(10);
	const GameCommon::SCharStat s = zadozod.GetAbility();
	EXPECT_EQ(10u, zadozod.m_Level);
	EXPECT_EQ(playerMaxExp(9), s.EXP) << "the experience that ended level 9";
	EXPECT_EQ(playerMaxExp(10), s.MaxEXP);
	EXPECT_EQ(1100u, s.MaxHP);
	EXPECT_EQ(1100.0f, s.HP);
	EXPECT_EQ(110.0f, s.MP);
	EXPECT_EQ(60, s.Attack);
	EXPECT_FALSE(s.Conditions.IsDeBuffEnable("Silence")) << "the character record is copied over the status";
	EXPECT_EQ(2.0f, s.HPRegen);
	EXPECT_EQ(1, levelCalls());
	// 100 is level 10 * 10 + 0, which marks a level that was set rather than reached by
	// experience.
	EXPECT_EQ(100, lastLevelCall());

	// Levels above 50 are brought down to 50.
	zadozod.InitStatus(70);
	EXPECT_EQ(50u, zadozod.m_Level);
	zadozod.InitStatus(0);
	EXPECT_EQ(0u, zadozod.GetAbility().EXP) << "level 0 starts from the level-0 row";

	CPlayer shira("shira", 4);
	EXPECT_EQ(4u, shira.m_Level);
	EXPECT_EQ(1040.0f, shira.GetAbility().HP);
	EXPECT_EQ(GOT_PLAYER, shira.GetObjectType());
}

TEST_F(PartyMember, TheFirstLevelStartsFromNoExperienceWithoutLookingUpLevelZero)
{
	// lysty's rows start at level 1, as the game's table does for every character.
	pelune::test::LogCapture log;
	// The key for lysty at level 0 would be 100, which no row has. Starting at level 1 must give 0
	// EXP without asking for it.
	CPlayer lysty("lysty", 1);
	lysty.InitStatus(1);
	EXPECT_EQ(0u, lysty.GetAbility().EXP);
	EXPECT_EQ(1010u, lysty.GetAbility().MaxHP);
	// From level 2 on the row below is read: level 3 starts with level 2's max EXP, 200.
	lysty.InitStatus(3);
	EXPECT_EQ(playerMaxExp(2), lysty.GetAbility().EXP);
	EXPECT_FALSE(log.contains("Not Find Ability")) << log.text();
}

TEST_F(PartyMember, ExperienceRaisesTheLevelFromItsThresholdAndUpToFifty)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 10);
	// A low HP value works as a marker: it survives an EXP change within the level and is
	// overwritten by a level-up.
	zadozod.SetHP(3);
	zadozod.SetEXP(playerMaxExp(10) - 1, false);
	EXPECT_EQ(10u, zadozod.m_Level);
	EXPECT_EQ(3.0f, zadozod.GetAbility().HP);
	zadozod.SetEXP(playerMaxExp(10), false);
	EXPECT_EQ(11u, zadozod.m_Level) << "EXP equal to the threshold ends the level";
	EXPECT_EQ(1110.0f, zadozod.GetAbility().HP) << "a level-up restores HP";
	EXPECT_EQ(111, lastLevelCall());
	// Levels 11 to 15 end at 1100 to 1500, all within 1550, and level 16 ends at 1600, so
	// levelling stops there.
	zadozod.SetEXP(1550, false);
	EXPECT_EQ(16u, zadozod.m_Level) << "several levels at once: the first whose max EXP exceeds the EXP";
	EXPECT_EQ(playerMaxExp(16), zadozod.GetAbility().MaxEXP);

	make(zadozod, "zadozod", 49);
	// make() has already run the level script, so calls are counted from here.
	const int before = levelCalls();
	zadozod.SetEXP(999999, false);
	EXPECT_EQ(50u, zadozod.m_Level);
	EXPECT_EQ(before + 1, levelCalls()) << "49 to 50 is one level-up";
	EXPECT_EQ(501, lastLevelCall());
	// HP is lowered again so that a refill at the cap would show.
	zadozod.SetHP(7);
	zadozod.SetEXP(1999999, false);
	EXPECT_EQ(50u, zadozod.m_Level);
	EXPECT_EQ(1999999u, zadozod.GetAbility().EXP);
	EXPECT_EQ(7.0f, zadozod.GetAbility().HP) << "at the cap nothing is restored";
	EXPECT_EQ(before + 1, levelCalls());
}

TEST_F(PartyMember, AMissingLevelRowStopsLevelling)
{
	CPlayer shira;
	make(shira, "shira", 9);
	// The EXP is far beyond every row. Level 10 is reached through key 310, then key 311 is
	// missing and the member stays at 10 with that level's stats.
	shira.SetEXP(5000000, false);
	EXPECT_EQ(10u, shira.m_Level) << "the table has shira's rows up to level 10 only";
	EXPECT_EQ(1100u, shira.GetAbility().MaxHP);
	EXPECT_EQ(-101, lastLevelCall());
	shira.SetEXP(6000000, false);
	EXPECT_EQ(10u, shira.m_Level);
}

TEST_F(PartyMember, HealthStaysWithinItsMaxima)
{
	CPlayer lysty;
	make(lysty, "lysty", 2);
	lysty.SetHP(999999);
	EXPECT_EQ(1020.0f, lysty.GetAbility().HP);
	lysty.SetHP(0);
	EXPECT_EQ(0.0f, lysty.GetAbility().HP);
	lysty.SetMP(50);
	EXPECT_EQ(50.0f, lysty.GetAbility().MP);
	// One update adds the regeneration and clamps to the maximum: HP 0 + 2 = 2, while MP 50 + 100
	// = 150 is cut to level 2's maximum of 102.
	lysty.m_Stat.MPRegen = 100.0f;
	lysty.UpdateHMP();
	EXPECT_EQ(2.0f, lysty.GetAbility().HP);
	EXPECT_EQ(102.0f, lysty.GetAbility().MP);
	// Negative regeneration drains, but not below zero: 2 - 5 gives 0.
	lysty.m_Stat.HPRegen = -5.0f;
	lysty.UpdateHMP();
	EXPECT_EQ(0.0f, lysty.GetAbility().HP);
}

TEST_F(PartyMember, ConditionsAndTheirNames)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	zadozod.m_Stat.Conditions.Conditions["Poison"] = false;
	zadozod.SetDeBuff("Poison", true);
	EXPECT_FALSE(zadozod.GetAbility().Conditions.IsDeBuffEnable("Poison")) << "immune";
	zadozod.SetDeBuff("Curse", true);
	EXPECT_TRUE(zadozod.GetAbility().Conditions.IsDeBuffEnable("Curse"));
	zadozod.SetHP(500);
	zadozod.SetMP(40);
	// Fills the skill list with the default ids 1 and 2, which the "Skill" checks below look in.
	zadozod.RefreshSkill();

	// Keys match in either case and the HP limit is inclusive: with 500 HP, 500 passes and 501
	// fails. For "Skill" the value is a skill id, and an unknown key gives false.
	const struct
	{
		const char* key;
		unsigned value;
		bool expected;
	} checks[] = {{"HP", 500, true}, {"hp", 501, false}, {"Mp", 40, true}, {"Skill", 2, true}, {"skill", 77, false},
		{"Poison", 0, false}, {"other", 500, false}};
	for (const auto& c : checks)
		EXPECT_EQ(c.expected, zadozod.CheckPlayerCondition(c.key, c.value)) << c.key << " " << c.value;

	// Each named id is 64 plus a single bit, as in 72 = 64 + 8, and 127 is 64 plus all six bits.
	// An id without the 64, or with nothing added to it, gives an empty name.
	const std::pair<unsigned, const char*> debuffs[] = {{65, "Silence"}, {66, "Berserk"}, {68, "Confusion"},
		{72, "Poison"}, {80, "Paralyze"}, {96, "Curse"}, {127, "All"}, {64, ""}, {1, ""}};
	for (const auto& d : debuffs)
		EXPECT_EQ(d.second, CPlayer::ConvertIDToString_DeBuff(d.first)) << d.first;
	const char* elements[] = {"", "Fire", "Water", "Wind", "Earth", ""};
	for (unsigned type = 0; type < 6; ++type)
		EXPECT_EQ(elements[type], CPlayer::ConvertIDToString_Element(type)) << type;
	EXPECT_EQ(0, CPlayer::ConvertStringToID_DeBuff("Poison"));
}

TEST_F(PartyMember, StatsComposeFromTableEquipmentAndPercentItems)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 5);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(10001, 0));
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(11001, 0));
	GameCommon::SCharStat s = zadozod.GetAbility();
	EXPECT_EQ(55 + 30, s.Attack);
	EXPECT_EQ(30 + 10 + 20, s.Defence);
	EXPECT_EQ(1050u + 10 + 5, s.MaxHP) << "item HP truncated one by one";

	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(13101, 0));
	EXPECT_EQ(55 + 30, zadozod.GetAbility().Attack) << "an accessory with an option adds no stats";
	// Slot 3 has to be emptied first, since AddItemToEquipment_Load leaves a taken slot as it is.
	zadozod.m_pEquipment->GetEquipmentItem(3).Clear();
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(13001, 0));
	s = zadozod.GetAbility();
	// 10 % of 55 is 5.5, truncated to 5; the 30 points of the sword are not part of the base.
	EXPECT_EQ(55 + 30 + 5, s.Attack) << "10 % of the table's 55, whatever the weapon adds";
	EXPECT_EQ(20, s.Accuracy) << "3 % of 20 truncates to nothing";

	mount(zadozod.GetEquipmentItem(2), 0, 32001);
	// Mounting changes only the shard holder, so the totals have to be recomputed before the shard
	// shows in them.
	zadozod.UpdateAbility();
	EXPECT_EQ(55 + 30 + 5 + 11, zadozod.GetAbility().Attack) << "a percent shard adds 20 % of 55";
	// Returns the item with percentages already turned into points for this member: the sword's 30
	// plus the shard's 11. Item 13001 gives 10 % of 55 = 5, while 13101 keeps its plain 50.
	const CItem percent = zadozod.SetStatPercentItem(12001, zadozod.GetEquipmentItem(2).m_nSerial);
	EXPECT_EQ(30 + 11, percent.m_Stat.Attack);
	EXPECT_EQ(5, zadozod.SetStatPercentItem(13001, 0).m_Stat.Attack);
	EXPECT_EQ(50, zadozod.SetStatPercentItem(13101, 0).m_Stat.Attack);
}

TEST_F(PartyMember, PopupTextsAreFilledAsDataNeverAsFormats)
{
	std::string rows = "id:text\tkey:text\ttext:text\n";
	// Filler rows give every id from 0 to 2330 a text; the switch replaces those the pop-ups and
	// names are read from.
	for (unsigned i = 0; i <= 2330; ++i)
	{
		std::string text = "text " + std::to_string(i);
		switch (i)
		{
		case 1082: text = "OK"; break;
		// The display name itself holds format marks, so a second formatting pass over the
		// finished text would show up.
		case 1873: text = "Zado%s%n"; break;
		case 1876: text = "Shira"; break;
		// Only the two leading %s are filled, with the name and the item. The later %n%d has to
		// come out unchanged and %% as a single percent sign.
		case 2200: text = "%s used %s %n%d 100%%"; break;
		case 2201: text = "%s cannot use %s"; break;
		case 2208: text = "No effect"; break;
		case 2330: text = "Nobody to revive"; break;
		}
		rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
	}
	table("TEXT_VALUE.she", rows);
	table("ITEM_TEXT.she", "id:int\tname:text\tdesc:text\n21001\tPotion %x\td\n25001\tPhoenix\te\n");
	record(25001, 10, "phoenix", "All", 12, 0, "revive potion");
	Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));
	items()->SetLanguage(0);

	CPlayer zadozod, shira;
	make(zadozod, "zadozod", 1);
	make(shira, "shira", 1);
	EXPECT_EQ("Zado%s%n", zadozod.GetDisplayName());
	EXPECT_EQ("Shira cannot use Potion %x", shira.MemberText(2201, items()->GetItemUIName(21001)));
	// The flag says whether the use succeeded. A failed use picks its text by item: 25001 says
	// there is nobody to revive, 25101 that there is no effect.
	zadozod.ShowUseItemPopUp(21001, true);
	shira.ShowUseItemPopUp(25001, false);
	shira.ShowUseItemPopUp(25101, false);
	shira.ShowUseItemPopUp(26001, true);
	shira.ShowUseItemPopUp(23001, true);
	ASSERT_EQ(4u, Popups.Popups.size()) << "the mount item shows nothing";
	EXPECT_EQ("Zado%s%n used Potion %x %n%d 100%", Popups.Popups[0].Text);
	EXPECT_EQ("OK", Popups.Popups[0].Button);
	EXPECT_EQ("Nobody to revive", Popups.Popups[1].Text);
	EXPECT_EQ("No effect", Popups.Popups[2].Text);
	EXPECT_EQ("", Popups.Popups[3].Text);
	Popups.Popups[0].OnPress();
}

// --- skills ---

TEST_F(PartyMember, SkillsListDefaultsFirstAndGrantsOnce)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	zadozod.RefreshSkill();
	EXPECT_EQ((std::vector<int>{1, 2}), zadozod.m_SkillList);
	// "guard" is a default skill, yet it is still stored as granted; the combined list just
	// doesn't repeat it. "unknown" has no entry in the skill index and adds nothing.
	zadozod.UpdateSkill("fire");
	zadozod.UpdateSkill("fire");
	zadozod.UpdateSkill("guard");
	zadozod.UpdateSkill("unknown");
	EXPECT_EQ((std::vector<int>{77, 2}), zadozod.m_AddedSkills) << "two grants of one skill store it once";
	EXPECT_EQ((std::vector<int>{1, 2, 77}), zadozod.m_SkillList);
	EXPECT_TRUE(zadozod.IsEnableSkill(77));
	EXPECT_TRUE(zadozod.IsEnableSkill(std::string("fire")));
	EXPECT_FALSE(zadozod.IsEnableSkill(std::string("fire_up")));

	zadozod.RemoveSkill("guard");
	EXPECT_EQ((std::vector<int>{1, 2, 77}), zadozod.m_SkillList) << "a default skill stays";
	zadozod.RemoveSkill("fire");
	EXPECT_EQ((std::vector<int>{1, 2}), zadozod.m_SkillList);
	EXPECT_FALSE(zadozod.IsEnableSkill(std::string("")));
	zadozod.m_SkillList.push_back(555);
	EXPECT_TRUE(zadozod.IsEnableSkill(std::string(""))) << "an id without a record reads an empty key";

	CPlayer::PopupSkillProcess();
	EXPECT_EQ(std::vector<int>{23}, Hooks.Events);
}

TEST_F(PartyMember, TakingOffOneShardKeepsASkillAnotherMountedShardGrants)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(10001, 0));
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	const CItem helm = zadozod.GetEquipmentItem(0);
	const CItem sword = zadozod.GetEquipmentItem(2);
	mount(helm, 0, 31001);
	mount(sword, 1, 31001);
	// Mounting a shard doesn't grant its skill by itself, so the grant is made here once for each
	// of the two shards.
	zadozod.UpdateSkill("fire_up");
	zadozod.UpdateSkill("fire_up");
	EXPECT_EQ(std::vector<int>{90}, zadozod.m_AddedSkills);

	// Takes the serial of the item whose shard skills should go; a skill stays while a shard on
	// another worn item grants it.
	zadozod.DeleteSkill(helm.m_nSerial);
	EXPECT_TRUE(zadozod.IsEnableSkill(90)) << "the sword's shard still grants it";
	// Both shards come off before DeleteSkill_Shard runs, so no mounted shard is left to keep
	// skill 90. That call takes the shard's id, not an item serial.
	shards()->RemoveShardToSlot(sword.m_nSerial, 1);
	shards()->RemoveShardToSlot(helm.m_nSerial, 0);
	zadozod.DeleteSkill_Shard(31001);
	EXPECT_FALSE(zadozod.IsEnableSkill(90)) << "the last shard of the skill is gone";
	EXPECT_TRUE(zadozod.m_AddedSkills.empty());

	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(13401, 0));
	zadozod.UpdateSkill("fire");
	// Removal is refused while a worn item carries the skill, just as it is for mounted shards.
	zadozod.RemoveSkill("fire");
	EXPECT_TRUE(zadozod.IsEnableSkill(77)) << "the worn charm's skill option still grants it";
}

// --- equipment ---

TEST_F(PartyMember, AChangedWeaponGoesBackWhereTheNewOneCameFrom)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	const CItem sword = zadozod.GetEquipmentItem(2);
	mount(sword, 0, 31001);
	// The potion takes slot 0 and the staff slot 1. The old sword must land in slot 1, which tells
	// its return to the staff's place apart from a search from the start.
	inventory()->AddItemID(21001, -1, 3);
	inventory()->AddItemID(12003, -1, 1);
	ASSERT_EQ(12003u, inventory()->GetItemSlotToItemId(1));

	// With the last argument true the index follows the screen order; the calls below pass false
	// and use the equipment slot, where 2 is the weapon.
	EXPECT_TRUE(zadozod.ChangeEquipment(12003, 0, true)) << "screen index 0 is the weapon";
	EXPECT_EQ(12003u, zadozod.GetEquipmentItem(2).m_nID);
	EXPECT_EQ("oak staff", zadozod.m_strWeaponName);
	EXPECT_EQ(12001u, inventory()->GetItemSlotToItemId(1));
	EXPECT_EQ(sword.m_nSerial, inventory()->GetItemSerial(1)) << "the same sword";
	EXPECT_EQ(31001u, inventory()->GetItemSlotToItemId(2)) << "its shard went to a free slot";
	EXPECT_EQ(51 + 12, zadozod.GetAbility().Attack);

	EXPECT_FALSE(zadozod.ChangeEquipment(12002, 2, false)) << "not in the inventory";
	inventory()->AddItemID(12002, -1, 1);
	EXPECT_FALSE(zadozod.ChangeEquipment(12002, 2, false)) << "lysty's bow";
	EXPECT_EQ(12003u, zadozod.GetEquipmentItem(2).m_nID);
	// The sword is in the inventory by now, so only the mismatch of slot and item kind can refuse
	// it. It must stay there.
	EXPECT_FALSE(zadozod.ChangeEquipment(12001, 1, false)) << "a weapon in the armour slot";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(12001));
}

TEST_F(PartyMember, AChangeWaitsForRoomForTheShardsThatComeOff)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	const CItem sword = zadozod.GetEquipmentItem(2);
	mount(sword, 0, 31001);
	mount(sword, 1, 32001);
	inventory()->AddItemID(12003, -1, 1);
	// Leaves one slot free. The sword would take the staff's slot, but its two shards need one
	// each, so the change is refused before anything moves.
	fillWithLetters(1);
	EXPECT_FALSE(zadozod.ChangeEquipment(12003, 2, false)) << "one free slot for two shards";
	EXPECT_EQ(12001u, zadozod.GetEquipmentItem(2).m_nID);
	EXPECT_EQ(31001u, shards()->GetShardSlotItemID(sword.m_nSerial, 0));
	EXPECT_EQ(32001u, shards()->GetShardSlotItemID(sword.m_nSerial, 1));
	// Clearing the letters out of one slot gives the second free place.
	inventory()->RemoveItem(inventory()->GetItemIdToItemSlot(29001), 99);
	EXPECT_TRUE(zadozod.ChangeEquipment(12003, 2, false));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(31001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(32001));
}

TEST_F(PartyMember, UsingEquipmentFromTheInventoryKeepsTheOldItemsShards)
{
	CPlayer lysty;
	make(lysty, "lysty", 1);
	ASSERT_TRUE(lysty.AddItemToEquipment_Load(11001, 0));
	const CItem armor = lysty.GetEquipmentItem(1);
	mount(armor, 1, 33001);
	// A slot number in place of -1 puts the armour in that very slot, so the test knows where the
	// old one must return.
	inventory()->AddItemID(11002, 4, 1);
	EXPECT_FALSE(lysty.AddEquipment(4, 0)) << "armour is not a helmet";
	// Arguments are the inventory slot, then the equipment slot. Unlike ChangeEquipment, this
	// leaves shards mounted on the item taken off.
	EXPECT_TRUE(lysty.AddEquipment(4, 1));
	EXPECT_EQ(11002u, lysty.GetEquipmentItem(1).m_nID);
	EXPECT_EQ(armor.m_nSerial, inventory()->GetItemSerial(4));
	EXPECT_EQ(33001u, shards()->GetShardSlotItemID(armor.m_nSerial, 1)) << "the shard stays mounted";
	EXPECT_FALSE(lysty.AddEquipment(5, 1)) << "an empty inventory slot";
}

TEST_F(PartyMember, TheOwnerDecidesWhoMayWearAnItem)
{
	CPlayer zadozod, lysty;
	make(zadozod, "zadozod", 1);
	make(lysty, "lysty", 1);
	EXPECT_FALSE(zadozod.AddItemToEquipment(12002u)) << "owned by lysty";
	EXPECT_FALSE(zadozod.AddInitEquipment("hunting bow"));
	EXPECT_TRUE(lysty.AddItemToEquipment(12002u));
	EXPECT_TRUE(zadozod.AddItemToEquipment(std::string("oak staff"), true)) << "owned by All";
	EXPECT_FALSE(lysty.AddItemToEquipment(std::string("short sword"), true));
	EXPECT_FALSE(zadozod.AddItemToEquipment(0u));
	EXPECT_FALSE(zadozod.AddItemToEquipment(21001u)) << "a potion is no equipment";
	EXPECT_FALSE(zadozod.AddItemToEquipment_Load(0, 0));
	// Neither the refused items nor the worn ones may leave a copy in the inventory.
	EXPECT_TRUE(inventory()->IsEmpty());
}

TEST_F(PartyMember, EquippingByIdTakesTheInventoryCopyAndTouchesNoOther)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	// The potion fills slot 0, so taking an item from the wrong slot would change its count.
	inventory()->AddItemID(21001, -1, 2);
	inventory()->AddItemID(12001, -1, 1);
	const CItem held = *inventory()->GetInventoryItem(1);
	ASSERT_EQ(12001u, held.m_nID);
	mount(held, 0, 32001);
	ASSERT_TRUE(zadozod.AddItemToEquipment(12001u));
	EXPECT_EQ(held.m_nSerial, zadozod.GetEquipmentItem(2).m_nSerial) << "the very sword of the inventory";
	EXPECT_EQ(0u, inventory()->GetItemIDCount(12001));
	EXPECT_EQ(2u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(51 + 30 + 10, zadozod.GetAbility().Attack) << "its shard counts: 20 % of 51";

	// The old sword goes back still holding its shard, because the holder follows the serial.
	ASSERT_TRUE(zadozod.AddItemToEquipment(12003u));
	EXPECT_EQ(12003u, zadozod.GetEquipmentItem(2).m_nID) << "none in the inventory: a new one";
	EXPECT_EQ(held.m_nSerial, inventory()->GetItemSerial(inventory()->GetItemIdToItemSlot(12001)))
		<< "the old sword goes back with its serial";
	EXPECT_EQ(32001u, shards()->GetShardSlotItemID(held.m_nSerial, 0));
}

TEST_F(PartyMember, ItemsThatOnlyFillEmptySlotsLeaveTakenOnesAlone)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	EXPECT_TRUE(zadozod.AddInitEquipment("iron helm"));
	const unsigned serial = zadozod.GetEquipmentItem(0).m_nSerial;
	EXPECT_NE(0u, serial);
	// True here doesn't mean the cap is worn: a taken slot counts as success and keeps its item.
	// AddItemToEquipment with false, at the end of this test, returns false instead.
	EXPECT_TRUE(zadozod.AddInitEquipment("cap"));
	EXPECT_TRUE(zadozod.AddItemToEquipment_Load(10002, 4321));
	EXPECT_EQ(10001u, zadozod.GetEquipmentItem(0).m_nID);
	EXPECT_EQ(serial, zadozod.GetEquipmentItem(0).m_nSerial);
	// A non-zero serial passed to AddItemToEquipment_Load is kept as given.
	EXPECT_TRUE(zadozod.AddItemToEquipment_Load(11001, 110015555));
	EXPECT_EQ(110015555u, zadozod.GetEquipmentSerial_UI(1));
	EXPECT_FALSE(zadozod.AddInitEquipment("no such item"));
	EXPECT_TRUE(zadozod.AddItemToEquipment(std::string("cap"), true));
	EXPECT_EQ(10002u, zadozod.GetEquipmentItem(0).m_nID);
	EXPECT_EQ(serial, inventory()->GetItemSerial(0)) << "the replaced helm keeps its serial";
	EXPECT_FALSE(zadozod.AddItemToEquipment(std::string("iron helm"), false)) << "no replacing asked";
}

TEST_F(PartyMember, ReplacedItemsAreNeverDroppedForWantOfRoom)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(10001, 0));
	// No slot is free, and the cap is not in the inventory, so wearing it would free none for the
	// helm.
	fillWithLetters(0);
	EXPECT_FALSE(zadozod.AddItemToEquipment(std::string("cap"), true));
	EXPECT_FALSE(zadozod.AddItemToEquipment(10002u));
	EXPECT_EQ(10001u, zadozod.GetEquipmentItem(0).m_nID);
}

TEST_F(PartyMember, AutomaticEquippingTakesOnlyItemsBetterInEveryValue)
{
	CPlayer zadozod;
	make(zadozod, "zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(10001, 0));
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(11001, 0));
	for (unsigned id : {10002u, 11002u, 13001u, 13101u, 12002u})
		inventory()->AddItemID(id, -1, 1);
	EXPECT_TRUE(zadozod.AutoChangeEquipmentAll());
	EXPECT_EQ(10001u, zadozod.GetEquipmentItem(0).m_nID) << "+5 defence and -1 magic defence is no better";
	// 11002 wins in each value that either armour has: defence 25 to 20, HP 6.0 to 5.5 and magic
	// defence 1 to 0.
	EXPECT_EQ(11002u, zadozod.GetEquipmentItem(1).m_nID);
	EXPECT_EQ(1u, inventory()->GetItemIDCount(11001)) << "the old armour back in the inventory";
	EXPECT_EQ(0u, zadozod.GetEquipmentItem(2).m_nID) << "lysty's bow is not offered";
	// 13101 has the higher attack, 50 to 10, yet accuracy decides between these two.
	EXPECT_EQ(13001u, zadozod.GetEquipmentItem(3).m_nID) << "accuracy 3 beats 1";
	EXPECT_EQ(0u, inventory()->GetItemIDCount(13001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(13101));
	EXPECT_EQ(30 + 10 + 25, zadozod.GetAbility().Defence);

	CItem same = zadozod.GetEquipmentItem(1);
	EXPECT_FALSE(zadozod.ItemVsItem(1, same, same)) << "equal is not better";
	EXPECT_FALSE(zadozod.ItemVsItem(3, CItem(), CItem())) << "all zero never fills an empty slot";
	// Slots run from 0 to 3, so 4 is refused whatever the items are.
	EXPECT_FALSE(zadozod.ItemVsItem(4, CItem(), same));
}

// --- quest rewards paid through the party ---

TEST_F(PartyMember, QuestExperienceGoesToTheMembersItNames)
{
	CPartySystem& party = GameState::GetInstance()->m_PartySystem;
	ASSERT_EQ(&party, CPartySystem::GetGameParty());
	for (const char* key : {"zadozod", "lysty", "shira"})
	{
		// The members are handed to the party and not deleted here; TearDown calls ReleaseAll on
		// it.
		CPlayer* member = new CPlayer;
		make(*member, key, 1);
		party.AddPartyMembers(key, member);
	}
	auto exp = [&](const char* key) { return party.GetPartyMember(key)->GetAbility().EXP; };
	CQuestReward* rewards = CQuestReward::GetInstance();
	// Arguments are quest, reward kind and amount. Kinds 13 and 0 give nobody experience, so shira
	// ends with 50 and not more.
	rewards->SetReward(7, 8, 50);
	rewards->SetReward(7, 13, 1000);
	rewards->SetReward(7, 0, 1000);
	rewards->OnQuestComplete(7);
	EXPECT_EQ(50u, exp("shira")) << "kind 8 is shira";
	EXPECT_EQ(0u, exp("zadozod"));
	EXPECT_EQ(0u, exp("lysty"));

	// Kinds 3 and 11 together bring 100 to each of the three. Shira goes from 50 to 150, and
	// zadozod reaches the 100 that ends level 1.
	rewards->SetReward(8, 3, 100);
	rewards->SetReward(8, 11, 100);
	rewards->OnQuestComplete(8);
	EXPECT_EQ(100u, exp("zadozod"));
	EXPECT_EQ(2u, party.GetPartyMember("zadozod")->m_Level) << "the reward levels up";
	EXPECT_EQ(150u, exp("shira"));

	// Changing the leader doesn't alter who gets kind 4: each member gains 10, so lysty's 110 is
	// the 100 from quest 8 plus 10.
	party.SetLeader("shira", false);
	rewards->SetReward(9, 4, 10);
	rewards->OnQuestComplete(9);
	EXPECT_EQ(160u, exp("shira"));
	EXPECT_EQ(110u, exp("lysty"));
	EXPECT_EQ(110u, exp("zadozod"));

	// A reward for a member who has left must not fall to someone else, so zadozod stays at 110.
	party.DeletePartyMembers("shira");
	rewards->SetReward(10, 8, 40);
	rewards->OnQuestComplete(10);
	EXPECT_EQ(110u, exp("zadozod")) << "shira is not in the party";
}

} // namespace
