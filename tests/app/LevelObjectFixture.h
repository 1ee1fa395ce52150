#ifndef KV_TESTS_APP_LEVELOBJECTFIXTURE_H
#define KV_TESTS_APP_LEVELOBJECTFIXTURE_H

// A game state with its world map and collision world in a test folder of its own, and marker
// nodes (LevelEngine.h) made in code with the user-property text a level designer gives them.

#include <memory>
#include <string>
#include <vector>

#include "app/state/CBaseObjectIndex.h"
#include "app/state/GameState.h"
#include "app/state/LevelObjects.h"
#include "game/data/CResourceDic.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "tests/app/LevelEngine.h"
#include "tests/game/data/GameDataFixture.h"

namespace leveltests
{

class LevelStateFixture : public gamedata::GameDataFixture
{
protected:
	void SetUp() override
	{
		GameDataFixture::SetUp();
		useEngineFileSystem();
		CResourceDic::GetInstance()->Reset();
		CQuestProc::GetInstance()->ClearAll();
		CNaviGroupManager::GetInstance()->ClearAll();
		State.reset(new GameState());
		leveltests::openWorld(State.get(), App.get());
		std::filesystem::create_directories(Dir + "/data");
	}
	void TearDown() override
	{
		leveltests::closeWorld(State.get());
		State.reset();
		CResourceDic::GetInstance()->Reset();
		CQuestProc::GetInstance()->ClearAll();
		for (pelune::scene::ISceneNode* node : Nodes)
			node->drop();
		GameDataFixture::TearDown();
	}

	//! A marker node kept until the end of the test.
	pelune::scene::ISceneNode* marker(const std::string& props,
		const pelune::core::vector3df& at = pelune::core::vector3df(0, 0, 0))
	{
		Nodes.push_back(new CLvlMarkerNode(props, at));
		return Nodes.back();
	}
	//! Creates the objects of the given markers.
	void build(std::vector<pelune::scene::ISceneNode*> nodes) { State->AddLevelProperty(&nodes); }
	static void resource(const char* name, const char* file = "data/3d/none.bdae")
	{
		leveltests::addResource(name, file);
	}
	template <class T>
	T* object(const char* name) const { return leveltests::findObject<T>(name); }

	std::unique_ptr<GameState> State;
	std::vector<pelune::scene::ISceneNode*> Nodes;
};

} // namespace leveltests

#endif
