// Where the mount may not be ridden.
#include "app/state/GameState.h"

#include "game/actors/CCharacter.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CPhysicalWorld.h"

namespace
{
namespace riding
{

//! The floor is looked for from this far above the feet, and this far below them.
const float FloorRayRise = 50.0f;
const float FloorRayLength = 600.0f;

} // namespace riding
} // namespace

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
	// The group is a byte of the character's collision part: that of the last face its body
	// touched, which may be the edge of a floor beside the one it stands on. The floor under
	// the feet decides where there is one; a member who is not in the field stands where the
	// party's leader does.
	int group = static_cast<pelune::u8>(character->m_nNaviGroup);
	const CCharacter* standing = character;
	if (m_pPhysicsWorld && !m_pPhysicsWorld->HasPhysicsObj(character) && m_pFieldCharacter)
		standing = m_pFieldCharacter;
	if (m_pPhysicsWorld && m_pPhysicsWorld->HasPhysicsObj(standing))
	{
		const pelune::core::vector3df from = standing->m_vPos + pelune::core::vector3df(0, 0, riding::FloorRayRise);
		pelune::core::vector3df hit;
		int tag = 0;
		if (m_pPhysicsWorld->GetRayCollisionResult(from, pelune::core::vector3df(0, 0, -1), hit,
		                                           riding::FloorRayLength, nullptr, nullptr, nullptr, &tag) &&
		    tag != 0)
			group = static_cast<pelune::u8>(tag);
	}
	return found->second.count(group) == 0;
}
