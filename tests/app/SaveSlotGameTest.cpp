// Saving and loading the live game: a slot written by an independent struct writer loads into
// the party, possessions, quests tables and tutorial flags; what the game writes is read back
// by the same independent reader; a damaged slot changes nothing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/CTutorialManager.h"
#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_SaveLoad.h"
#include "tests/game/rpg/InventoryFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

namespace slotgametest
{

// A script that is killed gives -1, so the checks for 0 catch that as well as an error exit.
int run(const std::string& command)
{
	const int status = std::system(command.c_str());
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace slotgametest

// Ends in a space, since the callers append the subcommand and its arguments directly.
const std::string SgFixture = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/app_save_slot.py ";

// Runs the save code against the live singletons, on top of the possessions fixture. They outlive
// a test, so the game is reset both before and after, and a test may rely on an empty party, zero
// counters and a default header.
class SaveSlotGame : public rpgtest::Possessions
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		std::filesystem::create_directories("data");
		// Levels of zadozod (0) and lysty (1): max HP 1000, max MP 200; levels 4 and 6 end at
		// 100 EXP, so that a saved EXP above that is restored.
		std::string rows = "key:int\tmaxexp:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\teva:int\tcrit:int\t"
						   "matk:int\tmdef:int\n";
		// A key is the member's number times 100 plus the level: 106 is lysty at level 6, and key
		// % 100 gives the level for both members.
		for (int key : {1, 4, 5, 6, 7, 101, 104, 105, 106, 107})
			rows += std::to_string(key) + (key % 100 == 4 || key % 100 == 6 ? "\t100" : "\t10000") +
				"\t1000\t200\t50\t30\t20\t10\t5\t40\t25\n";
		table("CHAR_EXP.she", rows);
		// The table has to be on disk before this call reads it.
		Singleton<CAbilityLevelManager>::GetInstance()->Set("data/odsbinary/CHAR_EXP.she");
		CCharacterManager* db = CCharacterManager::GetInstance();
		db->m_mapTendency.clear();
		for (const char* key : {"zadozod", "lysty", "taric"})
		{
			// A blank entry replaces the old one, which also drops skills that an earlier load put
			// there.
			CCharacterInfo info;
			info.Key = key;
			db->m_mapCharInfo[key] = info;
		}
		CQuestProc::GetInstance()->ClearAll();
		resetGame();
		CTutorialManager::GetInstance()->InitTutorials();
	}

	void TearDown() override
	{
		// Members are released before the base fixture takes its possessions down.
		resetGame();
		Possessions::TearDown();
	}

	static GameState* game() { return GameState::GetInstance(); }

	static void resetGame()
	{
		GameState* g = game();
		// The party owns its members. Once they are freed, the field character and the member
		// array would point at deleted objects, so both are cleared next.
		g->m_PartySystem.ReleaseAll();
		g->m_pFieldCharacter = nullptr;
		for (CPlayer*& member : g->m_pPartyMember)
			member = nullptr;
		for (auto& kept : g->m_vecSavedEquip)
			kept.clear();
		g->m_mapRaceBestTime.clear();
		g->m_mapWorldMapState.clear();
		g->m_mapOpenedBox.clear();
		// A default header has version 0, by which the refusal test sees that nothing was loaded.
		g->m_SaveHeader = _KVSaveHeader();
		g->m_bLoadedFromSave = false;
		g->m_uGameSerial = 0;
		g->m_uPlayTime = 0;
		g->m_nBattleCount = g->m_nSpareCount = g->m_nBattleWinCount = g->m_nRaceWinCount = 0;
		g->m_nDefeatedEnemyCount = 0;
		g->m_strLevelName.clear();
	}

	// The party takes over the new member and resetGame releases it, so a test must not delete the
	// returned pointer.
	static CPlayer* join(const char* name, unsigned level)
	{
		CPlayer* member = new CPlayer(name, level);
		game()->m_PartySystem.AddPartyMembers(name, member);
		return member;
	}

	static void fixtureSlot(unsigned slot)
	{
		ASSERT_EQ(0, slotgametest::run(SgFixture + "slot write " + GetSaveSlotPath(slot)));
	}

	//! The independent reader's lines of a slot; fails when counts, offsets and length disagree.
	static std::vector<std::string> dump(unsigned slot)
	{
		// Each call writes the same dump.txt, so the lines are copied out before another slot is
		// dumped. The reader's output becomes the failure message.
		EXPECT_EQ(0, slotgametest::run(SgFixture + "slot dump " + GetSaveSlotPath(slot) + " > dump.txt")) << read("dump.txt");
		std::istringstream in(read("dump.txt"));
		std::vector<std::string> lines;
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}

