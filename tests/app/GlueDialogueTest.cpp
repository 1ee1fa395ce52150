// The dialogue family against the game: the dialogue box's texts and voices, the talk lists and
// their ranges, the normal talks, the pop-ups with the race they may start, and the screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/state/GameState.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DriverQSA.h"
#include "auvra/game/AuvraSoundManager.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_ChapterResult.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "platform/RecordingPcmSink.h"
#include "tests/app/GameGlueFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

// Runs script chunks through the fixture's helpers and checks what they leave in the game state,
// the menus and the sound manager. Set-up writes a generated text table and loads six menu slots,
// so a text id gives a predictable string: 12 reads "text 12", with 1082 as the exception, reading
// "OK". Sound is opt-in: a test that needs voices or music calls openSound() first, and TearDown
// then deletes the manager. voices() reads that manager without a check, so it must not be called
// before openSound().
class GlueDialogue : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// The texts in the form the engine's file system reads.
		std::string rows = "id:text\tkey:text\ttext:text\n";
		// The last row is 2319. The tests use 99999 as an id without a text, so the table must
		// stay shorter than that.
		for (unsigned i = 0; i < 2320; ++i)
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + (i == 1082 ? "OK" : "text " + std::to_string(i)) + "\n";
		table("data/odsbinary/TEXT_VALUE.she", rows, true);
		// The manager is a singleton, so its texts are cleared before the table is read. The file
		// has to be written by then.
		CTextManager::GetInstance()->Clear();
		CTextManager::GetInstance()->Set(CTextManager::GetLanguageTable(0));
		// dialog(), panel() and joystick() cast what these slots hold, and the tests use the
		// results mostly unchecked, so the slots have to be loaded before a test body runs.
		for (int slot : {MenuMgr::SlotJoystick, MenuMgr::SlotMapTitle, MenuMgr::SlotTransition, MenuMgr::SlotDialog,
				 MenuMgr::SlotGetItem, MenuMgr::SlotChapterResult})
			Menus.LoadSwf(slot);
	}
	void TearDown() override
	{
		// Null unless openSound() ran. The manager is deleted before the base fixture takes down
		// the rest.
		if (Sound)
			AuvraSoundManager::DeleteInstance();
		GameGlueFixture::TearDown();
	}

	//! A sound manager over a recording device, for the voice and the music.
	void openSound()
	{
		// The driver comes first, so that the sound manager is created with the recording one
		// already in place. It is handed the address of a member, which outlives TearDown.
		auvra::GetAuvraEngineInternal()->SetDriver(auvra::CreateDriver(&Sink));
		testing::internal::CaptureStdout();
		AuvraSoundManager::CreateInstance();
		testing::internal::GetCapturedStdout();
		Sound = AuvraSoundManager::s_instance;
	}
	//! How many voices the sound manager started.
	int voices() const
	{
		// Counts the whole list, so a caller that wants the voices of one call takes the
		// difference before and after it.
		int count = 0;
		for (const auto& sound : Sound->GetSounds())
			count += sound.nSoundId == AuvraSoundManager::kVoiceId ? 1 : 0;
		return count;
	}
	//! Runs the chunk and returns what it printed and logged.
	static std::string printed(const std::string& chunk)
	{
		// Standard output and the log are joined, so a search finds a message whichever way it was
		// written. Google Test allows one stdout capture at a time, so a caller must not hold one
		// open.
		pelune::test::LogCapture log;
		testing::internal::CaptureStdout();
		run(chunk);
		return testing::internal::GetCapturedStdout() + log.text();
	}

	// These three casts give null when the slot holds a screen of another type.
	UI_Dialog* dialog() const { return dynamic_cast<UI_Dialog*>(Menus.getSlot(MenuMgr::SlotDialog)); }
	UI_GetItem* panel() const { return dynamic_cast<UI_GetItem*>(Menus.getSlot(MenuMgr::SlotGetItem)); }
	UI_Joystick* joystick() const { return dynamic_cast<UI_Joystick*>(Menus.getSlot(MenuMgr::SlotJoystick)); }

	pelune::RecordingPcmSink Sink;
	AuvraSoundManager* Sound = nullptr;
};

} // namespace

