/*
 * Drives a fighter between actions and at the close of a battle: standing idle, walking home, the
 * ceremony and the escape. Start, loop and end handlers share m_CurState, and most transitions go
 * through CharStateStart. Entering idle clears up fog and a finished synergy; its loop then sends
 * the fighter home or switches the ready stance. In an escape one fighter decides for the team,
 * every member passes through the outcome, and only the controlled one updates the UI and returns
 * HP and MP to the party.
 */
#include <cmath>
#include <string>

#include "core/os.h"
#include "game/actors/CAnimationHelper.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/CEffect.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CTextManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{

//! Beyond this horizontal distance from home an idle fighter walks back.
const float kFdIdleHomeRadius = 10.0f;
// Step 4 in its first variant; when it ends, StateIdleEnd goes on to the hold below, which shares
// the step.
const CHARACTER_STATE kFdIdleReadyStance = 0x01040001;
const CHARACTER_STATE kFdIdleReadyHold = 0x01040002;
//! Text of a refused or failed escape, and how long it shows.
const pelune::u32 kFdIdleEscapeFailedText = 1843;
const int kFdIdleEscapeFailedMs = 3000;
//! The ceremony camera turns this many degrees per frame.
const float kFdIdleCeremonyTurn = 0.2f;

namespace fighteridle
{

float flatDistance(const vector3df& a, const vector3df& b)
{
	// Height is left out, so uneven ground does not make a fighter seem far from home.
	const float dx = a.X - b.X;
	const float dy = a.Y - b.Y;
	return std::sqrt(dx * dx + dy * dy);
}

//! The step byte of a state word.
pelune::u32 stepOf(CHARACTER_STATE state) { return (state >> 16) & 0xFFu; }

//! The battle camera when it is the current camera, else null.
CBattleCamera* battleCamera()
{
	CCustomCamera* camera = IBattleGame::CurrentCamera();
	if (!camera || camera->GetKind() != CCustomCamera::ECK_BATTLE)
		return nullptr;
	return static_cast<CBattleCamera*>(camera);
}

int teamSize(TEAM_TYPE team)
{
	const CCharacterManager* db = CCharacterManager::GetInstance();
	return team == TEAM_PLAYER ? db->m_nPartyNum : db->m_nEnemyNum;
}

//! Shows or hides the blob shadow while the game's shadow switch is on; a hidden body casts
//! none.
void showShadow(CCharacterLogic& self, bool visible)
{
	IBattleGame* game = IBattleGame::Get();
	const pelune::scene::ISceneNode* body = self.GetMeshNode();
	// The shadow depends on the body's own visibility, so callers have to show or hide the body
	// first.
	if (game && game->IsCharacterShadowOn() && self.m_Shadow && self.m_Shadow->GetMeshNode())
		self.m_Shadow->GetMeshNode()->setVisible(visible && body && body->isVisible());
}

//! A stat truncated toward zero; negative values give 0.
unsigned wholeUnits(float value) { return value > 0.0f ? static_cast<unsigned>(value) : 0u; }

//! The party character that receives a member's HP and MP after an escape, or null.
CPlayer* partyCharacter(IAppBase* app, const std::string& name)
{
	IGameBase* object = app && !name.empty() ? app->FindObject(name.c_str()) : nullptr;
	if (!object)
	{
		// The party is asked only when the world holds no object of that name. An object of
		// another type ends the search with null.
		IBattleGame* game = IBattleGame::Get();
		CPartySystem* party = game ? game->GetParty() : nullptr;
		return party ? party->GetPartyMember(name.c_str()) : nullptr;
	}
	if (object->GetObjectType() != GOT_PLAYER)
		return nullptr;
	return dynamic_cast<CPlayer*>(object);
}

//! The walk-back variant: where home lies relative to the facing, both horizontal.
int walkHomeVariant(const vector3df& facing, const vector3df& home)
{
	vector3df f(facing.X, facing.Y, 0.0f);
	vector3df h(home.X, home.Y, 0.0f);
	f.normalize();
	h.normalize();
	// The angle from the facing to home, counterclockwise. Facing +X, a home towards +Y gives 90
	// and variant 1; one towards -Y gives -90, then 270 and variant 2; one straight behind gives
	// 180 and variant 4.
	double theta = std::atan2(static_cast<double>(f.X) * h.Y - static_cast<double>(f.Y) * h.X,
	                          static_cast<double>(f.X) * h.X + static_cast<double>(f.Y) * h.Y) *
	               180.0 / 3.14159265358979323846;
	if (theta < 0.0)
		theta += 360.0;
	// The quarter ahead lies on both sides of 0, hence the two tests. A zero direction gives angle
	// 0 and lands here too.
	if (theta < 45.0 || theta >= 315.0)
		return 3;
	if (theta < 135.0)
		return 1;
	if (theta < 225.0)
		return 4;
	return 2;
}

} // namespace fighteridle

} // namespace

