#include "game/rpg/CPlayer.h"

#include <algorithm>

#include "game/rpg/CCharacterManager.h"

namespace
{
bool skillId(const std::string& key, int& id)
{
	const std::map<std::string, int>& index = CCharacterManager::GetInstance()->m_mapSkillIndex;
	const auto it = index.find(key);
	if (it == index.end())
		return false;
	id = it->second;
	return true;
}
} // namespace

void CPlayer::UpdateSkill(const std::string& key)
{
	int id = 0;
	if (skillId(key, id) && std::find(m_AddedSkills.begin(), m_AddedSkills.end(), id) == m_AddedSkills.end())
		m_AddedSkills.push_back(id);
}

void CPlayer::RemoveSkill(const std::string& key)
{
	int id = 0;
	if (!skillId(key, id))
		return;
	const auto it = std::find(m_AddedSkills.begin(), m_AddedSkills.end(), id);
	if (it != m_AddedSkills.end())
		m_AddedSkills.erase(it);
}
