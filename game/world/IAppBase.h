#ifndef KV_GAME_WORLD_IAPPBASE_H
#define KV_GAME_WORLD_IAPPBASE_H

#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace collada
{
class CColladaFactory;
struct STriggeredEvent;
} // namespace collada
namespace scene
{
class CSceneManager;
} // namespace scene
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace pelune

class CPhysicsObject;
class IAnimatedObject;
class IGameBase;
class IGameCamera;

//! What the world and its objects use of the application, which lives above this layer and
//! registers itself with Set: the engine, the current camera and field character, the object
//! index, the animation-event hook and the quest processor.
class IAppBase
{
public:
	virtual ~IAppBase() = default;

	//! The registered application (null: none; the world then reads no camera, finds no
	//! object and raises no trigger).
	static void Set(IAppBase* app);
	static IAppBase* Get();

	virtual pelune::video::IVideoDriver* GetVideoDriver() const = 0;
	virtual pelune::scene::CSceneManager* GetSceneManager() const = 0;
	//! The factory models are built with (null: the default one).
	virtual pelune::collada::CColladaFactory* GetColladaFactory() const = 0;
	//! The current game camera, or null.
	virtual const IGameCamera* GetCurrentCamera() const = 0;
	//! The player character on the field, or null.
	virtual const CPhysicsObject* GetFieldCharacter() const = 0;
	//! The object registered under the name in the game-object index, or null.
	virtual IGameBase* FindObject(const char* name) const = 0;
	//! The object of that index, or null.
	virtual IGameBase* FindObject(pelune::u32 index) const = 0;
	//! A character's current position; false when the object is no character.
	virtual bool GetCharacterPosition(const IGameBase* character, pelune::core::vector3df& out) const = 0;
	//! The animation events of map objects and other animated objects.
	virtual void onAniEventCallback(const pelune::collada::STriggeredEvent& event, IAnimatedObject* object,
	                                pelune::u32 type) = 0;
	//! Hands a quest trigger (type, value, name of at most 32 bytes) to the quest processor;
	//! its answer.
	virtual int OnRaiseTrigger(int type, int value, const char* name) = 0;
};

#endif
