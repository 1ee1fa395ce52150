// Taric's talk and battle on the ridge as a person's finger has them (null driver, the build's
// content, seeded dice, a 16 ms clock): the talk read with taps on the conversation box (a tap
// on his join notice's OK, had it shown during the talk, at once, late or not at all), the battle
// won, the result's OK tapped at once, while the experience counts or after it, the notices over
// the field then read and closed (his join notice late in the "late" cases). Then the field is the player's again: the
// stick, "II" and the action button are drawn, the stick walks the leader and "II" opens the
// pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoPlayFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace taricreturn
{

constexpr unsigned FrameMs = 16;
constexpr int Second = 1000 / FrameMs;
inline u32 g_Clock = 1;
u32 clock() { return g_Clock; }

// Screen points: the conversation box, the information box's OK, the battle's Attack and its
// tip's OK, the result's OK, the stick's plate and "II".
constexpr int BoxX = 512, BoxY = 500;
constexpr int NoticeOkX = 512, NoticeOkY = 308;
constexpr int AttackX = 83, AttackY = 465;
constexpr int TipOkX = 512, TipOkY = 524;
constexpr int ResultOkX = 512, ResultOkY = 550;
constexpr int StickX = 151, StickY = 465;
constexpr int PauseX = 976, PauseY = 48;

// Taric's lines (content/tables) and the notice that he joined.
constexpr u32 TextJoined = 9204;

//! When the finger closes the notice that Taric joined.
enum class Notice
{
	AtOnce,
	//! Three seconds after it shows, tapping the conversation box meanwhile.
	Late,
	//! Never: only the conversation box is tapped.
	Never
};

//! When the finger taps the result's OK, in seconds after the screen shows (-1: as soon as
//! it shows).
struct Timing
{
	const char* name;
	Notice notice;
	float resultOkAfter;
};

const Timing Timings[] = {
	{"notice closed at once, result OK at once", Notice::AtOnce, -1.0f},
	{"notice closed at once, result OK while counting", Notice::AtOnce, 0.5f},
	{"notice closed at once, result OK after the count", Notice::AtOnce, 8.0f},
	{"notice closed late, result OK at once", Notice::Late, -1.0f},
	{"notice closed late, result OK while counting", Notice::Late, 0.5f},
	{"notice closed late, result OK after the count", Notice::Late, 8.0f},
	{"notice never closed, result OK at once", Notice::Never, -1.0f},
	{"notice never closed, result OK while counting", Notice::Never, 0.5f},
	{"notice never closed, result OK after the count", Notice::Never, 8.0f},
};

} // namespace taricreturn

