/*
 * Writes small tables and script XML files, builds a character manager on them and checks the maps
 * it fills. The manager loads in its constructor, so a test calls tables() before declaring one;
 * without tables it starts empty. The expected values refer back to cells in tables() and
 * limitBreaks() by row and column, so a change there must be followed in the tests. The last test
 * needs no tables and covers the battle slots with fighters that count their destruction.
 */
#include <sstream>

#include "game/battle/CLogicRefTable.h"
#include "game/battle/CLogicRefTableBuffs.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/CCharacterLogicSlots.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/game/data/GameDataFixture.h"

namespace
{

// Numeric columns come first, then the text ones, each after a tab: header(3, {"key"}) gives n0,
// n1 and n2 as int, then key as text. It needs at least one numeric column, or the line would
// begin with a tab.
std::string header(int numeric, std::initializer_list<const char*> strings)
{
	std::ostringstream s;
	for (int c = 0; c < numeric; ++c)
		s << (c ? "\t" : "") << "n" << c << ":int";
	for (const char* name : strings)
		s << "\t" << name << ":text";
	return s.str() + "\n";
}

//! A CHAR row: numeric cells by column (others 0), then the key and three sounds.
std::string charRow(const std::string& key, std::initializer_list<std::pair<int, int>> cells)
{
	// The length equals the 69 numeric columns of the header in tables(). A cell's column indexes
	// the array directly, so it must lie in 0 to 68.
	int v[69] = {};
	for (const auto& c : cells)
		v[c.first] = c.second;
	std::ostringstream s;
	for (int c = 0; c < 69; ++c)
		s << v[c] << "\t";
	return s.str() + key + "\thit_" + key + "\tswoosh\tatk\n";
}

std::string skillRow(const std::string& key, std::initializer_list<std::pair<int, int>> cells)
{
	int v[53] = {};
	for (const auto& c : cells)
		v[c.first] = c.second;
	std::ostringstream s;
	for (int c = 0; c < 53; ++c)
		s << v[c] << "\t";
	return s.str() + key + "\tslash\n";
}

// Character names sit at row 1873 plus the character's row in CHAR. The last one, orc at row 8,
// needs row 1881, hence 1882 rows.
std::string texts(const std::string& tag)
{
	std::string t = "n:int\ta:text\tb:text\tname:text\n";
	for (int r = 0; r < 1882; ++r)
		t += std::to_string(r) + "\tx\tx\t" + tag + std::to_string(r) + "\n";
	return t;
}

class CharacterDatabase : public gamedata::GameDataFixture
{
protected:
	void SetUp() override
	{
		GameDataFixture::SetUp();
		CLogicRefTableBuffs::RegisterWithCharacterDatabase();
		CCharacterLogicSlots::RegisterWithCharacterDatabase();
	}

	void tables()
	{
		std::string chars = header(69, {"key", "hit", "swoosh", "attack"});
		// Column 3 is MaxHP, 5 Attack and 48 the tendency. Drops begin at columns 54, 59 and 64;
		// the middle one has ID 0, so two drops result.
		chars += charRow("zadozod", {{3, 500}, {5, 70000}, {32, 1}, {48, 3}, {54, 21001}, {55, 2}, {57, 50},
			{59, 0}, {60, 9}, {64, 40000}, {65, 120}, {67, 100}, {13, 25}, {18, 7}});
		// An npt row is skipped yet keeps its place in the numbering, so lysty gets index 2 and c3
		// to c7 carry their own row number.
		chars += charRow("npt", {{48, 9}});
		chars += charRow("lysty", {{48, 4}});
		for (int r = 3; r <= 7; ++r)
			chars += charRow("c" + std::to_string(r), {});
		chars += charRow("orc", {{48, 2}, {44, 35}});
		table("CHAR.she", chars);
		table("TEXT_VALUE.she", texts("en"));
		table("TEXT_VALUE_FR.she", texts("fr"));
		std::string skills = header(53, {"key", "hit"});
		skills += skillRow("attack", {{1, 0}, {11, 2}});
		skills += skillRow("npt", {});
		// Two buffs come from columns 16 to 20 and 30 to 36; the zeros between them add none. The
		// 70000 does not fit 16 bits and is stored as 4464.
		skills += skillRow("fire", {{1, 12}, {4, 70000}, {16, 3}, {17, 10}, {18, 1}, {19, 5000}, {20, 1}, {30, 5},
			{31, 2}, {35, 1}, {36, 4}, {51, 1}, {52, 65537}});
		table("SKILL.she", skills);
		table("SKILL_NAME.she", "n:int\tname:text\tdesc:text\n0\tAttack\tHits\n1\tx\tx\n2\tFire\tBurns\n");
		table("SKILL_NAME_FR.she", "n:int\tname:text\tdesc:text\n0\tAttaque\tFrappe\n1\tx\tx\n2\tFeu\tBrule\n");
		// The row with key 0 is skipped. In the row for 5 the pair 7, 0 is dropped, and 8, 2
		// becomes its single entry.
		table("QUESTITEM.she", "k:int\ta:int\tb:int\tc:int\td:int\n0\t1\t1\t1\t1\n5\t7\t0\t8\t2\n");
		table("BUFF.she", "n:int\te:text\tr:text\th:text\n0\tnpt\tx\tx\n1\tfx_poison\tfx_root\tfx_head\n");
		limitBreaks();
	}

