#ifndef KV_TESTS_APP_DEMOFIELDFIXTURE_H
#define KV_TESTS_APP_DEMOFIELDFIXTURE_H
// The demo's field as the game runs it (null driver, the build's content): a new game, then
// frames through the application's own update at a fixed 40 ms step, the leader driven by the
// stick and placed where a test wants him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/RaiseTrigger.h"
#include "menus/MenuEvent.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoContentApp.h"

namespace demofield
{

using namespace pelune;
using pelune::core::vector3df;

inline const unsigned FrameMs = 40;
inline const int Second = 1000 / FrameMs;
inline const u32 Clock0 = 1;
inline u32 g_Clock = Clock0;
inline u32 clock() { return g_Clock; }

inline const int ScreenW = 1024, ScreenH = 600;

inline float flat(const vector3df& a, const vector3df& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

//! How far p stands from the box in the ground plane (0 over or inside it).
inline float flatFromBox(const core::aabbox3df& box, const vector3df& p)
{
	const float dx = std::max({box.MinEdge.X - p.X, 0.0f, p.X - box.MaxEdge.X});
	const float dy = std::max({box.MinEdge.Y - p.Y, 0.0f, p.Y - box.MaxEdge.Y});
	return std::hypot(dx, dy);
}

//! The box in the world of a node's children at any depth, leaving out those smaller than 4 in
//! the ground plane (and, with height, in height too): a model's drawn parts without its bones'
//! markers. any tells whether a part counted.
inline core::aabbox3df drawnParts(scene::ISceneNode* mesh, bool height, bool* any = nullptr)
{
	core::aabbox3df box(mesh->getAbsolutePosition());
	std::vector<scene::ISceneNode*> open{mesh};
	bool counted = false;
	while (!open.empty())
	{
		scene::ISceneNode* node = open.back();
		open.pop_back();
		for (scene::ISceneNode* child : node->getChildren())
		{
			const core::aabbox3df& part = child->getTransformedBoundingBox();
			const vector3df extent = part.getExtent();
			if (extent.X > 4.0f || extent.Y > 4.0f || (height && extent.Z > 4.0f))
			{
				if (counted)
					box.addInternalBox(part);
				else
					box = part;
				counted = true;
			}
			open.push_back(child);
		}
	}
	if (any)
		*any = counted;
	return box;
}

class DemoField : public apptest::DemoContentApp
{
protected:
	void SetUp() override
	{
		g_Clock = Clock0;
		os::Timer::setRealTimeSource(&clock);
		GameSeed::apply(11);
		ASSERT_NO_FATAL_FAILURE(startDemo("demo_field_play", language()));
		State = GameState::GetInstance();
		ASSERT_NO_FATAL_FAILURE(newGame());
	}
	//! The platform's language the game starts in.
	virtual const char* language() const { return "en"; }
	//! The field camera's heading round the vertical (radians).
	float cameraHeading() const
	{
		const core::vector3df d = State->m_FieldCamera.GetCurrentDirection();
		return std::atan2(d.Y, d.X);
	}
	void TearDown() override
	{
		finishDemo();
		GameSeed::clear();
		os::Timer::setRealTimeSource(nullptr);
	}
	void frame(int count = 1)
	{
		for (int i = 0; i < count; ++i)
		{
			g_Clock += FrameMs;
			App->Update();
		}
	}
	//! A finger's tap at the screen point, and half a second for what it opens.
	void tap(int x, int y)
	{
		mouse(pelune::EMIE_LMOUSE_PRESSED_DOWN, x, y);
		frame(2);
		mouse(pelune::EMIE_LMOUSE_LEFT_UP, x, y);
		frame(Second / 2);
	}
	void toField()
	{
		for (int f = 0; f < 3000 && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
		frame(Second);
	}
	//! The title, as the game goes back to it.
	void toTitle()
	{
		State->Set_Child_State(PROC_MAIN_MENU);
		for (int f = 0; f < 200 && State->m_chProcMode != PROC_MAIN_MENU; ++f)
			frame();
		ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
	}
	//! Continue on the title: the auto-save is loaded and the field runs with its leader.
	void continueFromTitle()
	{
		ASSERT_NO_FATAL_FAILURE(toTitle());
		State->onFxMenuEvent(_FxMenuEvent{5, 0, 0});
		frame(5);
		ASSERT_NO_FATAL_FAILURE(toField());
		Leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Leader);
	}
	void menuEvent(MenuEvent event, pelune::s32 a = 0) { State->onFxMenuEvent(_FxMenuEvent{static_cast<pelune::s32>(event), a, 0}); }
	//! Where a load is asked from: the title, left for through the pause menu's quit, or the pause
	//! menu open over the field.
	void readyToLoad(bool fromTitle)
	{
		if (fromTitle)
		{
			menuEvent(MenuEvent::LeaveGame);
			for (int f = 0; f < 200 && State->m_chProcMode != PROC_MAIN_MENU; ++f)
				frame();
			ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
			frame(2 * Second);
		}
		else
		{
			menuEvent(MenuEvent::Pause);
			frame(Second);
		}
	}
	void newGame()
	{
		ASSERT_NO_FATAL_FAILURE(toTitle());
		State->onFxMenuEvent(_FxMenuEvent{4, 0, 0});
		ASSERT_NO_FATAL_FAILURE(toField());
		Leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Leader);
	}
	//! Leaves for the level, arriving at its start marker, as a portal or the world map does.
	void toLevel(const char* level, const char* start)
	{
		State->m_strLevelName = level;
		State->m_strNextStartPos = start;
		State->Set_Child_State(PROC_LEVEL_LEAVING);
		ASSERT_NO_FATAL_FAILURE(toTheNextField());
		ASSERT_EQ(level, State->m_strCurrentLevel);
	}
	//! Frames while the field that is being left still runs, then until the next one does; its
	//! leader taken.
	void toTheNextField()
	{
		for (int f = 0; f < 200 && State->m_chProcMode == PROC_FIELD; ++f)
			frame();
		ASSERT_NO_FATAL_FAILURE(toField());
		Leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Leader);
	}
	//! The party walks the link to the ridge and the leader stands at its start.
	void toRidge() { toLevel("demo_ridge", "ridge_start"); }
	//! To the ridge with the monsters passing the leader by, on the way and there.
	void toRidgeAtPeace()
	{
		Leader->m_bDisregard = true;
		ASSERT_NO_FATAL_FAILURE(toRidge());
		Leader->m_bDisregard = true;
	}
	//! The ridge's cave gate opened: its bars gone, its way free.
	void openRidgeGate()
	{
		run("KV.SetMapState(\"ridge_gate\", 1)\nKV.DeleteObject(\"ridge_gate_bars\")\n"
		    "KV.SetObstacleActive(\"ridge_gate\", 0)\n");
		frame();
	}
	//! Bram's satchel found on the ridge: the clearing's wolf beaten, Bram heard, the party on the
	//! ridge at peace, the gate opened and the hall's chest taken.
	void findTheSatchel()
	{
		CQuestProc* quests = CQuestProc::GetInstance();
		quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
		ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
		openRidgeGate();
		quests->OnRaiseTrigger(RaiseTrigger(7, "chest_satchel"));
		frame(Second);
	}
	template <class T> T* object(const char* name) const
	{
		return dynamic_cast<T*>(CBaseObjectIndex::GetInstance()->GetBaseObject(name));
	}
	void run(const char* lua) { CScriptManager::GetInstance()->CallString(lua, "demo_field_test", false, nullptr); }
	void stick(float x, float y)
	{
		UI_Joystick* joystick = dynamic_cast<UI_Joystick*>(App->getMenuMgr()->Get_Joystic());
		ASSERT_NE(nullptr, joystick);
		char args[64];
		std::snprintf(args, sizeof args, "%g|%g", static_cast<double>(x), static_cast<double>(y));
		joystick->OnFSCommand("Joystick", args);
	}
	//! The leader set beside the monster at each frame of the field until its battle is on.
	void meetTheMonster(const CCharNPC* monster)
	{
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
		{
			if (State->m_chProcMode == PROC_FIELD)
				Leader->SetPos(monster->m_vPos + vector3df(40.0f, 0.0f, 0.0f));
			frame();
		}
		ASSERT_EQ(PROC_BATTLE_PROG, State->m_chProcMode);
	}
	//! The leader stands beside the villager, facing him, until he is in focus.
	void comeUpTo(const char* name)
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		place(npc->m_vPos + vector3df(120, 0, 0));
		Leader->SetDir(vector3df(-1, 0, 0));
		for (int f = 0; f < 3 * Second && State->m_pFocusNpc != npc; ++f)
			frame();
		ASSERT_EQ(npc, State->m_pFocusNpc) << name << " comes into focus";
	}
	//! Walks up to the villager, waits for the focus, taps TALK and reads the talk to its end;
	//! each page's line goes to lines, but for those shown in a battle the talk started.
	void talkTo(const char* name, std::vector<std::string>* lines = nullptr)
	{
		ASSERT_NO_FATAL_FAILURE(comeUpTo(name));
		State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		for (int page = 0; page < 20 && State->m_bPopupShown; ++page)
		{
			frame(Second / 2);
			if (lines && State->m_chProcMode != PROC_BATTLE_PROG)
				lines->push_back(State->m_strDialogText);
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
			frame(2);
		}
		frame(Second);
	}
	core::position2d<s32> screen(const vector3df& p) const
	{
		return App->getSceneMgr()->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p);
	}
	//! The leader stands at p, the camera behind him.
	void place(const vector3df& p)
	{
		Leader->SetPos(State->GetSaftyZPos(p + vector3df(0, 0, 500)));
		State->m_FieldCamera.SetTargetPos_Immediate(Leader->m_vPos);
	}
	//! The stick set towards a heading on the floor (radians), its up where the camera looks.
	void stickToward(float heading)
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df front = camera->getTarget() - camera->getAbsolutePosition();
		const float way = heading - std::atan2(front.Y, front.X) + 1.5707963f;
		stick(std::cos(way), -std::sin(way));
	}
	//! The stick pushes the leader towards to for one frame, its up where the camera looks.
	void pushOnce(const vector3df& to)
	{
		stickToward(std::atan2(to.Y - Leader->m_vPos.Y, to.X - Leader->m_vPos.X));
		frame();
	}
	//! From from, the stick pushes the leader at the thing until it is in focus.
	void approach(const vector3df& from, CPhysicsObject* thing)
	{
		place(from);
		frame(Second);
		for (int f = 0; f < 4 * Second && State->m_pFocusObject != thing; ++f)
			pushOnce(thing->m_vPosition);
		stick(0.0f, 0.0f);
		frame(Second / 2);
		ASSERT_EQ(thing, State->m_pFocusObject) << "in focus, from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	}
	//! The hero, off the bird if he rode it, stands on foot at at.
	void standOnFoot(const vector3df& at)
	{
		if (Leader->m_bRiding)
		{
			run("ZadozodGetoffZavera()");
			frame(Second / 2);
		}
		place(at);
		frame(Second / 2);
		ASSERT_FALSE(Leader->m_bRiding);
	}
	//! The whistle blown where the hero stands (at, for the message): the bird comes down beside
	//! him and he rides it.
	void whistle(const vector3df& at)
	{
		State->Update_UseZaveraItemScene();
		frame(Second);
		ASSERT_TRUE(Leader->m_bRiding) << "called at " << at.X << ", " << at.Y;
	}
	//! The hero stands at at on foot and calls the bird with the whistle.
	void callBird(const vector3df& at)
	{
		ASSERT_NO_FATAL_FAILURE(standOnFoot(at));
		ASSERT_NO_FATAL_FAILURE(whistle(at));
	}
	//! body(battleFirst) played for each order of the clearing's wolf and Bram's talk: the wolf
	//! beaten before the talk, then, in a new game, after it. A fatal failure ends it.
	template <class Body> void wolfAndBramEitherOrder(const Body& body)
	{
		for (bool battleFirst : {true, false})
		{
			SCOPED_TRACE(battleFirst ? "the wolf beaten before the talk" : "the talk before the wolf");
			if (!battleFirst)
			{
				TearDown();
				SetUp();
			}
			body(battleFirst);
			if (HasFatalFailure())
				return;
		}
	}
	//! Whether the hero's feet and the top of his head show inside the screen.
	::testing::AssertionResult heroWhole() const
	{
		const vector3df feet = Leader->m_vPos;
		for (const vector3df& p : {feet, feet + vector3df(0, 0, 160)})
		{
			const core::position2d<s32> at = screen(p);
			if (at.X < 20 || at.X > ScreenW - 20 || at.Y < 20 || at.Y > ScreenH - 20)
				return ::testing::AssertionFailure() << "a point " << p.Z - feet.Z << " above his feet shows at " << at.X
				                                     << ", " << at.Y;
		}
		return ::testing::AssertionSuccess();
	}

	GameState* State = nullptr;
	CPlayer* Leader = nullptr;
};