TEST_F(GlueDialogue, TextsOfIdsAndTheirNullStandIn)
{
	EXPECT_EQ("text 12", text("KV.GetStr(12)"));
	EXPECT_EQ("text 12", text("KV.GetStr(12.9)")) << "ids are cut toward zero";
	// An id without a row answers the literal word "Null", neither an empty string nor a script
	// error.
	EXPECT_EQ("Null", text("KV.GetStr(99999)"));
	// GetText answers an empty string even for an id that GetStr resolves, so the two can't be
	// swapped.
	EXPECT_EQ("", text("KV.GetText(12)"));
	EXPECT_NE("", error("KV.GetStr('x')"));
}

TEST_F(GlueDialogue, SpeakerAndTextAreSetAsStringsOrOneByOne)
{
	run("KV.SetDialog('Edmund', 'Hold the gate')");
	EXPECT_EQ("Edmund", State->m_strDialogName);
	EXPECT_EQ("Hold the gate", State->m_strDialogText);
	// Each single setter must leave the other field alone, so the text set by the pair call is
	// expected to survive here.
	run("KV.SetDialogNameText('Shira')");
	EXPECT_EQ("Shira", State->m_strDialogName);
	EXPECT_EQ("Hold the gate", State->m_strDialogText);
	run("KV.SetDialogText('Run')");
	EXPECT_EQ("Run", State->m_strDialogText);
	EXPECT_NE("", error("KV.SetDialog('Edmund')"));
}

TEST_F(GlueDialogue, VoicedLinesTakeTheirTextsAndVoice)
{
	openSound();
	const std::string wav = Dir + "/voice_" + std::to_string(::getpid()) + ".wav";
	// Writes 0.05 seconds of silence as a mono 16-bit file. The process id in the name keeps
	// parallel runs apart, and the test stops here when sox can't be run.
	ASSERT_EQ(0, std::system(("sox -n -r 8000 -c 1 -b 16 '" + wav + "' trim 0 0.05").c_str()));
	// Only text id 11 gets a voice. The voice follows the second argument: an unknown speaker with
	// text 11 still speaks, while texts 12 and 99999 stay silent.
	State->m_mapVoiceFile[11] = wav;

	struct
	{
		const char* call;
		bool skip;
		bool voiceOption;
		const char* name;
		const char* text;
		// Voices the call itself should add, not a running total.
		int voices;
	} cases[] = {
		{"KV.SetDialog_voice(10, 11)", false, true, "text 10", "text 11", 1},
		{"KV.SetDialog_voice(10, 11)", false, false, "text 10", "text 11", 0},
		{"KV.SetDialog_voice(10, 12)", false, true, "text 10", "text 12", 0},
		{"KV.SetDialog_voice(99999, 11)", false, true, "Null", "text 11", 1},
		{"KV.SetDialog_voice(10, 99999)", false, true, "text 10", "Null", 0},
		// A skipped cut scene: the speaker only, no text and no voice.
		{"KV.SetDialog_voice(10, 11)", true, true, "text 10", "before", 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.call) + (c.skip ? " skipped" : "") + (c.voiceOption ? "" : " voice off"));
		// Both fields get a marker, so an untouched one can be told from a written one. In the
		// skipped case the name changes to "text 10" while the text stays "before".
		State->m_strDialogName = "before";
		State->m_strDialogText = "before";
		State->m_bCutSceneSkip = c.skip;
		State->m_bVoiceEnable = c.voiceOption;
		const int before = voices();
		const std::string out = printed(c.call);
		// The trace line is expected in every case, the skipped one included, and the number of
		// asterisks has to match exactly.
		EXPECT_NE(std::string::npos, out.find("uTextId" + std::string(73, '*') + " : ")) << out;
		EXPECT_EQ(c.name, State->m_strDialogName);
		EXPECT_EQ(c.text, State->m_strDialogText);
		EXPECT_EQ(c.voices, voices() - before);
	}
	State->m_bCutSceneSkip = false;
}

