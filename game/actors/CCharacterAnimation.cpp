/*
 * Decides which clip a character plays and keeps it in step with movement, scripts and clip ends.
 * The setters that take a clip index forward to the active detail object, so the model on show is
 * the one that animates. On each update SyncMovementAnimation either finishes a scripted move or
 * lets PlayFieldAnimation derive a clip from the move velocity. OnLoop reports a clip's end as an
 * event, and EventsCallback then lifts the one-shot blocks. Bits in m_uCharFlags link these steps:
 * a flag set when a clip starts holds field clips back until the end of the clip or move clears
 * it.
 */
#include "game/actors/CCharacter.h"

#include <cmath>
#include <string>

#include "collada/animation/STriggeredEvent.h"
#include "game/actors/CharacterDefine.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CObjectEventListener.h"
#include "scene/ITimelineController.h"

using namespace pelune;

namespace
{

//! Clips that loop when they are started as a clip set or as a field clip.
const char* const CharacterLoopNames[] = {"move",   "battle_idle", "normal_idle", "dash",  "skill_braver02",
                                          "backdash", "bstep",     "fstep",       "lstep", "rstep",
                                          "attack_ready_idle", "walk", "run"};

//! A move shorter than this is no walk: the character stops where it stands.
const float CharacterWalkThreshold = 11.0f;

// Both are compared with ICharacterHost::CurrentState(), so they must match the host's numbering.
const int CharacterBattleState = 11;
const int CharacterRaceState = 14;

// Height is ignored. From (0,0,0) to (6,8,50) the result is 10, which is under the walk threshold,
// so the character stops instead of walking.
float characterHorizontalDistance(const core::vector3df& a, const core::vector3df& b)
{
	const float dx = b.X - a.X, dy = b.Y - a.Y;
	return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// The active detail may be this character itself, so the _Super method is called; the plain one
// could lead straight back here.
void CCharacter::SetAnimFromCurrentAnim(int index, bool loop, bool withMotion, int fadeMs, int mode)
{
	GetActiveDetail()->SetAnimFromCurrentAnim_Super(index, loop, withMotion, fadeMs, mode);
}

void CCharacter::SetAnimFromCurrentAnimWithSpeed(int index, float speed, bool loop, int fadeMs, int mode)
{
	GetActiveDetail()->SetAnimFromCurrentAnimWithSpeed_Super(index, speed, loop, fadeMs, mode);
}

bool CCharacter::IsAnimationName(const char* name) const { return GetAnimIndexFromName(name) >= 0; }

// The speed is dropped on this path; a clip started by index that needs one goes through
// SetAnimFromCurrentAnimWithSpeed.
void CCharacter::SetAnimation(int index, bool loop, float speed, int fadeMs)
{
	(void)speed;
	SetAnimFromCurrentAnim(index, loop, false, fadeMs, 3);
}

void CCharacter::SetAnimation(const core::stringc& name, bool loop, float speed, int fadeMs)
{
	SetAnimation(name.c_str(), loop, speed, fadeMs);
}

void CCharacter::SetAnimation(const char* name, bool loop, float speed, int fadeMs)
{
	SetAnimFromCurrentAnim_StringWithSpeed(name, loop, speed, fadeMs, 3);
}

void CCharacter::PlayAnimation_Script(const char* name, bool loop)
{
	// The loop bit is rewritten on every call, so a one-shot that follows a loop is still seen as
	// a one-shot by EventsCallback and returns to idle.
	m_uCharFlags = loop ? (m_uCharFlags | CF_SCRIPT_LOOP) : (m_uCharFlags & ~static_cast<u32>(CF_SCRIPT_LOOP));
	m_uCharFlags |= CF_SCRIPT_ANI;
	SetAnimation(name, loop, 1.0f, 250);
}

void CCharacter::PlayAnimation_Script(const unsigned& index, bool loop)
{
	m_uCharFlags = loop ? (m_uCharFlags | CF_SCRIPT_LOOP) : (m_uCharFlags & ~static_cast<u32>(CF_SCRIPT_LOOP));
	m_uCharFlags |= CF_SCRIPT_ANI;
	SetAnimation(static_cast<int>(index), loop, 1.0f, 250);
}

void CCharacter::PlayAnimation_PosDirSpeed(const core::vector3df& target, const char* name, float speed,
                                           bool keepDirection, bool loop)
{
	// This flag keeps field clips away until the move mode reports MOVE_STOP;
	// SyncMovementAnimation then goes to idle and clears it.
	m_uCharFlags |= CF_SCRIPT_MOVE;
	if (characterHorizontalDistance(m_vPos, target) <= CharacterWalkThreshold)
		SetMoveStop(target);
	else if (keepDirection)
		MoveToKeepDir(target, false);
	else
		MoveTo(target, false);
	// Zero or a negative speed keeps the earlier script speed. The clip itself runs at 1.0 either
	// way.
	if (speed > 0.0f)
		m_fScriptSpeed = speed;
	SetAnimation(name, loop, 1.0f, 250);
}

void CCharacter::PlayAnimationSet(const core::vector3df& target, const char* setName, bool run, float speed)
{
	if (characterHorizontalDistance(m_vPos, target) <= CharacterWalkThreshold)
		SetMoveStop(target);
	else if (run)
		MoveTo(target, true);
	else
		MoveToKeepDir(target, true);
	const std::string name = setName ? setName : "";
	// "none" asks for the movement alone: the move has already begun, and the current clip and set
	// name stay.
	if (name == "none")
		return;
	m_strAniSetName = name;
	const bool loop = AutoSetLoop(name.c_str());
	// Only one-shots raise the flag. "dash" is in the loop list and clears it, while an unlisted
	// name sets it and blocks field clips until "AnimEnd".
	m_uCharFlags = loop ? (m_uCharFlags & ~static_cast<u32>(CF_ANISET_RUNNING)) : (m_uCharFlags | CF_ANISET_RUNNING);
	SetAnimation(m_strAniSetName.c_str(), loop, speed, 250);
}

void CCharacter::PlayAnimation(const char* name, bool loop, bool byScript, const core::vector3df& target, float speed)
{
	(void)target;
	if (byScript)
	{
		PlayAnimation_Script(name, loop);
		return;
	}
	// Motion clips start by index with the motion argument on, and the speed is not used for them;
	// other clips start by name with the speed.
	const int index = GetAnimIndexFromName(name);
	if (IsMotionData(index))
		SetAnimFromCurrentAnim(index, loop, true, 250, 3);
	else
		SetAnimation(name, loop, speed, 250);
}

void CCharacter::PlayAnimation(unsigned index, bool loop, bool byScript, const core::vector3df& target, float speed)
{
	(void)byScript;
	(void)target;
	(void)speed;
	SetAnimFromCurrentAnim(static_cast<int>(index), loop, true, 250, 3);
}

void CCharacter::PlayCutAnimation(unsigned index) { SetAnimFromCurrentAnim(static_cast<int>(index), false, true, 250, 3); }

void CCharacter::PlayCutAnimation(const char* name)
{
	PlayCutAnimation(static_cast<unsigned>(GetCutSCutAniNameToNum(name)));
}

void CCharacter::Set_RegisterMotionAnim()
{
	if (!m_pTimeline)
		return;
	for (int i = 0, n = m_pTimeline->getClipCount(); i < n; ++i)
	{
		const char* name = m_pTimeline->getClipName(i);
		if (name && std::string(name) == Animation_CutScene[0])
			RegisterMotionAnim(i);
	}
}

bool CCharacter::AutoSetLoop(const core::stringc& name)
{
	// The whole name must match: "move" loops, "move_fast" does not.
	for (const char* loopName : CharacterLoopNames)
		if (name == loopName)
			return true;
	return false;
}

void CCharacter::SyncMovementAnimation()
{
	if (m_uCharFlags & CF_CUSTOM_ANI)
		return;
	// A scripted move has come to rest. The flag is cleared last and the method returns, so field
	// clips resume with the next update.
	if ((m_uCharFlags & CF_SCRIPT_MOVE) && (m_uMoveMode & MOVE_STOP))
	{
		SetMoveStop(m_vPos);
		SetAnimation(m_strIdleName.c_str(), true, 1.0f, 1000);
		m_vMoveVelocity = core::vector3df(0, 0, 0);
		m_uCharFlags &= ~static_cast<u32>(CF_SCRIPT_MOVE);
		return;
	}
	const u32 blocking = CF_SCRIPT_MOVE | CF_CUSTOM_ANI;
	if (m_nKind == KIND_PARTY)
	{
		if (!(m_uCharFlags & (CF_BATTLE | blocking)))
			PlayFieldAnimation();
	}
	else if (m_nKind == KIND_FIGHTER || m_nKind == KIND_NPC)
	{
		// Fighters and NPCs also have to be out of pursuit; party members have no such condition.
		if (!(m_uCharFlags & (CF_BATTLE | blocking)) && m_nPursuitState == 0)
			PlayFieldAnimation();
	}
}

void CCharacter::PlayFieldAnimation()
{
	float vx = m_vMoveVelocity.X, vy = m_vMoveVelocity.Y;
	const float length = std::sqrt(vx * vx + vy * vy);
	if (length > 0.0f)
	{
		vx /= length;
		vy /= length;
	}
	// The dot product of facing and travel direction picks the clip. Facing (0,1) with velocity
	// (3,4) gives 0.8 and moves forward; velocity (0,-5) gives -1 and steps back, but only in the
	// battle state, otherwise the previous wish stands. No velocity gives 0 and idle.
	const float c = m_vDir.X * vx + m_vDir.Y * vy;
	const u32 idle = GetAnimationEnum(m_strIdleName.c_str());
	if (!(m_uMoveMode & (MOVE_PUSH | MOVE_TO_TARGET | MOVE_TO_TARGET_KEEP_DIR)))
		m_uWantFieldAnim = idle;
	else if (c > 0.0f)
		m_uWantFieldAnim = ANI_MOVE;
	else if (c < 0.0f)
	{
		if (ICharacterHost::CurrentState() == CharacterBattleState)
			m_uWantFieldAnim = ANI_BSTEP;
	}
	else
		m_uWantFieldAnim = idle;

	if (m_uWantFieldAnim == m_uCurFieldAnim || (m_uCharFlags & CF_ANISET_RUNNING))
		return;
	const std::string name = GetAnimationName(m_uWantFieldAnim);
	m_uCharFlags = AutoSetLoop(name.c_str()) ? (m_uCharFlags & ~static_cast<u32>(CF_ANISET_RUNNING))
	                                         : (m_uCharFlags | CF_ANISET_RUNNING);
	if (m_uWantFieldAnim == ANI_MOVE)
	{
		const bool racing = ICharacterHost::CurrentState() == CharacterRaceState && ICharacterHost::RaceRunning();
		const char* clip = racing ? "run" : name.c_str();
		SetAnimation(clip, AutoSetLoop(clip), m_fSpeedRatio, 500);
	}
	else
		SetAnimation(name.c_str(), AutoSetLoop(name.c_str()), 1.0f, 500);
	// Recorded only once the clip has started, so a change held back by a running one-shot is
	// tried again on later calls.
	m_uCurFieldAnim = m_uWantFieldAnim;
}

void CCharacter::EventsCallback(const collada::STriggeredEvent& event)
{
	const char* name = event.Name ? event.Name : "";
	if (std::string(name) == "AnimEnd")
	{
		m_uCharFlags &= ~static_cast<u32>(CF_ANISET_RUNNING);
		bool handedOver = false;
		if (!m_Anim.m_bLoop)
		{
			// A finished one-shot "x" continues in a looping "x_idle" when the model has that
			// clip.
			const std::string idleVariant = std::string(m_Anim.m_szName) + "_idle";
			const int index = GetAnimIndexFromName(idleVariant.c_str());
			if (index >= 0)
			{
				SetAnimation(index, true, 1.0f, 1000);
				handedOver = true;
			}
		}
		if ((m_uCharFlags & CF_SCRIPT_ANI) && !(m_uCharFlags & CF_SCRIPT_LOOP))
		{
			// The general idle must not replace the "_idle" variant started just above.
			if (!handedOver)
				SetAnimation(m_strIdleName.c_str(), true, 1.0f, 1000);
			m_uCharFlags &= ~static_cast<u32>(CF_SCRIPT_ANI);
		}
	}
	// The listener is told last, so a clip it starts is not overwritten by the idle handling
	// above.
	CObjectEventListener::GetInstance()->OnAniEvent(static_cast<IGameBase*>(this), name);
}

void CCharacter::OnLoop()
{
	collada::STriggeredEvent end;
	end.Elapsed = m_Anim.m_nLength;
	// Must equal the string EventsCallback tests for.
	end.Name = "AnimEnd";
	EventsCallback(end);
}
