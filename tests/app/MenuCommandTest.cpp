// The game state's answers to the screens' menu events: talking, treasure boxes, the quest log,
// the mini-map's hero, the party order, new game and continue, and the touch positions the
// scripts read. Screens that the game fills run recording movies (each movie function appends
// its call to the root's "calls").
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <string>

#include "app/state/GameState.h"
#include "app/links/ScreenLinks.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DriverQSA.h"
#include "auvra/game/AuvraSoundManager.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "game/world/CTreasureBox.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_MiniMap.h"
#include "menus/UI_SubQuest.h"
#include "platform/RecordingPcmSink.h"
#include "swfrt/base/host_hooks.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "tests/game/rpg/InventoryFixture.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

namespace menucommandtest
{

// Opens the path directly on disk, so that a movie compiled during a test is found where it was
// written.
swfrt::kx_file* openMovie(const char* path) { return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb"); }

} // namespace menucommandtest

// Events go straight into the game state through send(), as if a screen had raised them. What
// comes back is read from the state, from the script variable "talked", or from the call log of a
// screen that recording() has set up.
class MenuCommandTest : public rpgtest::Possessions
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		loadTexts();
		m_startedFlash = menuTestStartFlash();
		// Earlier suites of this program may have left the game's file hooks and their own movie
		// opener behind: the recording movies are plain files.
		m_savedHooks = swfrt::get_host_hooks();
		// The hooks and the opener are shared by the whole program. Both are saved before they are
		// replaced, and TearDown puts them back for the suites that follow.
		swfrt::register_host_hooks(swfrt::default_host_hooks());
		m_savedOpener = swfrt::get_file_opener_callback();
		swfrt::register_file_opener_callback(menucommandtest::openMovie);
		testing::internal::CaptureStdout();
		const bool scripts = CScriptManager::GetInstance()->Create("./data/script");
		// The capture ends before the result is asserted. A failed assertion leaves SetUp at once
		// and would otherwise leave the program's output captured.
		testing::internal::GetCapturedStdout();
		ASSERT_TRUE(scripts);
		// The talk scene keeps the id it was given when the leader's name came first.
		CScriptManager::GetInstance()->CallString(
			"talked = -1 function Skill_Level_Inspection() end "
			"function FieldNpcTalkScene(leader, id) if leader == 'zadozod' then talked = id else talked = -2 end end "
			"function Talked() return talked end",
			nullptr, false, nullptr);
		// Drops an instance left by an earlier test, so that GetInstance() makes a fresh state.
		GameState::FreeInstance();
		State = GameState::GetInstance();
		Menus.init();
		CQuestProc::GetInstance()->ClearAll();
	}

	void TearDown() override
	{
		State->m_PartySystem.ReleaseAll();
		GameState::FreeInstance();
		CQuestProc::GetInstance()->ClearAll();
		CScriptManager::GetInstance()->CleanUp();
		// The recording movies are unloaded while the Flash layer and the plain file opener are
		// still in place; both go away in the lines below.
		for (IMenuBase* screen : Loaded)
			screen->Unload();
		swfrt::register_file_opener_callback(m_savedOpener);
		swfrt::register_host_hooks(m_savedHooks);
		menuTestFinishFlash(m_startedFlash);
		Possessions::TearDown();
	}

	void send(int code, int a = 0, int b = 0) { State->onFxMenuEvent(_FxMenuEvent{code, a, b}); }

	//! The slot's screen class, running a recording movie of the given functions.
	template <class Screen> Screen* recording(int slot, const std::string& stem,
		const std::vector<std::pair<std::string, int>>& functions)
	{
		// The slot is filled first, since the screen object is needed before its movie can be
		// exchanged. The cast gives null when the slot holds another class, and the caller then
		// gets null too.
		Menus.LoadSwf(slot);
		Screen* screen = dynamic_cast<Screen*>(Menus.getSlot(slot));
		if (!screen)
			return nullptr;
		std::string actions;
		for (const auto& f : functions)
			actions += menuTestRecorder(f.first, f.second);
		const std::string path = menuTestCompileMovie(stem, menuTestRecorderMovieText(actions));
		if (path.empty())
			return nullptr;
		// The screen's own movie goes before the path is overwritten and the recording one is
		// loaded in its place.
		screen->Unload();
		std::snprintf(screen->m_swfPath, sizeof(screen->m_swfPath), "%s", path.c_str());
		if (!screen->Load(screen->m_swfPath, nullptr))
			return nullptr;
		screen->Update(40, true);
		Loaded.push_back(screen);
		// Reading the log empties it, so calls made while the movie was loading and during its
		// first step do not show up in what a test compares.
		calls(*screen);
		return screen;
	}

	// Returns the calls recorded since the last reading and clears the log, so each comparison
	// sees just the calls after the one before. The text for a missing movie is unlike any
	// recorded call and makes such a comparison fail.
	static std::string calls(IMenuBase& screen)
	{
		swfrt::character* root = screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		// The text is fetched before the member is set to an empty string; the other way round it
		// would be lost.
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		screen.SetMember("_root", "calls", "");
		return value.to_string();
	}

	//! A field NPC registered under name, in the field, with nothing in the way.
	CCharNPC* fieldNpc(const char* name)
	{
		CCharNPC* npc = new CCharNPC();
		npc->SetRegistBaseName(name);
		Npcs.push_back(npc);
		State->setProcMode(PROC_FIELD);
		State->m_pFocusNpc = npc;
		return npc;
	}

	GameState* State = nullptr;
	MenuMgr Menus;
	std::vector<IMenuBase*> Loaded;
	std::vector<CCharNPC*> Npcs;
	bool m_startedFlash = false;
	swfrt::file_opener_function m_savedOpener = nullptr;
	swfrt::host_hooks m_savedHooks = {};

