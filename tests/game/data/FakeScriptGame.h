#ifndef KV_TESTS_GAME_DATA_FAKESCRIPTGAME_H
#define KV_TESTS_GAME_DATA_FAKESCRIPTGAME_H

#include <map>

#include "game/data/IScriptGame.h"
#include "game/world/IGameBase.h"

namespace gamedata
{

//! A game object of the given type tag, entered into the game-object index.
class TaggedObject : public IGameBase
{
public:
	explicit TaggedObject(pelune::u32 type, const char* name = nullptr)
	{
		m_uObjectType = type;
		if (name)
			SetRegistBaseName(name);
	}
};

//! The game's side of the script library, as plain fields a test sets.
class FakeScriptGame : public IScriptGame
{
public:
	bool IsCutSceneSkip() const override { return skip; }
	void StopCutSceneSkip() override
	{
		skip = false;
		++stops;
	}
	IGameBase* GetLeader() const override { return leader; }
	pelune::u32 GetMovementState(const IGameBase* character) const override
	{
		const std::map<const IGameBase*, pelune::u32>::const_iterator it = movement.find(character);
		return it == movement.end() ? 1u : it->second;
	}
	bool IsCameraAnimationRunning() const override { return cameraAnimating; }

	bool skip = false;
	int stops = 0;
	IGameBase* leader = nullptr;
	std::map<const IGameBase*, pelune::u32> movement;
	bool cameraAnimating = false;
};

} // namespace gamedata

#endif
