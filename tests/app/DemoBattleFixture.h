#ifndef KV_TESTS_APP_DEMOBATTLEFIXTURE_H
#define KV_TESTS_APP_DEMOBATTLEFIXTURE_H

// The demo's first battle reached as a player reaches it: a new game, the leader set beside the
// roaming wolf, then frames at 16 ms on the fixture's own clock, with the HUD's screen points and
// the tutorial popup that opens the battle.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "core/os.h"
#include "app/state/CBaseObjectIndex.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CScriptManager.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/COctree.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "menus/UI_Tutorial.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoPlayFixture.h"
#include "tests/support/MenuTestSupport.h"

namespace apptest
{

//! A box on the screen (in pixels, or in the HUD movie's design space).
struct ScreenBox
{
	float left, top, right, bottom;
};

//! The area two boxes share.
inline float boxOverlap(const ScreenBox& a, const ScreenBox& b)
{
	const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
	const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
	return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

//! Whether two boxes overlap.
inline bool boxesMeet(const ScreenBox& a, const ScreenBox& b)
{
	return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

//! How far apart two boxes stand, across plus down (0 where they touch or overlap).
inline float boxGap(const ScreenBox& a, const ScreenBox& b)
{
	return std::max(0.0f, std::max(a.left - b.right, b.left - a.right)) +
	       std::max(0.0f, std::max(a.top - b.bottom, b.top - a.bottom));
}

//! A field of one of the battle HUD's clips (undefined where the clip is missing).
inline swfrt::as_value hudMember(const UI_Battle* hud, const char* clip, const char* field)
{
	swfrt::as_value value, object;
	swfrt::character* root = hud ? hud->GetFlashRoot() : nullptr;
	if (root && root->get_member(swfrt::kx_stringi(clip), &object) && object.to_object())
		object.to_object()->get_member(swfrt::kx_stringi(field), &value);
	return value;
}

//! The letters of a battle HUD text clip on show, centred across its field, from its top down,
//! in the movie's 480 x 320 design space; false while it is hidden, faded out or empty.
inline bool hudLettersBox(const UI_Battle* hud, const char* clip, ScreenBox& box)
{
	if (!hudMember(hud, clip, "_visible").to_bool() || hudMember(hud, clip, "_alpha").to_number() <= 0.0 ||
		std::string(hudMember(hud, clip, "text").to_string()).empty())
		return false;
	const float x = float(hudMember(hud, clip, "_x").to_number()), y = float(hudMember(hud, clip, "_y").to_number());
	const float width = float(hudMember(hud, clip, "_width").to_number());
	const float letters = float(hudMember(hud, clip, "textWidth").to_number());
	const float high = float(hudMember(hud, clip, "textHeight").to_number());
	box = ScreenBox{x + (width - letters) / 2.0f, y + 2.0f, x + (width + letters) / 2.0f, y + 2.0f + high};
	return true;
}

class DemoBattleFixture : public DemoPlayFixture
{
protected:
	static constexpr unsigned FrameMs = 16;
	//! Frames of a second at the game's 16 ms.
	static constexpr int Second = 1000 / FrameMs;
	// Screen points of the 1024x600 screen: the HUD's Attack, Skill and Item tabs and Escape, the
	// first entry of the skill list, the popup's OK.
	static constexpr int AttackX = 83, AttackY = 465;
	static constexpr int SkillTabX = 236, SkillTabY = 465;
	static constexpr int ItemTabX = 83, ItemTabY = 517;
	static constexpr int EscapeX = 236, EscapeY = 517;
	//! A screen point of the open skill or item list's entry, read from the movie where the list
	//! stands; the first entry's point converts to an int where it is used.
	struct EntryPoint
	{
		const DemoBattleFixture* fixture;
		bool down;
		operator int() const { return down ? fixture->entryY(0) : fixture->entryX(); }
	};
	const EntryPoint FirstEntryX{this, false}, FirstEntryY{this, true};
	//! The battle HUD the lists are in.
	const UI_Battle* listHud() const
	{
		return App && App->getMenuMgr() ? dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle()) : nullptr;
	}
	//! The middle of list entry i across the screen.
	int entryX(int i = 0) const
	{
		const UI_Battle* hud = listHud();
		const std::string clip = "list" + std::to_string(i) + "_btn";
		return int((hudMember(hud, clip.c_str(), "_x").to_number() + hudMember(hud, clip.c_str(), "_width").to_number() / 2.0) *
		           1024.0 / 480.0);
	}
	//! The middle of list entry i down the screen.
	int entryY(int i) const
	{
		const UI_Battle* hud = listHud();
		const std::string clip = "list" + std::to_string(i) + "_btn";
		return int((hudMember(hud, clip.c_str(), "_y").to_number() + hudMember(hud, clip.c_str(), "_height").to_number() / 2.0) *
		           600.0 / 320.0);
	}
	static constexpr int OkX = 512, OkY = 524;
	//! The run's seed: the battle's dodges, criticals and camera follow it.
	static constexpr pelune::u32 DefaultSeed = 7;

	//! The demo of that name started on the fixture's clock and seed, and a new game.
	void startNewGame(const char* name)
	{
		pelune::os::Timer::setRealTimeSource(&clock);
		GameSeed::apply(Seed);
		ASSERT_NO_FATAL_FAILURE(startDemo(name, "en"));
		State = GameState::GetInstance();
		// The game's first touch puts the splash away; the title reached here skips it, so it
		// goes as it would, else its hidden prompt keeps taking touches mid-screen.
		if (App && App->getMenuMgr())
			App->getMenuMgr()->setUIProcessEnable(MenuMgr::SlotSplash, 0);
		ASSERT_NO_FATAL_FAILURE(newGame());
	}
	//! The demo of that name started on the fixture's clock and seed, a new game, the battle.
	void startBattle(const char* name)
	{
		ASSERT_NO_FATAL_FAILURE(startNewGame(name));
		ASSERT_NO_FATAL_FAILURE(beforeBattle());
		ASSERT_NO_FATAL_FAILURE(enterBattle());
	}
	//! What a fixture changes in the field before the leader meets the wolf.
	virtual void beforeBattle() {}
	void TearDown() override
	{
		finishDemo();
		GameSeed::clear();
		pelune::os::Timer::setRealTimeSource(nullptr);
	}

	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			Clock += FrameMs;
			App->Update();
		}
	}

