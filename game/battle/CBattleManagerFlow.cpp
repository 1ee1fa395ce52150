/*
 * Drives the battle frame by frame as a state machine. Update turns real time into battle time,
 * advances the screen, cameras and effects, then runs the step of the current state and finally
 * the fighters. SetGameState is the way into a state: it restarts the state clock and runs the
 * entry step. Preparation, cutscene and ready pass by time; play ends when one side is out,
 * leading to the ceremony or to game over. The entry steps share m_nOutcome, which has to be set
 * before the state changes.
 */
#include "game/battle/CBattleManager.h"

#include "game/actors/CAnimationHelper.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"

#include <algorithm>
#include <cmath>

using namespace pelune;

namespace
{

namespace battleflow
{

//! Every fighter of the slots below the team counts, party first.
template <class Fn>
void forEachFighter(Fn fn)
{
	// Each team is indexed from 0, so the enemy loop starts over instead of continuing after the
	// party. Empty slots are skipped and fn never receives null.
	CCharacterManager* db = CCharacterManager::GetInstance();
	for (u16 i = 0; i < db->m_nPartyNum; ++i)
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER))
			fn(fighter);
	for (u16 i = 0; i < db->m_nEnemyNum; ++i)
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_ENEMY))
			fn(fighter);
}

} // namespace battleflow

} // namespace

void CBattleManager::SetGameState(GAME_STATE state)
{
	// The clock and the state are set before the entry step runs, so that step already sees the
	// new state. States without a case here, such as GAME_STATE_READY, only restart the clock.
	// Setting the current state again repeats its entry step.
	m_nStateTime = 0;
	m_eGameState = state;
	switch (state)
	{
	case GAME_STATE_PREPARATION:
		GamePreparationInit();
		break;
	case GAME_STATE_PLAY:
		GamePlayInit();
		break;
	case GAME_STATE_CEREMONY:
		CeremonyInit();
		break;
	case GAME_STATE_RESULT:
		ResultInit();
		break;
	case GAME_STATE_GAMEOVER:
		GameOverInit();
		break;
	default:
		break;
	}
}

// Scales dt and carries the lost fraction into the next frame, so slow motion does not drift. With
// dt 33 at scale 0.5, the first frame gives 16.5, returns 16 and keeps 0.5; the next gives 17.0,
// returns 17 and keeps 0.
unsigned CBattleManager::ScaledFrameTime(unsigned dt)
{
	// Whatever the speed, one frame never plays more than this many milliseconds of battle.
	const float maxStep = 1000.0f;
	if (!std::isfinite(m_fTimeCarry) || m_fTimeCarry < 0.0f || m_fTimeCarry >= 1.0f)
		m_fTimeCarry = 0.0f;
	const float scale = m_fTimeScale > 0.0f ? m_fTimeScale : 0.0f;
	const float scaled = static_cast<float>(dt) * scale + m_fTimeCarry;
	// Written as a negated test so that NaN also lands here and never reaches the cast to
	// unsigned. The excess is dropped, not carried: 400 ms at scale 3 makes 1200, returns 1000 and
	// leaves a carry of 0.
	if (!(scaled < maxStep))
	{
		m_fTimeCarry = 0.0f;
		return static_cast<unsigned>(maxStep);
	}
	const float whole = std::floor(scaled);
	m_fTimeCarry = scaled - whole;
	return static_cast<unsigned>(whole);
}