class TaricBattleReturn : public apptest::DemoPlayFixture, public ::testing::WithParamInterface<taricreturn::Timing>
{
protected:
	void SetUp() override
	{
		taricreturn::g_Clock = 1;
		os::Timer::setRealTimeSource(&taricreturn::clock);
		GameSeed::apply(5);
		ASSERT_NO_FATAL_FAILURE(startDemo("taric_battle_return", "en"));
		State = GameState::GetInstance();
		// The splash is touched away, then the title's New Game.
		frame(taricreturn::Second);
		press(512, 300);
		for (int f = 0; f < 10 * taricreturn::Second && State->m_chProcMode != PROC_MAIN_MENU; ++f)
			frame();
		ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
		frame(taricreturn::Second);
		State->onFxMenuEvent(_FxMenuEvent{4, 0, 0});
		for (int f = 0; f < 200 * taricreturn::Second && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode) << "the new game reaches the field";
		// Lysty walks with the party, as she does for a person who meets Taric.
		joinLysty();
		ASSERT_NO_FATAL_FAILURE(toTaric());
	}
	void TearDown() override
	{
		finishDemo();
		GameSeed::clear();
		os::Timer::setRealTimeSource(nullptr);
	}
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			taricreturn::g_Clock += taricreturn::FrameMs;
			App->Update();
		}
	}
	void move(int x, int y) { mouse(EMIE_MOUSE_MOVED, x, y); }

	//! The pointer comes to the point, then a finger's tap there, as the mouse clicks.
	void press(int x, int y)
	{
		move(x, y);
		frame();
		tap(x, y);
	}

	//! The ridge, the leader beside Taric facing him, Taric in focus.
	void toTaric()
	{
		State->m_strLevelName = "demo_ridge";
		State->m_strNextStartPos = "ridge_start";
		State->Set_Child_State(PROC_LEVEL_LEAVING);
		for (int f = 0; f < 20 * taricreturn::Second && State->m_chProcMode == PROC_FIELD; ++f)
			frame();
		for (int f = 0; f < 200 * taricreturn::Second && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(std::string("demo_ridge"), State->m_strCurrentLevel);
		frame(taricreturn::Second);
		CPlayer* leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, leader);
		const CCharNPC* taric = dynamic_cast<CCharNPC*>(CBaseObjectIndex::GetInstance()->GetBaseObject("taric_npc"));
		ASSERT_NE(nullptr, taric);
		const vector3df facing(0.0f, 1.0f, 0.0f);
		leader->SetPos(State->GetSaftyZPos(taric->m_vPos - facing * 130.0f + vector3df(0, 0, 500)));
		leader->SetDir(facing);
		State->m_FieldCamera.SetTargetPos_Immediate(leader->m_vPos);
		for (int f = 0; f < 5 * taricreturn::Second && State->m_pFocusNpc != taric; ++f)
			frame();
		ASSERT_EQ(taric, State->m_pFocusNpc) << "Taric comes into focus";
	}

	UI_GetItem* hud() const { return dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem()); }
	//! A tap on the information box's OK, wherever the box stands clear of the leader.
	void pressNoticeOk()
	{
		using namespace taricreturn;
		const UI_GetItem* panel = hud();
		const core::position2d<s32> at = panel ? panel->getInfoPlace() : core::position2d<s32>(-1, -1);
		press(at.X < 0 ? NoticeOkX : at.X + 210, at.Y < 0 ? NoticeOkY : at.Y + 117);
	}
	bool slotShown(int slot) const
	{
		const MenuMgr* menus = App->getMenuMgr();
		return menus->getSlot(slot) && menus->getSlotState(slot).visible;
	}
	//! Whether the field HUD's clip shows: its slot is drawn and the clip is visible.
	bool hudClipShown(const char* path) const
	{
		UI_GetItem* panel = hud();
		return panel && panel->GetRoot() && slotShown(MenuMgr::SlotGetItem) && menuTestClipShown(*panel, path);
	}
	//! The information box's text while it is drawn, "" otherwise.
	std::string notice() const
	{
		if (!hudClipShown("_root.info_bg"))
			return "";
		return menuTestFieldText(*hud(), "_root.info_txt");
	}
	//! A line of the talk is drawn in the conversation box.
	bool lineShown() const
	{
		const UI_Dialog* dialog = dynamic_cast<const UI_Dialog*>(App->getMenuMgr()->getSlot(MenuMgr::SlotDialog));
		return slotShown(MenuMgr::SlotDialog) && dialog && (dialog->m_showFlag[0] || dialog->m_showFlag[1]);
	}

	//! TALK, then the talk read to its battle with a tap on the box every half second and the
	//! notice closed as the case says. Notes whether the notice was drawn over a line.
	void talkToTheBattle(taricreturn::Notice closing)
	{
		using namespace taricreturn;
		const std::string joined = CTextManager::GetInstance()->GetStr(TextJoined);
		State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		int noticeAt = -1;
		for (int f = 0; f < 90 * Second && State->m_chProcMode == PROC_FIELD; ++f)
		{
			frame();
			const bool up = notice() == joined;
			if (up && noticeAt < 0)
				noticeAt = f;
			if (up && lineShown() && LineUnderNotice.empty())
				LineUnderNotice = State->m_strDialogText;
			if (f % (Second / 2) != 0)
				continue;
			const bool closeNow = closing == Notice::AtOnce || (closing == Notice::Late && f - noticeAt >= 3 * Second);
			if (up && closeNow)
				pressNoticeOk();
			else
				press(BoxX, BoxY);
		}
		NoticeSeen = noticeAt >= 0;
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
			frame();
		ASSERT_EQ(PROC_BATTLE_PROG, State->m_chProcMode) << "the wolves attack";
	}

	//! The battle fought to its win: its tip closed, each enemy left a hit point, Attack and a
	//! tap on a standing enemy whenever the hero's gauge is full.
	void winTheBattle()
	{
		using namespace taricreturn;
		CBattleManager* battle = State->m_pBattleMgr;
		ASSERT_NE(nullptr, battle);
		CCharacterManager* db = CCharacterManager::GetInstance();
		CCharacterLogic* hero = db->GetCharacterLogic(0, TEAM_PLAYER);
		ASSERT_NE(nullptr, hero);
		for (int f = 0; f < 20 * Second && battle->GetGameState() != GAME_STATE_PLAY; ++f)
		{
			if (popupShown() && f % (Second / 2) == 0)
				press(TipOkX, TipOkY);
			frame();
		}
		ASSERT_EQ(GAME_STATE_PLAY, battle->GetGameState());
		for (u16 i = 0; i < db->m_nEnemyNum; ++i)
			db->GetCharacterLogic(i, TEAM_ENEMY)->m_CharInfo.Stat.HP = 1.0f;
		for (int f = 0; f < 90 * Second && battle->GetGameState() == GAME_STATE_PLAY; ++f)
		{
			if (popupShown() && f % (Second / 2) == 0)
				press(TipOkX, TipOkY);
			const bool full = hero->m_CharInfo.Gauge >= hero->m_CharInfo.GaugeMax;
			if (full && hero->IsEmptyActionWaitListInUI())
				for (u16 i = 0; i < db->m_nEnemyNum; ++i)
				{
					CCharacterLogic* enemy = db->GetCharacterLogic(i, TEAM_ENEMY);
					if (!enemy || enemy->IsFallen())
						continue;
					press(AttackX, AttackY);
					frame(Second / 4);
					const scene::ISceneNode* mesh = enemy->GetMeshNode();
					const core::position2d<s32> at =
						App->getSceneMgr()->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
							mesh->getAbsolutePosition() + mesh->getBoundingBox().getCenter());
					press(at.X, at.Y);
					break;
				}
			frame();
		}
		ASSERT_EQ(0, battle->m_nOutcome) << "won";
	}

	//! The result's OK tapped after the given seconds of its screen (-1: as soon as it shows),
	//! then frames until the field is back and has settled.
	void closeTheResult(float after)
	{
		using namespace taricreturn;
		IMenuBase* result = nullptr;
		for (int f = 0; f < 20 * Second; ++f)
		{
			result = App->getMenuMgr()->GetBattleResult();
			if (result && slotShown(MenuMgr::SlotBattleResult) && menuTestClipShown(*result, "_root.close_btn"))
				break;
			frame();
		}
		ASSERT_TRUE(result && menuTestClipShown(*result, "_root.close_btn")) << "the result screen shows";
		if (after > 0.0f)
			frame(static_cast<int>(after * Second));
		for (int t = 0; t < 10 && State->m_chProcMode == PROC_BATTLE_PROG; ++t)
		{
			press(ResultOkX, ResultOkY);
			frame(Second / 2);
		}
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode) << "the field is back";
		frame(2 * Second);
		// A notice left over the field is read and closed, as a person does: the one that he
		// joined at once or late, as the case says.
		const std::string joined = CTextManager::GetInstance()->GetStr(TextJoined);
		for (int t = 0; t < 5 && !notice().empty(); ++t)
		{
			if (notice() == joined)
			{
				JoinedInTheField = State->m_chProcMode == PROC_FIELD && !lineShown();
				if (GetParam().notice == Notice::Late)
					frame(3 * Second);
			}
			Notices.push_back(notice());
			pressNoticeOk();
			frame(Second);
		}
		frame(Second);
	}

	//! The field is the player's: what is drawn, the stick's walk, "II"'s menu.
	void checkTheFieldIsThePlayers()
	{
		using namespace taricreturn;
		UI_Joystick* joystick = dynamic_cast<UI_Joystick*>(App->getMenuMgr()->Get_Joystic());
		ASSERT_NE(nullptr, joystick);
		EXPECT_TRUE(slotShown(MenuMgr::SlotJoystick) && joystick->isShown() &&
		            menuTestClipShown(*joystick, "_root.base_mc"))
			<< "the stick is drawn";
		EXPECT_TRUE(hudClipShown("_root.pause_btn")) << "\"II\" is drawn";
		EXPECT_TRUE(hudClipShown("_root.idle_mc") || hudClipShown("_root.talk_btn") || hudClipShown("_root.use_btn"))
			<< "the action button is drawn";
		EXPECT_EQ("", notice()) << "no notice is left over the field";
		EXPECT_FALSE(State->m_bPopupShown) << "no talk is left open";
		EXPECT_EQ(nullptr, CBaseObjectIndex::GetInstance()->GetBaseObject("taric_npc")) << "Taric left his fire";

		CPlayer* leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, leader);
		// Back where the battle left him, clear of the fire's ring (content/levels/demo_ridge.py:
		// 52 either side of -420, -60).
		const float fireDx = std::max(std::fabs(leader->m_vPos.X + 420.0f) - 52.0f, 0.0f);
		const float fireDy = std::max(std::fabs(leader->m_vPos.Y + 60.0f) - 52.0f, 0.0f);
		EXPECT_GT(std::hypot(fireDx, fireDy), leader->GetRadius() - 15.0f)
			<< "the leader stands in the fire at " << leader->m_vPos.X << ", " << leader->m_vPos.Y;
		const vector3df before = leader->m_vPos;
		move(StickX, StickY);
		frame();
		touch(true, StickX, StickY);
		frame(2);
		for (int step = 1; step <= 6; ++step)
		{
			move(StickX, StickY - 12 * step);
			frame(2);
		}
		frame(Second);
		touch(false, StickX, StickY - 72);
		frame(2);
		EXPECT_GT((leader->m_vPos - before).getLength(), 40.0f) << "a push on the stick walks the leader";

		frame(Second);
		press(PauseX, PauseY);
		frame(Second);
		EXPECT_TRUE(slotShown(MenuMgr::SlotInGameMenu)) << "\"II\" opens the pause menu";
	}

	GameState* State = nullptr;
	std::string LineUnderNotice;
	bool NoticeSeen = false;
	//! The notice that he joined stood over the field after the battle, over no line.
	bool JoinedInTheField = false;
	//! The notices read over the field after the battle, in their order.
	std::vector<std::string> Notices;
};

} // namespace

