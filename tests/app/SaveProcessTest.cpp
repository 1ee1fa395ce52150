// A game saved in a level loads in a fresh process: the test runs this program twice more, once
// to play and save, once to continue from the slot, each a new process that shares nothing with
// the other but the slot file.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/state/SaveSlot.h"
#include "game/rpg/CQuestDictoinary.h"
#include "tests/app/GameGlueFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

const char* const SpPhaseVariable = "KV_SAVE_PROCESS_PHASE";
const char* const SpFolderVariable = "KV_SAVE_PROCESS_FOLDER";
const unsigned SpSlot = 2;

namespace saveprocesstest
{

std::string read(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string env(const char* name)
{
	const char* value = std::getenv(name);
	return value ? value : "";
}

//! One phase of the game, run as a process of its own.
class SaveProcessPhase : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// A second level that the game only reaches by playing (or by loading the slot).
		resource("walkfield2", "lvl/app_level_walk.bdae");
		CQuestDictoinary* quests = CQuestDictoinary::GetInstance();
		for (pelune::u32 id : {601u, 602u, 603u})
			quests->Add(id);
	}

	//! Plays: another level, a new leader with a new level, possessions, quests, a place.
	void play()
	{
		ASSERT_NO_FATAL_FAILURE(loadLevel("walkfield2"));
		CPartySystem& party = State->m_PartySystem;
		party.SetLeader("lysty", false);
		State->m_pFieldCharacter = Second;
		Second->InitStatus(7);
		Second->SetHP(333);
		ASSERT_FLOAT_EQ(333.0f, Second->m_Stat.HP);
		Leader->InitStatus(4);
		ASSERT_TRUE(Leader->AddItemToEquipment_Load(12001, 600));
		Second->SetPos(pelune::core::vector3df(1234.75f, -567.25f, 89.5f));
		Second->SetDir(pelune::core::vector3df(0.0f, -1.0f, 0.0f));

		inventory()->SetGold(4321, false);
		inventory()->AddItemID(21001, -1, 4);
		inventory()->AddItemID(11002, -1, 1);
		CQuestProc* quests = CQuestProc::GetInstance();
		quests->AddQuest(601u);
		quests->AddQuest(602u);
		quests->DoQuestCompleteForce(601u);
		quests->AddQuest(603u);
		State->NoticeBoxOpened("walkfield2", 5);
		State->SetWorldMapState("walkfield2", 2);
		State->m_nBattleCount = 9;
		State->m_nDefeatedEnemyCount = 14;
		State->m_uPlayTime = 765000;
	}

	//! Continues from the slot the way the load page does it, from the first level.
	void cont()
	{
		State->m_nLoadSlot = static_cast<pelune::s32>(SpSlot);
		State->m_bLevelJump = true;
		ASSERT_NO_FATAL_FAILURE(loadLevel("walkfield"));
	}
};

