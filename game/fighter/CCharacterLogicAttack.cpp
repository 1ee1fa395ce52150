#include <cstdlib>
#include <string>

#include "game/actors/CBattleCamera.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/data/CScriptManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemManager.h"

using pelune::core::vector3df;

namespace
{

namespace fighterattack
{

//! The battle camera when it is the current camera, else null.
CBattleCamera* battleCamera()
{
	CCustomCamera* camera = IBattleGame::CurrentCamera();
	if (!camera || camera->GetKind() != CCustomCamera::ECK_BATTLE)
		return nullptr;
	return static_cast<CBattleCamera*>(camera);
}

//! Calls a camera hook of the battle scripts; failures are only logged by the host.
void hook(const char* name) { CScriptManager::GetInstance()->CallFunction(name, false, 0); }

//! The fighter in a battle slot, or null.
CCharacterLogic* fighter(short slot)
{
	return CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<pelune::s16>(slot));
}

//! Horizontal unit vector from one point toward another; zero when they coincide.
vector3df flatDir(const vector3df& from, const vector3df& to)
{
	vector3df d(to.X - from.X, to.Y - from.Y, 0.0f);
	return d.normalize();
}

//! The first command of the list cast by slot, or the list's end.
std::list<GameCommon::SSKILL_USE>::iterator ownCommand(std::list<GameCommon::SSKILL_USE>& list, short slot)
{
	for (auto it = list.begin(); it != list.end(); ++it)
		if (it->Caster == slot)
			return it;
	return list.end();
}

//! The camera follows the controlled member, and an enemy whose main target is that member.
bool isCameraSubject(const CCharacterLogic& self)
{
	if (self.m_AIType == AI_TYPE_PLAYER)
		return true;
	return self.m_Team == TEAM_ENEMY && !self.m_TargetList.empty() &&
	       self.m_TargetList.front() == static_cast<short>(CCharacterManager::GetInstance()->m_nControlIndex);
}

//! Steers the battle camera beside the fighter; cast = the look point halfway to the target.
void followCamera(CCharacterLogic& self, bool cast)
{
	CBattleCamera* camera = battleCamera();
	if (!camera || self.m_TargetList.empty())
		return;
	CCharacterLogic* target = fighter(self.m_TargetList.front());
	if (!target)
		return;
	CBattleManager* battle = self.m_pBattleManager;
	const float attackBack = battle ? battle->m_fAttackCamBack : 500.0f;
	const float hitBack = battle ? battle->m_fHitCamBack : 1000.0f;
	const float side = battle ? battle->m_fAttackCamSide : 300.0f;
	const float height = battle ? battle->m_fAttackCamHeight : 175.0f;

	const vector3df topT = target->GetTop(false);
	const vector3df topS = self.GetTop(false);
	const vector3df& f = self.m_vDir;
	const vector3df beside(topT.X, topT.Y, target->m_vPos.Z);
	vector3df look = cast ? self.m_vPos + (beside - self.m_vPos) * 0.5f : beside;
	const bool controlled = self.m_AIType == AI_TYPE_PLAYER;
	if (controlled)
		look.Z += (topT.Z - target->m_vPos.Z) / 2.0f;
	else
		look.Z += (topS.Z - self.m_vPos.Z) / 2.0f;

	const vector3df base = controlled ? self.m_vPos - f * attackBack : target->m_vPos - target->m_vDir * hitBack;
	const vector3df up(0.0f, 0.0f, height);
	const vector3df left = base + vector3df(-f.Y, f.X, f.Z) * side + up;
	const vector3df right = base + vector3df(f.Y, -f.X, f.Z) * side + up;

	// The nearer side first, drawn back or raised where it must be to frame every fighter; where
	// neither side can, the camera keeps the destinations it had.
	const vector3df eye = camera->GetPos();
	const bool leftFirst = left.getDistanceFrom(eye) < right.getDistanceFrom(eye);
	vector3df place;
	if (camera->FramedPlace(leftFirst ? left : right, look, place) || camera->FramedPlace(leftFirst ? right : left, look, place))
	{
		camera->SetTargetPos(look);
		camera->m_vDestPos = place;
	}
}

//! Turns the fighter at once toward another, horizontally.
void face(CCharacterLogic& self, const CCharacterLogic& other)
{
	self.SetDir(flatDir(self.m_vPos, other.m_vPos));
}

} // namespace fighterattack

} // namespace

void CCharacterLogic::StateMoveBeforeAttackStart()
{
	IBattleSound::PlayFile("sfx_" + m_CharInfo.AttackSound + "_dash.wav");
	if (m_AIType == AI_TYPE_PLAYER)
		fighterattack::hook("BeforeAttackCameraSettingPlayer");
	else if (m_Team == TEAM_ENEMY)
		fighterattack::hook("BeforeAttackCameraSettingEnemy");

	// A sole target that has fallen gives way to the first standing member of its side.
	auto own = fighterattack::ownCommand(m_CurrentSkillUseList, m_Index);
	if (own == m_CurrentSkillUseList.end() || own->Targets.size() != 1)
		return;
	const CCharacterLogic* sole = fighterattack::fighter(own->Targets.front());
	if (!sole || !sole->IsFallen())
		return;
	CCharacterManager* db = CCharacterManager::GetInstance();
	const TEAM_TYPE side = own->Targets.front() < static_cast<short>(db->m_nPartyNum) ? TEAM_PLAYER : TEAM_ENEMY;
	const int count = side == TEAM_PLAYER ? db->m_nPartyNum : db->m_nEnemyNum;
	for (int i = 0; i < count; ++i)
	{
		const CCharacterLogic* f = db->GetCharacterLogic(static_cast<pelune::u16>(i), side);
		if (f && !f->IsFallen())
		{
			own->Targets.assign(1, f->m_Index);
			m_TargetList = own->Targets;
			return;
		}
	}
}