//! The field with the monsters passing the leader by: touching one starts no battle.
class DemoFieldAtPeace : public DemoField
{
protected:
	//! Whether the body's middle is drawn inside the window.
	bool onScreen(const CPhysicsObject* thing) const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		const vector3df front = (camera->getTarget() - eye).normalize();
		if ((thing->m_vPosition - eye).dotProduct(front) <= 0.0f)
			return false;
		const core::position2d<s32> p = screen(thing->m_vPosition);
		return p.X >= 0 && p.X < ScreenW && p.Y >= 0 && p.Y < ScreenH;
	}
	void SetUp() override
	{
		DemoField::SetUp();
		if (HasFatalFailure())
			return;
		Leader->m_bDisregard = true;
	}
	//! Every villager of the level (the wolves left out).
	std::vector<CCharNPC*> villagers() const
	{
		std::vector<CCharNPC*> out;
		for (CCharNPC* npc : State->m_setNPC)
			if (npc && npc->GetRegistBaseName().rfind("wolf", 0) != 0)
				out.push_back(npc);
		return out;
	}
	//! From `from` degrees round the body, 300 off its middle (the leader facing it first when
	//! `faceIt`), the stick pushes him straight at it for `pushFrames`, then lets go.
	void walkStraightAt(const CPhysicsObject* body, int from, int pushFrames, bool faceIt)
	{
		const float a = float(from) * 0.017453293f;
		place(body->m_vPosition + vector3df(std::cos(a), std::sin(a), 0) * 300.0f);
		if (faceIt)
			Leader->SetDir(vector3df(-std::cos(a), -std::sin(a), 0));
		frame(Second / 2);
		for (int f = 0; f < pushFrames; ++f)
			pushOnce(body->m_vPosition);
		stick(0.0f, 0.0f);
		frame(Second / 2);
	}
	//! How far the leader (on the bird, when riding) gets in a second on open grass from a standstill.
	float freeRun()
	{
		place(vector3df(0, -2400, 0));
		stick(0.0f, 0.0f);
		frame(Second);
		const vector3df from = Leader->m_vPos;
		for (int f = 0; f < Second; ++f)
			pushOnce(vector3df(2000, -2400, 0));
		return flat(Leader->m_vPos, from);
	}
};

