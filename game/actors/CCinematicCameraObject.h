#ifndef KV_GAME_ACTORS_CCINEMATICCAMERAOBJECT_H
#define KV_GAME_ACTORS_CCINEMATICCAMERAOBJECT_H

#include <string>

#include "core/CMatrix4.h"
#include "core/quaternion.h"
#include "core/vector3d.h"
#include "game/world/IAnimatedObject.h"

//! The animated model of the cinematic camera: its root "Root_Camera" is placed at a
//! reference point, and the world transformation of its node "PlayerCamera_Default" is the
//! camera pose. Clip ends and animation events go to the scripts and, in battle, to the
//! battle manager.
class CCinematicCameraObject : public IAnimatedObject
{
public:
	CCinematicCameraObject();
	~CCinematicCameraObject() override;

	//! Loads the camera model (mesh and clips from one file) under the scene's root; the same
	//! file again does nothing. A file that cannot be built leaves no model and clears loaded.
	void Create(const char* file, pelune::scene::CSceneManager* sceneManager, pelune::video::IVideoDriver* driver,
	            pelune::collada::CColladaFactory* factory);
	//! Drops the model and its clips and forgets the file name.
	void ClearAll();
	//! Restarts the end count and plays the clip; false when the model has no such clip.
	bool SetCameraAnim(const char* name, float speed, bool loop);
	//! Advances the clip, places the root and reads the camera node's world matrix.
	virtual void Update(int dt);
	pelune::core::CMatrix4<pelune::f32> GetCurMatrix() const { return m_CurMatrix; }

	void OnLoop() override;
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	bool IsLoaded() const { return m_bLoaded; }
	int GetEndCount() const { return m_nEndCount; }
	const std::string& GetFileName() const { return m_strFileName; }

	pelune::core::vector3df m_vRefPos;
	pelune::core::quaternion m_qRefRot;
	//! When set, the reference position and rotation follow it (not counted).
	pelune::scene::ISceneNode* m_pRefNode;
	//! Forward animation events to the battle; its owner sets it.
	bool m_bBattleEvents;

private:
	int m_nEndCount;
	pelune::core::CMatrix4<pelune::f32> m_CurMatrix;
	bool m_bLoaded;
	std::string m_strFileName;
};

#endif
