// The game state's battle and race states, the mount-call cut scene and the camera switch.
#include "app/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "app/Application.h"
#include "app/links/BattleGameLink.h"
#include "app/state/CTutorialManager.h"
#include "auvra/game/AuvraSoundManager.h"
#include "collada/resource/CSceneNode.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/VariableRes.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CTrophyProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CMapObject.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CRaceCheckPoint.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IGameBase.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_Race.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"

using namespace pelune;
using core::vector3df;

namespace
{

const char* const GsbMoonLevel = "moon_final_level";
const float GsbViewDistance = 1000.0f;
const u32 GsbFadeTime = 500;

namespace battlestate
{

MenuMgr* menusOf() { return MenuMgr::getInstance(); }

void showJoystick(bool show)
{
	MenuMgr* menus = menusOf();
	if (UI_Joystick* joystick = menus ? dynamic_cast<UI_Joystick*>(menus->Get_Joystic()) : nullptr)
		joystick->setShow(show);
}

UI_Race* raceScreen()
{
	MenuMgr* menus = menusOf();
	return menus ? dynamic_cast<UI_Race*>(menus->getRace()) : nullptr;
}

void setShown(CCharacter* character, bool visible)
{
	if (!character)
		return;
	if (scene::ISceneNode* node = character->GetMeshNode())
		node->setVisible(visible);
	// The shadow goes and comes back with its body.
	if (scene::ISceneNode* shadow = character->m_Shadow ? character->m_Shadow->GetMeshNode() : nullptr)
		shadow->setVisible(visible && GameState::HasInstance() && GameState::GetInstance()->m_bBlobShadow);
}

//! Characters with their own animation file keep it through a battle.
bool playsFieldAnimation(const CCharacter* character)
{
	return character && !(character->m_uCharFlags & CCharacter::CF_CUSTOM_ANI);
}

vector3df flat(const vector3df& v)
{
	const float length = std::sqrt(v.X * v.X + v.Y * v.Y);
	return length > 0.0f ? vector3df(v.X / length, v.Y / length, 0.0f) : vector3df(0.0f, 0.0f, 0.0f);
}

//! The party key of a member, empty when it is none of the party's.
std::string memberName(const CPartySystem& party, const CPlayer* member)
{
	for (const auto& entry : party.m_mapMember)
		if (entry.second == member)
			return entry.first;
	return std::string();
}

//! Lets the effect pool take the floor marker back.
void removeFloorMarker(GameState& state)
{
	if (CEffect* marker = state.m_pFocusMark)
	{
		marker->m_nLoopCount = 0;
		marker->m_bFinished = true;
	}
	state.setFocusMark(nullptr);
}

void raiseQuestTrigger(u8 type, const std::string& name)
{
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(type, name.c_str()));
}

} // namespace battlestate

} // namespace

// ---------------------------------------------------------------------------------------------
// Camera switch

void GameState::SwitchCamera(CCustomCamera* camera)
{
	if (!camera || camera == m_pCurCamera)
		return;
	CCustomCamera* current = m_pCurCamera;
	if (current == &m_CinematicCamera)
	{
		m_CinematicCamera.StopAnimation();
		m_CinematicCamera.GetCameraObject().m_pRefNode = nullptr;
		m_CinematicCamera.m_uFollowObject = 0;
		m_CinematicCamera.DoRotation(0.0f, 0);
	}
	if (current)
	{
		const vector3df pos = current->GetPos();
		const vector3df front = current->GetFrontVec();
		if (camera == &m_CustomCamera)
		{
			m_CustomCamera.CCustomCamera::SetPos(pos);
			m_CustomCamera.CCustomCamera::SetDir(front);
		}
		else if (camera == &m_BattleCamera)
		{
			m_BattleCamera.CCustomCamera::SetPos(pos);
			m_BattleCamera.CCustomCamera::SetDir(front);
			m_BattleCamera.ResetRot();
		}
		else if (camera == &m_CinematicCamera && m_pFieldCharacter)
		{
			m_CinematicCamera.CCustomCamera::SetPos(pos);
			m_CinematicCamera.CCustomCamera::SetDir(front);
			// Wanted position = position, both targets 1000 ahead.
			m_CinematicCamera.StopAnimation();
		}
	}
	m_pCurCamera = camera;
}

// ---------------------------------------------------------------------------------------------
// Battle

