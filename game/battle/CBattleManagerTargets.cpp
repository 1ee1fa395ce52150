// Target selection: committing target lists, touch picking and the selection markers.
#include "game/battle/CBattleManager.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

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
namespace selection
{

//! Farther picks never count.
const float kPickLimit = 100000.0f;
//! How far below the feet a fighter's touch box reaches.
const float kShadowDepth = 10.0f;
//! The floor marker's bob: its timer runs 5 times the frame time and restarts above 3140.
const unsigned kBobSpeed = 5;
const unsigned kBobRestart = 3140;
const float kMarkerAbove = 100.0f;
//! How far over a chosen fighter's head its mark stands: just over it, not up in the air.
const float kMarkOverHead = 8.0f;

bool isParty(int slot) { return slot < CCharacterManager::GetInstance()->m_nPartyNum; }

void setVisible(const CEffectRef& marker, bool visible)
{
	if (marker)
		if (pelune::scene::ISceneNode* mesh = marker->GetMeshNode())
			mesh->setVisible(visible);
}

//! Slots [first, end) of a team, within the battle's slots.
void teamSlots(bool party, int& first, int& end)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	const int partyNum = std::min<int>(database->m_nPartyNum, CCharacterManager::BattleSlots);
	const int all = std::min<int>(partyNum + database->m_nEnemyNum, CCharacterManager::BattleSlots);
	first = party ? 0 : partyNum;
	end = party ? partyNum : all;
}

void living(std::list<short>& out, bool party, bool firstOnly)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	int first = 0;
	int end = 0;
	teamSlots(party, first, end);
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

//! The world box round what a node and the nodes below it draw; false when nothing has a size.
bool drawnBox(const pelune::scene::ISceneNode* node, pelune::core::aabbox3df& box)
{
	bool any = false;
	std::vector<const pelune::scene::ISceneNode*> open{node};
	while (!open.empty())
	{
		const pelune::scene::ISceneNode* at = open.back();
		open.pop_back();
		const pelune::core::aabbox3df& part = at->getTransformedBoundingBox();
		const pelune::core::vector3df size = part.getExtent();
		if (size.X > 0.0f || size.Y > 0.0f)
		{
			if (any)
				box.addInternalBox(part);
			else
				box = part;
			any = true;
		}
		for (const pelune::scene::ISceneNode* child : at->getChildren())
			open.push_back(child);
	}
	return any;
}

//! The touch box of a fighter: its mesh box at the node's place, standing on its position.
bool fighterBox(CCharacterLogic* fighter, pelune::core::aabbox3df& box)
{
	pelune::scene::ISceneNode* mesh = fighter->GetMeshNode();
	if (!mesh)
		return false;
	const pelune::core::vector3df at = mesh->getAbsolutePosition();
	box = mesh->getBoundingBox();
	box.MinEdge += at;
	box.MaxEdge += at;
	box.MinEdge.Z = fighter->m_vPos.Z;
	// A tap on the shadow at its feet is a tap on the fighter: the box takes in the shadow's
	// ground, from a little below the feet, where a tap short of the body meets the ground.
	const pelune::scene::ISceneNode* shadow = fighter->m_Shadow ? fighter->m_Shadow->GetMeshNode() : nullptr;
	if (shadow && shadow->isVisible())
	{
		pelune::core::aabbox3df ground;
		if (drawnBox(shadow, ground))
		{
			ground.MinEdge.Z = std::min(ground.MinEdge.Z, fighter->m_vPos.Z) - kShadowDepth;
			ground.MaxEdge.Z = std::max(ground.MaxEdge.Z, fighter->m_vPos.Z);
			box.addInternalBox(ground);
		}
	}
	return true;
}

bool modeTakes(TargetMode mode, bool party)
{
	switch (mode)
	{
	case TargetMode::Opponent:
	case TargetMode::AllOpponents:
	case TargetMode::FallenOpponent:
		return !party;
	case TargetMode::Ally:
	case TargetMode::AllAllies:
	case TargetMode::FallenAlly:
		return party;
	case TargetMode::Side:
	case TargetMode::Everyone:
		return true;
	default:
		return false;
	}
}