	// Plain prefix match that keeps the order of the lines. A prefix that no line has gives an
	// empty list, so two dumps that both lack it compare equal.
	static std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& prefix)
	{
		std::vector<std::string> out;
		for (const std::string& line : lines)
			if (line.compare(0, prefix.size(), prefix) == 0)
				out.push_back(line);
		return out;
	}
};

TEST_F(SaveSlotGame, LoadingRestoresTheGameAndKeepsTheDepartedMemberOutsideTheParty)
{
	fixtureSlot(1);
	// The live game's possessions are replaced, not joined.
	inventory()->AddItemID(21001, -1, 2);
	inventory()->AddItemID(22001, -1, 3);
	ASSERT_TRUE(game()->KV_DoLoad(1));
	GameState* g = game();
	EXPECT_EQ(0u, inventory()->GetItemIDCount(22001));
	CPartySystem& party = g->m_PartySystem;
	ASSERT_TRUE(party.m_pPartyOrder[0] && party.m_pPartyOrder[1]);
	EXPECT_EQ("lysty", party.m_pPartyOrder[0]->m_Name);
	EXPECT_EQ("zadozod", party.m_pPartyOrder[1]->m_Name);
	EXPECT_EQ(nullptr, party.m_pPartyOrder[2]);
	EXPECT_EQ(nullptr, party.GetPartyMember(2u)) << "taric left the party";
	EXPECT_EQ(party.m_pLeader, g->m_pFieldCharacter);

	const CPlayer* zadozod = party.GetPartyMember(0u);
	ASSERT_NE(nullptr, zadozod);
	EXPECT_EQ(7u, zadozod->m_Level);
	EXPECT_EQ(900u, zadozod->m_Stat.EXP);
	// HP and MP lie below their maxima of 1000 and 200, so a load that simply refilled the member
	// would fail here.
	EXPECT_FLOAT_EQ(850.0f, zadozod->m_Stat.HP);
	EXPECT_FLOAT_EQ(60.0f, zadozod->m_Stat.MP);
	EXPECT_EQ(12001u, zadozod->GetEquipmentItem(2).m_nID);
	// Shards are looked up by the item's serial, 501, and not by its id, so the serial has to come
	// back from the slot unchanged.
	EXPECT_EQ(31001u, shards()->GetShardSlotItemID(501, 0));

	// taric is member 2 but has no place in the party, so the equipment waits in the list of that
	// number, with its serial and shards.
	ASSERT_EQ(1u, g->m_vecSavedEquip[2].size());
	EXPECT_EQ(11001u, g->m_vecSavedEquip[2][0].uID);
	EXPECT_EQ(777u, g->m_vecSavedEquip[2][0].uSerial);
	EXPECT_EQ(31002u, g->m_vecSavedEquip[2][0].uShard[1]);
	CCharacterManager* db = CCharacterManager::GetInstance();
	EXPECT_EQ((std::list<pelune::s32>{7, 8}), db->m_mapCharInfo["taric"].Skills);
	EXPECT_EQ((std::list<pelune::s32>{1, 5}), db->m_mapCharInfo["zadozod"].Skills);
	EXPECT_EQ(2, db->m_mapTendency["lysty"]);

	// The slot's 5 stand alone: joined with the 2 added before the load, the count would be 7.
	EXPECT_EQ(5u, inventory()->GetItemIDCount(21001));
	EXPECT_GE(inventory()->FindItemSlotFromSerial(502), 0);
	EXPECT_EQ(5000u, inventory()->GetGold());
	EXPECT_EQ(4242u, g->m_uGameSerial);
	EXPECT_EQ(3725000u, g->m_uPlayTime);
	EXPECT_EQ(17u, g->m_nDefeatedEnemyCount);
	EXPECT_EQ(2u, CQuestProc::GetInstance()->GetCurrentChapter());
	// The result is compared with the dictionary: a quest it knows must be done after the load,
	// and one it does not know must not be.
	for (pelune::u32 id : {1u, 2u})
		EXPECT_EQ(CQuestDictoinary::GetInstance()->GetQuest(id) != nullptr, CQuestProc::GetInstance()->IsQuestDone(id))
			<< "unknown quests are skipped: " << id;

	// The box mask is turned back into box numbers: bits 0, 9 and 63 are set.
	EXPECT_EQ((std::set<pelune::s32>{0, 9, 63}), g->m_mapOpenedBox["forest"]);
	EXPECT_EQ((std::set<pelune::s32>{5}), g->m_mapOpenedBox[std::string(31, 'y')]);
	EXPECT_EQ(2, g->m_mapWorldMapState["forest"]);
	// The key is the race name with its level, which the slot keeps in the last byte of the name
	// field.
	EXPECT_EQ(61000, (g->m_mapRaceBestTime[{"forest_run", 1}]));
	EXPECT_EQ(59000, (g->m_mapRaceBestTime[{std::string(30, 'x'), 0}]));

	EXPECT_EQ(24u, g->m_SaveHeader.uVersion);
	EXPECT_EQ(100, g->m_SaveHeader.nPos[0]);
	EXPECT_TRUE(g->m_bLoadedFromSave);
	// No progress record for the game: every tutorial counts as completed.
	CTutorialManager* tutorials = CTutorialManager::GetInstance();
	EXPECT_TRUE(tutorials->IsAllDone());
	for (int id = 1; id < CTutorialManager::TutorialCount; ++id)
		EXPECT_TRUE(tutorials->IsCompleted(id)) << id;
}

