// Field input: the joystick and hand-button quarters, the camera touch, the tap on the
// character in focus, the per-frame camera and leader control, and the developer keys.
#include "app/state/GameState.h"

#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "app/glue/FieldWalk.h"
#include "app/state/CTutorialManager.h"
#include "core/aabbox3d.h"
#include "core/line3d.h"
#include "game/actors/CCharacter.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CScriptManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/TEAM_TYPE.h"
#include "menus/GameOption.h"
#include "menus/MenuEvent.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Joystick.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;

namespace
{

//! Key codes of the developer keys.
const int GSI_KEY_H = 0x48;
const int GSI_KEY_PERIOD = 0xBE;
const int GSI_KEY_COMMA = 0xBC;

namespace stateinput
{

// Null when there is no menu manager or when the menu in the joystick place is not a UI_Joystick,
// so callers test the result.
const UI_Joystick* joystickOf(const MenuMgr* menus)
{
	return menus ? dynamic_cast<const UI_Joystick*>(menus->Get_Joystic()) : nullptr;
}

bool joystickShown(const MenuMgr* menus)
{
	const UI_Joystick* joystick = joystickOf(menus);
	return joystick && joystick->isShown();
}

//! The point normalised by the longer and the shorter screen side.
void normalise(const Application* app, int x, int y, float& nx, float& ny)
{
	const float width = app ? static_cast<float>(app->m_nWidth) : static_cast<float>(Application::isingleWidthApk);
	const float height = app ? static_cast<float>(app->m_nHeight) : static_cast<float>(Application::isingleHeightApk);
	// X is divided by the longer side and Y by the shorter whichever way round the two sizes are
	// given. On a 1280 by 720 screen the point (200, 500) becomes (0.156, 0.694), which is in the
	// lower left quarter.
	const float longer = std::max(width, height);
	const float shorter = std::min(width, height);
	// A screen side of zero gives 0 instead of a division by zero. inQuarter compares strictly, so
	// such a point lies in neither quarter.
	nx = longer > 0.0f ? static_cast<float>(x) / longer : 0.0f;
	ny = shorter > 0.0f ? static_cast<float>(y) / shorter : 0.0f;
}

//! Lower half, and the left quarter or the right one.
bool inQuarter(float nx, float ny, bool right)
{
	if (!(ny > 0.5f && ny < 1.0f))
		return false;
	return right ? (nx > 0.75f && nx < 1.0f) : (nx > 0.0f && nx < 0.25f);
}

// Z is the up axis, so dropping it leaves the ground direction. A vector pointing straight up or
// down comes back as zero, not as NaN, and callers must expect that.
core::vector3df flatUnit(core::vector3df v)
{
	v.Z = 0.0f;
	const float length = v.getLength();
	return length > 0.0f ? v / length : v;
}

//! Whether the screen point's ray crosses the focus character's box, bottom at its feet.
bool tapOnFocusNpc(const GameState& state, int x, int y)
{
	if (!state.m_pFocusNpc || !state.m_pApp)
		return false;
	scene::ISceneNode* mesh = state.m_pFocusNpc->GetMeshNode();
	scene::CSceneManager* scenes = state.m_pApp->getSceneMgr();
	scene::CSceneCollisionManager* collision = scenes ? scenes->getSceneCollisionManager() : nullptr;
	if (!mesh || !collision)
		return false;
	const core::line3df ray = collision->getRayFromScreenCoordinates(core::position2d<s32>(x, y));
	// The box is a copy: it is moved by the mesh position alone, and the node's own box stays as
	// it was.
	core::aabbox3df box = mesh->getBoundingBox();
	const core::vector3df at = mesh->getPosition();
	box.MinEdge += at;
	box.MaxEdge += at;
	box.MinEdge.Z = state.m_pFocusNpc->m_vPos.Z;
	// Raising the bottom to the feet could leave it above the top. The box is then made flat, so
	// that it stays ordered for the line test.
	if (box.MaxEdge.Z < box.MinEdge.Z)
		box.MaxEdge.Z = box.MinEdge.Z;
	return box.intersectsWithLine(ray);
}

//! Every player fighter gains (delta 1, below 50) or loses (delta -1, above 1) a level, with
//! the statistics of the new level and full HP and MP.
void changeBattleLevels(int delta)
{
	CCharacterManager* characters = CCharacterManager::GetInstance();
	if (!characters)
		return;
	for (u16 slot = 0; slot < 3; ++slot)
	{
		CCharacterLogic* fighter = characters->GetCharacterLogic(slot, TEAM_PLAYER);
		if (!fighter)
			continue;
		CCharacterInfo& info = fighter->m_CharInfo;
		// The limits are tested before the change, so the level stays within 1 to 50 when it began
		// there: at 49 a step up gives 50, and the next one is skipped.
		if (delta > 0 ? info.Level >= 50 : info.Level <= 1)
			continue;
		info.Level += delta;
		// The table is asked after the level has changed, so it answers for the new level. Both
		// the base and the current statistics are then overwritten, and whatever the current ones
		// had gained or lost is gone.
		GameCommon::SCharStat stat =
			Singleton<CAbilityLevelManager>::GetInstance()->GetAbilityLevel(info.Key, static_cast<u32>(info.Level));
		stat.HP = static_cast<float>(stat.MaxHP);
		stat.MP = static_cast<float>(stat.MaxMP);
		info.BaseStat = stat;
		info.Stat = stat;
		if (IBattleUI* hud = IBattleUI::Get())
		{
			hud->setCharacter_HP(slot, static_cast<int>(stat.HP), static_cast<int>(stat.MaxHP));
			hud->setCharacter_MP(slot, static_cast<int>(stat.MP), static_cast<int>(stat.MaxMP));
		}
	}
}

} // namespace stateinput

} // namespace

