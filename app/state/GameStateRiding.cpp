// Where the mount may not be ridden.
#include "app/state/GameState.h"

#include <cmath>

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
//! The mounted body's radius (the bird's, CPlayer::SetRideBody) less a touch: the floor round
//! the feet this far out is where the bird comes down.
const float LandingReach = 200.0f - 10.0f;
//! The floor round the feet is looked at in this many directions, on two rings.
const int LandingWays = 32;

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
	if (!m_pPhysicsWorld || !m_pPhysicsWorld->HasPhysicsObj(standing))
		return found->second.count(group) == 0;
	const auto floorGroup = [this](const pelune::core::vector3df& feet) {
		pelune::core::vector3df hit;
		int tag = 0;
		if (!m_pPhysicsWorld->GetRayCollisionResult(feet + pelune::core::vector3df(0, 0, riding::FloorRayRise),
		                                            pelune::core::vector3df(0, 0, -1), hit, riding::FloorRayLength,
		                                            nullptr, nullptr, nullptr, &tag))
			return 0;
		return static_cast<int>(static_cast<pelune::u8>(tag));
	};
	const pelune::core::vector3df feet = standing->m_vPos;
	if (const int under = floorGroup(feet))
		group = under;
	if (found->second.count(group) != 0)
		return false;
	// The bird comes down over the feet with a body wider than a man's: none of the floor it
	// would stand on may be a place it cannot be ridden.
	for (const float ring : {riding::LandingReach * 0.5f, riding::LandingReach})
		for (int k = 0; k < riding::LandingWays; ++k)
		{
			const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(riding::LandingWays);
			const int tag = floorGroup(feet + pelune::core::vector3df(ring * std::cos(a), ring * std::sin(a), 0));
			if (tag != 0 && found->second.count(tag) != 0)
				return false;
		}
	return true;
}