TEST_F(SaveSlotGame, SavingTheLoadedGameWritesTheSameRecordsAgain)
{
	fixtureSlot(1);
	ASSERT_TRUE(game()->KV_DoLoad(1));
	// The writer takes the level name from this field, and no level is entered in this test to
	// fill it.
	game()->m_strLevelName = "forest";
	ASSERT_TRUE(game()->KV_DoSave(2, &game()->m_SaveHeader));
	const std::vector<std::string> original = dump(1), again = dump(2);
	// Position, facing and quests are not among the lines compared here.
	for (const char* prefix : {"serial", "level", "gold", "counters", "chapter", "party", "playtime", "summary 0",
			 "summary 1", "summary 2", "item", "race", "tendency", "box", "worldmap"})
		EXPECT_EQ(starting(original, prefix), starting(again, prefix)) << prefix;
	// An unused summary still carries its own index, 3, because a slot whose entry has an index
	// other than its place is refused.
	EXPECT_EQ((std::vector<std::string>{"summary 3 3 0 0 0 0 "}), starting(again, "summary 3"));
	// The fields are id, serial, owner, count and three shards. Owner 2 with serial 777 is the
	// item the load put into m_vecSavedEquip[2].
	EXPECT_EQ((std::vector<std::string>{"item 11001 777 2 1 33001,31002,0"}), starting(again, "item 11001"))
		<< "the departed member's equipment keeps its owner";
}

TEST_F(SaveSlotGame, AnEmptyGameSavesAsABareHeader)
{
	*CQuestProc::GetInstance() = CQuestProc();
	ASSERT_TRUE(game()->KV_DoSave(0, nullptr));
	const std::vector<std::string> lines = dump(0);
	EXPECT_EQ((std::vector<std::string>{"length 776"}), starting(lines, "length"));
	// The number of section lines is checked first, since the loop below would pass on an empty
	// list. Count 0 and offset 776 make up the last six characters, spaces included.
	EXPECT_EQ(7u, starting(lines, "section").size());
	for (const std::string& line : starting(lines, "section"))
		EXPECT_EQ(" 0 776", line.substr(line.size() - 6)) << line;
}

