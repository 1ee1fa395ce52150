// The loading screen over the built "loading" movie, with a text table written by python3's
// struct module: the two draws of the process's rand, the tip they pick, the progress and the
// commands that step and end the loading.

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Loading.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

//! More than one frame of the movies' 30 a second.
const int LoadingFrameTime = 34;

//! A text table of 2200 rows whose text column holds "text <row>".
const char* const kLoadingTableScript = R"(import struct, sys
rows = 2200
cells = [(b"T%d" % i, b"K%d" % i, b"text %d" % i) for i in range(rows)]
data = struct.pack("<HHHH", 3, rows, 1, rows)
data += bytes([8, 8, 8, 0x48])
data += b"".join(bytes([len(c) for c in row]) for row in cells)
data += b"".join(b"".join(row) for row in cells)
data += bytes([4, 0x48]) + struct.pack("<%di" % rows, *range(rows))
open(sys.argv[1], "wb").write(data)
)";

typedef FakeMenuHost LoadingTestHost;

// Each test runs in its own per-process folder with a freshly built TEXT_VALUE.she, where a string
// names its row: "text 992" comes from row 992. The process-wide state touched here, which is the
// working folder, the text manager and the Flash layer, is put back by TearDown.
class LoadingScreenTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char cwd[4096];
		ASSERT_NE(nullptr, ::getcwd(cwd, sizeof(cwd)));
		SavedDir = cwd;
		const std::string dir = std::string(KV_BINARY_DIR) + "/menus_fixtures/loading_" + std::to_string(::getpid());
		ASSERT_EQ(0, std::system(("mkdir -p " + dir).c_str()));
		// The temporary stream is destroyed at the end of the statement, so the script is flushed
		// and closed before python3 reads it.
		std::ofstream(dir + "/texts.py") << kLoadingTableScript;
		ASSERT_EQ(0, std::system(("python3 " + dir + "/texts.py " + dir + "/TEXT_VALUE.she").c_str()));
		// The table is opened by its file name in the working folder.
		ASSERT_EQ(0, ::chdir(dir.c_str()));
		CTextManager::GetInstance()->Clear();
		CTextManager::GetInstance()->Set(CTextManager::GetLanguageTable(0));
		// Row 2176 is the highest tip row (2151 + 25), so this stops the test early if the table
		// did not load that far.
		ASSERT_STREQ("text 2176", CTextManager::GetInstance()->GetStr(2176));

		RenderFX::InitializationParameters parameters;
		RenderFX::Initialize(parameters);
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		Mgr->LoadSwf(MenuMgr::SlotLoading);
		Screen = dynamic_cast<UI_Loading*>(Mgr->getSlot(MenuMgr::SlotLoading));
		ASSERT_NE(nullptr, Screen);
		Screen->Create((menuTestGameMovie("loading_ipad")).c_str());
	}

	void TearDown() override
	{
		// The manager holds the screen and its movie, so it goes before the Flash layer that the
		// movie runs on.
		Mgr.reset();
		RenderFX::Finalize();
		CTextManager::GetInstance()->Clear();
		ASSERT_EQ(0, ::chdir(SavedDir.c_str()));
	}

	// Keeps a missing field apart from an empty one, and avoids building a std::string from null,
	// which is undefined.
	std::string text(const char* field)
	{
		const char* value = Screen->GetText(field);
		return value ? value : "(no field)";
	}

	int count(int code) const
	{
		int n = 0;
		for (int c : Host.events)
			n += c == code;
		return n;
	}

	std::string SavedDir;
	LoadingTestHost Host;
	std::unique_ptr<MenuMgr> Mgr;
	// Borrowed from the manager's slot; it dangles once Mgr is reset.
	UI_Loading* Screen = nullptr;
};