public:
	// The test framework destroys the fixture after TearDown, so the NPCs are released once the
	// state, which points at them as focus and talk partner, has been freed.
	~MenuCommandTest() override
	{
		for (CCharNPC* npc : Npcs)
			npc->Release();
	}
};

} // namespace

TEST_F(MenuCommandTest, TalkStartsOnlyInAFreeField)
{
	// The first case is the free field; each of the others differs from it in one condition, so a
	// wrong result points to the check concerned.
	struct Case
	{
		const char* why;
		signed char state;
		bool dialogueOpen;
		bool pending;
		bool paused;
		bool talks;
	} cases[] = {
		{"free field", PROC_FIELD, false, false, false, true},
		{"a dialogue is open", PROC_FIELD, true, false, false, false},
		{"a state change is pending", PROC_FIELD, false, true, false, false},
		{"paused by the button", PROC_FIELD, false, false, true, false},
		{"in a cut scene", PROC_CINEMATIC, false, false, false, false},
	};
	State->AddPartyMember("zadozod", "zadozod", 1);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.why);
		// The number of NPCs made so far goes into the name, giving mc_npc_0, mc_npc_1 and so on,
		// so that no two cases register the same name.
		CCharNPC* npc = fieldNpc(("mc_npc_" + std::to_string(Npcs.size())).c_str());
		State->Set_NpcTalkList(npc->GetObjectIndex(), 0, 0);
		// Set after fieldNpc(), which has just put the state into the field; the other way round
		// the cut scene case would run as a free field.
		State->setProcMode(c.state);
		State->m_bPopupShown = c.dialogueOpen;
		// A value of -1 stands for no state change waiting.
		State->m_chNextProcMode = c.pending ? PROC_LEVEL_LEAVING : -1;
		State->m_bPauseByButton = c.paused;
		State->m_pTalkNpc = nullptr;
		// The variable lives on in the script engine between cases. Without the reset a refused
		// talk would still show the index from the first case.
		CScriptManager::GetInstance()->CallString("talked = -1", nullptr, false, nullptr);
		send(1);
		const float talked = CScriptManager::GetInstance()->CallFunction_Return_va("Talked", false, "");
		// The script returns its number as a float, hence the cast. A result of -2 fits neither
		// outcome, so a wrong leader fails the check as well.
		EXPECT_EQ(c.talks ? static_cast<float>(npc->GetObjectIndex()) : -1.0f, talked);
		EXPECT_EQ(c.talks ? npc : nullptr, State->m_pTalkNpc);
	}
}

