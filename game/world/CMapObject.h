#ifndef KV_GAME_WORLD_CMAPOBJECT_H
#define KV_GAME_WORLD_CMAPOBJECT_H

#include "game/world/CPhysicsObject.h"
#include "game/world/IAnimatedObject.h"
#include "game/world/IGameBase.h"

//! The base of every placeable level object: a physics object that the collision world moves
//! and an animated model drawn at the bottom of its collision box. The end of a clip becomes
//! an "AnimEnd" animation event for the application and the scripts waiting on the object.
class CMapObject : public CPhysicsObject, public IAnimatedObject
{
public:
	//! Damping of the velocity, applied once per update.
	static constexpr float DAMPING = 0.9f;
	//! The fastest fall, units per update.
	static constexpr float MAX_FALL = -30.0f;

	CMapObject();
	~CMapObject() override;

	void OnCollideUpdateResult(const pelune::core::vector3df& position, int count,
	                           const pelune::core::vector3df& normal) override;
	//! Advances the animation and the damped velocity.
	virtual void Update(int dt);
	void OnLoop() override;
	//! Loads mesh and clips from the model; the half-size comes from its box.
	virtual void Create(const char* model, pelune::video::IVideoDriver* driver,
	                    pelune::collada::CColladaFactory* factory);
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

protected:
	//! Passes the event to the application's hook only.
	void notifyApplication(const pelune::collada::STriggeredEvent& event);
	//! Half-size from the mesh's box, each horizontal half widened by margin; false without a
	//! mesh.
	bool setHalfSizeFromMesh(float margin);
};

#endif
