// The field frame: cameras, the field characters, the leader's contacts (portals, monster
// encounters, touch triggers, the interaction target), the guide arrow, quest marks and the
// world-map states.
#include "app/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/CTutorialManager.h"
#include "app/glue/FieldWalk.h"
#include "auvra/game/AuvraSoundManager.h"
#include "core/os.h"
#include "core/quaternion.h"
#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "game/actors/CAnimationHelper.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CCharacter.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CResourceDic.h"
#include "game/data/_CResourceElement.h"
#include "game/data/CScriptManager.h"
#include "game/data/Singleton.h"
#include "game/rpg/CNpcVendor.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CGenPosition.h"
#include "game/world/CLevelLinkStruct.h"
#include "game/world/CMapObject.h"
#include "game/world/CTrigger.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "game/world/UserProperties.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_SubQuest.h"
#include "menus/UI_Vender.h"
#include "menus/UI_WorldMap.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"

using namespace pelune;

namespace fieldstep
{

//! Collision flags of an enabled character.
const s32 CharEnabledFlags = 0x1D;
//! Squared distance beyond which field characters are hidden.
const float HideDistanceSq = 7000.0f * 7000.0f;
//! The view distance that keeps the ridden bird (some 800 tall) whole on screen.
const float RideViewDistance = 1800.0f;

UI_Joystick* joystickScreen()
{
	MenuMgr* menus = MenuMgr::getInstance();
	return menus ? dynamic_cast<UI_Joystick*>(menus->Get_Joystic()) : nullptr;
}

bool joystickShown()
{
	const UI_Joystick* joystick = joystickScreen();
	return joystick && joystick->isShown();
}

bool slotVisible(int slot)
{
	const MenuMgr* menus = MenuMgr::getInstance();
	return menus && menus->getSlot(slot) && menus->getSlotState(slot).visible;
}

//! The world map is up: after a travel its slot stays on, but its open flag is cleared.
bool worldMapOpen()
{
	const MenuMgr* menus = MenuMgr::getInstance();
	const UI_WorldMap* map = menus ? dynamic_cast<const UI_WorldMap*>(menus->getSlot(MenuMgr::SlotWorldMap)) : nullptr;
	return map && map->isOpen() && slotVisible(MenuMgr::SlotWorldMap);
}

//! The conversation box or its popup is up. Its slot stays enabled after a talk ends (the
//! movie only hides its box), so the slot alone does not tell.
bool dialogShowing()
{
	if (!slotVisible(MenuMgr::SlotDialog))
		return false;
	const MenuMgr* menus = MenuMgr::getInstance();
	const UI_Dialog* dialog = dynamic_cast<const UI_Dialog*>(menus->getSlot(MenuMgr::SlotDialog));
	return !dialog || dialog->m_showFlag[0] || dialog->m_showFlag[1] || dialog->m_popupShown;
}

core::vector3df flat(core::vector3df v)
{
	v.Z = 0.0f;
	return v;
}

core::vector3df unit(core::vector3df v)
{
	const float length = v.getLength();
	return length > 0.0f ? v / length : v;
}

void showShadow(CCharacter* character, bool visible)
{
	if (!character->m_Shadow)
		return;
	if (scene::ISceneNode* shadow = character->m_Shadow->GetMeshNode())
		shadow->setVisible(visible);
}

bool shadowsOn()
{
	return GameState::HasInstance() && GameState::GetInstance()->m_bBlobShadow;
}

bool arrowShown(const CNaviArrow* arrow)
{
	const scene::ISceneNode* node = arrow ? arrow->GetMeshNode() : nullptr;
	return node && node->isVisible();
}

UI_GetItem* buttonPanel()
{
	MenuMgr* menus = MenuMgr::getInstance();
	return menus ? dynamic_cast<UI_GetItem*>(menus->Get_GetItem()) : nullptr;
}

void raiseEvent(u8 type, const char* name)
{
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(type, name));
}

//! Whether points show on the screen, through the scene camera as it was last drawn: in front of
//! the eye and a little inside the frame's edges. Without a camera every point shows.
class ScreenSight
{
public:
	explicit ScreenSight(const GameState& game)
	{
		scene::CSceneManager* scenes = game.m_pApp ? game.m_pApp->getSceneMgr() : nullptr;
		const scene::ICameraSceneNode* camera = scenes ? scenes->getActiveCamera() : nullptr;
		if (!camera)
			return;
		m_view = camera->getProjectionMatrix() * camera->getViewMatrix();
		m_camera = true;
	}
	bool shows(const core::vector3df& p) const
	{
		if (!m_camera)
			return true;
		f32 v[4] = {p.X, p.Y, p.Z, 1.0f};
		m_view.multiplyWith1x4Matrix(v);
		if (!(v[3] > 1.0f))
			return false;
		const f32 edge = (1.0f - Inset) * v[3];
		return std::fabs(v[0]) <= edge && std::fabs(v[1]) <= edge;
	}

private:
	//! The share of the half frame kept free at the edges: a thing whose middle stands there shows
	//! hardly at all.
	static constexpr f32 Inset = 0.04f;
	core::CMatrix4<f32> m_view;
	bool m_camera = false;
};

//! The height of the top of the leader's head over his feet.
constexpr float LeaderHeight = 180.0f;