	//! The field's monster that roams the meadow, or null.
	CCharNPC* roamingWolf() const
	{
		CCharNPC* wolf = nullptr;
		for (CCharNPC* npc : State->m_setNPC)
			if (npc->m_pBattleNPCInfo)
				wolf = npc;
		return wolf;
	}
	//! The leader set beside the roaming wolf, which starts the battle as a touch does.
	void enterBattle()
	{
		CCharNPC* wolf = roamingWolf();
		ASSERT_NE(nullptr, wolf) << "the demo's field monster";
		CPlayer* leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, leader);
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
		{
			if (State->m_chProcMode == PROC_FIELD)
				leader->SetPos(wolf->m_vPos + pelune::core::vector3df(40.0f, 0.0f, 0.0f));
			frame();
		}
		ASSERT_NO_FATAL_FAILURE(takeBattle());
	}
	//! Orin's wolves and boar come at the party by the thicket.
	void meetOrin() { run("KV.DoBattle_Base(\"thicket\", \"wolf\", \"boar\", \"wolf\")"); }
	//! Frames until the battle is on, then takeBattle().
	void awaitBattle()
	{
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
			frame();
		ASSERT_NO_FATAL_FAILURE(takeBattle());
	}
	//! Lysty joined, Orin's battle met and its tutorial popup read and closed.
	void meetOrinAndReadItsTip()
	{
		joinLysty();
		meetOrin();
		ASSERT_NO_FATAL_FAILURE(awaitBattle());
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		frame(Second);
	}
	//! A new game of that name with Options' party control on "Whole party", Lysty joined and
	//! Orin's battle on.
	void meetOrinWithTheWholeParty(const char* name)
	{
		ASSERT_NO_FATAL_FAILURE(startNewGame(name));
		State->m_pFieldCharacter->m_bDisregard = true;
		GameOption::setFullPartyControl(1);
		State->AdjustOption(false);
		joinLysty();
		meetOrin();
		ASSERT_NO_FATAL_FAILURE(awaitBattle());
	}
	//! The battle that is on: its manager, the fighters and the hero.
	void takeBattle()
	{
		ASSERT_EQ(PROC_BATTLE_PROG, State->m_chProcMode);
		Battle = State->m_pBattleMgr;
		ASSERT_NE(nullptr, Battle);
		Db = CCharacterManager::GetInstance();
		Hero = Db->GetCharacterLogic(0, TEAM_PLAYER);
		ASSERT_NE(nullptr, Hero);
	}

	//! Frames until the first battle's tutorial popup is up.
	void waitForPopup()
	{
		for (int f = 0; f < 10 * Second && !popupShown(); ++f)
			frame();
		ASSERT_TRUE(popupShown()) << "the first battle explains the attack";
	}
	//! OK on the popup, then frames until the battle's play begins (the popup comes up while
	//! the battle prepares).
	void closePopup()
	{
		for (int t = 0; t < 5 && popupShown(); ++t)
		{
			tap(OkX, OkY);
			frame(Second / 2);
		}
		ASSERT_FALSE(popupShown());
		for (int f = 0; f < 10 * Second && !inPlay(); ++f)
			frame();
		ASSERT_TRUE(inPlay());
	}

	//! Frames until a battle's opening tip is up (5 s at most), then OK on it until it closes.
	void closeTheOpeningTip()
	{
		for (int f = 0; f < 5 * Second && !popupShown(); ++f)
			frame();
		for (int t = 0; t < 10 && popupShown(); ++t)
		{
			tap(OkX, OkY);
			frame(Second / 2);
		}
	}
	//! Every enemy felled at once: the battle goes on to its result.
	void fellEveryEnemy()
	{
		for (pelune::u16 e = 0; e < Db->m_nEnemyNum; ++e)
			if (CCharacterLogic* enemy = Db->GetCharacterLogic(e, TEAM_ENEMY))
			{
				enemy->ModifyHP(-100000.0f, false);
				enemy->CharStateStart(CCharacterLogic::STATE_DEAD);
			}
	}

	bool inPlay() const { return Battle->GetGameState() == GAME_STATE_PLAY; }
	bool gaugeFull() const { return Hero->m_CharInfo.Gauge >= Hero->m_CharInfo.GaugeMax; }
	//! The standing wolf of the lowest slot, or null.
	CCharacterLogic* standingWolf() const
	{
		for (pelune::u16 i = 0; i < Db->m_nEnemyNum; ++i)
			if (CCharacterLogic* wolf = Db->GetCharacterLogic(i, TEAM_ENEMY))
				if (!wolf->IsFallen())
					return wolf;
		return nullptr;
	}
	//! Every enemy down to 1 HP, then the hero's Attack tapped at the standing enemy of the lowest
	//! slot each time his gauge fills, until the battle leaves play or the frames run out.
	void winByTaps(int frames)
	{
		for (pelune::u16 i = 0; i < Db->m_nEnemyNum; ++i)
			Db->GetCharacterLogic(i, TEAM_ENEMY)->m_CharInfo.Stat.HP = 1.0f;
		for (int f = 0; f < frames && inPlay(); ++f)
		{
			if (gaugeFull() && Hero->IsEmptyActionWaitListInUI())
				if (CCharacterLogic* enemy = standingWolf())
				{
					tap(AttackX, AttackY);
					frame(Second / 4);
					const pelune::core::position2d<pelune::s32> at = bodyOnScreen(enemy);
					tap(at.X, at.Y);
				}
			frame();
		}
	}
	//! The result screen once its OK shows (nullptr when it never comes in 20 seconds), and a second more.
	IMenuBase* awaitResultScreen()
	{
		IMenuBase* result = nullptr;
		for (int f = 0; f < 20 * Second && !(result && menuTestClipShown(*result, "_root.close_btn")); ++f)
		{
			frame();
			result = App->getMenuMgr()->GetBattleResult();
		}
		if (result)
			frame(Second);
		return result;
	}
	pelune::core::position2d<pelune::s32> onScreen(const pelune::core::vector3df& at) const
	{
		return App->getSceneMgr()->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(at);
	}
	//! Where the body of a fighter shows on the screen.
	pelune::core::position2d<pelune::s32> bodyOnScreen(const CCharacterLogic* f) const
	{
		const pelune::scene::ISceneNode* mesh = f->GetMeshNode();
		return onScreen(mesh->getAbsolutePosition() + mesh->getBoundingBox().getCenter());
	}
	//! The box round a fighter's mesh as the screen shows it, in pixels.
	ScreenBox bodyScreenBox(const CCharacterLogic* f) const { return screenBoxOf(f->GetMeshNode()->getTransformedBoundingBox()); }
	//! A box in the world as the screen shows it, in pixels.
	ScreenBox screenBoxOf(const pelune::core::aabbox3df& b) const
	{
		ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
		for (int c = 0; c < 8; ++c)
		{
			const pelune::core::position2d<pelune::s32> at = onScreen(pelune::core::vector3df(
				(c & 1) ? b.MaxEdge.X : b.MinEdge.X, (c & 2) ? b.MaxEdge.Y : b.MinEdge.Y, (c & 4) ? b.MaxEdge.Z : b.MinEdge.Z));
			box = ScreenBox{std::min(box.left, float(at.X)), std::min(box.top, float(at.Y)), std::max(box.right, float(at.X)),
				std::max(box.bottom, float(at.Y))};
		}
		return box;
	}
	//! The first monster still standing, or null.
	CCharacterLogic* standingEnemy() const
	{
		for (pelune::u16 i = 0; i < Db->m_nEnemyNum; ++i)
			if (CCharacterLogic* enemy = Db->GetCharacterLogic(i, TEAM_ENEMY))
				if (!enemy->IsFallen())
					return enemy;
		return nullptr;
	}
	//! The battle is over: the field is back, or its ending ceremony has begun.
	bool over() const
	{
		return State->m_chProcMode != PROC_BATTLE_PROG || Battle->GetGameState() >= GAME_STATE_CEREMONY;
	}

	pelune::u32 Seed = DefaultSeed;
	GameState* State = nullptr;
	CBattleManager* Battle = nullptr;
	CCharacterManager* Db = nullptr;
	CCharacterLogic* Hero = nullptr;

	//! The fixture's clock, which its frames move.
	static pelune::u32 clock() { return Clock; }

