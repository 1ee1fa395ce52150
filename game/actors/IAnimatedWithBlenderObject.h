#ifndef KV_GAME_ACTORS_IANIMATEDWITHBLENDEROBJECT_H
#define KV_GAME_ACTORS_IANIMATEDWITHBLENDEROBJECT_H

#include "game/world/IAnimatedObject.h"

namespace pelune
{
namespace collada
{
class CAnimationSet;
class CSceneNodeAnimatorBlender;
class CSceneNodeAnimatorSet;
class CTimelineController;
} // namespace collada
} // namespace pelune

//! An animated object that cross-fades: a new clip started from the playing one drives the
//! mesh together with the old clip for a while, through two animator sets over the object's
//! animation set mixed by a blender, the old clip's weight falling from 0.9 to 0. The object
//! can also take the clips of another animation file (its animation set) at run time.
class IAnimatedWithBlenderObject : public IAnimatedObject
{
public:
	IAnimatedWithBlenderObject();
	~IAnimatedWithBlenderObject() override;

	void LoadAnimator(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                  const char* file) override;
	void LoadAnimator(const char* file) override;
	bool LoadMeshAndAnimator(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                         const char* meshFile, const char* animFile) override;
	void UpdateAnim(int dt) override;
	void SwitchAnim() override {}
	void Clear_Animation() override;

	//! Keeps the mesh and takes the clips of another animation file.
	virtual void SwtichAnimationSet(const char* file);
	//! Mode: which clocks run during the fade (0 none, 1 the old clip's, 2 the new clip's, 3 both).
	virtual void SetAnimFromCurrentAnim(int index, bool loop, bool withMotion, int fadeMs, int mode);
	virtual void SetAnimFromCurrentAnimWithSpeed(int index, float speed, bool loop, int fadeMs, int mode);
	virtual bool IsAnimationName(const char* name) const;

	void SetAnimFromCurrentAnim_Super(int index, bool loop, bool withMotion, int fadeMs, int mode)
	{
		IAnimatedWithBlenderObject::SetAnimFromCurrentAnim(index, loop, withMotion, fadeMs, mode);
	}
	void SetAnimFromCurrentAnimWithSpeed_Super(int index, float speed, bool loop, int fadeMs, int mode)
	{
		IAnimatedWithBlenderObject::SetAnimFromCurrentAnimWithSpeed(index, speed, loop, fadeMs, mode);
	}
	void SetAnimFromCurrentAnim_String(const char* name, bool loop, int fadeMs, int mode);
	//! Without a clip playing the clip starts without a fade.
	void SetAnimFromCurrentAnim_StringWithSpeed(const char* name, bool loop, float speed, int fadeMs, int mode);
	bool AnimationExistence(const char* name) const { return IsAnimationName(name); }

	pelune::collada::CSceneNodeAnimatorBlender* GetBlender() const { return m_pBlender; }
	const TAnim& GetPrevAnim() const { return m_PrevAnim; }
	pelune::s32 GetFadeRemaining() const { return m_nFadeRemaining; }
	pelune::s32 GetFadeTotal() const { return m_nFadeTotal; }

protected:
	//! The plain animator from file; logs and answers false when it cannot be built.
	bool buildPlainAnimator(pelune::collada::CColladaFactory* factory, const char* file, bool log);
	void buildFadeMachinery(const char* file);
	void startFade(int fadeMs, int mode);
	void fadeStep(int dt);

	TAnim m_PrevAnim;
	pelune::collada::CSceneNodeAnimatorBlender* m_pBlender;
	pelune::collada::CSceneNodeAnimatorSet* m_pOldSet;
	pelune::collada::CSceneNodeAnimatorSet* m_pNewSet;
	pelune::collada::CAnimationSet* m_pAnimSet;
	pelune::collada::CTimelineController* m_pOldTimeline;
	pelune::collada::CTimelineController* m_pNewTimeline;
	pelune::s32 m_nFadeRemaining;
	pelune::s32 m_nFadeTotal;
	pelune::s32 m_nFadeMode;
};

#endif