void CCharacterLogic::StateMoveBeforeAttackLoop(unsigned int ms)
{
	(void)ms;
	if (fighterattack::isCameraSubject(*this))
		fighterattack::followCamera(*this, false);
}

void CCharacterLogic::StateMoveBeforeAttackEnd()
{
	if (m_TargetList.empty())
		return;
	if (const CCharacterLogic* target = fighterattack::fighter(m_TargetList.front()))
		fighterattack::face(*this, *target);
}

void CCharacterLogic::StateAttackStart()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	auto own = fighterattack::ownCommand(m_CurrentSkillUseList, m_Index);
	const bool hasCommand = own != m_CurrentSkillUseList.end();
	const int skill = hasCommand ? own->SkillID : 0;
	const int item = hasCommand ? own->ItemID : 0;
	SSkillInfo none;
	const auto found = hasCommand ? db->m_mapSkillInfo.find(skill) : db->m_mapSkillInfo.end();
	const SSkillInfo& info = found != db->m_mapSkillInfo.end() ? found->second : none;

	m_bCast = true;
	for (CHARACTER_STATE s : info.States)
		if (StateKind(s) == KIND_MOVEBEFOREATTACK)
		{
			m_bCast = false;
			break;
		}

	if (skill == 100 && hasCommand && !own->Targets.empty())
		SetFullSynergy(own->Targets.front());

	if (m_bCast)
	{
		if (m_AIType == AI_TYPE_PLAYER)
			fighterattack::hook("CastAttackCameraSettingPlayer");
		else if (m_Team == TEAM_ENEMY)
			fighterattack::hook("CastAttackCameraSettingEnemy");
	}

	if (m_TargetList.empty())
		return;
	CCharacterLogic* target = fighterattack::fighter(m_TargetList.front());
	bool selfTargeted = false;
	for (short t : m_TargetList)
		selfTargeted = selfTargeted || t == m_Index;
	if (!selfTargeted && target)
		fighterattack::face(*this, *target);

	// A consumable lands here: its stat block is added to the live stats of the member it was
	// aimed at (the one the player tapped), the user handing it over.
	if (GetSkillType(skill) == 12)
	{
		const auto& stat = Singleton<CItemManager>::GetInstance()->GetItem(static_cast<pelune::u32>(item)).m_Stat;
		for (short t : m_TargetList)
			if (CCharacterLogic* receiver = fighterattack::fighter(t))
			{
				const float hp = receiver->m_CharInfo.Stat.HP;
				receiver->m_CharInfo.Stat += stat;
				// The heal shows over the one healed, and on his plate, as it lands.
				const int gained = static_cast<int>(receiver->m_CharInfo.Stat.HP - hp + 0.5f);
				if (receiver->battleUI())
				{
					if (gained > 0)
						receiver->ShowHPNumber(static_cast<float>(gained));
					receiver->UpdateStatusUI();
				}
			}
	}

	if (m_pBattleManager)
		m_pBattleManager->m_nRotateDir = (std::rand() % 2) != 0 ? 1 : -1;

	if (m_AIType == AI_TYPE_PLAYER && target)
		if (CBattleCamera* camera = fighterattack::battleCamera())
			camera->m_vRotCenter = target->m_vPos;
}

void CCharacterLogic::StateAttackLoop(unsigned int ms)
{
	(void)ms;
	if (m_bCast && !m_TargetList.empty() && fighterattack::isCameraSubject(*this))
		fighterattack::followCamera(*this, true);
}

void CCharacterLogic::StateAttackEnd()
{
	int strikes = 0;
	for (CHARACTER_STATE s : m_CharacterStateQueue)
		if (StateKind(s) == KIND_ATTACK)
			++strikes;
	// The dead check waits for the last strike of the skill.
	if (strikes <= 1)
		InspectDiedChar();

	const short controlled = static_cast<short>(CCharacterManager::GetInstance()->m_nControlIndex);
	const bool party = m_Team == TEAM_PLAYER;
	if (!party && (m_TargetList.empty() || m_TargetList.front() != controlled))
		return;
	fighterattack::hook("CameraAngleUpdate");
	if (m_pBattleManager)
		m_pBattleManager->CameraAngleUpdated();
	if (m_bCast)
		fighterattack::hook(party ? "CastEndAttackCameraSettingPlayer" : "CastEndAttackCameraSettingEnemy");
	else
		fighterattack::hook(party ? "AfterAttackCameraSettingPlayer" : "AfterAttackCameraSettingEnemy");
}

void CCharacterLogic::StateMoveAfterAttackStart() {}

void CCharacterLogic::StateMoveAfterAttackLoop(unsigned int ms) { (void)ms; }

void CCharacterLogic::StateMoveAfterAttackEnd()
{
	if (m_bCast)
		return;
	fighterattack::hook(m_Team == TEAM_PLAYER ? "MoveAfterAttackCameraSettingPlayer" : "MoveAfterAttackCameraSettingEnemy");
}