private:
	static inline pelune::u32 Clock = 1;
};

//! The first battle with Lysty joined before it, the tutorial popup closed, and the wolves held
//! back (their gauges kept empty), so that only what a test does changes the fight.
class DemoBattleWithLystyFixture : public DemoBattleFixture
{
protected:
	//! Orin's battle met with the whole party under the player's command, Lysty taken, a second
	//! into play.
	void playOrinsBattleWithLysty(const char* name)
	{
		ASSERT_NO_FATAL_FAILURE(meetOrinWithTheWholeParty(name));
		Lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		ASSERT_NO_FATAL_FAILURE(toPlay());
		frame(Second);
	}
	void startWithLysty(const char* name)
	{
		ASSERT_NO_FATAL_FAILURE(startBattle(name));
		ASSERT_EQ(2, Db->m_nPartyNum) << "Zadozod and Lysty";
		Lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		ASSERT_NO_FATAL_FAILURE(toPlay());
	}
	//! The tutorial popup read and closed, the battle in play, its HUD.
	void toPlay()
	{
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		Hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, Hud);
	}
	void beforeBattle() override { State->AddPartyMember("lysty", "lysty", 1); }
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			for (pelune::u16 w = 0; Db && w < Db->m_nEnemyNum; ++w)
				if (CCharacterLogic* wolf = Db->GetCharacterLogic(w, TEAM_ENEMY))
					wolf->m_CharInfo.Gauge = 0.0f;
			DemoBattleFixture::frame();
		}
	}

	// The HUD's Next on the screen.
	static constexpr int NextX = 83, NextY = 570;
	//! Attack, then a tap on the monster's body where it shows, and frames to settle; the point
	//! tapped.
	pelune::core::position2d<pelune::s32> attackThrough(const CCharacterLogic* enemy, int settle = Second / 4)
	{
		tap(AttackX, AttackY);
		frame(Second / 2);
		const pelune::core::position2d<pelune::s32> at = bodyOnScreen(enemy);
		tap(at.X, at.Y);
		frame(settle);
		return at;
	}
	//! The member in command strikes the first standing monster through its body.
	void strike()
	{
		if (CCharacterLogic* enemy = standingEnemy())
			attackThrough(enemy);
	}
	//! Frames until the member in command has a full gauge (Next passing on the others whose
	//! gauges fill first), or the battle leaves play.
	bool awaitTurn()
	{
		for (int f = 0; f < 20 * Second && inPlay(); ++f)
		{
			CCharacterLogic* led = Db->GetCharacterLogic(pelune::s16(Db->m_nControlIndex));
			if (led && !led->IsFallen() && led->m_CharInfo.Gauge >= led->m_CharInfo.GaugeMax)
				return true;
			if (f % (Second / 4) == 0)
				for (pelune::s16 m = 0; m < Db->m_nPartyNum; ++m)
					if (m != Db->m_nControlIndex &&
						Db->GetCharacterLogic(m)->m_CharInfo.Gauge >= Db->GetCharacterLogic(m)->m_CharInfo.GaugeMax)
					{
						tap(NextX, NextY);
						break;
					}
			frame();
		}
		return false;
	}
	//! Next tapped until Lysty takes the commands, then frames until her gauge is full or the
	//! battle leaves play.
	void handCommandsToLysty()
	{
		for (int t = 0; t < 3 && Db->m_nControlIndex != 1; ++t)
		{
			tap(NextX, NextY);
			frame(Second / 4);
		}
		ASSERT_EQ(1, Db->m_nControlIndex) << "Next handed the commands to Lysty";
		for (int f = 0; f < 30 * Second && inPlay() && Lysty->m_CharInfo.Gauge < Lysty->m_CharInfo.GaugeMax; ++f)
			frame();
	}
	//! The HUD's tab at its screen point, then the entry of its list whose label starts with
	//! name; false when none does.
	bool chooseFromList(int tabX, int tabY, const std::string& name)
	{
		tap(tabX, tabY);
		frame(Second / 2);
		for (int i = 0; i < 6; ++i)
		{
			const std::string path = "_root.list" + std::to_string(i) + "_btn";
			if (menuTestClipShown(*Hud, path.c_str()) &&
				menuTestFieldText(*Hud, (path + ".label_txt").c_str()).rfind(name, 0) == 0)
			{
				tap(entryX(i), entryY(i));
				frame(Second / 4);
				return true;
			}
		}
		return false;
	}
	//! A tap on the target button named name, where it is drawn: by the member it names.
	bool tapTarget(const std::string& name)
	{
		for (int i = 1; i <= 3; ++i)
		{
			const std::string path = "_root.target" + std::to_string(i) + "_btn";
			if (!menuTestClipShown(*Hud, path.c_str()) || menuTestFieldText(*Hud, (path + ".label_txt").c_str()) != name)
				continue;
			swfrt::character* button = Hud->Find(path.c_str());
			swfrt::as_value left, top;
			button->get_member(swfrt::kx_stringi("_x"), &left);
			button->get_member(swfrt::kx_stringi("_y"), &top);
			const float x = float(left.to_number()) + 40.0f;
			const float y = float(top.to_number()) + 12.0f;
			tap(int(x * 1024.0f / 480.0f), int(y * 1.875f));
			return true;
		}
		return false;
	}

	CCharacterLogic* Lysty = nullptr;
	UI_Battle* Hud = nullptr;
};