FieldWalkSpeeds& GetFieldWalkSpeeds()
{
	// One shared object: ReadFieldWalkSpeeds fills it and ApplyFieldWalkSpeed reads it.
	static FieldWalkSpeeds speeds;
	return speeds;
}

void ReadFieldWalkSpeeds()
{
	FieldWalkSpeeds& speeds = GetFieldWalkSpeeds();
	CScriptManager* scripts = CScriptManager::GetInstance();
	auto read = [&](int riding) {
		// The script gets 0 for walking and 1 for riding. An answer that is not finite, not above
		// 0 or over 20 becomes 0, which ApplyFieldWalkSpeed takes as "leave the speed alone": 20
		// is kept, 20.5 is not.
		const float v = scripts->CallFunction_Return_va("FieldWalkSpeed", false, "i>", riding);
		return std::isfinite(v) && v > 0.0f && v <= 20.0f ? v : 0.0f;
	};
	speeds.OnFoot = read(0);
	speeds.Mounted = read(1);
}

void ApplyFieldWalkSpeed(CPlayer& leader)
{
	const FieldWalkSpeeds& speeds = GetFieldWalkSpeeds();
	const float wanted = leader.m_bRiding ? speeds.Mounted : speeds.OnFoot;
	// This is called on each field update, so a leader who already has the wanted speed is left
	// untouched.
	if (!(wanted > 0.0f) || leader.m_fSpeed == wanted)
		return;
	// The second value is the speed with the ratio taken out: a wanted 6 at ratio 1.5 passes 6 and
	// 4. A ratio of zero or less counts as 1.
	const float ratio = leader.m_fSpeedRatio > 0.0f ? leader.m_fSpeedRatio : 1.0f;
	leader.SetSpeed(wanted, wanted / ratio);
}

bool GameState::IsInJoystickArea(int x, int y) const
{
	float nx = 0.0f, ny = 0.0f;
	stateinput::normalise(m_pApp, x, y, nx, ny);
	// Setting 1 puts the joystick on the right. The hand button tests the opposite side, so the
	// two areas cannot overlap.
	return stateinput::inQuarter(nx, ny, GameOption::getCustomizeJoystic() == 1);
}

