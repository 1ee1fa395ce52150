// Target selection: committing target lists, touch picking and the selection markers.
#include "game/battle/CBattleManager.h"

#include <cmath>

#include "core/aabbox3d.h"
#include "core/line3d.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CResourceDic.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

namespace
{

//! Farther picks never count.
const float kBbtgtPickLimit = 100000.0f;
//! The floor marker's bob: its timer runs 5 times the frame time and restarts above 3140.
const unsigned kBbtgtBobSpeed = 5;
const unsigned kBbtgtBobRestart = 3140;
const float kBbtgtMarkerAbove = 100.0f;

bool bbtgtSelecting(int mode) { return mode >= 2 && mode <= 9; }

bool bbtgtIsParty(int slot) { return slot < CCharacterManager::GetInstance()->m_nPartyNum; }

void bbtgtSetVisible(const CEffectRef& marker, bool visible)
{
	if (marker)
		if (pelune::scene::ISceneNode* mesh = marker->GetMeshNode())
			mesh->setVisible(visible);
}

//! Slots [first, end) of a team, within the six slots.
void bbtgtTeam(bool party, int& first, int& end)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	const int partyNum = database->m_nPartyNum < 6 ? database->m_nPartyNum : 6;
	const int all = partyNum + database->m_nEnemyNum < 6 ? partyNum + database->m_nEnemyNum : 6;
	first = party ? 0 : partyNum;
	end = party ? partyNum : all;
}

void bbtgtLiving(std::list<short>& out, bool party, bool firstOnly)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	int first = 0;
	int end = 0;
	bbtgtTeam(party, first, end);
	for (int slot = first; slot < end; ++slot)
	{
		const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		if (fighter && !fighter->IsFallen())
		{
			out.push_back(short(slot));
			if (firstOnly)
				return;
		}
	}
}

//! The touch box of a fighter: its mesh box at the node's place, standing on its position.
bool bbtgtFighterBox(CCharacterLogic* fighter, pelune::core::aabbox3df& box)
{
	pelune::scene::ISceneNode* mesh = fighter->GetMeshNode();
	if (!mesh)
		return false;
	const pelune::core::vector3df at = mesh->getAbsolutePosition();
	box = mesh->getBoundingBox();
	box.MinEdge += at;
	box.MaxEdge += at;
	box.MinEdge.Z = fighter->m_vPos.Z;
	return true;
}

bool bbtgtModeTakes(int mode, bool party)
{
	switch (mode)
	{
	case 2:
	case 3:
	case 8:
		return !party;
	case 4:
	case 5:
	case 9:
		return party;
	case 6:
	case 7:
		return true;
	default:
		return false;
	}
}

//! Whether a touch in the mode may choose a fighter that has fallen or one that stands: the
//! single-target modes choose the standing (2, 4) or the fallen (8, 9); the group modes take
//! the group of either.
bool bbtgtPickable(int mode, bool fallen)
{
	switch (mode)
	{
	case 2:
	case 4:
		return !fallen;
	case 8:
	case 9:
		return fallen;
	default:
		return true;
	}
}

//! A fresh hidden looping marker effect of the resource name, or none.
CEffectRef bbtgtNewMarker(IAppBase* app, const char* name)
{
	const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(name);
	if (!resource)
		return CEffectRef();
	pelune::scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	pelune::scene::ISceneNode* root = scene ? scene->getRootSceneNode() : nullptr;
	CEffect* effect = CEffectManager::GetInstance()->PlayEffect(resource->firstFile.c_str(), root, nullptr, -1, true, nullptr);
	if (!effect)
		return CEffectRef();
	if (pelune::scene::ISceneNode* mesh = effect->GetMeshNode())
		mesh->setVisible(false);
	return CEffectRef(effect);
}

//! Finishes the effect and lets go of it.
void bbtgtStop(CEffectRef& marker)
{
	if (!marker)
		return;
	marker->m_bFinished = true;
	marker->m_nLoopCount = 0;
	marker.reset();
}

} // namespace

void CBattleManager::StopSelectMarkers()
{
	for (int slot = 0; slot < 6; ++slot)
	{
		bbtgtStop(m_pMarkExtra[slot]);
		bbtgtStop(m_pMarkUpper[slot]);
		if (m_pMarkFloor[slot])
		{
			m_bMarkerBob[slot] = false;
			m_nMarkerTime[slot] = 0;
			bbtgtStop(m_pMarkFloor[slot]);
		}
	}
}