//! The demo's three battles.
enum class DemoFight
{
	First,
	Orin,
	Taric
};

//! One way of meeting one of the three battles, for tests run over several.
struct DemoMeeting
{
	const char* name;
	DemoFight fight;
	pelune::core::vector3df facing;
};

//! The three battles, two ways each.
inline const DemoMeeting DemoMeetings[] = {
	{"the first battle, met going north", DemoFight::First, {0, 1, 0}},
	{"the first battle, met going east", DemoFight::First, {1, 0, 0}},
	{"Orin's battle, facing north-east", DemoFight::Orin, {0.7071f, 0.7071f, 0}},
	{"Orin's battle, facing south", DemoFight::Orin, {0, -1, 0}},
	{"Taric's battle, talked to from the south-west", DemoFight::Taric, {0.7071f, 0.7071f, 0}},
	{"Taric's battle, talked to from the east", DemoFight::Taric, {-1, 0, 0}},
};

//! One of the three battles on a seed of the dice, for tests run over several.
struct DemoSeededFight
{
	const char* name;
	DemoFight fight;
	pelune::u32 seed;
};

//! One of the demo's three battles met as a player meets it: the first wolves (the leader walking
//! the given way into the roaming wolf), Orin's by the thicket (Lysty joined, the leader facing
//! that way) and Taric's on the ridge (Lysty joined, Taric talked to from that side).
class DemoMeetingFixture : public DemoBattleFixture
{
protected:
	//! Play once the opening's popup is closed, half a second on: the held view.
	bool toHeldView()
	{
		for (int f = 0; f < 10 * Second && !inPlay(); ++f)
			frame();
		for (int f = 0; f < 5 * Second && popupShown(); ++f)
		{
			tap(OkX, OkY);
			frame(Second / 2);
		}
		frame(Second / 2);
		return inPlay();
	}