TEST_F(SaveSlotGame, TheWriterTruncatesPositionsAndBoundsNamesAndBoxes)
{
	GameState* g = game();
	CPlayer* leader = join("zadozod", 5);
	g->m_pFieldCharacter = leader;
	// Positions are cut toward zero: -0.7 becomes 0, 2.9 becomes 2 and -3.5 becomes -3, where
	// rounding down would give -1, 2 and -4.
	leader->m_vPos = pelune::core::vector3df(-0.7f, 2.9f, -3.5f);
	leader->m_vDir = pelune::core::vector3df(0.6f, -0.8f, 0.0f);
	// 32 characters fill the name field and leave no room for a terminator, yet they must come
	// back whole.
	g->m_strLevelName = std::string(32, 'L');
	// A mask has 64 bits, so boxes 64 and -1 have no place in it; they are logged and left out
	// while the others are saved.
	g->m_mapOpenedBox["forest"] = {0, 7, 8, 63, 64, -1};
	g->m_mapWorldMapState[std::string(32, 'w')] = 3;
	g->m_mapRaceBestTime[{"cave_run", 2}] = 40000;
	// The race level is kept in one byte, so 300 cannot be stored and the record is dropped with a
	// log line. Cut down to a byte it would be 44 and file the time under another level.
	g->m_mapRaceBestTime[{"cave_run", 300}] = 1;
	// Tendency names are held to 30 characters, so 10 of these 40 are cut.
	CCharacterManager::GetInstance()->m_mapTendency[std::string(40, 't')] = 4;
	g->m_uPlayTime = 42;

	pelune::test::LogCapture log;
	ASSERT_TRUE(g->KV_DoSave(3, nullptr));
	EXPECT_TRUE(log.contains("box 64 of forest"));
	EXPECT_TRUE(log.contains("box -1 of forest"));
	EXPECT_TRUE(log.contains("level 300"));
	const std::vector<std::string> lines = dump(3);
	EXPECT_EQ((std::vector<std::string>{"pos 0 2 -3"}), starting(lines, "pos"));
	EXPECT_EQ((std::vector<std::string>{"dir 0.6 -0.8"}), starting(lines, "dir"));
	EXPECT_EQ((std::vector<std::string>{"level " + std::string(32, 'L')}), starting(lines, "level"));
	EXPECT_EQ((std::vector<std::string>{"party 0 zadozod"}), starting(lines, "party"));
	EXPECT_EQ((std::vector<std::string>{"box forest 0,7,8,63"}), starting(lines, "box"));
	EXPECT_EQ((std::vector<std::string>{"worldmap " + std::string(32, 'w') + " 3"}), starting(lines, "worldmap"));
	EXPECT_EQ((std::vector<std::string>{"race cave_run 2 40000"}), starting(lines, "race"));
	EXPECT_EQ((std::vector<std::string>{"tendency " + std::string(30, 't') + " 4"}), starting(lines, "tendency"));

	// Loading replaces the live maps, so the two boxes that were not saved are now gone from the
	// game as well.
	ASSERT_TRUE(g->KV_DoLoad(3));
	EXPECT_EQ((std::set<pelune::s32>{0, 7, 8, 63}), g->m_mapOpenedBox["forest"]);
	EXPECT_EQ(3, g->m_mapWorldMapState[std::string(32, 'w')]);
	EXPECT_EQ(0, g->m_SaveHeader.nPos[0]);
}

TEST_F(SaveSlotGame, ADamagedSlotIsRefusedAndTheGameIsLeftAsItWas)
{
	GameState* g = game();
	// Party, gold, boxes and serial differ from the slot's, so a part of it loaded by mistake
	// would show in the checks below.
	join("shira", 3);
	inventory()->SetGold(123, false);
	g->m_mapOpenedBox["cave"] = {4};
	g->m_uGameSerial = 99;
	fixtureSlot(2);
	{
		// Opening for both reading and writing keeps the rest of the file. 736 is the low byte of
		// the item count; 5 in place of 4 no longer agrees with the offsets and the length.
		std::fstream f(GetSaveSlotPath(2), std::ios::in | std::ios::out | std::ios::binary);
		f.seekp(736);
		f.put('\x05');
	}
	pelune::test::LogCapture log;
	EXPECT_FALSE(g->KV_DoLoad(2));
	EXPECT_TRUE(log.contains("refused"));
	EXPECT_FALSE(g->KV_DoLoad(3)) << "no file";
	EXPECT_NE(nullptr, g->m_PartySystem.GetPartyMember("shira"));
	EXPECT_EQ(123u, inventory()->GetGold());
	EXPECT_EQ((std::set<pelune::s32>{4}), g->m_mapOpenedBox["cave"]);
	EXPECT_EQ(99u, g->m_uGameSerial);
	EXPECT_EQ(0u, g->m_SaveHeader.uVersion);
	EXPECT_FALSE(g->m_bLoadedFromSave);
}