TEST_F(LoadingScreenTest, EachOpeningDrawsTwoValuesAndShowsTheTipOfTheSecond)
{
	for (unsigned seed : {1u, 7u, 12345u, 4000000000u})
	{
		SCOPED_TRACE(seed);
		// A rehearsal of the sequence: the first value is dropped, the second picks the tip and
		// the third shows how many draws init made. Seeding again below replays the same values.
		std::srand(seed);
		std::rand();
		const int second = std::rand();
		const int third = std::rand();

		std::srand(seed);
		Screen->init(3);
		EXPECT_EQ(third, std::rand()) << "exactly two draws";
		ASSERT_NE(nullptr, Screen->GetRoot());
		for (const char* function : {"init", "setTextFieldVal", "setProgress"})
		{
			swfrt::as_value value;
			EXPECT_TRUE(Screen->GetFlashRoot()->get_member(swfrt::kx_stringi(function), &value) && value.is_function())
				<< function;
		}
		EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotLoading).visible);
		EXPECT_EQ("4", text("chapter_txt")) << "chapters are shown from 1";
		EXPECT_EQ("text 992", text("title_txt"));
		// The remainder runs from 0 to 25, so the tips are rows 2151 to 2176; a second draw of 27
		// gives row 2152.
		EXPECT_EQ("text " + std::to_string(2151 + second % 26), text("tip_txt"));
		EXPECT_EQ("text 994", text("note_txt"));
		// From the second seed on, the pass before left the bar at 100, so this and the next check
		// also show that init resets it.
		EXPECT_EQ("", text("last_txt")) << "the last line waits for a full bar";
		EXPECT_EQ("0%", text("progress_txt"));
		Screen->setProgress(99);
		EXPECT_EQ("", text("last_txt"));
		Screen->setProgress(100);
		EXPECT_EQ("text 993", text("last_txt"));
	}
}

TEST_F(LoadingScreenTest, TheMovieAsksForEachStepAndEndsOnceTheProgressIsFull)
{
	Screen->init(0);
	EXPECT_EQ("1", text("chapter_txt"));
	Host.events.clear();
	for (int i = 0; i < 3; ++i)
		Mgr->Update(LoadingFrameTime);
	EXPECT_EQ(std::vector<int>{25}, Host.events) << "one step until the progress moves";

	for (int step = 1; step <= 9; ++step)
	{
		Screen->setProgress(step * 10);
		Mgr->Update(LoadingFrameTime);
		Mgr->Update(LoadingFrameTime);
	}
	EXPECT_EQ("90%", text("progress_txt"));
	// One request from the opening and one for each of the nine progress changes; the second
	// update of each step adds none.
	EXPECT_EQ(10, count(25));
	EXPECT_EQ(0, count(26));
	EXPECT_LE(100, Mgr->getSlotState(MenuMgr::SlotLoading).hideCounter) << "steps do not close the screen";

	// Half a second is 15 updates of 34 ms, and seven more for the countdown make 22, so the 30
	// below leave room to spare.
	Screen->setProgress(100);
	EXPECT_EQ("100%", text("progress_txt"));
	// Half a second of frames, then the seven updates of the slot's countdown.
	for (int i = 0; i < 30; ++i)
		Mgr->Update(LoadingFrameTime);
	EXPECT_EQ(10, count(25));
	EXPECT_EQ(1, count(26));
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotLoading).visible) << "hidden and unloaded after its countdown";
}

TEST_F(LoadingScreenTest, OnlyCommandsOneAndThreeReachTheGame)
{
	Screen->init(1);
	Host.events.clear();
	// The event codes 25 and 26 are not commands themselves: command 3 sends 25 and command 1
	// sends 26.
	for (const char* command : {"0", "2", "4", "25", "26", "abc", "", "20000"})
		Screen->OnFSCommand(command, "../../secret.wav");
	Screen->OnFSCommand(nullptr, nullptr);
	EXPECT_TRUE(Host.events.empty());

	Screen->OnFSCommand("3", "");
	EXPECT_EQ(std::vector<int>{25}, Host.events);
	EXPECT_LE(100, Mgr->getSlotState(MenuMgr::SlotLoading).hideCounter);
	// Command 1 also disables the slot, which puts its counter to 0; command 3 left it at 100 or
	// above.
	Screen->OnFSCommand("1", "");
	EXPECT_EQ((std::vector<int>{25, 26}), Host.events);
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotLoading).hideCounter);
}

} // namespace