void CBattleManager::CreateSelectMarkers()
{
	for (int slot = 0; slot < 6; ++slot)
	{
		m_pMarkUpper[slot] = bbtgtNewMarker(m_pApp, "select_mark_upper");
		m_pMarkFloor[slot] = bbtgtNewMarker(m_pApp, "select_mark_floor");
		m_bMarkerBob[slot] = false;
		m_nMarkerTime[slot] = 0;
	}
}

void CBattleManager::SelectTargetList(GameCommon::SKILL_TARGET_TYPE type, TEAM_TYPE team)
{
	std::list<short> targets;
	switch (type)
	{
	case 2:
	case 4:
		bbtgtLiving(targets, team == TEAM_PLAYER, false);
		break;
	case 3:
		bbtgtLiving(targets, team != TEAM_PLAYER, false);
		break;
	case 5:
		if (team == TEAM_PLAYER)
		{
			bbtgtLiving(targets, true, false);
			bbtgtLiving(targets, false, false);
		}
		break;
	default:
		break;
	}
	SelectedTarget(targets);
}

void CBattleManager::SelectedTarget(std::list<short> targets)
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	for (int slot = 0; slot < 6; ++slot)
	{
		bbtgtSetVisible(m_pMarkUpper[slot], false);
		bbtgtSetVisible(m_pMarkFloor[slot], false);
	}
	if (m_nSelectMode != 8 && m_nSelectMode != 9)
	{
		targets.remove_if([database](short slot) {
			const CCharacterLogic* fighter = database->GetCharacterLogic(slot);
			return !fighter || fighter->IsFallen();
		});
		if (targets.empty())
		{
			if (m_nSelectMode == 2)
				bbtgtLiving(targets, false, true);
			else if (m_nSelectMode == 4)
				bbtgtLiving(targets, true, true);
			else
				return;
		}
	}
	if (targets.empty())
		return;
	m_listTarget = targets;
	if (!bbtgtSelecting(m_nSelectMode))
	{
		m_nSelectMode = 1;
		return;
	}

	CCharacterLogic* controlled = database->GetCharacterLogic(pelune::s16(database->m_nControlIndex));
	const bool canQueue = controlled && controlled->CanReserveActionWaitListInUI();
	for (short slot : m_listTarget)
	{
		if (slot < 0 || slot >= 6)
			continue;
		if (canQueue && m_pMarkFloor[slot])
		{
			m_bMarkerBob[slot] = true;
			m_nMarkerTime[slot] = 0;
			pelune::scene::ISceneNode* mesh = m_pMarkFloor[slot]->GetMeshNode();
			m_fMarkerHeight[slot] = mesh ? mesh->getPosition().Z : 0.0f;
		}
		for (const CEffectRef* marker : {&m_pMarkUpper[slot], &m_pMarkFloor[slot]})
		{
			if (!*marker)
				continue;
			(*marker)->m_nLoopCount = 4;
			bbtgtSetVisible(*marker, true);
		}
	}

	const bool commandPending = m_nPendingCommand == 0 || m_nPendingCommand == 11 || m_nPendingCommand == 12;
	if (commandPending && controlled)
	{
		if (!canQueue)
		{
			if (m_bUIActive)
			{
				if (IBattleUI* ui = IBattleUI::Get())
					ui->setQueue(4, controlled->GetActionListInUI(), -1);
				const char* text = CTextManager::GetInstance()->GetStr(1842);
				AddActionMessage(text ? text : "", 3000);
			}
		}
		else
		{
			// The limit cost is paid when the fighter carries the use out, not here: a use
			// refused for its MP costs nothing.
			const SSkillInfo& skill = database->m_mapSkillInfo[m_nPendingSkill];
			if (controlled->m_CharInfo.Stat.MP < float(skill.MPCost))
				return;
		}
	}
	m_nSelectMode = 0;
	if (canQueue)
		controlled->PushActionWaitListInUI(m_nPendingSkill, m_nPendingItem, m_listTarget);
	m_nSelectMode = 1;
	HoldCameraWhileChoosing();
}