void CCharacterLogic::ShowBody(bool visible)
{
	if (pelune::scene::ISceneNode* body = GetMeshNode())
		body->setVisible(visible);
	fighteridle::showShadow(*this, visible && !IsFallen());
}

void CCharacterLogic::StateIdleStart()
{
	fighteridle::showShadow(*this, true);
	if (m_bFogOn)
	{
		if (m_pBattleManager)
			m_pBattleManager->DisableFog();
		m_bFogOn = false;
	}

	// The last bound member of a synergy ends the combination for everyone.
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Counted while this fighter's own flag is still set, so a count of 1 together with that flag
	// means that it is the last. Of three bound members, the first two to turn idle only drop
	// their flags.
	int bound = 0;
	for (int slot = 0; slot < db->m_nPartyNum; ++slot)
	{
		const CCharacterLogic* member = db->GetCharacterLogic(static_cast<pelune::s16>(slot));
		if (member && member->m_bSynergyBound)
			++bound;
	}
	if (m_bSynergyBound && bound == 1 && m_pBattleManager)
	{
		if (m_pBattleManager->m_pSynergyAnim)
		{
			// The pointer is cleared with the end of the animation, so it is not ended a second
			// time.
			m_pBattleManager->m_pSynergyAnim->EndAnimation();
			m_pBattleManager->m_pSynergyAnim = nullptr;
		}
		// Goes over all battle slots, not just the party that was counted above.
		for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
			if (CCharacterLogic* f = db->GetCharacterLogic(static_cast<pelune::s16>(slot)))
				f->UnBindSynergyCharacter();
		m_pBattleManager->SetToOriginalCamera();
		m_pBattleManager->m_bSynergyActive = false;
		m_pBattleManager->ClearTotalDamage(-1);
	}
	m_bSynergyBound = false;
	m_TargetList.clear();
}

void CCharacterLogic::StateIdleLoop(unsigned int ms)
{
	(void)ms;
	const bool walkingHome = StateKindStep(m_CurState) == STATE_WALK_HOME;
	// During the walk nothing below may turn the fighter or start the walk again.
	if (walkingHome)
		return;
	if (m_bRecognized)
		DirTo(GetDirToCharacter(GetNearestEnemy(true)));
	// A running synergy keeps everyone where they stand, since the combination may have moved them
	// away from home.
	if (m_pBattleManager && m_pBattleManager->m_bSynergyActive)
		return;

	const float distance = fighteridle::flatDistance(m_vPos, m_StageLocation);
	if (distance > kFdIdleHomeRadius)
	{
		const int variant = fighteridle::walkHomeVariant(m_vDir, m_StageLocation - m_vPos);
		CharStateStart(STATE_WALK_HOME | static_cast<CHARACTER_STATE>(variant));
		return;
	}
	if (m_AIType != AI_TYPE_PLAYER)
		return;
	// True for both the stance and the hold, so the state changes only when the waiting list fills
	// or empties, not on every frame.
	const bool ready = fighteridle::stepOf(m_CurState) == 4;
	if (!m_ActionWaitListInUI.empty() && !ready)
		CharStateStart(kFdIdleReadyStance);
	else if (m_ActionWaitListInUI.empty() && ready)
		CharStateStart(STATE_IDLE);
}

