/*
 * Plays a limit break as a film of scripted steps. StateLimitBreakStart stages the step held in
 * m_ScriptData, StateLimitBreakLoop times it, and StateLimitBreakEnd copies the step named by
 * NextState into m_ScriptData and starts that one. The step name "end" closes the film normally; a
 * missing step, a timeout or too long a chain cuts it short, both through limitBreakFinish.
 * StateLimitBreakAbort serves a state change that breaks into the film from outside. m_ScriptData
 * must hold the first step before the state starts.
 */
#include "game/fighter/CCharacterLogic.h"

#include "core/SColor.h"
#include "core/os.h"
#include "core/vector2d.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/data/CResourceDic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

namespace
{

//! Battle time a step may run past its delay before the film moves on without it.
const u32 LimitBreakStepTimeoutMs = 15000;
//! Battle time after which a whole film is cut short.
const u32 LimitBreakFilmTimeoutMs = 60000;
//! Steps that may follow each other within one call (skipped steps chain at once).
const int LimitBreakMaxChainedSteps = 32;

// StateLimitBreakEnd and StateLimitBreakStart call each other when steps are skipped, so this
// counts how deep they are nested. It is shared by all fighters and is back at 0 once the
// outermost call returns.
int g_LimitBreakChainDepth = 0;

//! Every fighter of every battle slot.
template <class F> void limitBreakForEachFighter(F f)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	if (!db)
		return;
	const int count = int(db->m_nPartyNum) + int(db->m_nEnemyNum);
	for (int slot = 0; slot < count; ++slot)
		if (CCharacterLogic* c = db->GetCharacterLogic(s16(slot)))
			f(c);
}

void limitBreakSetVisible(CCharacterLogic* c, bool visible) { c->ShowBody(visible); }

//! Selects the screen's post effect by name, none for an empty one.
void limitBreakPostEffect(CCharacterLogic& self, const std::string& name)
{
	IBattleGame::PostEffect(name.empty() ? nullptr : name.c_str());
	self.m_bFilmPostEffect = !name.empty();
}

//! What a film changed in the battle, undone: camera, fog and a post effect still on; a film cut
//! short also gets normal speed and every fighter shown, which its own last steps would do.
void limitBreakUndo(CCharacterLogic& self, bool cutShort)
{
	// The flag limits this to an effect that a film step switched on, and clearing the effect also
	// clears the flag, so a second undo leaves the screen alone.
	if (self.m_bFilmPostEffect)
		limitBreakPostEffect(self, std::string());
	if (CBattleManager* battle = self.m_pBattleManager)
	{
		battle->SetToOriginalCamera();
		battle->DisableFog();
		if (cutShort)
			battle->m_fTimeScale = 1.0f;
	}
	if (cutShort)
		limitBreakForEachFighter([](CCharacterLogic* c) { limitBreakSetVisible(c, true); });
}

//! Back to the battle: the film undone, home position, the next state and the dead check.
void limitBreakFinish(CCharacterLogic& self, bool cutShort)
{
	limitBreakUndo(self, cutShort);
	self.SetPos(self.m_StageLocation);
	// GotoNextState reaches CharStateStart while the current state is still the limit break.
	// Without this flag it would take the change for an interruption and call
	// StateLimitBreakAbort, which empties the state queue.
	self.m_bFilmFinishing = true;
	self.GotoNextState();
	self.m_bFilmFinishing = false;
	self.InspectDiedChar();
}

} // namespace