TEST_F(MenuCommandTest, TalkEndClosesTheBoxAndForgetsThePartner)
{
	CCharNPC* npc = fieldNpc("mc_partner");
	State->m_pTalkNpc = npc;
	State->m_bPopupShown = true;
	send(2);
	EXPECT_FALSE(State->m_bPopupShown);
	EXPECT_EQ(nullptr, State->m_pTalkNpc);
}

TEST_F(MenuCommandTest, ATreasureBoxOpensOnceItsItemFits)
{
	CTreasureBox* box = new CTreasureBox();
	box->SetRegistBaseName("mc_box");
	box->m_strItem = "potion";
	box->m_nCount = 2;
	box->m_strLevel = "plain1";
	box->m_nIndex = 4;

	// A full inventory: the notice, and the box stays closed in focus.
	fillWithLetters(0);
	State->m_pFocusObject = box;
	send(0);
	// The assertion guards the access to the first popup below.
	ASSERT_EQ(1u, Popups.Popups.size());
	EXPECT_EQ("text 2207", Popups.Popups[0].Text);
	EXPECT_EQ("OK", Popups.Popups[0].Button);
	EXPECT_FALSE(box->m_bOpened);
	EXPECT_EQ(box, State->m_pFocusObject);
	EXPECT_TRUE(State->m_mapOpenedBox.empty());

	inventory()->Clear_All();
	// Puts another box of the same level on record first, so that the set {1, 4} shows the new
	// number being added and not replacing what was there.
	State->NoticeBoxOpened("plain1", 1);
	send(0);
	EXPECT_TRUE(box->m_bOpened);
	EXPECT_EQ(nullptr, State->m_pFocusObject);
	EXPECT_EQ((std::set<pelune::s32>{1, 4}), State->m_mapOpenedBox["plain1"]);
	// The count of the box is handed over in full: item 21001, the potion, is there twice.
	EXPECT_EQ(2u, inventory()->GetItemIDCount(21001));

	// Paused: nothing is used.
	State->m_pFocusObject = box;
	State->m_bPauseByButton = true;
	send(0);
	EXPECT_EQ(box, State->m_pFocusObject);
	// The paused event left the box in focus, so the pointer is taken out of the state before the
	// box is released.
	State->m_pFocusObject = nullptr;
	box->Release();
}