//! Whether a touch in the mode may choose a fighter that has fallen or one that stands: the
//! single-target modes choose the standing or the fallen; the group modes take the group of
//! either.
bool pickable(TargetMode mode, bool fallen)
{
	switch (mode)
	{
	case TargetMode::Opponent:
	case TargetMode::Ally:
		return !fallen;
	case TargetMode::FallenOpponent:
	case TargetMode::FallenAlly:
		return fallen;
	default:
		return true;
	}
}

//! Whether the mode chooses among the fallen.
bool choosesFallen(TargetMode mode) { return mode == TargetMode::FallenOpponent || mode == TargetMode::FallenAlly; }

//! A fresh hidden looping marker effect of the resource name, or none.
CEffectRef newMarker(IAppBase* app, const char* name)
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
void stop(CEffectRef& marker)
{
	if (!marker)
		return;
	marker->m_bFinished = true;
	marker->m_nLoopCount = 0;
	marker.reset();
}

//! The words a touch that found nobody shows while a command waits for its targets.
const int kHintAttack = 9760;
const int kHintOpponent = 9761;
const int kHintAlly = 9762;
const int kHintAnyone = 9763;
const int kHintMs = 2000;

//! The text of the word for the mode (the basic attack has its own).
const char* hintText(TargetMode mode, bool attack)
{
	int id = kHintAnyone;
	switch (mode)
	{
	case TargetMode::Opponent:
	case TargetMode::AllOpponents:
	case TargetMode::FallenOpponent:
		id = attack ? kHintAttack : kHintOpponent;
		break;
	case TargetMode::Ally:
	case TargetMode::AllAllies:
	case TargetMode::FallenAlly:
		id = kHintAlly;
		break;
	default:
		break;
	}
	const char* text = CTextManager::GetInstance()->GetStr(pelune::u32(id));
	return text && *text ? text : nullptr;
}

//! Whether the text is one of the words above.
bool isHint(const std::string& text)
{
	for (int id : {kHintAttack, kHintOpponent, kHintAlly, kHintAnyone})
	{
		const char* hint = CTextManager::GetInstance()->GetStr(pelune::u32(id));
		if (hint && *hint && text == hint)
			return true;
	}
	return false;
}

//! Shows the word for a touch that found nobody while a command waits for its targets.
void showHint(CBattleManager& battle)
{
	const char* text = hintText(battle.m_nSelectMode, battle.m_nPendingCommand == 11);
	if (!text || !battle.m_bUIActive)
		return;
	// Once on the line is enough: more misses only keep it there a while longer.
	for (SMessage& message : battle.m_dequeMessage)
		if (message.strText == text)
		{
			message.nTime = std::max(message.nTime, kHintMs);
			return;
		}
	battle.AddActionMessage(text, kHintMs);
}

//! Takes the word away once the targets are chosen.
void dropHint(CBattleManager& battle)
{
	std::deque<SMessage>& messages = battle.m_dequeMessage;
	const bool shown = !messages.empty() && isHint(messages.front().strText);
	messages.erase(std::remove_if(messages.begin(), messages.end(), [](const SMessage& message) { return isHint(message.strText); }),
		messages.end());
	IBattleUI* ui = battle.m_bUIActive ? IBattleUI::Get() : nullptr;
	if (!shown || !ui)
		return;
	ui->Battle_DisplayAction(false, "");
	if (!messages.empty())
		ui->Battle_DisplayAction(true, messages.front().strText.c_str());
}

} // namespace selection
} // namespace

void CBattleManager::StopSelectMarkers()
{
	// A new command or a cancel: the word about the last choice goes.
	selection::dropHint(*this);
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		selection::stop(m_pMarkExtra[slot]);
		selection::stop(m_pMarkUpper[slot]);
		if (m_pMarkFloor[slot])
		{
			m_bMarkerBob[slot] = false;
			m_nMarkerTime[slot] = 0;
			selection::stop(m_pMarkFloor[slot]);
		}
	}
}

