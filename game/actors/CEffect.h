#ifndef KV_GAME_ACTORS_CEFFECT_H
#define KV_GAME_ACTORS_CEFFECT_H

#include <string>

#include "game/world/IAnimatedObject.h"
#include "game/world/IReferencePointer.h"

//! One effect instance: an animated model with a budget of clip ends, after which it is
//! finished and goes back to its pool. Its animation events shake the battle camera
//! ("cam_shake"), play sounds ("sn_..." through the registered sound hook) or go to the
//! projectile that owns it.
class CEffect : public IAnimatedObject, public IReferencePointer
{
public:
	//! Plays an animation-event sound by its alias.
	typedef void (*AniSoundHook)(const char* name);

	CEffect();

	//! The model and the animation stored in the same file; false without a mesh node.
	bool Create(const char* file, pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory);
	void SetPosition(const pelune::core::vector3df& v);
	void Update(int dt) { UpdateAnim(dt); }
	void OnLoop() override;
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	//! Registered by the sound manager's owner; null plays nothing.
	static void SetAniSoundHook(AniSoundHook hook);

	pelune::u32 m_uEffectIndex;
	std::string m_strName;
	//! Clip ends still allowed; a negative count never finishes.
	pelune::s32 m_nLoopCount;
	//! Receives the other animation events; not owned.
	IAnimatedObject* m_pProjectile;
	bool m_bFinished;
};

#endif