void CCharacterLogic::StateIdleEnd()
{
	const pelune::u32 step = fighteridle::stepOf(m_CurState);
	if (step == 2)
	{
		// A walk that starts within the walking threshold ends where it began; finish it at
		// home so that the fighter does not restart the walk on every frame.
		if (fighteridle::flatDistance(m_vPos, m_StageLocation) > kFdIdleHomeRadius)
			SetPos(vector3df(m_StageLocation.X, m_StageLocation.Y, m_vPos.Z));
		CharStateStart(STATE_IDLE);
	}
	else if (step == 5)
		CharStateStart(STATE_IDLE);
	else if (m_CurState == kFdIdleReadyStance)
		CharStateStart(kFdIdleReadyHold);
}

void CCharacterLogic::StateReadyStart() {}

void CCharacterLogic::StateReadyLoop(unsigned int ms) { (void)ms; }

void CCharacterLogic::StateReadyEnd() {}

void CCharacterLogic::StateCeremonyStart()
{
	// The action is cancelled before the fighter is put back on its stage spot, so it does not
	// carry on from there.
	CancelAction();
	SetPos(m_StageLocation);
	SetDir(m_StageDirection);
	if (m_Team != TEAM_PLAYER)
		return;
	if (m_pBattleManager)
		m_pBattleManager->DisableFog();

	CCharacterManager* db = CCharacterManager::GetInstance();
	// With two or more party members the camera looks at the second one, otherwise at the only
	// one.
	const CCharacterLogic* focus = db->GetCharacterLogic(static_cast<pelune::s16>(db->m_nPartyNum >= 2 ? 1 : 0));
	if (!focus)
		return;
	const vector3df p = focus->m_vPos;
	const vector3df& f = focus->m_vDir;
	// For a fighter at the origin facing +X the eye is at (800, 200, 300): ahead of it, a little
	// to the side and above, looking back.
	const vector3df eye = p + vector3df(-f.Y, f.X, f.Z) * 200.0f + f * 800.0f + vector3df(0.0f, 0.0f, 300.0f);
	if (!fighteridle::battleCamera() && m_pBattleManager)
		m_pBattleManager->SetToOriginalCamera();
	// Fetched again, because the call above may have changed the current camera.
	CBattleCamera* camera = fighteridle::battleCamera();
	if (!camera)
		return;
	camera->SetTargetPosImmediatly(p);
	camera->SetPos(eye);
	// Position and destination are made equal, which leaves the camera no way to travel; the
	// centre set next is for the turning in the loop.
	camera->m_vDestPos = eye;
	camera->m_vRotCenter = p;
}

void CCharacterLogic::StateCeremonyLoop(unsigned int ms)
{
	(void)ms;
	// Only the controlled fighter turns the camera. Otherwise four members would turn it by 0.8
	// degrees per frame and not by 0.2.
	if (m_Index != static_cast<pelune::s16>(CCharacterManager::GetInstance()->m_nControlIndex))
		return;
	if (CBattleCamera* camera = fighteridle::battleCamera())
		camera->RotateLeftRight(kFdIdleCeremonyTurn, true);
}

void CCharacterLogic::StateCeremonyEnd()
{
	// The first fighter to finish moves the game on; for the others the test then fails.
	if (m_pBattleManager && m_pBattleManager->GetGameState() == GAME_STATE_CEREMONY)
		m_pBattleManager->SetGameState(GAME_STATE_RESULT);
}

void CCharacterLogic::StateUseItemStart() {}

void CCharacterLogic::StateUseItemLoop(unsigned int ms) { (void)ms; }