void CBattleManager::Update(unsigned dt)
{
	const unsigned e = ScaledFrameTime(dt);

	if (m_bUIActive)
		if (IBattleUI* ui = IBattleUI::Get())
			for (int record = 0; record < IBattleUI::kPopupTimerCount; ++record)
			{
				if (!ui->isPopupTimerOn(record))
					continue;
				// The timer counts up and goes off past 1000: 990 plus 16 gives 1006, which
				// switches it off and resets it to 0, while exactly 1000 stays on.
				const int ms = ui->getPopupTimer(record) + static_cast<int>(e);
				if (ms > 1000)
					ui->setPopupTimer(record, false, 0);
				else
					ui->setPopupTimer(record, true, ms);
			}

	if (m_nDispatchPhase == 1)
	{
		m_fDispatchDelay -= static_cast<float>(e);
		if (m_fDispatchDelay <= 0.0f)
			m_nDispatchPhase = 2;
	}

	UpdateFog(e);
	UpdateMessages(e);

	CCharacterManager* db = CCharacterManager::GetInstance();
	CCustomCamera* camera = IBattleGame::CurrentCamera();
	// A held view stays put: it is what the player aims on.
	if (camera && camera->GetKind() == CCustomCamera::ECK_BATTLE && !static_cast<CBattleCamera*>(camera)->IsHeld())
	{
		CCharacterLogic* controlled = db->GetCharacterLogic(db->m_nControlIndex, TEAM_PLAYER);
		if (controlled)
		{
			core::vector3df pos = camera->GetPos();
			// The view is only ever raised to the fighter's height here, never lowered.
			if (controlled->m_vPos.Z > pos.Z)
			{
				pos.Z = controlled->m_vPos.Z;
				camera->SetPos(pos);
				camera->ResetRot();
			}
		}
	}

	// A pause stops what follows: physics, effects, cameras, the state clock and the fighters.
	// Popup timers, the dispatch delay, fog, messages and the height correction above keep
	// running.
	if (m_bPaused)
		return;

	if (IBattleGame* game = IBattleGame::Get())
	{
		game->UpdatePhysics(e);
		CEffectManager::GetInstance()->Update(static_cast<int>(e));
		game->UpdateCamera(e);
		game->Update_EnvEffect(e);
	}
	else
		CEffectManager::GetInstance()->Update(static_cast<int>(e));
	// The current camera is asked for again instead of reusing the pointer from above, since the
	// game's own updates have run in between.
	if (IBattleGame::CurrentCamera() == &m_CinematicCamera)
	{
		m_CinematicCamera.Update(static_cast<int>(e));
		m_CinematicCamera.ResetRot();
	}

	m_nStateTime += e;
	// One case runs per call, so a state entered here gets its own step on the next frame at the
	// earliest.
	switch (m_eGameState)
	{
	case GAME_STATE_PREPARATION:
		if (m_nStateTime > 3000)
			SetGameState(GAME_STATE_CUTSCENE);
		else
			GamePreparationUpdate(e);
		break;
	case GAME_STATE_CUTSCENE:
		// With 16 ms frames this state lasts a single frame. With 5 ms frames the clock reads 5,
		// 10, 15 and the third frame moves on, because 10 itself is not enough.
		if (m_nStateTime > 10)
			SetGameState(GAME_STATE_READY);
		break;
	case GAME_STATE_READY:
		if (m_nStateTime > 10)
			SetGameState(GAME_STATE_PLAY);
		break;
	case GAME_STATE_PLAY:
		m_nPlayTime += e;
		GamePlayUpdate(e);
		break;
	case GAME_STATE_CEREMONY:
		CeremonyUpdate(e);
		break;
	case GAME_STATE_RESULT:
		SetEndScreen();
		ResultUpdate(e);
		break;
	case GAME_STATE_GAMEOVER:
		SetEndScreen();
		SetGameState(GAME_STATE_LEAVE);
		break;
	default:
		break;
	}

	// Fighters come last and in every state, so a pose started by an entry step this frame gets
	// its first update in the same frame.
	battleflow::forEachFighter([e](CCharacterLogic* fighter) { fighter->Update(e); });
}

void CBattleManager::SetBattleWin()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Replaces only the top byte of the state with KIND_OUT; the mask keeps the lower 24 bits.
	for (u16 i = 0; i < db->m_nEnemyNum; ++i)
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_ENEMY))
			fighter->m_CurState = (fighter->m_CurState & 0x00FFFFFFu) | (u32(CCharacterLogic::KIND_OUT) << 24);
	m_nOutcome = 0;
	SetGameState(GAME_STATE_CEREMONY);
}