//! The gap between the leader's body and another's within which the two touch (a walk stops
//! at a body a little short of it).
constexpr float FocusTouch = 8.0f;
//! The gap within which a body beside or behind the leader still counts, where nothing in front
//! of him or touching his side does: one standing at his back or shoulder expects its button. A
//! share of his body's radius: half the 80 of one on foot, and as much of the bird's broader body,
//! so that one at its tail counts.
constexpr float FocusBesideShare = 0.5f;
//! On the bird, the farthest from the leader's middle that a body in front of him has the button:
//! no farther than on foot, so that one set down from the bird where he stood (a race's end)
//! keeps it.
constexpr float FocusRiderFront = 320.0f;
//! The gap within which a villager who looks at the leader, in front of him or at his side, has
//! the button however the leader is turned: the two stand face to face.
constexpr float FocusFaced = 160.0f;
//! How squarely a villager looks at the leader to stand face to face with him (60 degrees off).
constexpr float FacedShare = 0.5f;
//! A stride, three quarters of the leader's height: one squarely in front of him that much
//! farther off than the nearest still wins over a nearest turned away from him.
constexpr float FocusStride = 135.0f;
//! Within 30 degrees of the leader's facing: squarely in front of him.
constexpr float SquareShare = 0.866f;
//! Within 45 degrees of the leader's facing: one this near his facing keeps the button when it is
//! the nearest.
constexpr float FrontShare = 0.7071f;

//! One body in the leader's reach that the button could offer.
struct FocusCandidate
{
	CPhysicsObject* object = nullptr;
	//! Its gap to the leader's body; nought when the two touch.
	float gap = 0.0f;
	//! The cosine of its way from the leader's facing.
	float share = 0.0f;
	//! Ranks first the bodies the button acts on (a chest opened or a spent lever does not), then
	//! those on the screen.
	int rank = 0;
};

//! Whether the thing, as it stands, gives the button something to do.
bool offersAction(const CPhysicsObject* object)
{
	switch (object->GetObjectType())
	{
	case GOT_TREASURE_BOX:
		return !static_cast<const CTreasureBox*>(object)->m_bOpened;
	case GOT_SWITCH:
	{
		const CSwitchObject* lever = static_cast<const CSwitchObject*>(object);
		return !lever->m_mapActions.empty() && lever->m_bEnable &&
		       (lever->m_nQuest == 0 || CQuestProc::GetInstance()->IsQuestHave(static_cast<u32>(lever->m_nQuest)));
	}
	default:
		return true;
	}
}

//! Who has the button among the bodies in reach: the highest rank; within it the nearest (of
//! those as near, as two touching him, the one nearer his facing), but for one squarely in front
//! of the leader no more than a stride farther when the nearest stands off his facing (45 degrees
//! or more, at his side or behind him).
CPhysicsObject* pickFocus(const std::vector<FocusCandidate>& candidates)
{
	const FocusCandidate* nearest = nullptr;
	for (const FocusCandidate& c : candidates)
		if (!nearest || c.rank > nearest->rank ||
		    (c.rank == nearest->rank && (c.gap < nearest->gap || (c.gap == nearest->gap && c.share > nearest->share))))
			nearest = &c;
	if (!nearest)
		return nullptr;
	if (nearest->share >= FrontShare)
		return nearest->object;
	const FocusCandidate* front = nullptr;
	for (const FocusCandidate& c : candidates)
		if (c.rank == nearest->rank && c.share >= SquareShare && c.gap <= nearest->gap + FocusStride &&
		    (!front || c.gap < front->gap))
			front = &c;
	return front ? front->object : nearest->object;
}

//! The gap between the leader's body and the candidate's: a character's round body, a thing's
//! footprint box (a chest's corner stands farther out than its side).
float bodyGap(const CPhysicsObject* leader, const CPhysicsObject* object, const core::vector3df& offset, float d)
{
	if (IGameBase::IsCharacterType(object->GetObjectType()))
		return std::max(d - object->GetRadius() - leader->GetRadius(), 0.0f);
	const float dx = std::max(std::fabs(offset.X) - object->m_vHalfSize.X, 0.0f);
	const float dy = std::max(std::fabs(offset.Y) - object->m_vHalfSize.Y, 0.0f);
	return std::max(std::hypot(dx, dy) - leader->GetRadius(), 0.0f);
}

//! The hand button and the interaction target from the best candidate of the contact scan.
void applyFocus(GameState& game, CPhysicsObject* best)
{
	const bool joystick = joystickShown();
	auto button = [&](GameCommon::UI_BUTTON_STATE state) {
		if (joystick)
			game.SetFocusUI(state);
	};
	CPhysicsObject* target = nullptr;
	float scale = 0.0f;
	if (best)
	{
		switch (best->GetObjectType())
		{
		case GOT_TREASURE_BOX:
			if (!static_cast<CTreasureBox*>(best)->m_bOpened && game.m_chProcMode == PROC_FIELD)
			{
				target = best;
				scale = 1.0f;
				button(GameCommon::UI_BUTTON_TALK);
			}
			break;
		case GOT_SWITCH:
		{
			const CSwitchObject* lever = static_cast<CSwitchObject*>(best);
			target = best;
			// A switch with nothing to move to, or switched off, offers no button; to a rider the
			// square button stays OFF.
			if (lever->m_mapActions.empty() || !lever->m_bEnable ||
			    (lever->m_nQuest != 0 && !CQuestProc::GetInstance()->IsQuestHave(static_cast<u32>(lever->m_nQuest))))
				button(game.m_pFieldCharacter && game.m_pFieldCharacter->m_bRiding ? GameCommon::UI_BUTTON_RIDING
				                                                                   : GameCommon::UI_BUTTON_NONE);
			else
			{
				scale = lever->m_fGlowScale;
				button(GameCommon::UI_BUTTON_TALK);
			}
			break;
		}
		case GOT_SAVE_POINT:
			target = best;
			scale = static_cast<CSavePoint*>(best)->m_fGlowScale;
			button(GameCommon::UI_BUTTON_TALK);
			break;
		default:
			if (CCharacter* character = dynamic_cast<CCharacter*>(best))
			{
				target = best;
				game.setFocusNpc(character);
				scale = 1.0f;
				button(GameCommon::UI_BUTTON_USE);
			}
			break;
		}
	}
	if (target && scale > 0.0f)
	{
		const core::vector3df centre = target->m_vPosition;
		game.SetFocusEffect(true, core::vector3df(centre.X, centre.Y, centre.Z - target->m_vHalfSize.Z + 0.1f), scale);
	}
	else if (target || game.m_pFocusObject)
		game.SetFocusEffect(false, core::vector3df(), 0.0f);
	game.setFocusObject(target);
	if (target || !joystick)
		return;
	const CPlayer* leader = game.m_pFieldCharacter;
	const GameCommon::UI_BUTTON_STATE idle =
		leader && leader->m_bRiding ? GameCommon::UI_BUTTON_RIDING : GameCommon::UI_BUTTON_NONE;
	const UI_GetItem* panel = buttonPanel();
	if (!game.m_bPopupShown && !dialogShowing() && game.m_chNextProcMode == -1 && panel &&
		panel->getState() != idle)
		game.SetFocusUI(idle);
	game.SetFocusEffect(false, core::vector3df(), 0.0f);
}