//! A field fixture with the field's HUD (the screen of the action buttons) at hand.
template <class Base>
class WithFieldHud : public Base
{
protected:
	void SetUp() override
	{
		Base::SetUp();
		if (this->HasFatalFailure())
			return;
		Hud = dynamic_cast<UI_GetItem*>(this->App->getMenuMgr()->Get_GetItem());
		ASSERT_NE(nullptr, Hud);
	}

	UI_GetItem* Hud = nullptr;
};

//! The field with its HUD at hand, the monsters passing the leader by and every save slot empty.
class DemoFieldWithoutSaves : public WithFieldHud<DemoField>
{
protected:
	void SetUp() override
	{
		WithFieldHud::SetUp();
		if (HasFatalFailure())
			return;
		Leader->m_bDisregard = true;
		for (unsigned slot = 0; slot < KV_SaveSlotCount; ++slot)
			std::filesystem::remove_all(GetSaveSlotPath(slot));
	}
};

//! A prop's footprint on the floor, x0..x1, y0..y1 (content/levels/demo_field.py, demo_ridge.py).
struct Prop
{
	const char* name;
	float x0, y0, x1, y1;
	float distance(const pelune::core::vector3df& p) const
	{
		const float dx = std::max({x0 - p.X, 0.0f, p.X - x1});
		const float dy = std::max({y0 - p.Y, 0.0f, p.Y - y1});
		return std::hypot(dx, dy);
	}
};

} // namespace demofield

#endif