// The chest's notice says what was found in a sentence of the text table, and what the quest
// that the opening completed paid; a quest still open pays nothing and is not named.
TEST_F(MenuCommandTest, AChestSaysWhatItGaveInASentence)
{
	std::string rows = "id:text\tkey:text\ttext:text\n";
	// Rows 0 to 3482 are all written, so that the three sentences at the end fall on their own
	// numbers. The plain rows keep the form "text N".
	for (unsigned i = 0; i < 3483; ++i)
	{
		std::string text = "text " + std::to_string(i);
		switch (i)
		{
		case 1082: text = "OK"; break;
		case 3480: text = "Found %s."; break;
		case 3481: text = "Reward: %s."; break;
		case 3482: text = "%s gold"; break;
		}
		rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
	}
	table("TEXT_VALUE.she", rows);
	// SetUp has already loaded the texts, so they are cleared and read again for the new table to
	// count.
	Singleton<CTextManager>::GetInstance()->Clear();
	Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));
	UI_GetItem* hud = recording<UI_GetItem>(MenuMgr::SlotGetItem, "mc_found", {{"setInfoPopup", 3}});
	ASSERT_NE(nullptr, hud);

	CQuestDictoinary* quests = CQuestDictoinary::GetInstance();
	CQuestDictoinary::Target target;
	target.kind = CQuestDictoinary::Target::Name;
	target.name = "mc_reward_box";
	// Quest 7201 has one target, the box mc_reward_box, and is completed when that opens. Quest
	// 7202 waits for a name that no box here has and stays open.
	quests->Add(7201);
	quests->AddTarget(7201, 7, target, 1);
	quests->Add(7202);
	target.name = "mc_elsewhere";
	quests->AddTarget(7202, 7, target, 1);
	// Kind 1 pays gold and kind 2 gives an item: quest 7201 is worth 100 gold and item 12001,
	// which the notice calls Short Sword.
	CQuestReward::GetInstance()->SetReward(7201, 1, 100);
	CQuestReward::GetInstance()->SetReward(7201, 2, 12001);
	CQuestReward::GetInstance()->SetReward(7202, 1, 5);
	CQuestProc::GetInstance()->AddQuest(7201u);
	CQuestProc::GetInstance()->AddQuest(7202u);

	struct Case
	{
		const char* box;
		const char* item;
		int count;
		const char* notice;
	};
	const Case cases[] = {
		{"mc_plain_box", "potion", 1, "setInfoPopup(true,Found Potion.,OK);"},
		{"mc_pair_box", "potion", 2, "setInfoPopup(true,Found Potion x2.,OK);"},
		{"mc_reward_box", "iron_helm", 1, "setInfoPopup(true,Found Iron Helm. Reward: 100 gold, Short Sword.,OK);"},
	};
	// Taken before any box opens. The total is checked after all three, so a second payment of the
	// 100 or the 5 gold of quest 7202 would show.
	const pelune::u32 gold = inventory()->GetGold();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.box);
		CTreasureBox* box = new CTreasureBox();
		box->SetRegistBaseName(c.box);
		box->m_strItem = c.item;
		box->m_nCount = c.count;
		State->m_pFocusObject = box;
		send(0);
		EXPECT_TRUE(box->m_bOpened);
		EXPECT_EQ(c.notice, calls(*hud));
		box->Release();
	}
	EXPECT_EQ(gold + 100, inventory()->GetGold()) << "the reward was paid once";
	// The rewards belong to a shared object that TearDown does not clear, so they would stay for
	// later tests.
	CQuestReward::GetInstance()->Clear();
}

TEST_F(MenuCommandTest, TheQuestLogShowsTheFiveLatestDistinctCompletions)
{
	UI_SubQuest* screen = recording<UI_SubQuest>(MenuMgr::SlotSubQuest, "mc_quest_log",
		{{"setQuestButton", 6}, {"setLog", 1}});
	ASSERT_NE(nullptr, screen);
	CQuestDictoinary* quests = CQuestDictoinary::GetInstance();
	// The log text of a quest is its id less 7000, so 7103 shows "text 103".
	for (unsigned id = 7101; id <= 7108; ++id)
	{
		quests->Add(id);
		// 7108's log lies past the text table: an empty text.
		quests->SetLog(id, id == 7108 ? 9000 : static_cast<pelune::s32>(id - 7000));
	}
	quests->SetString(7102, 2, 1500, 1600);
	CQuestProc* proc = CQuestProc::GetInstance();
	// Counted from the latest: 7108 has an empty text and 1 is not among the quests added above,
	// so neither takes a place. Then come 7103, which keeps its later place and is not listed
	// twice, 7107, 7106, 7105 and 7104. That makes five, and 7102 and 7101 fall off.
	for (unsigned id : {7101u, 7102u, 7103u, 7104u, 7105u, 7106u, 7107u, 7103u, 1u, 7108u})
		proc->LoadCompleted(id);
	// Also in the completed list, but now taken on again, so it fills the quest button with its
	// number 2 and its texts 1500 and 1600.
	proc->AddQuest(7102u);

	send(14);
	EXPECT_EQ("setQuestButton(1,0,7102,2,text 1500,text 1600);"
	          "setLog(text 103\ntext 107\ntext 106\ntext 105\ntext 104\n);",
		calls(*screen));
}