//! How far from the leader the villagers stand whom the information box keeps off.
constexpr float NoticeKeepsOffNear = 1200.0f;

//! The information box keeps clear of the leader as the eye shows him: his feet and the top of
//! his head through the scene camera as it was last drawn.
void keepNoticeClear(GameState& game)
{
	const CPlayer* leader = game.m_pFieldCharacter;
	UI_GetItem* panel = buttonPanel();
	scene::CSceneManager* scenes = game.m_pApp ? game.m_pApp->getSceneMgr() : nullptr;
	if (!leader || !panel || !scenes || !scenes->getActiveCamera())
		return;
	scene::ISceneCollisionManager* view = scenes->getSceneCollisionManager();
	const core::position2d<s32> feet = view->getScreenCoordinatesFrom3DPosition(leader->m_vPos);
	const core::position2d<s32> head =
		view->getScreenCoordinatesFrom3DPosition(leader->m_vPos + core::vector3df(0.0f, 0.0f, LeaderHeight));
	// Behind the eye: nothing of him to keep clear of.
	if ((feet.X == -1000 && feet.Y == -1000) || (head.X == -1000 && head.Y == -1000))
		return;
	// A body from feet to head, with its arms about a third as wide as it is tall.
	auto box = [](const core::position2d<s32>& a, const core::position2d<s32>& b) {
		const int top = std::min(a.Y, b.Y), bottom = std::max(a.Y, b.Y), half = (bottom - top) / 6 + 4;
		return core::rect<s32>(std::min(a.X, b.X) - half, top, std::max(a.X, b.X) + half, bottom);
	};
	// The villagers near him as well where it can, the one he talks to or faces first.
	const CCharacter* first = game.m_pTalkNpc ? game.m_pTalkNpc : game.m_pFocusNpc;
	std::vector<std::pair<float, core::rect<s32>>> near;
	for (const CCharNPC* npc : game.m_setNPC)
	{
		if (!npc || npc->m_nFlags == 0 || !npc->GetMeshNode() || !npc->GetMeshNode()->isVisible() ||
		    npc->m_vHalfSize.Z <= 0.0f)
			continue;
		const float apart = fieldstep::flat(npc->m_vPos - leader->m_vPos).getLength();
		if (apart > NoticeKeepsOffNear)
			continue;
		const core::vector3df rise(0.0f, 0.0f, npc->m_vHalfSize.Z);
		const core::position2d<s32> down = view->getScreenCoordinatesFrom3DPosition(npc->m_vPosition - rise);
		const core::position2d<s32> up = view->getScreenCoordinatesFrom3DPosition(npc->m_vPosition + rise);
		if ((down.X == -1000 && down.Y == -1000) || (up.X == -1000 && up.Y == -1000))
			continue;
		near.emplace_back(npc == first ? -1.0f : apart, box(down, up));
	}
	std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
	std::vector<core::rect<s32>> others;
	for (const auto& one : near)
		others.push_back(one.second);
	panel->keepInfoClearOf(box(feet, head), others);
}

//! The floor marker under the focus object goes with it, and goes when the object is gone (a
//! villager who joined the party during a talk).
void followFocus(GameState& game)
{
	if (!game.m_pFocusMark)
		return;
	CPhysicsObject* focus = game.m_pFocusObject;
	if (!focus)
	{
		game.SetFocusEffect(false, core::vector3df(), 0.0f);
		return;
	}
	scene::ISceneNode* marker = game.m_pFocusMark->GetMeshNode();
	if (!marker || !marker->isVisible())
		return;
	if (IGameBase::IsMapObjectType(focus->GetObjectType()))
	{
		marker->setRotation(core::quaternion());
		return;
	}
	if (!IGameBase::IsCharacterType(focus->GetObjectType()) || !game.m_pPhysicsWorld)
		return;
	const core::vector3df start = focus->m_vPosition + core::vector3df(0.0f, 0.0f, 200.0f);
	core::vector3df hit, normal;
	if (!game.m_pPhysicsWorld->GetRayCollisionResult(start, core::vector3df(0.0f, 0.0f, -1.0f), hit, 10000.0f, &normal,
			nullptr, nullptr, nullptr))
		return;
	core::quaternion turn;
	if (normal.Z < 0.99999f)
	{
		const core::vector3df axis = unit(core::vector3df(0.0f, 0.0f, 1.0f).crossProduct(normal));
		turn.fromAngleAxis(std::acos(normal.Z), axis);
	}
	marker->setRotation(turn);
	marker->setPosition(hit + core::vector3df(0.0f, 0.0f, 5.0f));
}

} // namespace fieldstep