namespace
{

namespace battlestate
{

//! The panels and strips of the battle HUD that the fighters keep clear of: the command panel,
//! the "Auto" strip over it and the gauge beside it, the pause button; and the members' status
//! panels, each with the lit frame that marks the acting one's.
const char* const GsbHudPanels[] = {"_root.command_bg", "_root.auto_mc", "_root.party_mode_txt",
	"_root.action_gauge_txt", "_root.pause_btn"};
const char* const GsbHudMemberPanels[] = {"_root.char0_bg", "_root.char1_bg", "_root.char2_bg"};
const char* const GsbHudActingFrame = "_root.acting_mc";
//! The HUD movie's stage.
const float GsbHudStageWidth = 480.0f;
const float GsbHudStageHeight = 320.0f;

double hudMember(swfrt::character* clip, const char* name)
{
	swfrt::as_value value;
	clip->get_member(swfrt::kx_stringi(name), &value);
	return value.to_number();
}

//! The HUD's panels as it lays them out for the battle, in window pixels, whether or not this
//! frame shows them (the commands come and go with the turns, and the HUD first shows after the
//! opening shot): the view is framed once for them all. None while the HUD is not loaded.
std::vector<core::rect<s32>> hudPanels(int members)
{
	std::vector<core::rect<s32>> panels;
	MenuMgr* menus = menusOf();
	IMenuBase* hud = menus ? menus->Get_UIBattle() : nullptr;
	if (!hud || !hud->GetFlashRoot())
		return panels;
	const float sx = float(menus->getWindowWidth()) / GsbHudStageWidth;
	const float sy = float(menus->getWindowHeight()) / GsbHudStageHeight;
	const auto area = [&](swfrt::character* clip, double grow, double& x, double& y, double& w, double& h) {
		x = hudMember(clip, "_x") - grow;
		y = hudMember(clip, "_y") - grow;
		w = hudMember(clip, "_width") + 2.0 * grow;
		h = hudMember(clip, "_height") + 2.0 * grow;
		return w > 0.0 && h > 0.0;
	};
	const auto add = [&](const char* path, double grow) {
		swfrt::character* clip = hud->Find(path);
		double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
		if (!clip || !area(clip, grow, x, y, w, h))
			return;
		panels.push_back(core::rect<s32>(s32(std::floor(x * sx)), s32(std::floor(y * sy)),
			s32(std::ceil((x + w) * sx)), s32(std::ceil((y + h) * sy))));
	};
	for (const char* path : GsbHudPanels)
		add(path, 0.0);
	// The acting member's frame stands this far round its panel.
	double border = 0.0;
	swfrt::character* frame = hud->Find(GsbHudActingFrame);
	swfrt::character* first = hud->Find(GsbHudMemberPanels[0]);
	if (frame && first)
		border = std::max(0.0, hudMember(first, "_x") - hudMember(frame, "_x"));
	const int shown = std::min<int>(members, int(sizeof(GsbHudMemberPanels) / sizeof(GsbHudMemberPanels[0])));
	for (int i = 0; i < shown; ++i)
		add(GsbHudMemberPanels[i], border);
	return panels;
}

//! The level objects of the last level that low devices hide during a battle.
void showMoonGates(GameState& state, bool show)
{
	if (VariableRes::s_DeviceCapability != 0 || state.m_strLevelName != GsbMoonLevel || !state.m_pWorldMapMgr)
		return;
	for (CMapObject* object : state.m_pWorldMapMgr->GetMapObjects())
	{
		if (!object)
			continue;
		const std::string& name = object->GetRegistBaseName();
		if (name == "dal" || name == "rdal" || name == "ldal")
			if (scene::ISceneNode* node = object->GetMeshNode())
				node->setVisible(show);
	}
}

} // namespace battlestate

} // namespace