bool GameState::IsInHandButtonArea(int x, int y) const
{
	// With nothing in focus there is no hand button, and its quarter counts as free screen for the
	// camera touch.
	if (!m_pFocusObject)
		return false;
	float nx = 0.0f, ny = 0.0f;
	stateinput::normalise(m_pApp, x, y, nx, ny);
	return stateinput::inQuarter(nx, ny, GameOption::getCustomizeJoystic() != 1);
}

bool GameState::onEvent(const SEvent& event)
{
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		// Only the press acts; the release of the same key would otherwise run the action twice.
		if (!event.KeyInput.PressedDown)
			return false;
		const int key = static_cast<int>(event.KeyInput.Key);
#ifdef KV_DEVELOPER_BUILD
		// Runs arbitrary script text: kept out of the shipped game.
		if (key == GSI_KEY_H)
		{
			CScriptManager::GetInstance()->CallFile("data/script/scripttest.lua", true);
			return false;
		}
#endif
		if (key == GSI_KEY_PERIOD || key == GSI_KEY_COMMA)
		{
			// In battle the period key raises the levels and the comma key lowers them; in any
			// other state both keys do the same thing.
			if (m_chProcMode == PROC_BATTLE_PROG)
				stateinput::changeBattleLevels(key == GSI_KEY_PERIOD ? 1 : -1);
			else if (CZaveraRaceManager* race = CZaveraRaceManager::GetInstance())
				race->SpeedButtonPressed();
		}
		return false;
	}
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;

	const SEvent::SMouseInput& touch = event.MouseInput;
	if (touch.Event == EMIE_MOUSE_WHEEL)
	{
		// The wheel is kept in hundredths, so a turn of 1.0 is stored as 100 until
		// Update_CameraControl uses it.
		setZoomDelta(static_cast<s32>(touch.Wheel * 100.0f));
		return false;
	}
	MenuMgr* menus = MenuMgr::getInstance();
	// The finger that holds the joystick must not turn the camera or count as a tap as well.
	if (menus && touch.ID == menus->m_nJoystickTouchID)
		return false;

	const bool press = touch.Event == EMIE_LMOUSE_PRESSED_DOWN;
	const bool release = touch.Event == EMIE_LMOUSE_LEFT_UP;
	const bool outside = !IsInJoystickArea(touch.X, touch.Y) && !IsInHandButtonArea(touch.X, touch.Y);
	const bool tutorial = (menus && menus->m_bTutorialOnly) || CTutorialManager::GetInstance()->GetActiveTutorial() != 0;

	const TouchStep step = feedCameraTouch(touch.ID, touch.X, touch.Y, press, release, outside,
		m_bPauseByButton || tutorial);
	// A touch that starts on the character in focus and lifts where it pressed is a tap on it;
	// one that slides away is a camera drag and talks to nobody.
	const bool ready = m_pFocusNpc && !m_bPopupShown && stateinput::joystickShown(menus);
	if (step == TouchStep::Started)
	{
		// A new touch first drops a tap still waiting from an earlier one, so only the latest
		// touch can end in a talk.
		disarmTap();
		if (ready && stateinput::tapOnFocusNpc(*this, touch.X, touch.Y))
			armTap(touch.ID, touch.X, touch.Y);
	}
	else if (feedTap(touch.ID, touch.X, touch.Y, release) && ready)
	{
		// feedTap runs before the second look at ready, so the tap is followed to its end even if
		// a popup opened or the focus was lost meanwhile; then nobody is spoken to.
		const _FxMenuEvent hand = {menuEventCode(MenuEvent::Talk), 0, 0};
		onFxMenuEvent(hand);
	}
	return false;
}