	//! How many of a grid of points over the fighter's body (at these shares of its height, at its
	//! middle and either side as the eye sees it, just inside its near side) the scenery hides
	//! from the eye.
	static int hiddenBodyPoints(COctree& scenery, const CCharacterLogic* fighter, const pelune::core::vector3df& eye,
		std::initializer_list<float> heights)
	{
		const pelune::core::aabbox3df box = fighter->GetMeshNode()->getTransformedBoundingBox();
		pelune::core::vector3df across = (box.getCenter() - eye).crossProduct(pelune::core::vector3df(0.0f, 0.0f, 1.0f));
		across.normalize();
		const float half = 0.3f * std::min(box.getExtent().X, box.getExtent().Y);
		int covered = 0;
		for (float up : heights)
			for (float side : {-1.0f, 0.0f, 1.0f})
			{
				pelune::core::vector3df point = box.getCenter() + across * (side * half);
				point.Z = box.MinEdge.Z + up * box.getExtent().Z;
				pelune::core::vector3df way = point - eye;
				const float length = way.getLength() - half;
				way.normalize();
				const pelune::core::line3df segment(eye, eye + way * length);
				pelune::core::vector3df hit;
				COctree::_Triangle triangle = {};
				if (scenery.getCollisionPoint(segment, hit, triangle, length) < length)
					++covered;
			}
		return covered;
	}