void GameState::Update_BattleScene_Loading()
{
	const u32 t = m_pApp ? m_pApp->m_uStateTime : 0;
	CPlayer* leader = m_pFieldCharacter;
	if (t == 0)
	{
		if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
			sound->PlayBeatName("Sound_into_battle", false, false);
		SetFade(true, 0);
		if (leader)
			setBattleStartPos(leader->m_vPos);
		battlestate::showJoystick(false);
		SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
		SetPauseByButton(false, true);
	}
	if (t <= GsbFadeTime)
		return;

	if (MenuMgr* menus = battlestate::menusOf())
	{
		menus->setUIProcessEnable(MenuMgr::SlotBattle, 1);
		menus->setUIProcessEnable(MenuMgr::SlotBattleResult, 0);
		menus->setUIProcessEnable(MenuMgr::SlotJoystick, 0);
		menus->setUIProcessEnable(MenuMgr::SlotGetItem, 0);
		menus->setUIProcessEnable(MenuMgr::SlotDialog, 0);
	}
	CWorldMapManager::_BattleArea* area =
		m_pWorldMapMgr && leader ? m_pWorldMapMgr->GetNearBattleArea(leader->m_vPos, false) : nullptr;
	if (!area)
	{
		os::Printer::log("   [qdr] no battle can take place here", ELL_WARNING);
		Set_Child_State(PROC_FIELD);
		return;
	}

	countBattle();
	std::vector<std::string> party;
	std::vector<std::string> enemies;
	bool listsValid = true;
	if (m_pEncounterNpc)
	{
		party = BattleGameLink::BattlePartyNames(m_PartySystem);
		listsValid = BattleGameLink::EncounterEnemyNames(*m_pEncounterNpc, enemies);
	}
	else
	{
		party = m_vecScriptParty;
		enemies = m_vecScriptEnemy;
		if (party.size() > 3)
			party.resize(3);
		if (enemies.size() > 3)
			enemies.resize(3);
	}
	if (!listsValid || party.empty() || enemies.empty() || !m_pBattleMgr)
	{
		os::Printer::log("   [qdr] the character or NPC list is wrong: the battle cannot go on", ELL_WARNING);
		Set_Child_State(PROC_FIELD);
		leader->StopMove();
		return;
	}

	GameCommon::ENCOUNT_TYPE encounter = GameCommon::ENCOUNT_NORMAL;
	if (m_pEncounterNpc)
		encounter = BattleGameLink::EncounterType(leader->m_vPos, leader->m_vDir, m_vEncounterNpcPos,
		                                          m_vEncounterNpcDir);

	for (CCharNPC* npc : m_setNPC)
	{
		battlestate::setShown(npc, false);
		if (battlestate::playsFieldAnimation(npc))
			npc->ClearAnimation();
	}
	battlestate::showMoonGates(*this, false);

	const vector3df battleDir = takeBattleDir(leader->m_vDir);
	const vector3df areaPos(area->vPos[0], area->vPos[1], area->vPos[2]);
	m_pBattleMgr->Init(static_cast<unsigned short>(party.size()), party, static_cast<unsigned short>(enemies.size()),
		enemies, areaPos, battleDir, area->fRadius, !m_bScriptBattle, encounter);
	Set_Child_State(PROC_BATTLE_PROG);
	battlestate::setShown(leader, false);
	if (m_pWorldMapMgr)
		m_pWorldMapMgr->SetVisible_AllMapObj(false, GOT_TREASURE_BOX);
	m_FieldCamera.SetViewDistance_Immediate(GsbViewDistance);
	CEffectManager::GetInstance()->SetVisible_AllBind(false);
	battlestate::removeFloorMarker(*this);
	battlestate::showJoystick(false);
	SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
	leader->StopMove();
}

void GameState::Update_BattleScene_Prog()
{
	const u32 t = m_pApp ? m_pApp->m_uStateTime : 0;
	if (t > GsbFadeTime && IsFadeVisible(0))
		SetFade(false, 0);
	if (!m_pBattleMgr)
	{
		Set_Child_State(PROC_BATTLE_END);
		return;
	}
	m_pBattleMgr->m_vecHudPanels = battlestate::hudPanels(CCharacterManager::GetInstance()->m_nPartyNum);
	m_pBattleMgr->FrameForHudPanels();
	// Before the update too: a close-up that a script began since is drawn from its place.
	m_pBattleMgr->FrameCloseUp();
	m_pBattleMgr->Update(m_pApp ? m_pApp->m_uDt : 0);
	m_pBattleMgr->FrameCloseUp();
	// The fighters moved, and the HUD may have come up, after the view was placed: the frame is
	// drawn with every one of them clear of its margins and panels.
	m_pBattleMgr->m_vecHudPanels = battlestate::hudPanels(CCharacterManager::GetInstance()->m_nPartyNum);
	// The battle's one view put back after the update moved the camera: drawn this frame too.
	// While it holds, nothing else moves it.
	const bool steadied = m_pBattleMgr->KeepSteadyView();
	const bool held = steadied && m_pBattleMgr->m_bSteadyView;
	const bool framed = !held && m_pCurCamera == &m_BattleCamera && m_BattleCamera.KeepFramed();
	if (m_pCurCamera == &m_BattleCamera && (steadied || framed))
	{
		scene::CSceneManager* scenes = m_pApp ? m_pApp->getSceneMgr() : nullptr;
		if (scene::ICameraSceneNode* view = scenes ? scenes->getActiveCamera() : nullptr)
		{
			const vector3df pos = m_BattleCamera.GetPos();
			view->setTarget(pos + m_BattleCamera.GetFrontVec() * 1000.0f);
			view->setPosition(pos);
			view->setUpVector(m_BattleCamera.GetUpVec());
			view->updateAbsolutePosition(false);
		}
	}
	if (m_pBattleMgr->GetGameState() == GAME_STATE_LEAVE)
		Set_Child_State(PROC_BATTLE_END);
}