TEST_F(MenuCommandTest, TheMiniMapTurnsTheHeroByItsFacing)
{
	UI_MiniMap* map = recording<UI_MiniMap>(MenuMgr::SlotMiniMap, "mc_minimap",
		{{"init", 4}, {"setHeroIcon", 3}, {"setMainQuest", 4}});
	ASSERT_NE(nullptr, map);
	State->AddPartyMember("zadozod", "zadozod", 1);
	CPlayer* leader = State->m_PartySystem.m_pLeader;
	ASSERT_NE(nullptr, leader);
	const struct
	{
		pelune::core::vector3df facing;
		// Degrees run clockwise from positive Y: facing positive X gives 90, and negative X gives
		// 270, not -90.
		int degrees;
	} cases[] = {{{0, 1, 0}, 0}, {{1, 0, 0}, 90}, {{0, -1, 0}, 180}, {{-1, 0, 0}, 270}};
	for (const auto& c : cases)
	{
		leader->m_vDir = c.facing;
		send(13);
		const std::string drawn = calls(*map);
		// The search ends in the comma after the angle, so the whole number has to match; the
		// arguments behind it are not compared.
		EXPECT_NE(std::string::npos, drawn.find("setHeroIcon(" + std::to_string(c.degrees) + ","))
			<< c.degrees << ": " << drawn;
	}
}

TEST_F(MenuCommandTest, ThePartyOrderMovesMembersAndTheLeader)
{
	Menus.LoadSwf(MenuMgr::SlotLeaderChange);
	UI_LeaderChange* screen = dynamic_cast<UI_LeaderChange*>(Menus.getSlot(MenuMgr::SlotLeaderChange));
	ASSERT_NE(nullptr, screen);
	for (const char* name : {"zadozod", "lysty", "taric"})
		State->AddPartyMember(name, name, 1);
	CPartySystem& party = State->m_PartySystem;
	CPlayer* zadozod = party.GetPartyMember("zadozod");
	CPlayer* lysty = party.GetPartyMember("lysty");
	CPlayer* taric = party.GetPartyMember("taric");
	// A place away from the origin, so that the handover of the position to the new leader can be
	// seen further down.
	zadozod->SetPos(pelune::core::vector3df(10.0f, 20.0f, 0.0f));

	// Position 0 unchanged: only the others move.
	const pelune::s32 keep[7] = {0, 2, 1, -1, -1, -1, -1};
	std::copy(keep, keep + 7, screen->m_partyOrder);
	send(11);
	EXPECT_EQ(zadozod, party.m_pLeader);
	EXPECT_EQ(taric, party.m_pPartyOrder[1]);
	EXPECT_EQ(lysty, party.m_pPartyOrder[2]);

	// Read against zadozod 0, lysty 1 and taric 2, the order in which they were added, and not
	// against the order left by the step before. There place 1 belongs to taric, yet the 1 in
	// front makes lysty the leader.
	const pelune::s32 swap[7] = {1, 0, 2, -1, -1, -1, -1};
	std::copy(swap, swap + 7, screen->m_partyOrder);
	send(11);
	EXPECT_EQ(lysty, party.m_pLeader);
	EXPECT_EQ(lysty, party.m_pPartyOrder[0]);
	EXPECT_EQ(zadozod, party.m_pPartyOrder[1]);
	EXPECT_NEAR(10.0f, lysty->m_vPos.X, 1e-3f) << "the new leader stands where the old one stood";
	EXPECT_NEAR(20.0f, lysty->m_vPos.Y, 1e-3f);
	EXPECT_EQ(lysty, State->m_pFieldCharacter);
}

