// Where the mount may not be ridden.
#include "app/state/GameState.h"

#include "game/actors/CCharacter.h"

void GameState::SetRideImpossibleArea(const char* level, int group)
{
	if (!level)
		return;
	addRideImpossible(level, group);
}

bool GameState::CheckRideEnable(CCharacter* character) const
{
	const auto found = m_mapRideImpossible.find(m_strLevelName);
	if (found == m_mapRideImpossible.end() || !character)
		return true;
	// The group is a byte of the character's collision part.
	const int group = static_cast<pelune::u8>(character->m_nNaviGroup);
	return found->second.count(group) == 0;
}