void GameState::Update_BattleScene_End()
{
	battlestate::showMoonGates(*this, true);
	const int result = m_pBattleMgr ? m_pBattleMgr->m_nOutcome : 0;
	if (result == 1)
	{
		if (m_pBattleMgr)
			m_pBattleMgr->m_dequeMessage.clear();
		Set_Child_State(PROC_GAME_OVER);
		CTutorialManager* tutorials = CTutorialManager::GetInstance();
		tutorials->StopTutorials(static_cast<unsigned>(tutorials->GetActiveTutorial()), true);
		// The level goes with the game over: nothing of this battle may reach the next one.
		BattleStartPart::leaveLevel();
		return;
	}

	const u32 t = m_pApp ? m_pApp->m_uStateTime : 0;
	if (t == 0)
		SetFade(true, 0);
	if (t <= GsbFadeTime)
		return;

	const bool won = result == 0;
	if (won)
	{
		countBattleWon(CCharacterManager::GetInstance()->m_nEnemyNum);
		CTrophyProc::GetInstance()->OnTrigger(1, m_nBattleWinCount, true);
		CTrophyProc::GetInstance()->OnTrigger(5, m_nDefeatedEnemyCount, true);
	}

	SwitchCamera(&m_FieldCamera);
	if (m_pBattleMgr && m_pBattleMgr->m_bInBattle)
		m_pBattleMgr->UnInit();

	PassLeadFromFallen();
	CPlayer* leader = m_pFieldCharacter;
	if (m_bScriptBattle)
	{
		if (won)
			battlestate::raiseQuestTrigger(4, m_strScriptBattleName);
		Set_Child_State(PROC_CINEMATIC);
		CObjectEventListener::GetInstance()->OnBattleEnd();
		m_pCurCamera = &m_CinematicCamera;
		endScriptBattle();
	}
	else
	{
		Set_Child_State(PROC_FIELD);
		m_pCurCamera = &m_FieldCamera;
		if (leader)
			m_FieldCamera.SetTargetPos_Immediate(leader->m_vPos);
		if (CCharNPC* monster = m_pEncounterNpc)
		{
			forgetEncounter();
			if (won)
			{
				battlestate::raiseQuestTrigger(4, monster->GetRegistBaseName());
				if (m_pPhysicsWorld)
					m_pPhysicsWorld->RemovePhysicsObj(monster);
				m_setNPC.erase(monster);
				forgetMonster(monster);
				monster->Release();
			}
			else
			{
				// Fled, it stays where it stood, for the quest it belongs to.
				fledFrom(monster);
			}
		}
		m_FieldCamera.SetViewDistance_Immediate(GsbViewDistance);
		if (leader)
			leader->SetPos(GetSaftyZPos(m_vBattleStartPos));
		battlestate::showJoystick(true);
	}

	CResourceDic* resources = CResourceDic::GetInstance();
	for (CCharNPC* npc : m_setNPC)
	{
		battlestate::setShown(npc, true);
		if (!battlestate::playsFieldAnimation(npc))
			continue;
		const _CResourceElement* resource = resources->GetResource(npc->m_strResourceName.c_str());
		if (resource && !resource->secondFile.empty())
			npc->LoadFieldAnimation(resource->secondFile.c_str());
	}
	battlestate::setShown(leader, true);
	if (m_pWorldMapMgr)
		m_pWorldMapMgr->SetVisible_AllMapObj(true, GOT_TREASURE_BOX);
	CEffectManager::GetInstance()->SetVisible_AllBind(true);
	clearScriptFighters();
}

// ---------------------------------------------------------------------------------------------
// Race