void GameState::Update_CameraControl()
{
	CCustomCamera* camera = m_pCurCamera;
	if (!camera)
		return;
	if (!stateinput::joystickShown(MenuMgr::getInstance()))
	{
		releaseCameraTouch();
		return;
	}
	if (m_chProcMode == PROC_FIELD)
	{
		const bool field = camera->GetKind() == CCustomCamera::ECK_FOLLOW;
		// The cast relies on the kind test: only a follow camera is treated as a CBoundCamera, any
		// other takes the free-camera branches below.
		CBoundCamera* bound = field ? static_cast<CBoundCamera*>(camera) : nullptr;
		if (m_bTouchDown && (m_nTouchDeltaX != 0 || m_nTouchDeltaY != 0))
		{
			float fx = static_cast<float>(m_nTouchDeltaX) / 100.0f;
			float fy = static_cast<float>(m_nTouchDeltaY) / 100.0f;
			if (bound)
			{
				// A person turns by looking, not by a half turn for a short drag.
				fx = static_cast<float>(m_nTouchDeltaX) * CBoundCamera::DragTurnPerPixel;
				fy = std::min(0.2f, std::max(-0.2f, fy));
				// The limit on the vertical step depends on the tilt. Between -0.4 and -0.1 the
				// full 0.2 passes either way; nearer the ends the step towards the end is cut to
				// 0.1, and past 0 or -0.5 to nothing. With Z at -0.45 a drag of 50 pixels gives
				// 0.5, then 0.2, then 0.1.
				const float z = bound->GetFrontVec().Z;
				if (z > 0.0f)
				{
					if (fy < 0.0f)
						fy = 0.0f;
				}
				else if (z > -0.1f)
				{
					if (fy < -0.1f)
						fy = -0.1f;
				}
				else if (z < -0.5f)
				{
					if (fy > 0.0f)
						fy = 0.0f;
				}
				else if (z < -0.4f)
				{
					if (fy > 0.1f)
						fy = 0.1f;
				}
				bound->AddDirectionValue(fx, fy);
			}
			else
			{
				camera->TurnLeftRight(fx);
				camera->TurnUpDown(fy);
			}
		}
		if (m_nZoomDelta != 0)
		{
			// The signs differ because one camera takes a distance and the other a movement: a
			// stored 100 shortens the view distance by 100, or moves a free camera by 5000.
			if (bound)
				bound->AddViewDistance(static_cast<float>(-m_nZoomDelta));
			else
				camera->MoveFrontBack(static_cast<float>(m_nZoomDelta) * 50.0f);
			consumeZoom();
		}
	}
	// The drag is used up even outside the field, so that it cannot build up and swing the view
	// later.
	consumeDrag();
}

void GameState::Update_CharControl()
{
	MenuMgr* menus = MenuMgr::getInstance();
	if (m_chProcMode != PROC_FIELD || !menus)
		return;
	CPlayer* leader = m_pFieldCharacter;
	if (leader)
		ApplyFieldWalkSpeed(*leader);
	const float jx = menus->GetMovedJoysticX();
	const float jy = menus->GetMovedJoysticY();
	// The dead zone is left when either axis passes 0.3: (0.2, 0.25) is ignored, while (0.1, 0.4)
	// moves with both of its parts.
	if (!(std::fabs(jx) > 0.3f || std::fabs(jy) > 0.3f))
		return;
	if (!leader || !m_pCurCamera)
		return;
	const core::vector3df front = stateinput::flatUnit(m_pCurCamera->GetFrontVec());
	const core::vector3df right = stateinput::flatUnit(m_pCurCamera->GetRightVec());
	// A negative stick Y means forward. The sum is brought to length 1, so how far the stick is
	// pushed changes the direction only, not the pace.
	core::vector3df move = front * -jy + right * jx;
	const float length = move.getLength();
	if (length > 0.0f)
		move /= length;
	// The step is 2.0 long when the last surface touched was fairly level, with a unit normal
	// leaning less than about 45 degrees, and 1.5 otherwise.
	move *= leader->m_vLastCollisionNormal.Z > 0.7f ? 2.0f : 1.5f;
	leader->SetPosAdd(move);
}