void CCharacterLogic::StateLimitBreakStart()
{
	// Each step has its own clock. StateLimitBreakEnd compares it with Delay, so time left over
	// from the step before would let this one end too soon.
	m_LimitBreakStepTime = 0;
	if (m_LimitBreakScript.find(m_ScriptData.Name) == m_LimitBreakScript.end())
	{
		os::Printer::log("Limit-break step missing from its script; the film ends", m_ScriptData.Name.c_str(),
		                 ELL_WARNING);
		limitBreakFinish(*this, true);
		return;
	}
	// A reference into m_ScriptData, which StateLimitBreakEnd overwrites with the next step;
	// nothing may read it after that call.
	const SSCRIPT_DATA& step = m_ScriptData;
	if (m_pBattleManager && !step.CamAnim.empty())
		m_pBattleManager->SetToCinematicCamera(false);

	CCharacterLogic* who = GetCharacterLogicFromCharType(step.Who.Team, step.Who.Index);
	CCharacterLogic* target = GetCharacterLogicFromCharType(step.Target.Team, step.Target.Index);
	// A step without an actor or with a fallen target is skipped. With a Delay of 0 the next step
	// starts within this call; otherwise StateLimitBreakEnd returns and the loop moves on after
	// the delay.
	if (!who || !target || target->IsFallen())
	{
		if (!who)
			os::Printer::log("Limit-break step names no fighter", step.Name.c_str(), ELL_WARNING);
		StateLimitBreakEnd();
		return;
	}

	vector3df destination = target->m_vPos;
	vector3df dir = target->m_vPos - who->m_vPos;
	const float distance = dir.getLength();
	dir.normalize();
	if (step.DirTo)
		DirTo(dir);
	else if (step.SetDir)
		SetDir(dir);
	// Stops short of the target by the step's distance plus both radii. With fighters 500 apart,
	// Distance 50 and radii 30 and 40, the actor goes 380 towards the target.
	if (step.Distance > 0.0f)
		destination = who->m_vPos + dir * (distance - (step.Distance + who->GetRadius() + target->GetRadius()));

	if (m_pBattleManager)
	{
		if (step.FogOn)
		{
			const video::SColor colour(255, step.FogColor[0], step.FogColor[1], step.FogColor[2]);
			m_pBattleManager->EnableFog(colour, core::vector2df(step.FogStart, step.FogEnd), step.FogDensity,
			                            colour);
		}
		else if (step.FogOff)
			m_pBattleManager->DisableFog();
		if (step.GameRatio != -1.0f)
			SetGameSpeedFromContent(step.GameRatio, step.Name.c_str());
	}
	if (step.HasPostEffect)
		limitBreakPostEffect(*this, step.PostEffect);
	if (step.TargetBack)
		destination = target->m_StageLocation;

	if (step.HasVisible)
	{
		const bool visible = step.Visible;
		if (step.VisibleList.empty())
			limitBreakForEachFighter([visible](CCharacterLogic* c) { limitBreakSetVisible(c, visible); });
		else
		{
			// Everyone first gets the opposite setting, then the listed fighters get the wanted
			// one: Visible true with one name shows that fighter alone, Visible false hides that
			// one alone.
			limitBreakForEachFighter([visible](CCharacterLogic* c) { limitBreakSetVisible(c, !visible); });
			for (const SCharacterType& ref : step.VisibleList)
				if (CCharacterLogic* c = GetCharacterLogicFromCharType(ref.Team, ref.Index))
					limitBreakSetVisible(c, visible);
		}
	}

	if (m_pBattleManager && !step.CamAnim.empty())
		m_pBattleManager->SetAnimToCinematicCamera(who->GetMeshNode(), step.CamAnim.c_str(), step.CamRatio);

	scene::ISceneNode* root = m_pApp && m_pApp->GetSceneManager() ? m_pApp->GetSceneManager()->getRootSceneNode() : nullptr;
	for (const SEFFECT_DATA& effect : step.Effects)
	{
		CCharacterLogic* owner = GetCharacterLogicFromCharType(effect.Team, effect.Index);
		const _CResourceElement* res = CResourceDic::GetInstance()->GetResource(effect.Effect.c_str());
		if (!owner || !res)
		{
			os::Printer::log("Limit-break effect skipped", effect.Effect.c_str(), ELL_WARNING);
			continue;
		}
		CEffectManager::GetInstance()->PlayEffect(res->firstFile.c_str(), root, owner, effect.Loop, true, nullptr);
	}

	who->SetSpeed(step.Speed, -1.0f);
	who->PlayAnimationSet(destination, step.Anim.c_str(), false, step.AnimRatio);
}

void CCharacterLogic::StateLimitBreakAbort()
{
	limitBreakUndo(*this, true);
	// CharStateStart is already entering another state, so the states still queued behind the film
	// are dropped rather than resumed later.
	m_CharacterStateQueue.clear();
}

void CCharacterLogic::StateLimitBreakLoop(unsigned int ms)
{
	m_LimitBreakStepTime += ms;
	const u32 delay = m_ScriptData.Delay > 0 ? u32(m_ScriptData.Delay) : 0u;
	// m_StateTime runs across the whole film, because steps follow each other without
	// CharStateStart, which would reset it.
	if (m_StateTime > LimitBreakFilmTimeoutMs)
	{
		os::Printer::log("Limit-break film ran too long; it ends", ELL_WARNING);
		limitBreakFinish(*this, true);
		return;
	}
	// A step with a delay ends here at the latest; the timeout below therefore concerns steps
	// without one, which wait for their clip or movement to finish.
	if (delay != 0 && m_LimitBreakStepTime > delay)
		StateLimitBreakEnd();
	else if (m_LimitBreakStepTime > delay + LimitBreakStepTimeoutMs)
	{
		os::Printer::log("Limit-break step never ended; the film moves on", m_ScriptData.Name.c_str(), ELL_WARNING);
		StateLimitBreakEnd();
	}
}

void CCharacterLogic::StateLimitBreakEnd()
{
	if (GetKind() != KIND_LIMITBREAK)
		return;
	const u32 delay = m_ScriptData.Delay > 0 ? u32(m_ScriptData.Delay) : 0u;
	// An end that comes before the delay is ignored: with Delay 2000 and a clip that finishes at
	// 1200, the step stays until the loop counts past 2000.
	if (m_LimitBreakStepTime < delay)
		return;
	limitBreakSetVisible(this, true);

	const std::string next = m_ScriptData.NextState;
	if (next == "end")
	{
		limitBreakFinish(*this, false);
		return;
	}
	auto found = m_LimitBreakScript.find(next);
	if (next.empty() || found == m_LimitBreakScript.end())
	{
		os::Printer::log("Limit-break step has no next step; the film ends", m_ScriptData.Name.c_str(), ELL_WARNING);
		limitBreakFinish(*this, true);
		return;
	}
	if (g_LimitBreakChainDepth >= LimitBreakMaxChainedSteps)
	{
		os::Printer::log("Limit-break steps skip each other without end; the film ends", next.c_str(), ELL_WARNING);
		limitBreakFinish(*this, true);
		return;
	}
	m_ScriptData = found->second;
	++g_LimitBreakChainDepth;
	StateLimitBreakStart();
	--g_LimitBreakChainDepth;
}