namespace
{
namespace battlestate
{
//! The villagers whose bodies stopped others before the race: through the race they stop the
//! bird no more (it would stand at one while the clock runs), and afterwards they stop it again.
std::vector<CCharNPC*> s_raceStepAside;

void letThroughInRace(const std::set<CCharNPC*>& npcs)
{
	s_raceStepAside.clear();
	for (CCharNPC* npc : npcs)
		if (npc && (npc->m_nFlags & CPhysicsObject::PHYSICS_PUSHES_OTHERS))
		{
			npc->m_nFlags &= ~CPhysicsObject::PHYSICS_PUSHES_OTHERS;
			s_raceStepAside.push_back(npc);
		}
}

void standAgainAfterRace(const std::set<CCharNPC*>& npcs)
{
	for (CCharNPC* npc : s_raceStepAside)
		if (npcs.count(npc))
			npc->m_nFlags |= CPhysicsObject::PHYSICS_PUSHES_OTHERS;
	s_raceStepAside.clear();
}
//! The ridden bird's half width (game/rpg/CPlayerRiding.cpp) and its drawn height.
const float RaceBodyHalf = 200.0f;
const float RaceBodyTall = 800.0f;
//! How far beyond the rider on the ground a thing drawn over him on the screen still crowds
//! him: a body's length (the start gate's banner hangs just ahead of the waiting bird's head).
const float RaceCrowdDepth = 400.0f;

//! The name of the course's gate standing in the level (its posts and beam), hidden with the
//! race's own. It is looked up each time: a level cleared meanwhile takes its nodes with it.
std::string s_raceLevelGate;

scene::ISceneNode* levelGate(scene::CSceneManager* scenes)
{
	return scenes && !s_raceLevelGate.empty() ? scenes->getSceneNodeFromName(s_raceLevelGate.c_str()) : nullptr;
}

//! The eye's frame: its front, right and up, and a box seen from it as a rectangle of
//! slopes (across and up over the depth along the front) and the depths it spans.
struct EyeFrame
{
	vector3df eye, front, right, up, ground;
	EyeFrame(const vector3df& from, const vector3df& target) : eye(from), front(target - from)
	{
		front.normalize();
		ground = vector3df(front.X, front.Y, 0.0f);
		if (ground.getLengthSQ() > 1e-6f)
			ground.normalize();
		right = front.crossProduct(vector3df(0.0f, 0.0f, 1.0f));
		if (right.getLengthSQ() < 1e-6f)
			right = vector3df(1.0f, 0.0f, 0.0f);
		right.normalize();
		up = right.crossProduct(front);
	}
	struct Seen
	{
		float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f, farthest = -1e9f;
		//! How far ahead of the eye on the ground (along its front laid flat) it begins and ends.
		float nearestAhead = 1e9f, farthestAhead = -1e9f;
		//! A corner at or behind the eye's plane: the box reaches round the eye.
		bool aroundEye = false;
	};
	Seen see(const core::aabbox3df& box) const
	{
		Seen out;
		for (int i = 0; i < 8; ++i)
		{
			const vector3df c((i & 1) ? box.MaxEdge.X : box.MinEdge.X, (i & 2) ? box.MaxEdge.Y : box.MinEdge.Y,
				(i & 4) ? box.MaxEdge.Z : box.MinEdge.Z);
			const vector3df off = c - eye;
			const float depth = off.dotProduct(front);
			out.farthest = std::max(out.farthest, depth);
			const float ahead = off.dotProduct(ground);
			out.nearestAhead = std::min(out.nearestAhead, ahead);
			out.farthestAhead = std::max(out.farthestAhead, ahead);
			if (depth <= 1.0f)
			{
				out.aroundEye = true;
				continue;
			}
			const float x = off.dotProduct(right) / depth, y = off.dotProduct(up) / depth;
			out.left = std::min(out.left, x);
			out.right = std::max(out.right, x);
			out.bottom = std::min(out.bottom, y);
			out.top = std::max(out.top, y);
		}
		return out;
	}
};

//! Whether a node draws something of its own: a holder's box is only its parts' together (the
//! arch's spans the opening the bird rides through).
bool drawsItself(const scene::ISceneNode* node)
{
	const scene::E_SCENE_NODE_TYPE type = node->getType();
	return type != scene::ESNT_EMPTY && type != collada::ESNT_COLLADA_NODE && type != collada::ESNT_COLLADA_ROOT;
}

//! Whether a drawn part of a thing (its node's box, widened a little) holds the eye, stands inside
//! the rider's body, or covers his drawn figure on the screen while standing nearer than a
//! body's length beyond it.
bool crowdsRider(const scene::ISceneNode* node, const EyeFrame& frame, const core::aabbox3df& body,
	const EyeFrame::Seen& figure)
{
	core::aabbox3df box = node->getTransformedBoundingBox();
	const vector3df extent = box.getExtent();
	if (extent.X <= 4.0f && extent.Y <= 4.0f && extent.Z <= 4.0f)
		return false;
	box.MinEdge -= vector3df(30.0f, 30.0f, 30.0f);
	box.MaxEdge += vector3df(30.0f, 30.0f, 30.0f);
	if (box.isPointInside(frame.eye) || box.intersectsWithBox(body))
		return true;
	const EyeFrame::Seen part = frame.see(box);
	// Beyond him on the ground: a beam over his head stands no farther off than its posts.
	if (part.farthest <= 1.0f || part.nearestAhead > figure.farthestAhead + RaceCrowdDepth)
		return false;
	// Reaching round the eye it fills the view's edge, the rider's too.
	if (part.aroundEye)
		return true;
	return part.left < figure.right && figure.left < part.right && part.bottom < figure.top &&
		figure.bottom < part.top;
}

//! The parts the race's camera hid: only these it shows again (a part hidden by its level stays so).
std::set<const scene::ISceneNode*> s_raceHidden;

//! Hides each drawn part of a thing (a post, a beam, a banner) while it crowds the rider and
//! shows it again once clear; the holders above are left as they are. A hidden part is not
//! brought along by the drawing: its place is brought from its parent's first.
void lookPast(scene::ISceneNode* node, const EyeFrame& frame, const core::aabbox3df& body,
	const EyeFrame::Seen& figure)
{
	if (drawsItself(node) && (node->isVisible() || s_raceHidden.count(node)))
	{
		node->updateAbsolutePosition(false);
		const bool crowds = crowdsRider(node, frame, body, figure);
		node->setVisible(!crowds);
		if (crowds)
			s_raceHidden.insert(node);
		else
			s_raceHidden.erase(node);
	}
	for (scene::ISceneNode* child : node->getChildren())
		lookPast(child, frame, body, figure);
}

//! The race camera looks past the start gate and the goal arch: a part of either is drawn only
//! while it does not lie between the eye and the rider, nor stand inside his body (the bird runs
//! through their posts), nor hang just beyond his drawn figure over it on the screen.
void lookPastCourse(scene::CSceneManager* scenes, CZaveraRaceManager& race, const vector3df& eye, const vector3df& target,
	const vector3df& rider)
{
	const EyeFrame frame(eye, target);
	// Where the rider is drawn from this eye (GameState::Update): his figure on the screen.
	const vector3df drawn(eye.X + 800.0f * frame.front.X, eye.Y + 800.0f * frame.front.Y, eye.Z - 850.0f);
	core::aabbox3df shown(drawn - vector3df(RaceBodyHalf, RaceBodyHalf, 0.0f),
		drawn + vector3df(RaceBodyHalf, RaceBodyHalf, RaceBodyTall));
	// Widened by a frame's run or two: the drawn place follows the eye a frame late.
	shown.MinEdge -= vector3df(30.0f, 30.0f, 0.0f);
	shown.MaxEdge += vector3df(30.0f, 30.0f, 0.0f);
	// The body where the bird runs as well as where it is drawn.
	core::aabbox3df body(rider - vector3df(RaceBodyHalf + 30.0f, RaceBodyHalf + 30.0f, 0.0f),
		rider + vector3df(RaceBodyHalf + 30.0f, RaceBodyHalf + 30.0f, RaceBodyTall));
	body.addInternalBox(shown);
	const EyeFrame::Seen figure = frame.see(shown);
	for (CRaceCheckPoint* point : {race.GetStartPoint(), race.GetGoalPoint()})
		if (scene::ISceneNode* mesh = point ? point->GetMeshNode() : nullptr)
			lookPast(mesh, frame, body, figure);
	if (scene::ISceneNode* gate = levelGate(scenes))
		lookPast(gate, frame, body, figure);
}

//! The level's own gate of the race, found at its start and shown again at its end. The course
//! built this frame has not been drawn yet: its boxes are brought to where it stands.
void findLevelGate(scene::CSceneManager* scenes, CZaveraRaceManager& race, const std::string& name)
{
	s_raceLevelGate = scenes ? name + "_gate" : std::string();
	s_raceHidden.clear();
	for (CRaceCheckPoint* point : {race.GetStartPoint(), race.GetGoalPoint()})
		if (scene::ISceneNode* mesh = point ? point->GetMeshNode() : nullptr)
			mesh->updateAbsolutePosition(true);
}

void showHidden(scene::ISceneNode* node)
{
	if (s_raceHidden.count(node))
		node->setVisible(true);
	for (scene::ISceneNode* child : node->getChildren())
		showHidden(child);
}

void showLevelGate(scene::CSceneManager* scenes)
{
	if (scene::ISceneNode* gate = levelGate(scenes))
		showHidden(gate);
	s_raceLevelGate.clear();
	s_raceHidden.clear();
}
} // namespace battlestate
} // namespace

