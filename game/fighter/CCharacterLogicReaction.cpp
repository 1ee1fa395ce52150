/*
 * Handles what a fighter does when struck: the hit, evade, defense and death states, whose start,
 * loop and end handlers are called by CharStateStart, CharStateLoop and CharStateEnd. Hit and
 * evade choose the following state themselves, while defense leaves that to the state queue. Death
 * clears ailments, hands a pending flight and the player's control to others, and finally reserves
 * the Out state that Update starts later.
 */
#include <cmath>
#include <string>

#include "game/actors/CEffect.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{

//! Beyond this horizontal distance from home a hit party member walks back.
const float kFdReactionHomeRadius = 10.0f;
//! Walk home with home behind the fighter.
const CHARACTER_STATE kFdReactionWalkHomeBehind = 0x01020004;
//! The Out state starts this long after the death animation ends.
const pelune::u32 kFdReactionOutDelay = 1000;

namespace fighterreaction
{

float flatDistance(const vector3df& a, const vector3df& b)
{
	// Z is left out, so a difference in height does not count as distance.
	const float dx = a.X - b.X;
	const float dy = a.Y - b.Y;
	return std::sqrt(dx * dx + dy * dy);
}

//! Members of a team in the character database.
int teamSize(TEAM_TYPE team)
{
	const CCharacterManager* db = CCharacterManager::GetInstance();
	return team == TEAM_PLAYER ? db->m_nPartyNum : db->m_nEnemyNum;
}

} // namespace fighterreaction

} // namespace

void CCharacterLogic::StateHittedStart() { IBattleSound::PlayFile("sfx_" + m_CharInfo.AttackSound + "_hurt.wav"); }

void CCharacterLogic::StateHittedLoop(unsigned int ms) { (void)ms; }

void CCharacterLogic::StateHittedEnd()
{
	// With home at (0, 0), a party member at (6, 8) is exactly 10 away and goes idle; at (9, 12)
	// the distance is 15 and he walks back.
	if (m_Team == TEAM_PLAYER && fighterreaction::flatDistance(m_vPos, m_StageLocation) > kFdReactionHomeRadius)
		CharStateStart(kFdReactionWalkHomeBehind);
	else
		CharStateStart(STATE_IDLE);
}

void CCharacterLogic::StateEvadeStart() {}

void CCharacterLogic::StateEvadeLoop(unsigned int ms) { (void)ms; }

void CCharacterLogic::StateEvadeEnd() { CharStateStart(STATE_IDLE); }

void CCharacterLogic::StateDefenseStart() {}

void CCharacterLogic::StateDefenseLoop(unsigned int ms) { (void)ms; }

void CCharacterLogic::StateDefenseEnd() {}

void CCharacterLogic::StateDeadStart()
{
	IBattleGame* game = IBattleGame::Get();
	if (game && game->IsCharacterShadowOn() && m_Shadow && m_Shadow->GetMeshNode())
		m_Shadow->GetMeshNode()->setVisible(false);

	// Ailments and the reactions kept with them end; immunities stay.
	for (auto& condition : m_CharInfo.Stat.Conditions.Conditions)
		condition.second = false;

	IBattleSound::PlayFile("sfx_" + m_CharInfo.AttackSound + "_death.wav");
	CancelAction();

	CCharacterManager* db = CCharacterManager::GetInstance();
	// The first teammate still standing takes over the flight, so it does not end with the fighter
	// who carried it.
	if (m_bRunAway)
	{
		const int count = fighterreaction::teamSize(m_Team);
		for (int i = 0; i < count; ++i)
		{
			CCharacterLogic* mate = db->GetCharacterLogic(static_cast<pelune::u16>(i), m_Team);
			if (mate && !mate->IsFallen())
			{
				mate->m_bRunAway = true;
				break;
			}
		}
		m_bRunAway = false;
	}

	// Control changes hands during play only, and only when the fallen fighter is the one being
	// controlled.
	if (!m_pBattleManager || m_pBattleManager->GetGameState() != GAME_STATE_PLAY ||
	    m_Index != static_cast<pelune::s16>(db->m_nControlIndex))
		return;
	int standing = 0;
	for (int slot = 0; slot < db->m_nPartyNum; ++slot)
	{
		const CCharacterLogic* member = db->GetCharacterLogic(static_cast<pelune::s16>(slot));
		if (member && !member->IsFallen())
			++standing;
	}
	if (standing == 0)
		return;
	m_pBattleManager->OnChangeCharacter();
	m_pBattleManager->CameraAngleUpdated();
	// The control index is read again after OnChangeCharacter. Clearing the flag keeps
	// updateTurnQueue from passing this fighter over as already queued.
	if (CCharacterLogic* next = db->GetCharacterLogic(static_cast<pelune::s16>(db->m_nControlIndex)))
		next->m_CharInfo.InWaitQueue = false;
}

void CCharacterLogic::StateDeadLoop(unsigned int ms) { (void)ms; }

void CCharacterLogic::StateDeadEnd()
{
	m_BuffManager.RemoveAllBuff();
	// Other reserved states would pull the fighter out of death. An Out entry already waiting is
	// kept, so a repeated call does not push it back.
	m_ReserveStateList.remove_if([](const SRESERVE_STATE& r) { return r.State != STATE_OUT_TIMED; });
	if (m_ReserveStateList.empty())
	{
		SRESERVE_STATE out;
		out.State = STATE_OUT_TIMED;
		// The time is on the m_StateTime clock: an animation ending at 2500 gives 3500, and Update
		// starts the state once the clock is past that.
		out.Time = m_StateTime + kFdReactionOutDelay;
		m_ReserveStateList.push_back(out);
	}
}
