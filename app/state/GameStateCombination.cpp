// The running combination animations of the level.
#include "app/state/GameState.h"

#include <vector>

#include "game/actors/CAnimationHelper.h"
#include "game/world/CAnimationHelper.h"

// Starting a combination puts it in a shared set, and the per-frame update steps each member until
// it reports finished, then drops it. The update also tells the camera code, through a flag,
// whether a running combination supplies its own view.
void GameState::RegisterCombinationCreator(bool on)
{
	if (on)
		CAnimationHelper::RegisterWithWorld();
	else
		SetAnimationHelperCreator(nullptr);
}

void GameState::DoCombinationAnimation(CAnimationHelper* combination, const char* animation)
{
	if (!combination)
		return;
	m_setCombination.insert(combination);
	combination->StartAnimationHelper(animation);
}

void GameState::Update_CombinationAnimation()
{
	m_bCombinationCamera = false;
	std::vector<CAnimationHelper*> ended;
	for (CAnimationHelper* combination : m_setCombination)
	{
		if (combination->IsFinished())
		{
			// Stopped by a script: its actors are still locked to their placeholders.
			if (combination->IsRunning())
				combination->EndAnimation();
			// Collected first, because erasing inside the range-for would invalidate its iterator.
			ended.push_back(combination);
			continue;
		}
		combination->UpdateCombination();
		if (combination->GetCameraNode())
			m_bCombinationCamera = true;
	}
	for (CAnimationHelper* combination : ended)
		m_setCombination.erase(combination);
}