void GameState::Update_ZaveraScene_Loading()
{
	CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
	const SZaveraRaceInfo* found = race->FindRunnableRaceInfo(m_strRaceMap);
	if (!found || !m_pFieldCharacter)
	{
		os::Printer::logf(ELL_WARNING, "   [qdr] no race \"%s\" here: back to the field\n", m_strRaceMap.c_str());
		Set_Child_State(PROC_FIELD);
		return;
	}
	const SZaveraRaceInfo info = *found;
	const vector3df start = GetSaftyZPos(info.startPos);
	const auto firstFlag = info.flagPos.find(1);
	vector3df dir = firstFlag != info.flagPos.end() ? battlestate::flat(firstFlag->second - start) : vector3df(0, 0, 0);
	if (dir.X == 0.0f && dir.Y == 0.0f)
		dir = battlestate::flat(m_pFieldCharacter->m_vDir);

	const std::string previous = battlestate::memberName(m_PartySystem, m_pFieldCharacter);
	race->SetPrevLeader(previous);
	setRaceReturnPos(m_pFieldCharacter->m_vPos, m_pFieldCharacter->m_vDir);
	if (previous != GameRider && m_PartySystem.GetPartyMember(GameRider))
	{
		battlestate::setShown(m_pFieldCharacter, false);
		m_PartySystem.SetLeader(GameRider, true);
		if (m_PartySystem.m_pLeader)
			m_pFieldCharacter = m_PartySystem.m_pLeader;
		battlestate::setShown(m_pFieldCharacter, true);
	}
	CScriptManager::GetInstance()->CallFunction("ZadozodRideZavera", false, 0);
	CPlayer* leader = m_pFieldCharacter;
	leader->SetPos(start);
	leader->SetDir(dir);

	const float* cam = m_fZaveraCam;
	const vector3df right = m_CinematicCamera.GetRightVec();
	const vector3df eye = leader->m_vPos + dir * cam[0] + right * cam[1] + vector3df(0.0f, 0.0f, cam[2]);
	const vector3df target = leader->m_vPos + vector3df(cam[3], cam[4], cam[5]);
	m_CinematicCamera.CCustomCamera::SetPos(eye);
	m_CinematicCamera.CCustomCamera::SetTargetPos(target);
	m_CinematicCamera.StopAnimation();
	m_CinematicCamera.SetTargetPos(target);
	// The last film left its own up vector: the race's camera stands upright.
	m_CinematicCamera.ResetRot();

	for (CCharNPC* npc : m_setNPC)
		battlestate::setShown(npc, false);
	battlestate::letThroughInRace(m_setNPC);
	if (m_pWorldMapMgr)
		m_pWorldMapMgr->SetVisible_AllMapObj(false, GOT_TREASURE_BOX);
	battlestate::removeFloorMarker(*this);
	// The tutorial record belongs to the game, not to its saves: a save from before the game's
	// first run knows of no run, and its first run is explained again.
	const std::string ran = m_strRaceMap + ".run";
	if (GetWorldMapState(ran.c_str()) == 0)
	{
		SetWorldMapState(ran.c_str(), 1);
		CTutorialManager* tutorials = CTutorialManager::GetInstance();
		if (tutorials->IsCompleted(CTutorialManager::RaceTutorial))
		{
			tutorials->SetCompleted(CTutorialManager::RaceTutorial, false);
			tutorials->SetAllDone(false);
		}
	}
	if (UI_Race* screen = battlestate::raceScreen())
		screen->init();
	race->Init(m_pApp, m_nRaceType, m_strRaceMap);
	battlestate::findLevelGate(m_pApp ? m_pApp->getSceneMgr() : nullptr, *race, m_strRaceMap);
	battlestate::lookPastCourse(m_pApp ? m_pApp->getSceneMgr() : nullptr, *race, eye, target, leader->m_vPos);
	Set_Child_State(PROC_ZAVERA_PROG);
	CEffectManager::GetInstance()->SetVisible_AllBind(false);
}