std::vector<core::aabbox3df> GameState::LevelCamBlocks(CWorldMapManager* maps)
{
	std::vector<core::aabbox3df> blocks;
	if (!maps)
		return blocks;
	for (scene::ISceneNode* node : maps->GetLevelObjectNodes())
	{
		if (!node || !node->getUserPropertyStr())
			continue;
		const UserProperties props(node->getUserPropertyStr());
		if (std::strcmp(props.GetProperty("type"), "camblock") != 0)
			continue;
		core::aabbox3df box;
		if (DrawnPartsBox(node, true, false, box))
			blocks.push_back(box);
	}
	return blocks;
}

bool GameState::DrawnPartsBox(scene::ISceneNode* node, bool withNode, bool acrossOnly, core::aabbox3df& box)
{
	bool any = false;
	std::vector<scene::ISceneNode*> open;
	if (withNode)
		open.push_back(node);
	else if (node)
		for (scene::ISceneNode* child : node->getChildren())
			open.push_back(child);
	while (!open.empty())
	{
		scene::ISceneNode* at = open.back();
		open.pop_back();
		if (!at)
			continue;
		const core::aabbox3df& part = at->getTransformedBoundingBox();
		// A node of no geometry keeps the default box of 2 units.
		const core::vector3df extent = part.getExtent();
		if (extent.X > 4.0f || extent.Y > 4.0f || (!acrossOnly && extent.Z > 4.0f))
		{
			if (any)
				box.addInternalBox(part);
			else
				box = part;
			any = true;
		}
		for (scene::ISceneNode* child : at->getChildren())
			open.push_back(child);
	}
	return any;
}

// ---------------------------------------------------------------------------------------------
// Characters and the camera's best view

void GameState::SetCharEnable(CCharacter* character, bool enable)
{
	if (!character)
		return;
	character->m_nFlags = enable ? fieldstep::CharEnabledFlags : 0;
	if (scene::ISceneNode* mesh = character->GetMeshNode())
		mesh->setVisible(enable);
	if (fieldstep::shadowsOn())
		fieldstep::showShadow(character, enable);
}

void GetOptimalVectorFromOrigin(CBoundCamera* camera, const core::vector3df& dir, float range, float step)
{
	if (!camera || step <= 0.0f)
		return;
	CPhysicalWorld* world = GameState::HasInstance() ? GameState::GetInstance()->m_pPhysicsWorld : nullptr;
	const float degToRad = 3.14159265358979f / 180.0f;
	auto turned = [&](float degrees) {
		const float a = degrees * degToRad;
		const float c = std::cos(a), s = std::sin(a);
		return fieldstep::unit(core::vector3df(dir.X * c - dir.Y * s, dir.X * s + dir.Y * c, dir.Z));
	};
	auto apply = [&](const core::vector3df& candidate) {
		camera->SetViewDirection_Immediate(candidate);
		camera->OnChanged();
		camera->Update(world);
	};
	const int count = static_cast<int>(range / step);
	float bestScore = 0.0f;
	bool found = false;
	core::vector3df best;
	for (int i = 0; i <= count; ++i)
	{
		const core::vector3df candidate = turned(-range / 2.0f + step * static_cast<float>(i));
		apply(candidate);
		const float score = camera->GetCurrentDistance() + 100.0f * candidate.dotProduct(dir);
		if (score > 0.0f && score > bestScore)
		{
			bestScore = score;
			best = candidate;
			found = true;
		}
	}
	if (found)
		apply(best);
}

// ---------------------------------------------------------------------------------------------
// World-map states

void GameState::SetWorldMapState(const char* name, int value)
{
	if (name)
		m_mapWorldMapState[name] = value;
}