	void limitBreaks()
	{
		// Two of the four entries load. lb_missing names an absent file and no_file names none;
		// lb_b gives its file as path instead of file and still counts.
		write("data/script/statefilelist.xml",
			"<root><lb file=\"data/script/lb_a.xml\">lb_a</lb><lb file=\"data/script/missing.xml\">lb_missing</lb>"
			"<lb>no_file</lb><lb path=\"data/script/lb_b.xml\">lb_b</lb></root>\n");
		write("data/script/lb_a.xml",
			"<root>\n"
			" <step name=\"start\"><who team=\"player\">lysty</who><target team=\"monster\" method=\"back\">enemy2</target>"
			"<anim loop=\"true\" animend=\"false\" ratio=\"1.5\" distance=\"40\">lb_run</anim><nextstate>hit</nextstate>"
			"<visible team=\"player\" charname=\"zadozod\">false</visible><fog colorR=\"10\" start=\"5\"/></step>\n"
			" <step name=\"hit\"><target>enemy5</target><delay>300</delay><fog enable=\"true\"/></step>\n"
			" <step name=\"hit\"><delay>900</delay><nextstate>end</nextstate></step>\n"
			" <step><target>enemy5</target><delay>1</delay><visible charname=\"lysty\" team=\"enemy\" charname2=\"enemy1\">true</visible></step>\n"
			" <event><name>ev1</name><damage>55</damage><targetlist><target team=\"player\">zadozod</target>"
			"<target team=\"x\">enemy0</target></targetlist><effectlist><e team=\"player\" target=\"lysty\" loop=\"3\">fx</e>"
			"</effectlist></event>\n"
			"</root>\n");
		write("data/script/lb_b.xml", "<root><step name=\"start\"><delay>7</delay></step></root>\n");
		// xmllint checks the scripts first, so that a typing slip in them does not look like a
		// loader error. It must be installed for tables() to pass.
		for (const char* f : {"data/script/statefilelist.xml", "data/script/lb_a.xml", "data/script/lb_b.xml"})
			ASSERT_EQ(0, std::system(("xmllint --noout " + std::string(f)).c_str())) << f;
	}
};

TEST_F(CharacterDatabase, LoadsCharactersDropsImmunitiesAndTendencies)
{
	tables();
	CCharacterManager db;
	ASSERT_EQ(8u, db.m_mapCharInfo.size());
	const CCharacterInfo& z = db.m_mapCharInfo["zadozod"];
	EXPECT_EQ(0, z.Index);
	EXPECT_EQ("en1873", z.Name);
	EXPECT_EQ("hit_zadozod", z.HitSoundType);
	EXPECT_EQ(500u, z.Stat.MaxHP);
	EXPECT_EQ(70000 & 0xFFFF, z.Stat.Attack);
	EXPECT_EQ(25.0f, z.Stat.Elements.Entries[3].Halved);
	EXPECT_EQ(7.0f, z.Stat.Elements.Entries[2].DamageUp);
	EXPECT_EQ(0u, z.BaseStat.MaxHP);
	EXPECT_EQ(6u, z.Stat.Conditions.Immunities.size());
	EXPECT_TRUE(z.Stat.Conditions.IsImmune("Poison"));
	ASSERT_EQ(2u, z.Drops.size());
	EXPECT_EQ(21001, z.Drops[0].ID);
	EXPECT_EQ(50.0f, z.Drops[0].Chance);
	EXPECT_EQ(40000, z.Drops[1].ID);
	EXPECT_EQ(120, z.Drops[1].Count);
	const CCharacterInfo& c3 = db.m_mapCharInfo["c3"];
	EXPECT_EQ(6u, c3.Stat.Conditions.Immunities.size());
	for (const auto& e : c3.Stat.Conditions.Immunities)
		EXPECT_FALSE(e.second) << e.first;

	EXPECT_EQ(0u, db.m_mapCharName.count(1)) << "npt rows leave no name";
	EXPECT_EQ(0u, db.m_mapCharInfo.count("npt"));
	EXPECT_EQ(7u, db.m_mapTendency.size());
	EXPECT_EQ(3, db.m_mapTendency["zadozod"]);
	EXPECT_EQ(0u, db.m_mapTendency.count("orc"));
	EXPECT_EQ(8, db.m_mapCharInfo["orc"].Index);
	EXPECT_EQ(35u, db.m_mapCharInfo["orc"].Stat.EXP);

	// Indexing a missing key inserts a default record, which is why the size below is 9 and no
	// longer 8.
	const CCharacterInfo& missing = db.m_mapCharInfo["nobody"];
	EXPECT_EQ(1, missing.Level);
	EXPECT_EQ(2, missing.BasicAttack);
	EXPECT_EQ(9u, db.m_mapCharInfo.size());
}

TEST_F(CharacterDatabase, ANarrowCharacterTableGivesDefaultsPastItsNumericColumns)
{
	// With three numeric columns, index 3 is already the text key. MaxHP, read from column 3 in
	// the full table, must fall back to 0 here.
	table("CHAR.she", header(3, {"key", "hit", "swoosh", "attack"}) + "0\t120\t7\tlysty\thit\tswoosh\tatk\n");
	CCharacterManager db;
	ASSERT_EQ(1u, db.m_mapCharInfo.count("lysty"));
	const CCharacterInfo& c = db.m_mapCharInfo["lysty"];
	EXPECT_EQ(120.0f, c.Stat.HP);
	EXPECT_EQ(0u, c.Stat.MaxHP);
	EXPECT_EQ(0u, c.Stat.Attack);
	EXPECT_TRUE(c.Drops.empty());
	EXPECT_EQ("hit", c.HitSoundType);
}

TEST_F(CharacterDatabase, LoadsSkillsBuffGroupsQuestItemsAndBuffEffects)
{
	tables();
	CCharacterManager db;
	EXPECT_EQ(2u, db.m_mapSkillInfo.size());
	EXPECT_EQ(2, db.m_mapSkillIndex["fire"]);
	const SSkillInfo& fire = db.m_mapSkillInfo[2];
	EXPECT_EQ("Fire", fire.Name);
	EXPECT_EQ("Burns", fire.Description);
	EXPECT_EQ(12, fire.MPCost);
	EXPECT_EQ(70000 & 0xFFFF, fire.MagicAttack);
	EXPECT_EQ(1, fire.ElementValue);
	ASSERT_EQ(2u, fire.Buffs.size());
	EXPECT_EQ(3, fire.Buffs[0].Kind);
	EXPECT_TRUE(fire.Buffs[0].Percent);
	EXPECT_EQ(5000, fire.Buffs[0].InitialDuration);
	EXPECT_TRUE(fire.Buffs[0].FirstList);
	EXPECT_FALSE(fire.Buffs[0].AllowRepeat);
	EXPECT_EQ(5, fire.Buffs[1].Kind);
	EXPECT_EQ(4, fire.Buffs[1].Extra);
	EXPECT_EQ("", db.m_mapSkillInfo[1].Key) << "an npt skill row reads as a default record";
	EXPECT_EQ(1, db.m_mapSkillInfo[1].TargetType);

	EXPECT_EQ(0u, db.m_mapQuestItem.count(0));
	ASSERT_EQ(1u, db.m_mapQuestItem[5].size());
	EXPECT_EQ(8, db.m_mapQuestItem[5][0].First);

	EXPECT_EQ(0u, CLogicRefTable::m_mapBuffIndexEffectName.count(0));
	EXPECT_EQ("fx_poison", CLogicRefTable::m_mapBuffIndexEffectName[1]);
	EXPECT_EQ("fx_root", CLogicRefTable::m_mapBuffIndexEffectRootName[1]);
}

TEST_F(CharacterDatabase, LocalizationSwitchesNamesAndFallsBackToTheBaseTables)
{
	tables();
	CCharacterManager db;
	db.SetLocalization(1);
	// lysty is row 2, so its name is text row 1873 + 2. Language 9 has no tables of its own and
	// brings the base names back.
	EXPECT_EQ("fr1875", db.m_mapCharInfo["lysty"].Name);
	EXPECT_EQ("fr1875", db.m_mapCharName[2]);
	EXPECT_EQ("Feu", db.m_mapSkillInfo[2].Name);
	EXPECT_EQ(500u, db.m_mapCharInfo["zadozod"].Stat.MaxHP);
	db.SetLocalization(9);
	EXPECT_EQ("en1875", db.m_mapCharInfo["lysty"].Name);
	EXPECT_EQ("Burns", db.m_mapSkillInfo[2].Description);
}

TEST_F(CharacterDatabase, MissingTablesLeaveAnEmptyDatabaseWithALogLine)
{
	CCharacterManager db;
	EXPECT_TRUE(db.m_mapCharInfo.empty());
	EXPECT_TRUE(db.m_mapSkillInfo.empty());
	EXPECT_TRUE(db.m_mapScriptData.empty());
	EXPECT_TRUE(Log.contains("table missing"));
	db.SetLocalization(1);
	EXPECT_TRUE(db.m_mapCharName.empty());
}

TEST_F(CharacterDatabase, LimitBreakStepsEventsAndReferences)
{
	tables();
	CCharacterManager db;
	EXPECT_EQ(0u, db.m_mapScriptData.count("lb_missing"));
	EXPECT_EQ(0u, db.m_mapEventData.count("lb_missing"));
	EXPECT_EQ(0u, db.m_mapScriptData.count("no_file"));
	ASSERT_EQ(1u, db.m_mapScriptData.count("lb_b"));
	EXPECT_EQ(7, db.m_mapScriptData["lb_b"]["start"].Delay);

	std::map<std::string, SSCRIPT_DATA>& steps = db.m_mapScriptData["lb_a"];
	// Four steps are written, but hit appears twice, and the nameless one is stored under the
	// empty name.
	ASSERT_EQ(3u, steps.size());
	const SSCRIPT_DATA& start = steps["start"];
	EXPECT_EQ(TEAM_PLAYER, start.Who.Team);
	EXPECT_EQ(2, start.Who.Index);
	EXPECT_EQ(TEAM_ENEMY, start.Target.Team);
	// Enemy indices count from 111, so enemy0 is 111 and enemy2 is 113, while party members use
	// their CHAR row.
	EXPECT_EQ(113, start.Target.Index);
	EXPECT_TRUE(start.TargetBack);
	EXPECT_EQ("lb_run", start.Anim);
	EXPECT_TRUE(start.Loop);
	EXPECT_FALSE(start.AnimEnd);
	EXPECT_EQ(1.5f, start.AnimRatio);
	EXPECT_EQ(40.0f, start.Distance);
	EXPECT_TRUE(start.HasVisible);
	EXPECT_FALSE(start.Visible);
	ASSERT_EQ(1u, start.VisibleList.size());
	EXPECT_EQ(0, start.VisibleList.front().Index);
	// Without an enable attribute the fog is switched neither on nor off, though its color and
	// start are still read. The fourth color value, left out in the script, is 255.
	EXPECT_FALSE(start.FogOn);
	EXPECT_FALSE(start.FogOff);
	EXPECT_EQ(10, start.FogColor[0]);
	EXPECT_EQ(255, start.FogColor[3]);
	EXPECT_EQ(5.0f, start.FogStart);

	const SSCRIPT_DATA& hit = steps[start.NextState];
	EXPECT_EQ(900, hit.Delay) << "the later step of a name wins";
	EXPECT_EQ("end", hit.NextState);
	const SSCRIPT_DATA& unnamed = steps[""];
	EXPECT_EQ(1, unnamed.Delay);
	EXPECT_EQ(TEAM_ENEMY, unnamed.Target.Team);
	EXPECT_EQ(0, unnamed.Target.Index) << "enemy5 is no enemy slot";
	// Attributes apply in written order. charname comes before team and takes the default party
	// team; team then changes it for charname2, so enemy1 lands on 112.
	ASSERT_EQ(2u, unnamed.VisibleList.size());
	EXPECT_EQ(TEAM_PLAYER, unnamed.VisibleList.front().Team) << "charname before team means the party";
	EXPECT_EQ(2, unnamed.VisibleList.front().Index);
	EXPECT_EQ(TEAM_ENEMY, unnamed.VisibleList.back().Team);
	EXPECT_EQ(112, unnamed.VisibleList.back().Index);

	const SANIMEVENT_DATA& ev = db.m_mapEventData["lb_a"]["ev1"];
	EXPECT_EQ(55, ev.Damage);
	ASSERT_EQ(2u, ev.TargetList.size());
	EXPECT_EQ(TEAM_PLAYER, ev.TargetList.front().Team);
	// An unknown team does not drop the target: enemy0 still resolves to 111.
	EXPECT_EQ(111, ev.TargetList.back().Index);
	ASSERT_EQ(1u, ev.Effects.size());
	EXPECT_EQ("fx", ev.Effects.front().Effect);
	EXPECT_EQ(2, ev.Effects.front().Index);
	EXPECT_EQ(3, ev.Effects.front().Loop);
}

class CountedFighter : public CCharacterLogic
{
public:
	// The counter is held by reference, so it must outlive the fighters.
	explicit CountedFighter(int& deaths) : Deaths(deaths) {}
	~CountedFighter() override { ++Deaths; }
	int& Deaths;
};

TEST_F(CharacterDatabase, BattleSlotsByTeamAndIndex)
{
	CCharacterManager db;
	int deaths = 0;
	CountedFighter* f[5];
	// The counts are set before the fighters, since an enemy's slot is its index plus the party
	// size: enemy 1 behind a party of 2 takes slot 3.
	db.m_nPartyNum = 2;
	db.m_nEnemyNum = 3;
	for (int i = 0; i < 5; ++i)
	{
		f[i] = new CountedFighter(deaths);
		db.SetCharacterLogic(pelune::u16(i < 2 ? i : i - 2), i < 2 ? TEAM_PLAYER : TEAM_ENEMY, f[i]);
		EXPECT_EQ(i, f[i]->m_nSlot);
	}
	EXPECT_EQ(f[3], db.GetCharacterLogic(1, TEAM_ENEMY));
	// For the player team the index is the slot itself, so 4 reaches the last enemy and 5 is past
	// the five fighters.
	EXPECT_EQ(f[4], db.GetCharacterLogic(4, TEAM_PLAYER));
	EXPECT_EQ(nullptr, db.GetCharacterLogic(5, TEAM_PLAYER));
	EXPECT_EQ(nullptr, db.GetCharacterLogic(0, TEAM_TYPE(2)));
	// The cast selects the overload that takes a slot instead of a team and index.
	EXPECT_EQ(nullptr, db.GetCharacterLogic(pelune::s16(-1)));
	EXPECT_EQ(nullptr, db.GetCharacterLogic(pelune::s16(6)));
	EXPECT_EQ(f[2], db.GetCharacterLogic(pelune::s16(2)));
	EXPECT_EQ(2, db.GetOtherTeamNum(TEAM_ENEMY));
	EXPECT_EQ(3, db.GetOtherTeamNum(TEAM_PLAYER));

	CountedFighter* spare = new CountedFighter(deaths);
	// Enemy index 4 would mean slot 6, past the three enemies, so it is not stored. spare lives on
	// and is placed by slot below.
	db.SetCharacterLogic(4, TEAM_ENEMY, spare);
	EXPECT_EQ(nullptr, db.GetCharacterLogic(pelune::s16(5)));
	db.SetCharacterLogic(4, TEAM_ENEMY, nullptr);

	db.SetCharacterLogic(pelune::u16(0), spare);
	EXPECT_EQ(1, deaths) << "the old occupant goes when the slot takes another";
	// With a second reference, the release below drops one and leaves spare alive for the Release
	// at the end.
	spare->m_nReferenceCount = 2;
	db.ReleaseCharacterLogic(0, TEAM_PLAYER);
	EXPECT_EQ(1, deaths) << "a fighter still referenced elsewhere stays";
	EXPECT_EQ(nullptr, db.GetCharacterLogic(pelune::s16(0)));
	// Clearing empties the slot without destroying the fighter, so f[1] is left to the test, which
	// deletes it at the end.
	db.ClearCharacterLogic(1, TEAM_PLAYER);
	EXPECT_EQ(1, deaths);
	db.m_listWaitQueue.push_back(f[2]);
	// Init destroys f[2], f[3] and f[4], taking the count from 1 to 4, and empties the queue that
	// points to f[2]. A second call finds nothing left to destroy.
	db.Init();
	EXPECT_EQ(4, deaths);
	EXPECT_TRUE(db.m_listWaitQueue.empty());
	db.Init();
	EXPECT_EQ(4, deaths);
	EXPECT_TRUE(spare->Release());
	delete f[1];
}

} // namespace