TEST_F(SaveProcessPhase, DISABLED_Run)
{
	const std::string phase = env(SpPhaseVariable), folder = env(SpFolderVariable);
	ASSERT_FALSE(folder.empty()) << "run by SaveProcess tests only";
	const std::string kept = folder + "/KVSave.sav";
	if (phase == "save")
	{
		ASSERT_NO_FATAL_FAILURE(play());
		ASSERT_TRUE(State->KV_DoSave(SpSlot, &State->m_SaveHeader));
		const std::string saved = read(GetSaveSlotPath(SpSlot));
		ASSERT_GT(saved.size(), 776u);

		// A later save killed between the write and the rename leaves this one.
		inventory()->SetGold(1, false);
		std::fflush(nullptr);
		const pid_t child = ::fork();
		ASSERT_GE(child, 0);
		if (child == 0)
		{
			SetSaveReplaceHook([](const char*) { std::raise(SIGKILL); });
			State->KV_DoSave(SpSlot, &State->m_SaveHeader);
			::_exit(3);
		}
		int status = 0;
		ASSERT_EQ(child, ::waitpid(child, &status, 0));
		ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not interrupted";
		EXPECT_EQ(saved, read(GetSaveSlotPath(SpSlot)));
		std::filesystem::copy_file(GetSaveSlotPath(SpSlot), kept, std::filesystem::copy_options::overwrite_existing);
		return;
	}
	ASSERT_EQ("load", phase);
	std::filesystem::copy_file(kept, GetSaveSlotPath(SpSlot), std::filesystem::copy_options::overwrite_existing);
	// A damaged copy in another slot is refused and leaves the started game as it was.
	{
		std::string damaged = read(kept);
		damaged.resize(damaged.size() - 3);
		std::ofstream(GetSaveSlotPath(3), std::ios::binary) << damaged;
		pelune::test::LogCapture log;
		EXPECT_FALSE(State->KV_DoLoad(3));
		EXPECT_TRUE(log.contains("refused"));
		EXPECT_EQ("zadozod", State->m_PartySystem.m_pLeader->m_Name);
		EXPECT_EQ(0u, State->m_SaveHeader.uVersion);
	}
	ASSERT_NO_FATAL_FAILURE(cont());

	EXPECT_EQ("walkfield2", State->m_strLevelName);
	CPartySystem& party = State->m_PartySystem;
	ASSERT_NE(nullptr, party.m_pPartyOrder[0]);
	ASSERT_NE(nullptr, party.m_pPartyOrder[1]);
	EXPECT_EQ("lysty", party.m_pPartyOrder[0]->m_Name);
	EXPECT_EQ("zadozod", party.m_pPartyOrder[1]->m_Name);
	EXPECT_EQ(nullptr, party.m_pPartyOrder[2]);
	CPlayer* leader = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, leader);
	EXPECT_EQ(party.m_pLeader, leader);
	EXPECT_EQ("lysty", leader->m_Name);
	EXPECT_EQ(7u, leader->m_Level);
	EXPECT_FLOAT_EQ(333.0f, leader->m_Stat.HP);
	EXPECT_FLOAT_EQ(1234.0f, leader->m_vPos.X);
	EXPECT_FLOAT_EQ(-567.0f, leader->m_vPos.Y);
	EXPECT_FLOAT_EQ(89.0f, leader->m_vPos.Z);
	EXPECT_FLOAT_EQ(-1.0f, leader->m_vDir.Y);
	const CPlayer* zadozod = party.GetPartyMember("zadozod");
	ASSERT_NE(nullptr, zadozod);
	EXPECT_EQ(4u, zadozod->m_Level);
	EXPECT_EQ(12001u, zadozod->GetEquipmentItem(2).m_nID);

	EXPECT_EQ(4321u, inventory()->GetGold());
	EXPECT_EQ(4u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(11002));
	CQuestProc* quests = CQuestProc::GetInstance();
	EXPECT_TRUE(quests->IsQuestDone(601u));
	EXPECT_TRUE(quests->IsQuestHave(602u));
	EXPECT_TRUE(quests->IsQuestHave(603u));
	EXPECT_FALSE(quests->IsQuestDone(602u));
	EXPECT_EQ((std::set<pelune::s32>{5}), State->m_mapOpenedBox["walkfield2"]);
	EXPECT_EQ(2, State->GetWorldMapState("walkfield2"));
	EXPECT_EQ(9u, State->m_nBattleCount);
	EXPECT_EQ(14u, State->m_nDefeatedEnemyCount);
	EXPECT_GE(State->m_uPlayTime, 765000u);
}

//! Runs the phase in a new process; its exit status, with the output kept for the failure text.
int runPhase(const std::string& program, const std::string& phase, const std::string& folder, std::string& output)
{
	const std::string log = folder + "/" + phase + ".log";
	const std::string command = std::string(SpPhaseVariable) + "=" + phase + " " + SpFolderVariable + "='" + folder +
		"' '" + program + "' --gtest_also_run_disabled_tests --gtest_filter=SaveProcessPhase.DISABLED_Run > '" + log +
		"' 2>&1";
	const int status = std::system(command.c_str());
	output = read(log);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace saveprocesstest

TEST(SaveProcess, AGameSavedInALevelContinuesInAFreshProcessInTheSameLevelPlaceAndState)
{
	char program[4096];
	const ssize_t length = ::readlink("/proc/self/exe", program, sizeof(program) - 1);
	ASSERT_GT(length, 0);
	program[length] = 0;
	const std::string folder = std::string(KV_BINARY_DIR) + "/fixtures/save_process_" + std::to_string(::getpid());
	std::filesystem::remove_all(folder);
	std::filesystem::create_directories(folder);

	std::string output;
	ASSERT_EQ(0, saveprocesstest::runPhase(program, "save", folder, output)) << output;
	ASSERT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
	ASSERT_TRUE(std::filesystem::exists(folder + "/KVSave.sav"));
	ASSERT_EQ(0, saveprocesstest::runPhase(program, "load", folder, output)) << output;
	ASSERT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
	std::filesystem::remove_all(folder);
}

} // namespace
