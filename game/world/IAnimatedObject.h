#ifndef KV_GAME_WORLD_IANIMATEDOBJECT_H
#define KV_GAME_WORLD_IANIMATEDOBJECT_H

#include <vector>

#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace collada
{
class CColladaFactory;
class CEventsManager;
class CSceneNodeAnimator;
struct STriggeredEvent;
} // namespace collada
namespace io
{
class IReadFile;
class IWriteFile;
} // namespace io
namespace scene
{
class CSceneManager;
class ISceneNode;
class ITimelineController;
} // namespace scene
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace pelune

//! Where the root motion node stands at the start and at the end of one clip.
struct TMotionAnimData
{
	pelune::s32 m_nIndex;
	pelune::core::vector3df m_vStart;
	pelune::core::vector3df m_vEnd;
};

//! The play state of one clip; a plain record that can be copied whole.
struct TAnim
{
	//! Longest clip name kept; the field always holds a terminated text.
	static constexpr pelune::u32 NAME_LENGTH = 32;

	TAnim();
	//! Copies at most NAME_LENGTH characters of name (null: empty).
	void SetName(const char* name);
	//! start + time, or end - time when reversed.
	pelune::s32 GetPlayPosition() const { return m_bReverse ? m_nEnd - m_nTime : m_nStart + m_nTime; }

	pelune::s32 m_nIndex;
	pelune::s32 m_nLength;
	//! Clip start and end relative to the animator's animation start.
	pelune::s32 m_nStart;
	pelune::s32 m_nEnd;
	pelune::s32 m_nTime;
	//! Always the magnitude.
	pelune::f32 m_fSpeed;
	bool m_bLoop;
	bool m_bReverse;
	char m_szName[NAME_LENGTH + 1];
	bool m_bMotion;
	const TMotionAnimData* m_pMotion;
	pelune::core::vector3df m_vMotionCur;
	pelune::core::vector3df m_vMotionPrev;
};

//! A model scene with one animator that the object plays on its own clock: the animator's
//! timeline only answers clip questions, the object advances the time, loops or clamps,
//! poses the model, dispatches the events crossed, applies root motion and reports clip ends.
class IAnimatedObject
{
public:
	typedef void (*LoopCallback)(IAnimatedObject* object, TAnim& anim);

	IAnimatedObject();
	virtual ~IAnimatedObject();

	//! False (and no mesh node) when the model cannot be built.
	virtual bool LoadMesh(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                      const char* file);
	virtual void LoadAnimator(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                          const char* file);
	//! With the application's model factory.
	virtual void LoadAnimator(const char* file);
	//! True when the mesh node was built. animFile null or empty: the model's own animator.
	virtual bool LoadMeshAndAnimator(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                                 const char* meshFile, const char* animFile);
	//! Takes over the caller's references and binds.
	virtual void SetMeshAndAnimator(pelune::scene::ISceneNode* node, pelune::collada::CSceneNodeAnimator* animator);
	void SetMeshAndAnimator() { bind(); }
	virtual void OnLoop() {}
	virtual void UpdateAnim(int dt);
	virtual void SwitchAnim() {}
	virtual void UpdatePositionFromMotion(const pelune::core::vector3df& delta) { (void)delta; }
	virtual void EventsCallback(const pelune::collada::STriggeredEvent& event) { (void)event; }
	//! 9 bytes: clip index, speed, loop; false when they cannot all be written.
	virtual bool Save(pelune::io::IWriteFile* file);
	//! False, changing nothing, when 9 bytes cannot be read.
	virtual bool Load(pelune::io::IReadFile* file);
	//! Drops timeline, events manager and animator; the mesh node stays.
	virtual void Clear_Animation();
	virtual pelune::scene::ISceneNode* GetMeshNode() const { return m_pMeshNode; }

	void RemoveMesh();
	void RemoveFromScene() {}

	void SetAnim(int index, bool loop);
	//! An unknown name plays clip 0 and answers false.
	bool SetAnim(const char* name, bool loop);
	void SetAnimWithSpeed(int index, float speed, bool loop);
	//! An unknown name changes nothing and answers false.
	bool SetAnimWithSpeed(const char* name, float speed, bool loop);
	void SetAnimWithSpeedFromTime(int index, int durationMs, bool loop);
	void SetAnimWithRandomTime(int index, bool loop);
	void SetAnimWithMotion(int index, bool loop);
	void SetLoop(bool loop);
	void RestartCurrentAnim() { m_Anim.m_nTime = 0; }
	//! Poses the mesh at the clip's start (its end when reversed).
	void ResetAnim();

	bool HasAnims() const;
	int GetAnimIndexFromName(const char* name) const;
	const char* GetAnimNameFromIndex(int index) const;
	const char* GetPlayAniName() const;
	bool IsGoingToLoop(int dt) const;
	int GetEventCountFromEventName(const char* name) const;
	int GetCurEventCountFromEventName(const char* name) const;

	void SetMotionNode(pelune::scene::CSceneManager* sceneManager, const char* name);
	void RegisterMotionAnim(int index);
	const TMotionAnimData* GetMotionData(int index) const;
	bool IsMotionData(int index) const;

	void SetLoopCallback(LoopCallback callback) { m_pLoopCallback = callback; }
	void SetSuspended(bool suspended) { m_bSuspended = suspended; }
	bool IsEnded() const { return m_bEnd; }
	const TAnim& GetAnim() const { return m_Anim; }
	int GetAnimLength() const { return m_Anim.m_nLength; }
	int GetAnimTime() const { return m_Anim.m_nTime; }
	pelune::collada::CSceneNodeAnimator* GetAnimator() const { return m_pAnimator; }
	pelune::scene::ITimelineController* GetTimeline() const { return m_pTimeline; }

	//! Advances a play state's clock; true when it reached the clip's end.
	static bool UpdateAnimTime(TAnim& anim, int dt);
	static void LocalCallback(const pelune::collada::STriggeredEvent& event, void* userData);

	//! Whether the owner shows the object (kept by the map objects and the guide arrow).
	bool m_bVisible;

protected:
	//! Poses the mesh at a time relative to the animation start.
	void poseAt(pelune::s32 time);
	//! The events crossed from before to after in a clip [start, end], wrapped once.
	void dispatchInterval(pelune::s32 before, pelune::s32 after, const TAnim& anim, bool reverse);
	pelune::s32 animationStart() const;
	//! Takes the node's animator (or a built one from file); false when the build failed.
	bool takeAnimator(pelune::collada::CColladaFactory* factory, const char* file);
	void bind();

	pelune::scene::ISceneNode* m_pMeshNode;
	pelune::collada::CSceneNodeAnimator* m_pAnimator;
	pelune::scene::ITimelineController* m_pTimeline;
	pelune::collada::CEventsManager* m_pEventsManager;
	bool m_bEnd;
	TAnim m_Anim;
	pelune::scene::ISceneNode* m_pMotionNode;
	std::vector<TMotionAnimData*> m_Motions;
	LoopCallback m_pLoopCallback;
	bool m_bSuspended;

private:
	IAnimatedObject(const IAnimatedObject&) = delete;
	IAnimatedObject& operator=(const IAnimatedObject&) = delete;
	int countEvents(const char* name, pelune::s32 from, pelune::s32 to) const;
};

#endif