// The wolves come as soon as his last line is closed: the notice that he joined waits for the
// field after the battle, and his quest's follows it. Whenever the notice is closed and the
// result's OK tapped, the field comes back as the player's, and the notice stands alone: no line
// of the talk shows under it.
TEST_P(TaricBattleReturn, TheFieldComesBackAsThePlayersAfterTaricsBattle)
{
	ASSERT_NO_FATAL_FAILURE(talkToTheBattle(GetParam().notice));
	EXPECT_FALSE(NoticeSeen) << "the notice that he joined shows before the battle, which puts it away";
	EXPECT_EQ("", LineUnderNotice) << "a line of his talk shows under the notice";
	ASSERT_NO_FATAL_FAILURE(winTheBattle());
	ASSERT_NO_FATAL_FAILURE(closeTheResult(GetParam().resultOkAfter));
	NoticeSeen = JoinedInTheField;
	EXPECT_TRUE(NoticeSeen) << "the notice that he joined shows";
	EXPECT_EQ((std::vector<std::string>{CTextManager::GetInstance()->GetStr(taricreturn::TextJoined),
				  "Quest done: The Herder's Fire."}),
		Notices)
		<< "his joining is told once, in the field, and his quest after it";
	ASSERT_NO_FATAL_FAILURE(checkTheFieldIsThePlayers());
	EXPECT_NE(nullptr, State->m_PartySystem.GetPartyMember("taric")) << "he joined";
}

INSTANTIATE_TEST_SUITE_P(Timings, TaricBattleReturn, ::testing::ValuesIn(taricreturn::Timings),
	[](const ::testing::TestParamInfo<taricreturn::Timing>& info) {
		std::string name;
		bool up = true;
		for (const char* c = info.param.name; *c; ++c)
		{
			if (!std::isalnum(static_cast<unsigned char>(*c)))
			{
				up = true;
				continue;
			}
			name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
			up = false;
		}
		return name;
	});