TEST_F(GlueDialogue, BoxAndFadeFollowTheElementUnlessSkipped)
{
	run("KV.SetDialog('Edmund', 'Hold the gate')");
	// Element 5 is the dialogue box: it raises show flag 0 and selects mode 0, while the NPC talk
	// further down uses flag 1 and mode 1.
	run("KV.SetUIVisible(5, 1)");
	EXPECT_TRUE(dialog()->m_showFlag[0]);
	EXPECT_TRUE(State->m_bPopupShown);
	EXPECT_EQ(0, dialog()->m_dialogMode);
	run("KV.SetUIVisible(5, 0.5)");
	EXPECT_FALSE(dialog()->m_showFlag[0]) << "0.5 is cut to 0";

	run("KV.SetUIVisible(4, 1)");
	EXPECT_TRUE(State->IsFadeVisible(1));
	run("KV.SetUIVisible(4, 0)");
	EXPECT_FALSE(State->IsFadeVisible(1));

	// Element 7 is neither the box nor the fade. Both are hidden at this point, so a call that
	// reached either would show.
	run("KV.SetUIVisible(7, 1)");
	EXPECT_FALSE(State->IsFadeVisible(1));
	EXPECT_FALSE(dialog()->m_showFlag[0]);

	// All three are hidden before the skip flag is set, so one that appears would mean that a show
	// request got through.
	State->m_bCutSceneSkip = true;
	run("KV.SetUIVisible(5, 1); KV.SetUIVisible(4, 1); KV.SetNpcTalkUIVisible()");
	EXPECT_FALSE(dialog()->m_showFlag[0]);
	EXPECT_FALSE(dialog()->m_showFlag[1]);
	EXPECT_FALSE(State->IsFadeVisible(1));
	State->m_bCutSceneSkip = false;

	run("KV.SetNpcTalkUIVisible()");
	EXPECT_TRUE(dialog()->m_showFlag[1]);
	EXPECT_EQ(1, dialog()->m_dialogMode);

	run("KV.SetIsNpcTalk(1)");
	EXPECT_TRUE(State->m_bIsNpcTalk);
	// This flag is cut to an integer first, so 0.7 is false. KV.SetNaviVisible differs: there 0.5
	// counts as true.
	run("KV.SetIsNpcTalk(0.7)");
	EXPECT_FALSE(State->m_bIsNpcTalk);
}

TEST_F(GlueDialogue, TalkListsRecordEachNpcsRange)
{
	// Twenty entries are put in first, so the next range must start at 20. This shows that a range
	// holds positions in the one shared list, not counts per NPC.
	for (unsigned i = 0; i < 20; ++i)
		State->Set_TalkList(1, 2);
	// After the NPC id come pairs of name id and text id up to the closing 0, 0. Two pairs fill
	// the positions 20 and 21.
	run("KV.SetNormalTalkList(7, 100, 101, 102, 103, 0, 0)");
	EXPECT_EQ(20.0f, number("KV.GetNpcTalkListStart(7)"));
	EXPECT_EQ(21.0f, number("KV.GetNpcTalkListEnd(7)"));
	EXPECT_EQ("100 101 102 103", text("KV.Get_TalkList_Name(20) .. ' ' .. KV.Get_TalkList_Text(20) .. ' ' .. "
									  "KV.Get_TalkList_Name(21) .. ' ' .. KV.Get_TalkList_Text(21)"));
	// A pair with one zero is a line; the next NPC follows on.
	run("KV.SetNormalTalkList(8, 0, 104, 0, 0)");
	EXPECT_EQ("22 22 104", text("KV.GetNpcTalkListStart(8) .. ' ' .. KV.GetNpcTalkListEnd(8) .. ' ' .. "
								"KV.Get_TalkList_Text(22)"));
	// A position past the list and an NPC without a range both answer 0 instead of raising an
	// error.
	EXPECT_EQ(0.0f, number("KV.Get_TalkList_Name(500)"));
	EXPECT_EQ(0.0f, number("KV.GetNpcTalkListStart(99)"));

	EXPECT_NE("", error("KV.SetNormalTalkList(9, 100, 101)")) << "the closing 0, 0 is required";
	// 20 entries, two lines for NPC 7 and one for NPC 8 make 23. The pair 100, 101 must not be
	// added before the closing zeros are found.
	EXPECT_EQ(23u, State->m_pTalkList.size()) << "an unclosed list appends nothing";
}