	//! The fighters standing and drawn.
	std::vector<const CCharacterLogic*> shownStanding() const
	{
		std::vector<const CCharacterLogic*> shown;
		for (pelune::s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			const CCharacterLogic* fighter = Db->GetCharacterLogic(slot);
			const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
			if (mesh && mesh->isVisible() && !fighter->IsFallen())
				shown.push_back(fighter);
		}
		return shown;
	}

	//! The demo of that name started on the fixture's clock and seed, a new game, the meeting.
	void meet(const char* name, DemoFight fight, const pelune::core::vector3df& facing)
	{
		ASSERT_NO_FATAL_FAILURE(startNewGame(name));
		CPlayer* leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, leader);
		leader->m_bDisregard = true;
		if (fight != DemoFight::First)
			joinLysty();
		if (fight == DemoFight::First)
			ASSERT_NO_FATAL_FAILURE(meetTheWolf(facing));
		else if (fight == DemoFight::Orin)
		{
			leader->SetDir(facing);
			meetOrin();
		}
		else
			ASSERT_NO_FATAL_FAILURE(talkToTaric(facing, Second));
		ASSERT_NO_FATAL_FAILURE(awaitBattle());
	}

	//! The seeded fight met: the first wolves walking north, the others facing north-east.
	void meetSeeded(const char* name, const DemoSeededFight& seeded)
	{
		Seed = seeded.seed;
		const pelune::core::vector3df facing =
			seeded.fight == DemoFight::First ? pelune::core::vector3df(0, 1, 0) : pelune::core::vector3df(0.7071f, 0.7071f, 0);
		ASSERT_NO_FATAL_FAILURE(meet(name, seeded.fight, facing));
	}

	//! The leader, walking the given way, comes up to the roaming wolf.
	void meetTheWolf(const pelune::core::vector3df& facing)
	{
		CCharNPC* wolf = roamingWolf();
		ASSERT_NE(nullptr, wolf) << "the meadow's roaming wolf";
		CPlayer* leader = State->m_pFieldCharacter;
		leader->m_bDisregard = false;
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
		{
			if (State->m_chProcMode == PROC_FIELD)
			{
				leader->SetPos(wolf->m_vPos - facing * 40.0f);
				leader->SetDir(facing);
			}
			frame();
		}
	}
};