void CBattleManager::CreateSelectMarkers()
{
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		m_pMarkUpper[slot] = selection::newMarker(m_pApp, "select_mark_upper");
		m_pMarkFloor[slot] = selection::newMarker(m_pApp, "select_mark_floor");
		m_bMarkerBob[slot] = false;
		m_nMarkerTime[slot] = 0;
	}
}

void CBattleManager::SelectTargetList(GameCommon::SKILL_TARGET_TYPE type, TEAM_TYPE team)
{
	std::list<short> targets;
	switch (skillTargetOf(type))
	{
	case SkillTarget::AllAllies:
	case SkillTarget::EitherSide:
		selection::living(targets, team == TEAM_PLAYER, false);
		break;
	case SkillTarget::AllOpponents:
		selection::living(targets, team != TEAM_PLAYER, false);
		break;
	case SkillTarget::Everyone:
		if (team == TEAM_PLAYER)
		{
			selection::living(targets, true, false);
			selection::living(targets, false, false);
		}
		break;
	default:
		break;
	}
	SelectedTarget(targets);
}

void CBattleManager::SelectedTarget(std::list<short> targets)
{
	selection::dropHint(*this);
	CCharacterManager* database = CCharacterManager::GetInstance();
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		selection::setVisible(m_pMarkUpper[slot], false);
		selection::setVisible(m_pMarkFloor[slot], false);
	}
	// The bond takes another member, never the one who binds.
	const short caster = short(database->m_nControlIndex);
	const bool othersOnly = m_nSelectMode == TargetMode::Ally && m_nPendingSkill == kBondSkill;
	if (othersOnly)
		targets.remove(caster);
	if (!selection::choosesFallen(m_nSelectMode))
	{
		targets.remove_if([database](short slot) {
			const CCharacterLogic* fighter = database->GetCharacterLogic(slot);
			return !fighter || fighter->IsFallen();
		});
		if (targets.empty())
		{
			if (m_nSelectMode == TargetMode::Opponent)
				selection::living(targets, false, true);
			else if (m_nSelectMode == TargetMode::Ally)
			{
				selection::living(targets, true, false);
				if (othersOnly)
					targets.remove(caster);
				if (targets.size() > 1)
					targets.resize(1);
			}
			else
				return;
		}
	}
	if (targets.empty())
		return;
	m_listTarget = targets;
	if (!isChoosing(m_nSelectMode))
	{
		m_nSelectMode = TargetMode::Idle;
		return;
	}

	CCharacterLogic* controlled = database->GetCharacterLogic(pelune::s16(database->m_nControlIndex));
	const bool canQueue = controlled && controlled->CanReserveActionWaitListInUI();
	for (short slot : m_listTarget)
	{
		if (slot < 0 || slot >= CCharacterManager::BattleSlots)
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
			selection::setVisible(*marker, true);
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
	m_nSelectMode = TargetMode::None;
	if (canQueue)
		controlled->PushActionWaitListInUI(m_nPendingSkill, m_nPendingItem, m_listTarget);
	m_nSelectMode = TargetMode::Idle;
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
	float nearest = selection::kPickLimit;
	bool fallenHit = false;
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		pelune::core::aabbox3df box;
		if (!fighter || !selection::fighterBox(fighter, box) || !box.intersectsWithLine(ray))
			continue;
		if (!selection::modeTakes(m_nSelectMode, selection::isParty(slot)))
			continue;
		if (m_nSelectMode == TargetMode::Ally && m_nPendingSkill == kBondSkill && slot == int(database->m_nControlIndex))
			continue;
		// A body the touch cannot choose (a fallen one for an attack, a standing one for a
		// revival) does not hide the fighter behind it.
		if (!selection::pickable(m_nSelectMode, fighter->IsFallen()))
		{
			fallenHit = fallenHit || fighter->IsFallen();
			continue;
		}
		const float distance = fighter->m_vPos.getDistanceFrom(m_vCameraPos);
		if (distance < nearest)
		{
			nearest = distance;
			picked = fighter;
			pickedSlot = slot;
		}
	}
	if (!picked && fallenHit && (m_nSelectMode == TargetMode::Opponent || m_nSelectMode == TargetMode::Ally))
	{
		// A body that has just fallen: the command goes to the one the frame shows, else to the
		// first who stands, as a target that falls before its turn does.
		std::list<short> framed = m_listTarget;
		IBattleSound::PlayBeat("UI_Confirm", false, false);
		SelectedTarget(framed);
		if (IBattleUI* ui = m_bUIActive ? IBattleUI::Get() : nullptr)
			ui->setLeftButtonDisable(false);
		return;
	}
	if (!picked)
	{
		// The command stays chosen: the touch found nobody it can take.
		if (isChoosing(m_nSelectMode))
			selection::showHint(*this);
		return;
	}

	IBattleUI* ui = m_bUIActive ? IBattleUI::Get() : nullptr;
	if (ui)
		ui->SetClickedPointXY(x, y);
	IBattleSound::PlayBeat("UI_Confirm", false, false);
	const std::list<short> one(1, short(pickedSlot));
	switch (m_nSelectMode)
	{
	case TargetMode::AllOpponents:
		SelectTargetList(skillColumn(SkillTarget::AllOpponents), TEAM_PLAYER);
		break;
	case TargetMode::AllAllies:
		SelectTargetList(skillColumn(SkillTarget::AllAllies), TEAM_PLAYER);
		break;
	case TargetMode::Opponent:
	case TargetMode::Ally:
	case TargetMode::FallenOpponent:
	case TargetMode::FallenAlly:
		// The pick passed over the bodies these modes cannot choose.
		SelectedTarget(one);
		break;
	case TargetMode::Side:
		SelectTargetList(skillColumn(SkillTarget::EitherSide), selection::isParty(pickedSlot) ? TEAM_PLAYER : TEAM_ENEMY);
		break;
	case TargetMode::Everyone:
		SelectTargetList(skillColumn(SkillTarget::Everyone), TEAM_PLAYER);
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
		if (!fighter || slot < 0 || slot >= CCharacterManager::BattleSlots)
			continue;
		if (m_pMarkExtra[slot])
		{
			m_pMarkExtra[slot]->SetPosition(fighter->m_vPos);
			if (m_pMarkExtra[slot]->m_bFinished)
				m_pMarkExtra[slot].reset();
		}
		if (m_pMarkUpper[slot])
		{
			// The mark's model is drawn well over its own origin: its lowest point goes just over
			// the top of the fighter, over its middle.
			pelune::core::vector3df head = fighter->GetHeadPos();
			head.Z = fighter->GetTop(false).Z;
			float lift = 0.0f;
			if (const pelune::scene::ISceneNode* mesh = m_pMarkUpper[slot]->GetMeshNode())
				lift = mesh->getTransformedBoundingBox().MinEdge.Z - mesh->getAbsolutePosition().Z;
			head.Z += selection::kMarkOverHead - lift;
			m_pMarkUpper[slot]->SetPosition(head);
			if (m_pMarkUpper[slot]->m_bFinished)
				m_pMarkUpper[slot].reset();
		}
		if (m_pMarkFloor[slot])
		{
			// The frame stands at the feet as drawn: its bob keeps time but lifts it off the
			// ground no more, where it read as floating away from the fighter.
			const pelune::scene::ISceneNode* body = fighter->GetMeshNode();
			const pelune::core::vector3df floor = body ? body->getAbsolutePosition() : fighter->m_vPos;
			if (m_bMarkerBob[slot] && !m_pMarkFloor[slot]->m_bFinished)
			{
				m_nMarkerTime[slot] += selection::kBobSpeed * dt;
				if (m_nMarkerTime[slot] > selection::kBobRestart)
					m_nMarkerTime[slot] = 0;
				m_fMarkerHeight[slot] = std::fabs(std::sin(float(m_nMarkerTime[slot]) / 1000.0f)) * selection::kMarkerAbove;
			}
			m_pMarkFloor[slot]->SetPosition(floor);
			if (m_pMarkFloor[slot]->m_bFinished)
				m_pMarkFloor[slot].reset();
		}
	}
}