TEST_F(GlueDialogue, TalkRangesHoldPastTenThousandEntriesAndWhenEmpty)
{
	// Packed as first * 10000 + last, these ranges would come back wrong.
	for (unsigned i = 0; i < 10000; ++i)
		State->Set_TalkList(1, 2);
	run("KV.SetNormalTalkList(3, 100, 101, 102, 103, 0, 0)");
	// Packed, the range would be 10000 * 10000 + 10001 = 100010001, which unpacks to 10001 and 1.
	EXPECT_EQ("10000 10001 102", text("KV.GetNpcTalkListStart(3) .. ' ' .. KV.GetNpcTalkListEnd(3) .. ' ' .. "
									  "KV.Get_TalkList_Name(10001)"));

	// No lines: the range ends one below its start, so a loop over it runs no time.
	run("KV.SetNormalTalkList(4, 0, 0)");
	EXPECT_EQ("10002 10001", text("KV.GetNpcTalkListStart(4) .. ' ' .. KV.GetNpcTalkListEnd(4)"));
	State->m_pTalkList.clear();
	run("KV.SetNormalTalkList(5, 0, 0)");
	// The end has to reach the script as a signed number. Read as unsigned 32 bits, -1 would be
	// 4294967295 and a loop over the empty range would run on.
	EXPECT_EQ("0 -1", text("KV.GetNpcTalkListStart(5) .. ' ' .. KV.GetNpcTalkListEnd(5)"));
	EXPECT_EQ(0.0f, number("(function() local n = 0 for i = KV.GetNpcTalkListStart(5), KV.GetNpcTalkListEnd(5) do "
						   "n = n + 1 end return n end)()"));
}

TEST_F(GlueDialogue, NormalTalksAreReplacedAndLeaveWithTheLevel)
{
	run("KV.SetNormalTalk(7, 'Fine weather')");
	run("KV.SetNormalTalk(7, 'Wolves about')");
	// The NPC id is cut toward zero, so 8.6 is stored under 8.
	run("KV.SetNormalTalk(8.6, 'Move along')");
	EXPECT_EQ("Wolves about", State->m_mapNormalTalk[7]);
	EXPECT_EQ("Move along", State->m_mapNormalTalk[8]);
	ASSERT_NO_FATAL_FAILURE(loadLevel("walkfield"));
	EXPECT_TRUE(State->m_mapNormalTalk.empty());
}

TEST_F(GlueDialogue, PopUpsHideTheJoystickAndTheButtons)
{
	// The last call names a text id without a row; the pop-up must open all the same.
	const struct
	{
		const char* call;
	} cases[] = {{"KV.ShowPopUpDialog('Notice', 'The bridge is out')"}, {"KV.ShowPopUpDialog_voice(10, 11)"},
		{"KV.ShowPopUpDialog_voice(10, 99999)"}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.call);
		// Each case starts from the opposite of what is expected, so the checks can't pass on what
		// the case before left behind.
		joystick()->setShow(true);
		panel()->setState(GameCommon::UI_BUTTON_TALK);
		dialog()->m_popupShown = false;
		run(c.call);
		EXPECT_TRUE(dialog()->m_popupShown);
		EXPECT_FALSE(joystick()->isShown());
		EXPECT_EQ(GameCommon::UI_BUTTON_HIDDEN, panel()->getState());
	}
}

TEST_F(GlueDialogue, YesNoPopUpStartsTheRaceOfItsValue)
{
	// Only the values 1 to 3 lead to a race here, and only with the answer "8"; "9" declines. The
	// values 5 and 0 open the pop-up too, but their "8" starts nothing.
	const struct
	{
		int value;
		const char* answer;
		bool race;
	} cases[] = {{2, "8", true}, {2, "9", false}, {1, "8", true}, {3, "8", true}, {5, "8", false}, {0, "8", false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.value) + " answered " + c.answer);
		// Mode -1 stands for no request and race type 0 for no race; a declined case must leave
		// both as they are.
		State->m_chNextProcMode = -1;
		State->m_nRaceType = 0;
		State->m_strRaceMap.clear();
		joystick()->setShow(true);
		run("KV.SetCallBackPopup(12, " + std::to_string(c.value) + ")");
		EXPECT_TRUE(State->m_bPopupShown);
		EXPECT_EQ(c.value, State->m_nPopupType);
		EXPECT_FALSE(joystick()->isShown());
		EXPECT_EQ(GameCommon::UI_BUTTON_HIDDEN, panel()->getState());
		ASSERT_NE(nullptr, panel()->getAnswerCallback());

		// The answer arrives as a command of the panel, which runs the callback and then drops it,
		// so each pop-up needs a new one.
		panel()->OnFSCommand(c.answer, "");
		EXPECT_FALSE(State->m_bPopupShown) << "the answer closes the pop-up";
		EXPECT_EQ(nullptr, panel()->getAnswerCallback());
		if (c.race)
		{
			// The value becomes the race type unchanged, and all three types share one map.
			EXPECT_EQ(c.value, State->m_nRaceType);
			EXPECT_EQ("plain1", State->m_strRaceMap);
			EXPECT_EQ(PROC_ZAVERA_LOADING, State->m_chNextProcMode);
		}
		else
		{
			EXPECT_EQ(0, State->m_nRaceType);
			EXPECT_EQ(-1, State->m_chNextProcMode);
		}
	}
}

