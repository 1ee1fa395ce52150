/*
 * Owns a fighter's buffs and decides when each is created, advanced and destroyed. AddBuff
 * restarts a matching buff or creates one, and RemoveBuff only queues an index, so buffs can ask
 * for removals while Update walks the list. Destroying a buff runs its end actions, so each path
 * takes it out of the list first, except the destructor, which detaches the buffs beforehand.
 */
#include "game/fighter/CBuffManager.h"

#include "game/battle/IBattleUI.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;

CBuffManager::CBuffManager() : m_pApp(nullptr) {}

CBuffManager::~CBuffManager()
{
	// The bearer is going away with this manager: free what is left without end actions.
	for (CBuff* buff : m_BuffList)
	{
		buff->Detach();
		endBuff(buff);
	}
	m_BuffList.clear();
}

void CBuffManager::AddBuff(IAppBase* app, int skillId, int casterIndex, int bearerIndex, SBuffInfo info,
	const char* eventName)
{
	m_pApp = app;
	const bool refreshed = InspectBuff(info);
	// The immunity test comes before the result of the refresh is used, so an immune bearer shows
	// a dodge in either case and no buff is created.
	if (const char* ailment = CBuff::GetAilmentName(info.Kind))
	{
		CCharacterLogic* bearer = CCharacterManager::GetInstance()->GetCharacterLogic(s16(bearerIndex));
		if (bearer && bearer->m_CharInfo.Stat.Conditions.IsImmune(ailment))
		{
			if (IBattleUI* ui = CBuff::GetBattleUI(bearer))
			{
				const core::position2d<s32> p = CBuff::ToScreen(app, bearer->GetHeadPos());
				ui->showDodge(p.X, p.Y, bearer->m_Index);
			}
			return;
		}
	}
	if (refreshed)
		return;
	m_BuffList.push_back(new CBuff(app, skillId, casterIndex, bearerIndex, info, eventName));
}

void CBuffManager::RemoveBuff(int buffIndex) { m_RemoveList.push_back(buffIndex); }

void CBuffManager::RemoveAllBuff()
{
	for (const CBuff* buff : m_BuffList)
		RemoveBuff(buff->GetBuffIndex());
}

// Hides the model and marks the buff finished before giving up the manager's reference; the
// pointer must not be used afterwards.
void CBuffManager::endBuff(CBuff* buff)
{
	if (scene::ISceneNode* node = buff->GetMeshNode())
		node->setVisible(false);
	buff->m_bFinished = true;
	buff->m_nLoopCount = 0;
	buff->Release();
}

void CBuffManager::Update(int ms)
{
	for (std::size_t i = 0; i < m_BuffList.size();)
	{
		CBuff* buff = m_BuffList[i];
		if (buff->m_bFinished)
		{
			// The next buff slides into this place, so the index stays put.
			m_BuffList.erase(m_BuffList.begin() + std::ptrdiff_t(i));
			endBuff(buff);
		}
		else
		{
			buff->Update(ms);
			++i;
		}
	}
	// Working on a swapped-out copy lets end actions queue further removals safely; those wait for
	// the next Update.
	std::deque<int> removals;
	removals.swap(m_RemoveList);
	for (int index : removals)
		for (std::size_t i = 0; i < m_BuffList.size();)
		{
			CBuff* buff = m_BuffList[i];
			if (buff->GetBuffIndex() == index)
			{
				m_BuffList.erase(m_BuffList.begin() + std::ptrdiff_t(i));
				endBuff(buff);
			}
			else
				++i;
		}
}

bool CBuffManager::IsBuffExist(int buffIndex) const
{
	for (const CBuff* buff : m_BuffList)
		if (buff->GetBuffIndex() == buffIndex)
			return true;
	return false;
}

bool CBuffManager::InspectBuff(const SBuffInfo& info)
{
	bool refreshed = false;
	// Buffs that may repeat are never merged, so AddBuff creates another one beside those present.
	if (info.AllowRepeat)
		return false;
	for (CBuff* buff : m_BuffList)
		if (buff->GetBuffIndex() == info.Kind)
		{
			buff->m_nLoopCount = info.Duration;
			refreshed = true;
		}
	return refreshed;
}

void CBuffManager::VisibleAllBuff(bool visible)
{
	for (CBuff* buff : m_BuffList)
		if (scene::ISceneNode* node = buff->GetMeshNode())
			node->setVisible(visible);
}

void CBuffManager::DeleteAllBuff()
{
	// The list is already empty while the end actions run, so nothing they call meets a buff being
	// destroyed.
	std::vector<CBuff*> all;
	all.swap(m_BuffList);
	for (CBuff* buff : all)
		endBuff(buff);
}