void CCharacterLogic::StateUseItemEnd() {}

void CCharacterLogic::StateRunAwayStart() {}

void CCharacterLogic::StateRunAwayLoop(unsigned int ms) { (void)ms; }

// Runs in two rounds. The end of the run-off picks an outcome and starts it on the team; when that
// state ends, each member comes here again and takes the branch for failure or success.
void CCharacterLogic::StateRunAwayEnd()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const bool controlled = m_Index == static_cast<pelune::s16>(db->m_nControlIndex);
	const CHARACTER_STATE state = m_CurState;

	if (StateKindStep(state) == STATE_RUN_OFF)
	{
		// Only the member who asked to flee tosses the coin, for the whole team.
		if (!m_bRunAway)
			return;
		const CHARACTER_STATE outcome =
			pelune::os::Randomizer::rand() % 2 == 0 ? STATE_ESCAPE_FAILED : STATE_ESCAPED;
		// The loop includes the fighter who tossed, so it gets its outcome the same way as the
		// others; fallen members are left out.
		const int count = fighteridle::teamSize(m_Team);
		for (int i = 0; i < count; ++i)
		{
			CCharacterLogic* mate = db->GetCharacterLogic(static_cast<pelune::u16>(i), m_Team);
			if (mate && !mate->IsFallen())
				mate->CharStateStart(outcome);
		}
		return;
	}

	if (state == STATE_ESCAPE_FAILED)
	{
		if (!m_WaitCharacterStateQueue.empty())
			m_WaitCharacterStateQueue.pop_front();
		// Remaining run-away states are removed before idle starts, so none of them is still
		// queued afterwards. erase returns the next element, so the iterator advances only when
		// nothing was removed.
		for (auto it = m_CharacterStateQueue.begin(); it != m_CharacterStateQueue.end();)
			it = StateKind(*it) == KIND_RUNAWAY ? m_CharacterStateQueue.erase(it) : it + 1;
		CharStateStart(STATE_IDLE);
		m_bRunAway = false;
		if (!controlled)
			return;
		if (IBattleUI* ui = battleUI())
		{
			ui->setRunAwayVisible(false);
			ui->setLeftButtonDisable(false);
		}
		if (m_pBattleManager)
			m_pBattleManager->AddActionMessage(
				Singleton<CTextManager>::GetInstance()->GetStr(kFdIdleEscapeFailedText), kFdIdleEscapeFailedMs);
		return;
	}

	if (state != STATE_ESCAPED)
		return;
	// Has to come before the flag is cleared below, since only the member who asked to flee ends
	// the battle for the team.
	if (m_bRunAway && IBattleGame::CurrentState() == 11)
	{
		IBattleGame::ChildState(12);
		if (m_pBattleManager)
		{
			m_pBattleManager->SetGameState(GAME_STATE_GAMEOVER);
			m_pBattleManager->m_nOutcome = 2;
		}
	}
	m_bRunAway = false;
	if (!controlled)
		return;
	// The button is hidden before the battle UI is released.
	if (IBattleUI* ui = battleUI())
		ui->setRunAwayVisible(false);
	if (m_pBattleManager)
		m_pBattleManager->ReleaseBattleUI();

	// HP and MP go back to the party.
	IAppBase* app = m_pApp ? m_pApp : IAppBase::Get();
	// Done once for the whole party by the controlled fighter, with each member matched by its
	// character key.
	for (int i = 0; i < db->m_nPartyNum; ++i)
	{
		const CCharacterLogic* member = db->GetCharacterLogic(static_cast<pelune::u16>(i), TEAM_PLAYER);
		if (!member)
			continue;
		if (CPlayer* player = fighteridle::partyCharacter(app, member->m_CharInfo.Key))
		{
			player->SetHP(fighteridle::wholeUnits(member->m_CharInfo.Stat.HP));
			player->SetMP(fighteridle::wholeUnits(member->m_CharInfo.Stat.MP));
		}
	}
}