//! A meeting where nobody's gauge fills by itself (the hero's too until HeroReady), so only what
//! the test does moves the fight.
class DemoHeldGaugesFixture : public DemoMeetingFixture
{
protected:
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			for (pelune::u16 slot = 0; Db && slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
				if (CCharacterLogic* fighter = Db->GetCharacterLogic(pelune::s16(slot)))
					if (fighter != Hero || !HeroReady)
						fighter->m_CharInfo.Gauge = 0.0f;
			DemoMeetingFixture::frame();
		}
	}

	//! The meeting's fight met, its first battle's popup closed and the battle HUD taken.
	void meetPastThePopup(const char* name, const DemoMeeting& meeting)
	{
		ASSERT_NO_FATAL_FAILURE(meet(name, meeting.fight, meeting.facing));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		Hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, Hud);
	}
	//! The hero with full MP and limit gauge, his gauge let go and then full: his command waits.
	void readyTheHero()
	{
		Hero->m_CharInfo.Stat.MP = float(Hero->m_CharInfo.Stat.MaxMP);
		Hero->ModifyLimitBreakGage(Hero->m_CharInfo.LimitGaugeMax);
		frame(Second);
		HeroReady = true;
		Hero->m_CharInfo.Gauge = Hero->m_CharInfo.GaugeMax;
		frame(Second / 2);
	}

	bool HeroReady = false;
	UI_Battle* Hud = nullptr;
};

} // namespace apptest

#endif