void CBattleManager::OnMouseLeftBtnUp(int x, int y)
{
	if (m_eGameState != GAME_STATE_READY && m_eGameState != GAME_STATE_PLAY)
		return;
	pelune::scene::CSceneManager* scene = m_pApp ? m_pApp->GetSceneManager() : nullptr;
	pelune::scene::CSceneCollisionManager* collision = scene ? scene->getSceneCollisionManager() : nullptr;
	if (!collision)
		return;
	const pelune::core::line3df ray =
		collision->getRayFromScreenCoordinates(pelune::core::position2d<pelune::s32>(x, y), scene->getActiveCamera());

	CCharacterManager* database = CCharacterManager::GetInstance();
	CCharacterLogic* picked = nullptr;
	int pickedSlot = -1;
	float nearest = kBbtgtPickLimit;
	for (int slot = 0; slot < 6; ++slot)
	{
		CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		pelune::core::aabbox3df box;
		if (!fighter || !bbtgtFighterBox(fighter, box) || !box.intersectsWithLine(ray))
			continue;
		if (!bbtgtModeTakes(m_nSelectMode, bbtgtIsParty(slot)))
			continue;
		// A body the touch cannot choose (a fallen one for an attack, a standing one for a
		// revival) does not hide the fighter behind it.
		if (!bbtgtPickable(m_nSelectMode, fighter->IsFallen()))
			continue;
		const float distance = fighter->m_vPos.getDistanceFrom(m_vCameraPos);
		if (distance < nearest)
		{
			nearest = distance;
			picked = fighter;
			pickedSlot = slot;
		}
	}
	if (!picked)
		return;

	IBattleUI* ui = m_bUIActive ? IBattleUI::Get() : nullptr;
	if (ui)
		ui->SetClickedPointXY(x, y);
	IBattleSound::PlayBeat("UI_Confirm", false, false);
	const std::list<short> one(1, short(pickedSlot));
	switch (m_nSelectMode)
	{
	case 3:
		SelectTargetList(3, TEAM_PLAYER);
		break;
	case 5:
		SelectTargetList(2, TEAM_PLAYER);
		break;
	case 2:
	case 4:
	case 8:
	case 9:
		// The pick passed over the bodies these modes cannot choose.
		SelectedTarget(one);
		break;
	case 6:
		SelectTargetList(4, bbtgtIsParty(pickedSlot) ? TEAM_PLAYER : TEAM_ENEMY);
		break;
	case 7:
		SelectTargetList(5, TEAM_PLAYER);
		break;
	default:
		break;
	}
	if (ui)
		ui->setLeftButtonDisable(false);
}

void CBattleManager::UpdateMarkers(unsigned dt)
{
	HoldCameraWhileChoosing();
	CCharacterManager* database = CCharacterManager::GetInstance();
	for (short slot : m_listTarget)
	{
		CCharacterLogic* fighter = database->GetCharacterLogic(slot);
		if (!fighter || slot < 0 || slot >= 6)
			continue;
		if (m_pMarkExtra[slot])
		{
			m_pMarkExtra[slot]->SetPosition(fighter->m_vPos);
			if (m_pMarkExtra[slot]->m_bFinished)
				m_pMarkExtra[slot].reset();
		}
		if (m_pMarkUpper[slot])
		{
			pelune::core::vector3df head = fighter->GetHeadPos();
			head.Z += kBbtgtMarkerAbove;
			m_pMarkUpper[slot]->SetPosition(head);
			if (m_pMarkUpper[slot]->m_bFinished)
				m_pMarkUpper[slot].reset();
		}
		if (m_pMarkFloor[slot])
		{
			pelune::core::vector3df floor = fighter->m_vPos;
			if (m_bMarkerBob[slot] && !m_pMarkFloor[slot]->m_bFinished)
			{
				m_nMarkerTime[slot] += kBbtgtBobSpeed * dt;
				if (m_nMarkerTime[slot] > kBbtgtBobRestart)
					m_nMarkerTime[slot] = 0;
				m_fMarkerHeight[slot] = std::fabs(std::sin(float(m_nMarkerTime[slot]) / 1000.0f)) * kBbtgtMarkerAbove;
				floor.Z += m_fMarkerHeight[slot];
			}
			m_pMarkFloor[slot]->SetPosition(floor);
			if (m_pMarkFloor[slot]->m_bFinished)
				m_pMarkFloor[slot].reset();
		}
	}
}