TEST_F(GlueDialogue, NoticeTitleAndChapterScreens)
{
	// The slot is switched off first, so finding it running proves that the call started it.
	Menus.setUIProcessEnable(MenuMgr::SlotGetItem, 0);
	run("KV.ShowGetItemText('A small potion')");
	EXPECT_TRUE(Menus.isSlotRunning(MenuMgr::SlotGetItem));

	Menus.setUIProcessEnable(MenuMgr::SlotMapTitle, 0);
	run("KV.ShowMapTitle(4)");
	EXPECT_TRUE(Menus.isSlotRunning(MenuMgr::SlotMapTitle));
	// Nothing is checked after the negative id; the call only has to return.
	run("KV.ShowMapTitle(-3)");

	openSound();
	// The music is recognised by its name in the captured output, which is why the sound manager
	// is opened just before this call.
	const std::string out = printed("KV.ShowChapterMove(2)");
	const auto* chapter = dynamic_cast<UI_ChapterResult*>(Menus.getSlot(MenuMgr::SlotChapterResult));
	ASSERT_NE(nullptr, chapter);
	EXPECT_TRUE(chapter->isShown());
	EXPECT_TRUE(State->m_bPauseByButton);
	EXPECT_NE(std::string::npos, out.find("bgm_debriefing")) << out;
}

TEST_F(GlueDialogue, TalkPositionIsSetOnCharactersOnly)
{
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	IGameBase* chest = CBaseObjectIndex::GetInstance()->GetBaseObject("chest1");
	ASSERT_NE(nullptr, chest);
	// A copy, because the call below moves the character.
	const pelune::core::vector3df before = wolf->m_vPos;
	// The talk point is set relative to the wolf, so the test doesn't depend on where the level
	// places it.
	run("KV.SetNpcTalkPos('wolf1', " + std::to_string(before.X + 400.0f) + ", " + std::to_string(before.Y) + ", " +
		std::to_string(before.Z) + ", 100)");
	EXPECT_GT((wolf->m_vPos - before).getLength(), 1.0f) << "the character steps towards the talk point";
	// A map object and a name that doesn't exist: neither is a character to move.
	run("KV.SetNpcTalkPos('chest1', 0, 0, 0, 100); KV.SetNpcTalkPos('nobody', 0, 0, 0, 100)");
	EXPECT_NE("", error("KV.SetNpcTalkPos('wolf1', 1, 2, 3)"));
}

TEST_F(GlueDialogue, FamilyScriptRunsAsACoroutine)
{
	ASSERT_NE(0u, startScript("glue_dialogue.lua"));
	testing::internal::CaptureStdout();
	// The script runs across frames and reports through globals. "done" shows that it finished
	// within these five, so the checks after it read final values.
	frames(5);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ("done", text("glue_dialogue_result"));
	EXPECT_EQ("text 30 text 31 text 0 0 2", text("glue_dialogue_seen"));
	EXPECT_EQ("text 40", State->m_strDialogName);
	EXPECT_EQ("text 41", State->m_strDialogText);
	EXPECT_TRUE(dialog()->m_showFlag[0]);
	EXPECT_EQ("Mind the wolves", State->m_mapNormalTalk[11]);
	EXPECT_EQ(3u, State->m_pTalkList.size());
}
