#ifndef KV_TESTS_APP_LEVELMODELFIXTURE_H
#define KV_TESTS_APP_LEVELMODELFIXTURE_H

// A level-state fixture with models compiled by kvmodel from a python fixture script, and the
// engine (file system, null driver, resource manager, scene manager) that loads them.

#include <filesystem>
#include <regex>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Initialization.h"
#include "game/actors/CEffectManager.h"
#include "game/data/CResourceDic.h"
#include "particles/classic/CParticleSceneNodeFactory.h"
#include "tests/app/LevelEngine.h"
#include "tests/app/LevelObjectFixture.h"

namespace leveltests
{

//! A text file's whole content (empty when it cannot be read).
inline std::string readText(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

//! The resource entries a content script sets (KV.SetResourcePath): name, first file, second file.
inline std::vector<std::vector<std::string>> resourceEntries(const char* script)
{
	const std::string text = readText(std::string(KV_SOURCE_DIR "/content/scripts/") + script);
	const std::regex row("KV\\.SetResourcePath\\(\"([^\"]*)\",\\s*\"([^\"]*)\",\\s*\"([^\"]*)\"\\)");
	std::vector<std::vector<std::string>> rows;
	for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it)
		rows.push_back({(*it)[1], (*it)[2], (*it)[3]});
	return rows;
}

//! One entry added to the resource dictionary.
inline void addResource(const std::string& name, const std::string& first, const std::string& second)
{
	_CResourceElement element;
	element.name = name;
	element.firstFile = first;
	element.secondFile = second;
	CResourceDic::GetInstance()->AddResource(element);
}

class LevelModelFixture : public LevelEngineOn<LevelStateFixture>
{
protected:
	//! The engine opened on a test folder whose asset folder links the build's models and
	//! default effects: the engine opens "data/3d/..." in Dir/data.
	void openEngineOnBuiltModels()
	{
		// The game's engine factory registers the particle nodes before it makes the scene
		// manager; the levels' scene files name them.
		pelune::scene::CParticleSceneNodeFactory::registerWithSceneManagers();
		Assets = Dir + "/data/";
		std::filesystem::create_directories(Assets + "data");
		std::filesystem::create_directory_symlink(std::string(KV_ASSET_DIR) + "/data/3d", Assets + "data/3d");
		std::filesystem::create_symlink(std::string(KV_ASSET_DIR) + "/DefaultEffects.bdae", Assets + "DefaultEffects.bdae");
		ASSERT_NO_FATAL_FAILURE(openEngine());
		CEffectManager::GetInstance()->Init(App.get());
	}

	//! The test folder's asset folder, once the engine is open on the built models.
	std::string Assets;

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
