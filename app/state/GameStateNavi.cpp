// The guide arrow: which target it leads to and where it lies.
#include "app/state/GameState.h"

#include <string>
#include <vector>

#include "app/state/CBaseObjectIndex.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CLevelLinkStruct.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPhysicalWorld.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SubQuest.h"

using namespace pelune;

namespace navistep
{

//! The ground-plane direction of v, or zero.
core::vector3df flatUnit(core::vector3df v)
{
	v.Z = 0.0f;
	const float length = v.getLength();
	return length > 0.0f ? v / length : v;
}

//! The navigation target of a quest, or null.
const CQuestDictoinary::_QuestNaviTarget* naviTarget(u32 id)
{
	return CQuestDictoinary::GetInstance()->GetNaviTarget(id);
}

//! The target the arrow should lead to: the picked quest, a quest linked from the latest
//! held ones, or the first held quest with a target.
const CQuestDictoinary::_QuestNaviTarget* chooseNaviTarget()
{
	const CQuestProc* quests = CQuestProc::GetInstance();
	const CQuestDictoinary* dictionary = CQuestDictoinary::GetInstance();
	const MenuMgr* menus = MenuMgr::getInstance();
	const UI_SubQuest* log = menus ? dynamic_cast<const UI_SubQuest*>(menus->getSubQuest()) : nullptr;
	const int picked = log ? log->getSelectedQuestId() : -1;
	if (picked >= 2 && quests->IsQuestHave(static_cast<u32>(picked)))
		return naviTarget(static_cast<u32>(picked));
	const std::map<u32, CQuest>& held = quests->GetActive();
	for (auto it = held.rbegin(); it != held.rend(); ++it)
	{
		if (it->first <= 1 || !dictionary->GetQuest(it->first))
			continue;
		const CQuestLink* link = dictionary->GetLink(it->first);
		if (!link)
			continue;
		for (u32 next : link->successors)
			if (quests->IsQuestHave(next) && dictionary->GetQuest(next))
				if (const CQuestDictoinary::_QuestNaviTarget* target = naviTarget(next))
					return target;
	}
	for (const auto& entry : held)
		if (entry.first > 1)
			if (const CQuestDictoinary::_QuestNaviTarget* target = naviTarget(entry.first))
				return target;
	return nullptr;
}

//! The nearest point of the segment a-b (in the ground plane) to p.
core::vector3df nearestOnSegment(const core::vector3df& a, const core::vector3df& b, const core::vector3df& p)
{
	const core::vector3df ab = b - a;
	const float lengthSq = ab.getLengthSQ();
	float t = lengthSq > 0.0f ? (p - a).dotProduct(ab) / lengthSq : 0.0f;
	t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
	return a + ab * t;
}

//! Where the guide arrow lies: on the ground under the leader, at his body's edge on the way
//! to the target.
core::vector3df arrowOrigin(CPhysicalWorld* world, const CPlayer& leader, const core::vector3df& target)
{
	const core::vector3df feet = leader.m_vPos;
	core::vector3df ground = feet;
	core::vector3df hit, normal;
	if (world && world->GetRayCollisionResult(feet + core::vector3df(0.0f, 0.0f, 200.0f),
			core::vector3df(0.0f, 0.0f, -1.0f), hit, 600.0f, &normal, nullptr, nullptr, nullptr))
		ground = hit;
	return ground + flatUnit(target - feet) * leader.GetRadius();
}

} // namespace navistep

void GameState::UpdateNaviArrow(unsigned dt)
{
	static s32 s_nLastNaviGroup = 0;
	CPlayer* leader = m_pFieldCharacter;
	if (!leader || !m_pNaviArrow)
		return;
	const s32 group = static_cast<u8>(leader->m_nNaviGroup);
	if (group != s_nLastNaviGroup)
	{
		s_nLastNaviGroup = group;
		refreshNavi();
	}
	const signed char state = m_chProcMode;
	const bool racing = state == PROC_ZAVERA_LOADING || state == PROC_ZAVERA_PROG;
	if (racing)
	{
		m_pNaviArrow->SetTargetPos(CZaveraRaceManager::GetInstance()->GetGuideTarget());
		m_pNaviArrow->SetTargetName("");
		m_pNaviArrow->SetVisible(true);
	}
	else
	{
		if (beginNaviRefresh())
		{
			const CQuestDictoinary::_QuestNaviTarget* target = navistep::chooseNaviTarget();
			std::string goal;
			if (target)
			{
				if (target->mapName != m_strLevelName)
				{
					const char* portal =
						CLevelLinkStruct::GetInstance()->FindNextPotal(m_strLevelName.c_str(), target->mapName.c_str());
					goal = portal ? portal : "";
				}
				else if (target->targetName.size() >= 2)
					goal = target->targetName;
				if (!goal.empty())
				{
					std::vector<std::string> route;
					CNaviGroupManager::GetInstance()->GetPath(group, goal.c_str(), &route);
					setNaviRoute(std::move(route));
				}
			}
		}
		if (m_vecNaviRoute.empty())
			m_pNaviArrow->SetVisible(false);
		else
		{
			IGameBase* next = CBaseObjectIndex::GetInstance()->GetBaseObject(m_vecNaviRoute.front().c_str());
			if (next)
			{
				const u32 type = next->GetObjectType();
				if (type == GOT_NAVI_GROUP_LINKER)
				{
					const CNaviGroupLinker* linker = static_cast<CNaviGroupLinker*>(next);
					const core::vector3df feet = leader->m_vPos;
					const core::vector3df flatFeet(feet.X, feet.Y, 0.0f);
					core::vector3df nearest = navistep::nearestOnSegment(linker->m_vPointA, linker->m_vPointB, flatFeet);
					nearest.Z = feet.Z;
					m_pNaviArrow->SetTargetPos(feet + (nearest - feet) * 10.0f);
				}
				else if (IGameBase::IsMapObjectType(type))
				{
					m_pNaviArrow->SetTargetPos(static_cast<CMapObject*>(next)->m_vPosition);
					m_pNaviArrow->SetTargetName("");
				}
				else if (IGameBase::IsCharacterType(type))
					m_pNaviArrow->SetTargetName(next->GetRegistBaseName().c_str());
			}
			m_pNaviArrow->SetVisible(true);
		}
	}

	core::vector3df origin = navistep::arrowOrigin(m_pPhysicsWorld, *leader, m_pNaviArrow->m_vTargetPos);
	if (racing)
	{
		const core::vector3df pos = m_CinematicCamera.GetPos();
		const core::vector3df front = m_CinematicCamera.GetFrontVec();
		// Ahead of the rider, below the camera (the arrow's model lies from 20 to 170 along its way).
		origin = core::vector3df(pos.X + 940.0f * front.X, pos.Y + 940.0f * front.Y, pos.Z - 398.0f);
	}
	if ((state != PROC_FIELD && state != PROC_ZAVERA_PROG) || m_bPopupShown || m_pPostEffect)
		origin.Z -= 900000.0f;
	if (!m_bMenuRender)
		origin.Z -= 900000.0f;
	m_pNaviArrow->Update(static_cast<int>(dt), origin, leader->m_vPos, m_FieldCamera.GetFrontVec());
}

