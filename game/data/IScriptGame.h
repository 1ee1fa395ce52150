#ifndef KV_GAME_DATA_ISCRIPTGAME_H
#define KV_GAME_DATA_ISCRIPTGAME_H

#include "core/Types.h"

class IGameBase;

//! What the "KV" script library asks of the game above this layer: the game state's
//! cut-scene skip flag, the party leader, the movement of characters and the cinematic
//! camera. The game registers its implementation with LuaGlue::SetGame; without one no
//! cut scene is skipped, there is no leader, nothing moves and no camera animation plays.
class IScriptGame
{
public:
	//! Movement state bits: walking to a target, walking to it keeping the facing.
	static const pelune::u32 MoveToBit = 4;
	static const pelune::u32 MoveToKeepFacingBit = 8;

	virtual ~IScriptGame() = default;

	//! The game state's cut-scene skip flag.
	virtual bool IsCutSceneSkip() const = 0;
	//! Clears the skip flag and, in the field and cut-scene states, shows the screen again.
	virtual void StopCutSceneSkip() = 0;
	//! The party leader's field character as a game object, or null.
	virtual IGameBase* GetLeader() const = 0;
	//! The state word of the movement component of the character behind the object.
	virtual pelune::u32 GetMovementState(const IGameBase* character) const = 0;
	//! The cinematic camera's animation-running flag.
	virtual bool IsCameraAnimationRunning() const = 0;
};

#endif