TEST_F(SaveSlotGame, AMemberNamedTwiceJoinsOnceAndNothingLeaks)
{
	// The names after the path are the party to write, with lysty in places 0 and 2. The repeat is
	// skipped and leaves the third place empty.
	ASSERT_EQ(0, slotgametest::run(SgFixture + "slot write " + GetSaveSlotPath(1) + " lysty zadozod lysty"));
	pelune::test::LogCapture log;
	ASSERT_TRUE(game()->KV_DoLoad(1));
	EXPECT_TRUE(log.contains("lysty is named twice")) << log.text();
	const CPartySystem& party = game()->m_PartySystem;
	ASSERT_TRUE(party.m_pPartyOrder[0] && party.m_pPartyOrder[1]);
	EXPECT_EQ("lysty", party.m_pPartyOrder[0]->m_Name);
	EXPECT_EQ("zadozod", party.m_pPartyOrder[1]->m_Name);
	EXPECT_EQ(nullptr, party.m_pPartyOrder[2]);
	// The members are released by the fixture; a second one made for the repeated name
	// would be left to LeakSanitizer at the end of the process.
}

TEST_F(SaveSlotGame, ASaveThatCannotBeWrittenReportsFailure)
{
	fixtureSlot(1);
	const std::string before = read(GetSaveSlotPath(1));
	// A folder where slot 0 belongs makes the final rename fail, while 7 is no valid slot number.
	// Slot 1 is compared at the end to show that neither failure changed it.
	std::filesystem::create_directories(GetSaveSlotPath(0));
	pelune::test::LogCapture log;
	EXPECT_FALSE(game()->KV_DoSave(0, nullptr));
	EXPECT_TRUE(log.contains("slot 0 was not saved"));
	EXPECT_FALSE(game()->KV_DoSave(7, nullptr));
	EXPECT_EQ(before, read(GetSaveSlotPath(1)));
}

} // namespace

namespace
{

TEST_F(SaveSlotGame, LoadingTakesTheTutorialFlagsOfTheSlotsGame)
{
	// The record carries serial 4242, the same as the fixture slot's game, so its flags apply to
	// the loaded game. The last string marks tutorials 1, 2 and 9, counted from 0.
	ASSERT_EQ(0, slotgametest::run(SgFixture + "tutorial write data//KVTutorial.sav 9 4242 0 0 1111111111 0110000001"));
	fixtureSlot(0);
	CTutorialManager* tutorials = CTutorialManager::GetInstance();
	// Set to the opposite beforehand, so that the flags checked below have to come from the load.
	tutorials->SetAllDone(true);
	tutorials->m_bOff = true; // as a level select leaves them
	ASSERT_TRUE(game()->KV_DoLoad(0));
	EXPECT_FALSE(tutorials->m_bOff) << "the loaded game's flags decide";
	// Indexed by tutorial id without a bounds check, so it needs TutorialCount entries.
	const std::vector<bool> expected = {false, true, true, false, false, false, false, false, false, true};
	for (int id = 0; id < CTutorialManager::TutorialCount; ++id)
		EXPECT_EQ(expected[id], tutorials->IsCompleted(id)) << id;
	// Tutorials 3 to 8 are still open, so moving on to the next one must not report the whole set
	// as done.
	tutorials->DoNextActiveTutorial();
	EXPECT_FALSE(tutorials->IsAllDone());
}

TEST_F(SaveSlotGame, TheScreensReadTheSlotHeadersOnceRegistered)
{
	IScreenHost* const saveLinks = MenuMgr::getScreenHost();
	IScreenHost* const mainLinks = MenuMgr::getScreenHost();
	// With no host set, the one found below has to come from the registration.
	MenuMgr::setScreenHost(nullptr);
	RegisterSaveSlotServices();
	fixtureSlot(2);
	UI_SaveLoad::SlotHeader header;
	ASSERT_NE(nullptr, MenuMgr::getScreenHost());
	// No file was written for slot 1, so its header cannot be loaded; the version query answers 0
	// in the same case.
	EXPECT_FALSE(MenuMgr::getScreenHost()->loadSlotHeader(1, header));
	ASSERT_TRUE(MenuMgr::getScreenHost()->loadSlotHeader(2, header));
	EXPECT_EQ("forest", header.map);
	EXPECT_EQ(2, header.chapter);
	// Milliseconds become seconds, 3725000 to 3725. The level below is that of member 0, zadozod
	// at 7, though lysty leads the party.
	EXPECT_EQ(3725, header.playSeconds);
	EXPECT_EQ(7, header.level);
	EXPECT_EQ(24, MenuMgr::getScreenHost()->loadSaveHeaderVersion(2));
	EXPECT_EQ(0, MenuMgr::getScreenHost()->loadSaveHeaderVersion(0));

	// The host is shared through MenuMgr, so the one found at the start is put back for later
	// tests.
	MenuMgr::setScreenHost(saveLinks);
	MenuMgr::setScreenHost(mainLinks);
}

} // namespace