void CBattleManager::SetEndScreen()
{
	// ResultUpdate's state asks for this every frame and the entry steps ask as well, so the flag
	// lets the work happen once.
	if (m_bEndScreen)
		return;
	if (IBattleUI* ui = IBattleUI::Get())
	{
		if (m_bCommandCall)
			ui->Battle_DisplayAction(false, "");
		ui->SetEndScreen();
	}
	m_bCommandCall = false;
	m_nCommandCallSlot = -1;
	m_bEndScreen = true;
}

void CBattleManager::ReleaseBattleUI()
{
	IBattleUI* ui = IBattleUI::Get();
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
		if (m_bUIActive && ui)
			ui->removeSenseUI(slot);
	SetEndScreen();
	if ((ui = IBattleUI::Get()) != nullptr)
		ui->SetBattleScreenProcess(false);
	// Cleared last, because the loop above removes the sense displays only while the flag is still
	// set.
	m_bUIActive = false;
}

void CBattleManager::GamePreparationInit()
{
	if (m_eEncountType == GameCommon::ENCOUNT_ENEMY_FIRST)
		AddActionMessage(Singleton<CTextManager>::GetInstance()->GetStr(1847), 3000);
}

void CBattleManager::GamePlayInit()
{
	CameraAngleUpdated();
	m_bWholePartyLed = IBattleGame::FullPartyControl();
	CCharacterManager* db = CCharacterManager::GetInstance();
	IBattleUI* ui = m_bUIActive ? IBattleUI::Get() : nullptr;
	if (ui)
	{
		CCharacterLogic* controlled = db->GetCharacterLogic(db->m_nControlIndex, TEAM_PLAYER);
		ui->SetFirstScreen(controlled ? static_cast<int>(controlled->m_CharInfo.Gauge) : 0,
		                   IBattleGame::FullPartyControl());
	}
	for (u16 i = 0; i < db->m_nPartyNum; ++i)
	{
		CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER);
		if (!fighter)
			continue;
		const CCharacterInfo& info = fighter->m_CharInfo;
		if (m_bUIActive && (ui = IBattleUI::Get()) != nullptr)
		{
			ui->setCharacter_HP(i, static_cast<int>(info.Stat.HP), static_cast<int>(info.Stat.MaxHP));
			ui->setCharacter_MP(i, static_cast<int>(info.Stat.MP), static_cast<int>(info.Stat.MaxMP));
			ui->setAIType(i, info.Tendency);
			ui->setLimitBreakValue(fighter->m_Index, info.LimitGauge);
		}
		// A battle can open with the controlled member fallen. Control is passed on only if
		// another member stands, and the camera angle is then refreshed, since the call at the top
		// was made for the earlier choice.
		if (i == db->m_nControlIndex && fighter->IsFallen())
		{
			bool anyStanding = false;
			for (u16 j = 0; j < db->m_nPartyNum; ++j)
			{
				CCharacterLogic* other = db->GetCharacterLogic(j, TEAM_PLAYER);
				if (other && !other->IsFallen())
					anyStanding = true;
			}
			if (anyStanding)
			{
				OnChangeCharacter();
				CameraAngleUpdated();
			}
		}
	}
	m_nSelectMode = TargetMode::Idle;

	battleflow::forEachFighter([db](CCharacterLogic* fighter) {
		GameCommon::DeBuff& conditions = fighter->m_CharInfo.Stat.Conditions;
		if (conditions.IsDeBuffEnable("sneak attack"))
			fighter->m_CharInfo.Gauge = fighter->m_CharInfo.GaugeMax;
		if (conditions.IsDeBuffEnable("cover all"))
		{
			std::list<short> targets;
			const auto skill = db->m_mapSkillInfo.find(87);
			// A missing skill 87 counts as Ally, which picks the caster; any other target type
			// picks the whole side.
			const SkillTarget target = skill != db->m_mapSkillInfo.end() ? skillTargetOf(skill->second.TargetType) : SkillTarget::Ally;
			fighter->GetTargetID(87, targets, fighter->m_Team, target == SkillTarget::Ally ? TargetPick::Caster : TargetPick::WholeSide);
			fighter->ExcuteSkillRightNow(targets, 87);
		}
	});
}