TEST_F(MenuCommandTest, NewGameAndContinueStartOnlyFromAnIdleMainMenu)
{
	State->setProcMode(PROC_MAIN_MENU);
	State->m_strStartMap = "village";
	// This line and the next two leave traces of an earlier game, which the new one has to wipe.
	State->m_mapOpenedBox["plain1"] = {3};
	State->SetWorldMapState("gate", 1);
	State->m_nBattleCount = 9;
	send(4);
	EXPECT_EQ(PROC_LEVEL_LOADING, State->m_chNextProcMode);
	EXPECT_EQ("village", State->m_strLevelName);
	EXPECT_TRUE(State->m_bNewGame);
	EXPECT_TRUE(State->m_bLevelJump);
	EXPECT_TRUE(State->m_mapOpenedBox.empty());
	EXPECT_EQ(0, State->GetWorldMapState("gate")) << "a new game keeps nothing of the last one's map";
	EXPECT_EQ(0u, State->m_nBattleCount);
	EXPECT_TRUE(CQuestProc::GetInstance()->IsQuestHave(1));

	// A second request while the first is pending is ignored.
	State->m_strStartMap = "elsewhere";
	// The start map was changed just before, so a second new game would show in the level name,
	// and a continue in the load slot, which is still -1.
	send(4);
	send(5);
	EXPECT_EQ("village", State->m_strLevelName);
	EXPECT_EQ(-1, State->m_nLoadSlot);

	// No frame runs here to carry out the pending change, so it is taken back by hand; otherwise
	// the continue would be ignored like the requests above.
	State->m_chNextProcMode = -1;
	send(5);
	EXPECT_EQ(0, State->m_nLoadSlot) << "continue loads the auto-save";
	EXPECT_EQ(PROC_LEVEL_LOADING, State->m_chNextProcMode);

	State->setProcMode(PROC_FIELD);
	State->m_nLoadSlot = -1;
	send(5);
	EXPECT_EQ(-1, State->m_nLoadSlot) << "not outside the main menu";
}

TEST_F(MenuCommandTest, TouchPositionsReachTheScriptsAndWorldMapTravelLeavesTheLevel)
{
	send(20000, 300, 120);
	EXPECT_EQ(300, CObjectEventListener::GetInstance()->m_nLastEventX);
	EXPECT_EQ(120, CObjectEventListener::GetInstance()->m_nLastEventY);
	send(20001, 5, 6);
	EXPECT_EQ(5, CObjectEventListener::GetInstance()->m_nLastEventX);

	// The world map's travel arrives through the screens' links.
	State->m_bLevelJump = true;
	// This bypasses send(): the link sets the level name and asks for the level to be left. The
	// jump flag is set beforehand so that its clearing can be seen.
	ScreenLinks::Instance().onMapMove("desert2");
	EXPECT_STREQ("desert2", ScreenLinks::Instance().getCurrentMapName());
	EXPECT_EQ("desert2", State->m_strLevelName);
	EXPECT_EQ("ap", State->m_strNextStartPos);
	EXPECT_FALSE(State->m_bLevelJump);
	EXPECT_EQ(PROC_LEVEL_LEAVING, State->m_chNextProcMode);
}

TEST_F(MenuCommandTest, OnlyASaveThatWasWrittenIsConfirmed)
{
	pelune::RecordingPcmSink sink;
	// The driver is in place before the sound manager is created.
	auvra::GetAuvraEngineInternal()->SetDriver(auvra::CreateDriver(&sink));
	testing::internal::CaptureStdout();
	AuvraSoundManager::CreateInstance();
	testing::internal::GetCapturedStdout();
	State->AddPartyMember("zadozod", "zadozod", 1);
	State->m_strLevelName = "plain1";
	// A folder where the slot file belongs: the save cannot be written.
	ASSERT_EQ(0, ::mkdir("data", 0755) == 0 || errno == EEXIST ? 0 : -1);
	// A folder with the name of the slot file keeps slot 2 from being written, while slot 1 can be
	// saved as usual.
	ASSERT_EQ(0, ::mkdir("data/KVSave_2.sav", 0755));

	struct
	{
		int slot;
		// Slot 1 comes first, so when slot 2 fails, the continue slot has to stay at 1.
		bool confirmed;
	} cases[] = {{1, true}, {2, false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.slot);
		const int continueBefore = State->m_nContinueSlot;
		testing::internal::CaptureStdout();
		send(19, c.slot);
		const std::string out = testing::internal::GetCapturedStdout();
		// The confirmation is recognised by the name UI_Confirm in the printed output, which is
		// why the event is sent with the output captured.
		EXPECT_EQ(c.confirmed, out.find("UI_Confirm") != std::string::npos) << out;
		// A game over continues from the slot last written, never from one that failed.
		EXPECT_EQ(c.confirmed ? c.slot : continueBefore, State->m_nContinueSlot);
	}
	AuvraSoundManager::DeleteInstance();
}