void GameState::Update_ZaveraScene_Prog()
{
	CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
	if (race->IsPaused())
		return;
	const u32 dt = m_pApp ? m_pApp->m_uDt : 0;
	const u32 t = m_pApp ? m_pApp->m_uStateTime : 0;
	// The rider is drawn where the camera's blend puts him (GameState::Update): flags count
	// where he is drawn as well as where the bird is.
	const scene::ISceneNode* drawn = m_pFieldCharacter ? m_pFieldCharacter->GetMeshNode() : nullptr;
	race->SetDrawnRider(drawn != nullptr, drawn ? drawn->getPosition() : vector3df(0.0f, 0.0f, 0.0f));
	race->Update(static_cast<int>(dt));

	if (CPlayer* leader = m_pFieldCharacter)
	{
		const float* cam = m_fZaveraCam;
		const vector3df facing = battlestate::flat(leader->m_vDir);
		vector3df eye = leader->m_vPos + facing * cam[0] + vector3df(0.0f, 0.0f, cam[2]);
		vector3df target = leader->m_vPos + vector3df(cam[3], cam[4], cam[5]);
		if (t != 0)
		{
			const float s = std::max(0.0f, std::min(1.0f, (m_fRaceSpeed / 10.0f) * (static_cast<float>(dt) / 40.0f)));
			eye = eye * s + m_CinematicCamera.GetPos() * (1.0f - s);
			target = target * s + m_CinematicCamera.GetTarget() * (1.0f - s);
		}
		m_CinematicCamera.CCustomCamera::SetPos(eye);
		m_CinematicCamera.CCustomCamera::SetTargetPos(target);
		m_CinematicCamera.SetPos(eye);
		m_CinematicCamera.SetTargetPos(target);
		m_CinematicCamera.ResetRot();
		battlestate::lookPastCourse(m_pApp ? m_pApp->getSceneMgr() : nullptr, *race, eye, target, leader->m_vPos);
	}

	const ERaceState state = race->GetRace().GetState();
	if (state == RACE_END)
		Set_Child_State(PROC_ZAVERA_END);
	else if (state == RACE_RACING)
	{
		if (UI_Race* screen = battlestate::raceScreen())
		{
			screen->setHandle(m_fRaceHandle);
			screen->setSpeed(m_fRaceSpeed);
		}
	}
}

