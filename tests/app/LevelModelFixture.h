#ifndef KV_TESTS_APP_LEVELMODELFIXTURE_H
#define KV_TESTS_APP_LEVELMODELFIXTURE_H

// A level-state fixture with models compiled by kvmodel from a python fixture script, and the
// engine (file system, null driver, resource manager, scene manager) that loads them.

#include "core/Initialization.h"
#include "tests/app/LevelEngine.h"
#include "tests/app/LevelObjectFixture.h"

namespace leveltests
{

class LevelModelFixture : public LevelEngineOn<LevelStateFixture>
{
protected:
	void TearDown() override
	{
		// The members' models hang in the scene: release them before the scene goes.
		State->ClearLevel(false);
		State->m_PartySystem.ReleaseAll();
		State->m_pFieldCharacter = nullptr;
		closeEngine();
		LevelStateFixture::TearDown();
		pelune::exit();
	}
};

} // namespace leveltests

#endif