int GameState::GetWorldMapState(const char* name) const
{
	if (!name)
		return 0;
	const u32 opening = CQuestDictoinary::GetInstance()->GetMapOpenQuest(name);
	if (opening != 0 && CQuestProc::GetInstance()->IsQuestDone(opening))
		return 2;
	const auto it = m_mapWorldMapState.find(name);
	return it == m_mapWorldMapState.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------------
// The field state

void GameState::Update_Field()
{
	CPlayer* leader = m_pFieldCharacter;
	const u32 stateTime = m_pApp ? m_pApp->m_uStateTime : 0;

	if (stateTime == 0)
	{
		forgetLastFeet();
		if (leader)
			leader->StopMove();
		m_FieldCamera.SetEyeBlocks(LevelCamBlocks(m_pWorldMapMgr));
		ReadFieldWalkSpeeds();
		UpdateNaviArrow(1);
		if (m_pPendingVendor)
		{
			MenuMgr* menus = MenuMgr::getInstance();
			if (UI_Vender* shop = menus ? dynamic_cast<UI_Vender*>(menus->Get_Vender()) : nullptr)
				shop->initVender(m_pPendingVendor);
			SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
			if (UI_Joystick* joystick = fieldstep::joystickScreen())
				joystick->setShow(false);
			SetPauseByButton(true, false);
			setPendingVendor(nullptr);
		}
		else if (m_chPrevProcMode == PROC_CINEMATIC)
		{
			const bool arrowShown = fieldstep::arrowShown(m_pNaviArrow);
			if (m_bIsNpcTalk)
			{
				if (arrowShown)
				{
					refreshNavi();
					UpdateNaviArrow(50);
				}
				UpdateCamera(30);
				m_FieldCamera.OnChanged();
				m_FieldCamera.Update(m_pPhysicsWorld);
			}
			else if (arrowShown && leader)
			{
				refreshNavi();
				UpdateNaviArrow(50);
				const core::vector3df d = fieldstep::unit(fieldstep::flat(m_pNaviArrow->m_vTargetPos - leader->m_vPos));
				if (d.getLengthSQ() > 0.0f)
					leader->SetDir(d);
				UpdateCamera(30);
				m_FieldCamera.OnChanged();
				m_FieldCamera.Update(m_pPhysicsWorld);
				const core::vector3df view = fieldstep::unit(core::vector3df(d.X, d.Y, d.Z - 0.3f));
				GetOptimalVectorFromOrigin(&m_FieldCamera, -view, 120.0f, 5.0f);
			}
		}
		for (unsigned slot = 0; slot < CPartySystem::OrderSize; ++slot)
			if (CPlayer* member = m_PartySystem.m_pPartyOrder[slot])
				SetCharEnable(member, false);
		SetCharEnable(leader, true);
		releaseCameraTouch();
		if (leader)
			leader->m_bResting = false;
	}

	if (stateTime > 300)
		for (int layer = 0; layer < 2; ++layer)
			if (IsFadeVisible(layer))
				SetFade(false, layer);

	if (UI_Joystick* joystick = fieldstep::joystickScreen())
	{
		const bool blocked = fieldstep::dialogShowing() || fieldstep::slotVisible(MenuMgr::SlotVender) ||
		                     m_bPopupShown || IsFadeVisible(0) || IsFadeVisible(1) ||
		                     fieldstep::worldMapOpen() || m_chNextProcMode != -1;
		if (!joystick->isShown() && stateTime > 300 && !blocked)
			joystick->setShow(true);
	}
}

// ---------------------------------------------------------------------------------------------
// Cameras

bool GameState::IsMonster(const CPhysicsObject* object)
{
	return object && object->m_pBattleNPCInfo && !object->m_pBattleNPCInfo->strMonsterType.empty();
}

void GameState::UpdateCamera(unsigned dt)
{
	m_CustomCamera.ResetRot();
	CPlayer* leader = m_pFieldCharacter;
	const signed char state = m_chProcMode;
	if (state == PROC_CINEMATIC || state == PROC_ZAVERA_PROG)
	{
		m_CinematicCamera.Update(static_cast<int>(dt));
		m_CinematicCamera.ResetRot();
	}
	else if (state == PROC_BATTLE_PROG)
	{
		m_BattleCamera.Update(static_cast<float>(dt));
		m_BattleCamera.ResetRot();
	}
	else if (leader)
	{
		core::vector3df target = leader->m_vPosition + core::vector3df(0.0f, 0.0f, leader->m_fHeightOffset);
		if (leader->m_bRiding)
			target.Z -= 300.0f;
		m_FieldCamera.SetTargetPos(target);
		m_FieldCamera.SetBodyPos(leader->m_vPosition);
		{
			// The villagers near him, not at his side, on foot: the view rises over them so that none
			// stands between the eye and him. The ridden bird stands taller than any of them.
			std::vector<core::aabbox3df> bodies;
			const float reach = std::max(m_FieldCamera.GetWantedDistance(), 900.0f) + 300.0f;
			const core::vector3df back = fieldstep::unit(fieldstep::flat(m_FieldCamera.GetCurrentDirection()));
			for (const CCharNPC* npc : m_setNPC)
			{
				if (leader->m_bRiding || !npc || npc->m_nFlags == 0 || IsMonster(npc) || !npc->GetMeshNode() ||
				    !npc->GetMeshNode()->isVisible() || npc->m_vHalfSize.X <= 0.0f || npc->m_vHalfSize.Z <= 0.0f)
					continue;
				// Only one on the eye's side of him, near the line to it, can stand between them.
				const core::vector3df to = fieldstep::flat(npc->m_vPos - leader->m_vPos);
				const float apart = to.getLength();
				const float along = to.X * back.X + to.Y * back.Y, aside = std::fabs(to.X * back.Y - to.Y * back.X);
				// One touching him is beside him, not between the eye and him.
				if (apart > reach || apart < npc->m_vHalfSize.X + leader->m_vHalfSize.X + 20.0f || along <= 0.0f ||
				    aside >= 250.0f)
					continue;
				// One behind a wall is no matter: the wall holds the eye in already.
				const core::vector3df span = npc->m_vPosition - leader->m_vPosition;
				core::vector3df hit;
				if (m_pPhysicsWorld && span.getLength() > 1.0f &&
				    m_pPhysicsWorld->GetRayCollisionResult(leader->m_vPosition, span / span.getLength(), hit, span.getLength(),
				                                           nullptr, nullptr, nullptr, nullptr))
					continue;
				bodies.emplace_back(npc->m_vPosition - npc->m_vHalfSize, npc->m_vPosition + npc->m_vHalfSize);
			}
			m_FieldCamera.SetEyeBodies(std::move(bodies));
		}
		// What the action button acts on shows beside the hero, not behind him.
		if (m_pTalkNpc)
			m_FieldCamera.SetTalkFocus(m_pTalkNpc->m_vPosition);
		else if (state == PROC_FIELD && !leader->m_bRiding && (m_pFocusNpc || m_pFocusObject))
			m_FieldCamera.SetFocus(m_pFocusNpc ? m_pFocusNpc->m_vPosition : m_pFocusObject->m_vPosition);
		else
			m_FieldCamera.ClearFocus();
		// On the bird the camera draws back to keep it whole, and comes in again on foot.
		static bool s_bRidingView = false;
		if (leader->m_bRiding != s_bRidingView)
		{
			s_bRidingView = leader->m_bRiding;
			const float wanted = s_bRidingView ? fieldstep::RideViewDistance : m_fCamDefaultDist;
			if (wanted > 0.0f)
				m_FieldCamera.AddViewDistance(wanted - m_FieldCamera.GetWantedDistance());
		}
		if (!leader->m_bResting)
			m_FieldCamera.OnChanged();
		if (state == PROC_FIELD)
			if (scene::ISceneNode* mesh = leader->GetMeshNode())
			{
				const core::vector3df apart = fieldstep::flat(m_FieldCamera.GetPos() - leader->m_vPos);
				mesh->setVisible(apart.getLengthSQ() >= 50.0f * 50.0f);
			}
	}

	if (m_pPhysicsWorld && m_pPhysicsWorld->GetGroup0Octree() && state != PROC_BATTLE_PROG)
		m_FieldCamera.Update(m_pPhysicsWorld);

	scene::CSceneManager* scenes = m_pApp ? m_pApp->getSceneMgr() : nullptr;
	scene::ICameraSceneNode* view = scenes ? scenes->getActiveCamera() : nullptr;
	bool combinationView = false;
	if (m_bCombinationCamera && state == PROC_CINEMATIC)
		for (CAnimationHelper* combination : m_setCombination)
		{
			scene::ISceneNode* node = combination && !combination->IsFinished() ? combination->GetCameraNode() : nullptr;
			if (!node)
				continue;
			const core::CMatrix4<f32>& m = node->getAbsoluteTransformation();
			const core::vector3df right = fieldstep::unit(core::vector3df(m[0], m[1], m[2]));
			const core::vector3df up = fieldstep::unit(core::vector3df(m[4], m[5], m[6]));
			const core::vector3df front = fieldstep::unit(core::vector3df(-m[8], -m[9], -m[10]));
			const core::vector3df pos = m.getTranslation();
			m_CinematicCamera.SetDir(front);
			m_CinematicCamera.SetRight(right);
			m_CinematicCamera.SetUp(up);
			m_CinematicCamera.CCustomCamera::SetPos(pos);
			m_CinematicCamera.SetPos(pos);
			m_CinematicCamera.SetTargetPos(pos + front * 1000.0f);
			if (view)
			{
				view->setTarget(pos + m_CinematicCamera.GetFrontVec() * 1000.0f);
				view->setPosition(pos);
				view->updateAbsolutePosition(false);
				view->setUpVector(m_CinematicCamera.GetUpVec());
			}
			if (m_pCurCamera && m_pCurCamera != &m_CinematicCamera)
			{
				m_pCurCamera->SetDir(front);
				m_pCurCamera->SetRight(right);
				m_pCurCamera->SetUp(up);
				m_pCurCamera->SetPos(pos);
				m_pCurCamera->SetTargetPos(pos + front * 1000.0f);
			}
			combinationView = true;
			break;
		}
	if (!combinationView && view && m_pCurCamera)
	{
		const core::vector3df pos = m_pCurCamera->GetPos();
		view->setTarget(pos + m_pCurCamera->GetFrontVec() * 1000.0f);
		view->setPosition(pos);
		view->setUpVector(m_pCurCamera->GetUpVec());
		view->updateAbsolutePosition(false);
	}

	// In the race the villagers stay drawn; the field's monsters keep out of it.
	if (state != PROC_FIELD && state != PROC_CINEMATIC && state != PROC_ZAVERA_PROG)
		return;
	const core::vector3df eye = view ? view->getAbsolutePosition() : (m_pCurCamera ? m_pCurCamera->GetPos() : core::vector3df());
	const float clipSq = g_CLIP_DISTANCE * g_CLIP_DISTANCE;
	const bool shadows = m_bBlobShadow;
	std::set<u32> acting;
	for (const CAnimationHelper* combination : m_setCombination)
		if (combination)
			for (const auto& actor : combination->GetBoundActors())
				acting.insert(actor.second);
	for (CCharNPC* npc : m_setNPC)
	{
		scene::ISceneNode* mesh = npc ? npc->GetMeshNode() : nullptr;
		if (!mesh || acting.count(npc->GetObjectIndex()))
			continue;
		const float dSq = (npc->m_vPos - eye).getLengthSQ();
		const bool shown = dSq < fieldstep::HideDistanceSq;
		if (shown)
			npc->SetDetails(dSq < clipSq ? 0 : 1);
		mesh->setVisible(shown);
		if (shadows)
			fieldstep::showShadow(npc, shown);
	}
	if (state == PROC_FIELD)
	{
		if (m_pWorldMapMgr)
			m_pWorldMapMgr->UpdateCameraClipping(eye);
	}
	else
	{
		for (CCharNPC* npc : m_setNPC)
			if (npc && npc->GetObjectType() == GOT_CHAR_NPC && GameState::IsMonster(npc))
			{
				if (scene::ISceneNode* mesh = npc->GetMeshNode())
					mesh->setVisible(false);
				if (shadows)
					fieldstep::showShadow(npc, false);
			}
	}
}

// ---------------------------------------------------------------------------------------------
// Objects and the leader's contacts

void GameState::UpdateObject(unsigned dt)
{
	if (m_chProcMode == PROC_FIELD)
		fieldstep::keepNoticeClear(*this);
	if (m_chProcMode == PROC_FIELD || m_chProcMode == PROC_CINEMATIC)
		fieldstep::followFocus(*this);
	if (m_chNextProcMode != -1)
		return;
	const signed char state = m_chProcMode;
	if (state == PROC_ZAVERA_PROG && CZaveraRaceManager::GetInstance()->IsPaused())
		return;
	if (state == PROC_BATTLE_PROG)
		return;
	CPlayer* leader = m_pFieldCharacter;
	if (leader)
		leader->Update(dt);
	const bool shadows = m_bBlobShadow;
	const core::vector3df sink(0.0f, 0.0f, -30.0f);

	if (state == PROC_CINEMATIC)
	{
		for (CCharNPC* npc : m_setNPC)
		{
			if (!npc)
				continue;
			npc->Update(dt);
			scene::ISceneNode* mesh = npc->GetMeshNode();
			if (GameState::IsMonster(npc) && mesh && !mesh->isVisible())
			{
				npc->m_vVelocity = sink;
				if (shadows)
					fieldstep::showShadow(npc, false);
			}
		}
		return;
	}
	if (state != PROC_FIELD)
		return;

	setFocusNpc(nullptr);
	beginTouchFrame();
	for (CCharNPC* npc : m_setNPC)
		if (npc)
			npc->Update(dt);
	for (CCharNPC* npc : m_setNPC)
	{
		if (!npc || npc->GetObjectType() != GOT_CHAR_NPC)
			continue;
		scene::ISceneNode* mesh = npc->GetMeshNode();
		if (mesh && mesh->isVisible())
			npc->UpdateAI(dt);
		else
			npc->m_vVelocity = sink;
	}

	if (!leader || m_bCombinationCamera || fieldstep::slotVisible(MenuMgr::SlotVender) || m_chNextProcMode != -1)
		return;

	const core::vector3df facing = fieldstep::unit(fieldstep::flat(leader->m_vDir));
	// Set again at the end of the scan: a scan that starts a state change leaves it unknown.
	const SLastFeet before = m_LastFeet;
	forgetLastFeet();
	const core::vector3df feet = leader->m_vPosition;
	// What shows on the screen comes first; off it only what touches the leader, stands very
	// near or is in front of him (the eye turned to his face) counts.
	const fieldstep::ScreenSight sight(*this);
	// Kept between frames so that the scan does not allocate.
	static std::vector<fieldstep::FocusCandidate> candidates;
	candidates.clear();
	// A copy: raised triggers and scripts may change the leader's list.
	const std::vector<CAxisCollideObject*> contacts = leader->GetCollisionList();
	// Stepped clear of the one he fled from, a stride past touching: its touch starts a battle again.
	if (m_pFledFrom && fieldstep::flat(m_pFledFrom->m_vPos - leader->m_vPos).getLength() >
	                       m_pFledFrom->GetRadius() + leader->GetRadius() + 100.0f)
		fledFrom(nullptr);
	for (CAxisCollideObject* entry : contacts)
	{
		CPhysicsObject* object = dynamic_cast<CPhysicsObject*>(entry);
		if (!object || object == leader)
			continue;
		const u32 type = object->GetObjectType();
		if (IGameBase::IsCharacterType(type) && object->m_nFlags == 0)
			continue;
		const core::vector3df offset = fieldstep::flat(object->m_vPosition - leader->m_vPosition);
		const float d = offset.getLength();

		if (type == GOT_POTAL)
		{
			CPotal* portal = static_cast<CPotal*>(object);
			CQuestProc* quests = CQuestProc::GetInstance();
			const bool passable = portal->m_nQuest == 0 ||
			                      quests->IsQuestDone(static_cast<u32>(portal->m_nQuest)) ||
			                      quests->GetActive().empty();
			if (passable && portal->GetRadius() + leader->GetRadius() >= d &&
			    before.walksInto(object->m_vPosition, leader->m_vPosition))
			{
				if (portal->m_strTarget.size() > 1)
				{
					m_strLevelName = portal->m_strTarget;
					setNextStartPos(portal->m_strExit);
					if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
						sound->StopAmbient();
					Set_Child_State(PROC_LEVEL_LEAVING);
					m_bLevelJump = false;
					if (UI_Joystick* joystick = fieldstep::joystickScreen())
						joystick->setShow(false);
					SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
					return;
				}
				IGameBase* exit = CBaseObjectIndex::GetInstance()->GetBaseObject(portal->m_strExit.c_str());
				if (exit && exit->GetObjectType() == GOT_GEN_POSITION)
				{
					CGenPosition* start = static_cast<CGenPosition*>(exit);
					const core::vector3df toPortal = fieldstep::unit(offset);
					const core::vector3df ground =
						GetSaftyZPos(start->m_vPosition + core::vector3df(0.0f, 0.0f, 1000.0f));
					CScriptManager::GetInstance()->CallFunction_va("PlayPotalPass", true, "dddddddddd>",
						static_cast<double>(portal->m_vPosition.X), static_cast<double>(portal->m_vPosition.Y),
						static_cast<double>(leader->m_vPos.Z), static_cast<double>(toPortal.X),
						static_cast<double>(toPortal.Y), static_cast<double>(ground.X), static_cast<double>(ground.Y),
						static_cast<double>(ground.Z + leader->m_fHeightOffset), static_cast<double>(start->m_vFacing.X),
						static_cast<double>(start->m_vFacing.Y));
				}
			}
		}

		if (type == GOT_CHAR_NPC && GameState::IsMonster(object) && m_chNextProcMode == -1)
		{
			CCharNPC* monster = static_cast<CCharNPC*>(object);
			if (monster == m_pFledFrom)
				continue;
			// A talk or a notice that is open keeps the touch from taking it over.
			if (leader->m_bDisregard || m_bPopupShown)
				continue;
			setEncounter(monster, monster->m_vPos, monster->m_vDir);
			Set_Child_State(PROC_BATTLE_LOADING);
			fieldstep::raiseEvent(3, monster->GetRegistBaseName().c_str());
			return;
		}

		// A zone with a body's reach answers only a leader that near it.
		if (type == GOT_TRIGGER && !static_cast<const CTrigger*>(object)->IsReachedFrom(leader->m_vPosition))
			continue;
		if (d > 0.0f && (object->GetRadius() + leader->GetRadius() > d || type == GOT_TRIGGER))
		{
			const u32 index = object->GetObjectIndex();
			if (noteTouched(index))
			{
				const bool pendingBefore = m_chNextProcMode != -1;
				fieldstep::raiseEvent(8, object->GetRegistBaseName().c_str());
				os::Printer::logf(ELL_INFORMATION, "ON_QUEST_TOUCH_TRIGGER = %s ", object->GetRegistBaseName().c_str());
				if (!pendingBefore && m_chNextProcMode != -1)
					return;
			}
		}

		const bool candidate = type == GOT_TREASURE_BOX || type == GOT_SWITCH || type == GOT_SAVE_POINT ||
		                       IGameBase::IsCharacterType(type);
		if (candidate && d > 0.0f)
		{
			// In reach: in front (on the bird, within his reach on foot), touching the leader's
			// body or very near on any side, or a villager close by in front or at his side who
			// looks at him.
			const float share = facing.dotProduct(offset / d);
			const float gap = fieldstep::bodyGap(leader, object, offset, d);
			const bool touching = gap <= fieldstep::FocusTouch;
			const bool shows = sight.shows(object->m_vPosition);
			// Off the screen, in front means within 45 degrees of his facing, not at his side.
			const bool ahead = share > (shows ? 0.1f : fieldstep::FrontShare) &&
			                   (!leader->m_bRiding || gap + leader->GetRadius() <= fieldstep::FocusRiderFront);
			const CCharacter* looker =
				gap <= fieldstep::FocusFaced && share > -0.5f ? dynamic_cast<const CCharacter*>(object) : nullptr;
			const bool faced =
				looker && -fieldstep::unit(fieldstep::flat(looker->m_vDir)).dotProduct(offset / d) > fieldstep::FacedShare;
			const bool near = gap <= fieldstep::FocusBesideShare * leader->GetRadius();
			if (ahead || near || (faced && shows))
			{
				fieldstep::FocusCandidate c;
				c.object = object;
				c.gap = touching ? 0.0f : gap;
				c.share = share;
				c.rank = (fieldstep::offersAction(object) ? 2 : 0) + (shows ? 1 : 0);
				candidates.push_back(c);
			}
		}
	}

	fieldstep::applyFocus(*this, fieldstep::pickFocus(candidates));
	endTouchFrame();
	setLastFeet(feet);
}

// ---------------------------------------------------------------------------------------------
// Quest marks

namespace fieldstep
{

//! Plays the mark above the character and keeps it in the level's quest marks; a character keeps its
//! first mark.
void placeMark(LevelObjectsPart& level, CCharacter* character, const char* resource)
{
	if (!character || level.m_mapQuestMark.count(character->GetObjectIndex()))
		return;
	const _CResourceElement* element = CResourceDic::GetInstance()->GetResource(resource);
	if (!element || element->firstFile.empty())
		return;
	Application* app = Application::getApp();
	scene::CSceneManager* scenes = app ? app->getSceneMgr() : nullptr;
	CEffectManager* effects = CEffectManager::GetInstance();
	CEffect* mark = effects->PlayEffect(element->firstFile.c_str(), scenes ? scenes->getRootSceneNode() : nullptr,
		nullptr, -1, true, nullptr);
	if (!mark)
		return;
	float height = 0.0f;
	const _CResourceElement* body = CResourceDic::GetInstance()->GetResource(character->m_strResourceName.c_str());
	if (body && body->secondSetting > 0)
		height = static_cast<float>(body->secondSetting) + 50.0f;
	else if (scene::ISceneNode* mesh = character->GetMeshNode())
		height = mesh->getBoundingBox().getExtent().Z;
	effects->AdjustEffectBind(mark, character->GetObjectIndex(), core::vector3df(0.0f, 0.0f, height));
	level.setQuestMark(character->GetObjectIndex(), mark);
}

} // namespace fieldstep

void GameState::UpdateQuest(unsigned)
{
	CQuestProc* quests = CQuestProc::GetInstance();
	if (!quests->IsChanged())
		return;
	quests->ClearChanged();
	quests->UpdateCurrentChapter(-1);
	const u32 chapter = quests->GetCurrentChapter();
	CTutorialManager* tutorials = CTutorialManager::GetInstance();
	if (chapter >= 2)
		for (int id = 6; id <= 8; ++id)
			tutorials->SetCompleted(id, true);
	if (chapter >= 3)
		tutorials->SetCompleted(5, true);
	refreshNavi();

	CEffectManager* effects = CEffectManager::GetInstance();
	for (auto& entry : m_mapQuestMark)
		if (CEffect* mark = entry.second)
		{
			effects->UnBindEffect(mark);
			mark->m_nLoopCount = 0;
			mark->m_bFinished = true;
		}
	clearQuestMarks();

	for (const auto& entry : quests->GetActive())
	{
		const CQuest& quest = entry.second;
		const char* resource = quest.type == 1 ? "quest_mark_npc_main"
		                       : quest.type == 2 ? "quest_mark_npc"
		                       : quest.type == 100 ? "quest_mark_race"
		                                          : nullptr;
		if (!resource)
			continue;
		for (const TargetCondition& target : quest.targets)
		{
			if ((target.kind != 1 && target.kind != 2) || target.targetName.empty())
				continue;
			IGameBase* object = CBaseObjectIndex::GetInstance()->GetBaseObject(target.targetName.c_str());
			if (object && IGameBase::IsCharacterType(object->GetObjectType()))
				fieldstep::placeMark(*this, dynamic_cast<CCharacter*>(object), resource);
		}
	}
	for (CCharNPC* npc : m_setNPC)
		if (npc && npc->GetObjectType() == GOT_CHAR_NPC && npc->m_pVendor)
			fieldstep::placeMark(*this, npc, "quest_mark_vendor");
}