void GameState::Update_ZaveraScene_End()
{
	CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
	race->UnInit();
	battlestate::showLevelGate(m_pApp ? m_pApp->getSceneMgr() : nullptr);
	for (CCharNPC* npc : m_setNPC)
		battlestate::setShown(npc, true);
	battlestate::standAgainAfterRace(m_setNPC);
	SetFade(false, 0);
	refreshNavi();
	if (m_pWorldMapMgr)
		m_pWorldMapMgr->SetVisible_AllMapObj(true, GOT_TREASURE_BOX);
	Set_Child_State(PROC_FIELD);
	CScriptManager::GetInstance()->CallFunction("ZadozodGetoffZavera", false, 0);

	const std::string previous = race->GetPrevLeader();
	if (!previous.empty() && previous != GameRider && m_PartySystem.GetPartyMember(previous.c_str()))
	{
		battlestate::setShown(m_pFieldCharacter, false);
		m_PartySystem.SetLeader(previous.c_str(), true);
		if (m_PartySystem.m_pLeader)
			m_pFieldCharacter = m_PartySystem.m_pLeader;
		battlestate::setShown(m_pFieldCharacter, true);
	}
	if (CPlayer* leader = m_pFieldCharacter)
	{
		leader->SetPos(m_vRaceReturnPos);
		// Facing as he stood: what he faced then (the warden) is in front of him again.
		if (m_vRaceReturnDir.getLengthSQ() > 0.0f)
			leader->SetDir(m_vRaceReturnDir);
		if (scene::ISceneNode* node = leader->GetMeshNode())
			node->setPosition(m_vRaceReturnPos);
		leader->SetSpeed(3.4f, 4.3f);
	}
	if (UI_Race* screen = battlestate::raceScreen())
		screen->setExit();
	CEffectManager::GetInstance()->SetVisible_AllBind(true);
}

// ---------------------------------------------------------------------------------------------
// Mount-call cut scene

int GameState::Update_UseZaveraItemScene()
{
	const vector3df p = m_pWorldMapMgr ? m_pWorldMapMgr->m_vSpecialZonePos : vector3df(0.0f, 0.0f, 0.0f);
	const double k = 1.0 / std::sqrt(2.0);
	const float off = static_cast<float>(600.0 * k);
	const vector3df g = GetSaftyZPos(vector3df(p.X, p.Y + off, p.Z + off));
	CScriptManager::GetInstance()->CallFunction_va("ZaveraCutScene", true, "ddddddddddddddd>", double(p.X),
		double(p.Y), double(g.Z), 0.0, k, k, double(p.X), double(p.Y + off), double(g.Z), 0.0, -1.0, 0.0,
		double(p.X), double(p.Y - 1000.0f), double(g.Z));
	return 1;
}