void CBattleManager::GamePlayUpdate(unsigned dt)
{
	FollowPartyControl();
	WaitQueueCheck();
	CCharacterManager* db = CCharacterManager::GetInstance();

	u16 partyOut = 0;
	bool limitBreak = false;
	bool partyHidden = false;
	for (u16 i = 0; i < db->m_nPartyNum; ++i)
	{
		CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER);
		GaugeUpdate(fighter, dt);
		if (!fighter)
			continue;
		if (fighter->GetKind() == CCharacterLogic::KIND_OUT)
			++partyOut;
		if (fighter->GetKind() == CCharacterLogic::KIND_LIMITBREAK)
			limitBreak = true;
		scene::ISceneNode* node = fighter->GetMeshNode();
		if (node && !node->isVisible())
			partyHidden = true;
	}
	if (partyOut == db->m_nPartyNum)
	{
		// The outcome first: the entry step picks the music by it.
		m_nOutcome = 1;
		SetGameState(GAME_STATE_GAMEOVER);
	}

	u16 enemyOut = 0;
	for (u16 i = 0; i < db->m_nEnemyNum; ++i)
	{
		CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_ENEMY);
		GaugeUpdate(fighter, dt);
		if (fighter && fighter->GetKind() == CCharacterLogic::KIND_OUT)
			++enemyOut;
	}
	// Victory waits while a party member is in a limit break or has a hidden mesh. The test
	// repeats each frame of play, so the ceremony starts on the first frame when neither holds.
	if (enemyOut == db->m_nEnemyNum && !limitBreak && !partyHidden)
	{
		m_nOutcome = 0;
		SetGameState(GAME_STATE_CEREMONY);
	}

	UpdateMarkers(dt);
}

void CBattleManager::CeremonyInit()
{
	SetEndScreen();
	StopSelectMarkers();
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Fallen members are left out, so only those standing take the ceremony pose.
	for (u16 i = 0; i < db->m_nPartyNum; ++i)
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER))
			if (!fighter->IsFallen())
				fighter->CharStateStart(CCharacterLogic::STATE_CEREMONY);
	for (u16 i = 0; i < db->m_nEnemyNum; ++i)
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_ENEMY))
			fighter->ShowBody(false);
	battleflow::forEachFighter([](CCharacterLogic* fighter) { fighter->m_BuffManager.RemoveAllBuff(); });
	if (IBattleSound* sound = IBattleSound::Get())
	{
		sound->StopMusicName();
		sound->PlayMusicName("Bgm_BattleWin", false, false);
	}
}

void CBattleManager::GameOverInit()
{
	ReleaseBattleUI();
	// The shared animation is ended before its pointer is dropped, and then fighters of both sides
	// are unbound.
	if (m_bSynergyActive)
	{
		if (m_pSynergyAnim)
			m_pSynergyAnim->EndAnimation();
		m_pSynergyAnim = nullptr;
		battleflow::forEachFighter([](CCharacterLogic* fighter) { fighter->UnBindSynergyCharacter(); });
	}
	SetToOriginalCamera();
	m_bSynergyActive = false;
	if (m_bUIActive)
		if (IBattleUI* ui = IBattleUI::Get())
			ui->Battle_DisplayAction(false, "");
	// Drops messages still queued, so none of them outlasts the battle screen.
	m_dequeMessage.clear();
	if (m_nOutcome == 1)
		if (IBattleSound* sound = IBattleSound::Get())
		{
			sound->StopMusicName();
			sound->PlayMusicName("Bgm_BattleLose", false, false);
		}
}
