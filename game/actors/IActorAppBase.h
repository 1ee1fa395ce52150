#ifndef KV_GAME_ACTORS_IACTORAPPBASE_H
#define KV_GAME_ACTORS_IACTORAPPBASE_H

class CCustomCamera;

//! What the actors use of the application beyond the world's view of it: the current camera
//! as a camera the actors can steer. The application implements it beside IAppBase.
class IActorAppBase
{
public:
	virtual ~IActorAppBase() = default;
	//! The game state's current camera, or null.
	virtual CCustomCamera* GetCurrentCustomCamera() const = 0;
	//! The registered application when it implements this interface, else null.
	static IActorAppBase* Get();
};

#endif
