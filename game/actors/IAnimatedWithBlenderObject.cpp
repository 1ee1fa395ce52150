/*
 * Cross-fades from one clip to the next by animating the mesh with both at once. A load builds the
 * plain animator and, from the same file, two animator sets that share one animation set and feed
 * a blender. Starting a clip from the current one copies m_Anim to m_PrevAnim, lets the base class
 * set the new clip and then arms the fade, in that order. While the fade lasts, UpdateAnim blends
 * through fadeStep; otherwise, or without a blender, the base class animates.
 */
#include "game/actors/IAnimatedWithBlenderObject.h"

#include "collada/animation/CAnimationSet.h"
#include "collada/animation/CEventsManager.h"
#include "collada/animation/CSceneNodeAnimator.h"
#include "collada/animation/CSceneNodeAnimatorBlender.h"
#include "collada/animation/CSceneNodeAnimatorSet.h"
#include "collada/animation/CTimelineController.h"
#include "collada/resource/CColladaDatabase.h"
#include "core/os.h"
#include "game/world/IAppBase.h"
#include "scene/ISceneNode.h"

using namespace pelune;

namespace
{

// Gives up the object's own reference and nulls the pointer, so a second release does nothing.
template <class T>
void blenderRelease(T*& p)
{
	if (p)
		p->drop();
	p = nullptr;
}

} // namespace

IAnimatedWithBlenderObject::IAnimatedWithBlenderObject()
	: m_pBlender(nullptr), m_pOldSet(nullptr), m_pNewSet(nullptr), m_pAnimSet(nullptr), m_pOldTimeline(nullptr),
	  m_pNewTimeline(nullptr), m_nFadeRemaining(-1), m_nFadeTotal(0), m_nFadeMode(0)
{
}

// The call names this class because overrides of derived classes no longer run from a base
// destructor.
IAnimatedWithBlenderObject::~IAnimatedWithBlenderObject() { IAnimatedWithBlenderObject::Clear_Animation(); }

void IAnimatedWithBlenderObject::Clear_Animation()
{
	IAnimatedObject::Clear_Animation();
	blenderRelease(m_pAnimSet);
	blenderRelease(m_pOldSet);
	blenderRelease(m_pNewSet);
	blenderRelease(m_pOldTimeline);
	blenderRelease(m_pNewTimeline);
	blenderRelease(m_pBlender);
}

bool IAnimatedWithBlenderObject::buildPlainAnimator(collada::CColladaFactory* factory, const char* file, bool log)
{
	// An animator that is already there is kept, and the file is then not read.
	if (!m_pAnimator)
		m_pAnimator = collada::CColladaDatabase::constructAnimator(file, factory);
	if (!m_pAnimator && log)
		os::Printer::logf(ELL_INFORMATION, "\nNot Load Animation File : %s\n ", file);
	return m_pAnimator != nullptr;
}

void IAnimatedWithBlenderObject::buildFadeMachinery(const char* file)
{
	if (!m_pMeshNode)
		return;
	collada::CColladaDatabase resource(file, &collada::CColladaDatabase::DefaultFactory);
	m_pAnimSet = new collada::CAnimationSet();
	m_pAnimSet->addAnimationLibrary(resource);
	m_pAnimSet->compile();
	m_pOldTimeline = new collada::CTimelineController();
	m_pNewTimeline = new collada::CTimelineController();
	m_pOldSet = new collada::CSceneNodeAnimatorSet(m_pAnimSet);
	// Each set gets its own timeline, so the two clips can stand at different times of the same
	// animation file.
	m_pOldSet->setTimelineCtrl(m_pOldTimeline);
	m_pOldSet->EventsManager.reset();
	m_pNewSet = new collada::CSceneNodeAnimatorSet(m_pAnimSet);
	m_pNewSet->setTimelineCtrl(m_pNewTimeline);
	m_pNewSet->EventsManager.reset();
	m_pBlender = new collada::CSceneNodeAnimatorBlender();
	// The order of adding fixes the channels: fadeStep weights 0 as the old clip and 1 as the new
	// one.
	m_pBlender->addAnimator(m_pOldSet);
	m_pBlender->addAnimator(m_pNewSet);
	m_pBlender->compile(nullptr);
	m_pBlender->setTimelineCtrl(nullptr);
	m_pBlender->EventsManager.reset();
	m_pBlender->setWeight(0, 0.0f);
	m_pBlender->setWeight(1, 0.0f);
	m_pBlender->onBind(m_pMeshNode);
}

bool IAnimatedWithBlenderObject::LoadMeshAndAnimator(video::IVideoDriver* driver, collada::CColladaFactory* factory,
                                                     const char* meshFile, const char* animFile)
{
	if (!LoadMesh(driver, factory, meshFile))
		return false;
	if (!animFile || animFile[0] == '\0')
	{
		// Null and an empty name differ: null goes through takeAnimator first, an empty name only
		// binds.
		if (!animFile)
			takeAnimator(factory, nullptr);
		bind();
		return true;
	}
	// The mesh is loaded by now, so a missing animation still counts as success, but without bind
	// or fade machinery.
	if (!buildPlainAnimator(factory, animFile, true))
		return true;
	bind();
	buildFadeMachinery(animFile);
	return true;
}

void IAnimatedWithBlenderObject::LoadAnimator(video::IVideoDriver* driver, collada::CColladaFactory* factory,
                                              const char* file)
{
	(void)driver;
	if (!m_pMeshNode)
		return;
	if (!file || file[0] == '\0')
	{
		bind();
		return;
	}
	if (!buildPlainAnimator(factory, file, true))
		return;
	bind();
	buildFadeMachinery(file);
}

void IAnimatedWithBlenderObject::LoadAnimator(const char* file)
{
	if (!m_pMeshNode)
		return;
	IAppBase* app = IAppBase::Get();
	// The factory comes from the application, or is null when none is registered; a failure is not
	// logged on this path.
	const bool built = file && file[0] != '\0' && buildPlainAnimator(app ? app->GetColladaFactory() : nullptr, file, false);
	bind();
	// A file that gave no animator gives no fade machinery either.
	if (built)
		buildFadeMachinery(file);
}

void IAnimatedWithBlenderObject::SwtichAnimationSet(const char* file)
{
	// Clearing comes first because buildFadeMachinery assigns its members without dropping what
	// they held.
	Clear_Animation();
	LoadAnimator(file);
}

void IAnimatedWithBlenderObject::startFade(int fadeMs, int mode)
{
	// The fade starts at 90 percent of its length: 200 ms leaves 180. A length of 1 ms rounds down
	// to 0 and gives no fade.
	m_nFadeRemaining = fadeMs * 90 / 100;
	m_nFadeTotal = fadeMs;
	m_nFadeMode = mode;
	if (m_pOldTimeline)
	{
		// A range of one point holds the old clip at the time it had reached: start 1000 and time
		// 250 give 1250.
		const s32 t = m_PrevAnim.m_nStart + m_PrevAnim.m_nTime;
		m_pOldTimeline->setRange(t, t, true);
	}
	if (m_pNewTimeline)
	{
		const s32 t = m_Anim.m_nStart + m_Anim.m_nTime;
		m_pNewTimeline->setRange(t, t, true);
	}
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnim(int index, bool loop, bool withMotion, int fadeMs, int mode)
{
	// Copied before the new clip overwrites m_Anim; startFade comes last because it reads the
	// times of both clips.
	m_PrevAnim = m_Anim;
	if (withMotion)
		SetAnimWithMotion(index, loop);
	else
		SetAnim(index, loop);
	startFade(fadeMs, mode);
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnimWithSpeed(int index, float speed, bool loop, int fadeMs,
                                                                 int mode)
{
	m_PrevAnim = m_Anim;
	SetAnimWithSpeed(index, speed, loop);
	startFade(fadeMs, mode);
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnim_String(const char* name, bool loop, int fadeMs, int mode)
{
	if (!m_pTimeline)
		return;
	SetAnimFromCurrentAnim(GetAnimIndexFromName(name), loop, false, fadeMs, mode);
	if (m_Anim.m_nIndex != -1)
		m_Anim.SetName(name);
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnim_StringWithSpeed(const char* name, bool loop, float speed,
                                                                        int fadeMs, int mode)
{
	if (!m_pTimeline)
		return;
	// A length of 0 also leaves nothing remaining, so UpdateAnim does not reach the division in
	// fadeStep.
	const int fade = m_Anim.m_nIndex < 0 ? 0 : fadeMs;
	SetAnimFromCurrentAnimWithSpeed(GetAnimIndexFromName(name), speed, loop, fade, mode);
	if (m_Anim.m_nIndex != -1)
		m_Anim.SetName(name);
}

bool IAnimatedWithBlenderObject::IsAnimationName(const char* name) const { return GetAnimIndexFromName(name) >= 0; }

void IAnimatedWithBlenderObject::UpdateAnim(int dt)
{
	if (!m_pBlender || m_nFadeRemaining <= 0)
	{
		IAnimatedObject::UpdateAnim(dt);
		return;
	}
	m_nFadeRemaining -= dt;
	// The frame that uses up the fade already belongs to the base class, so fadeStep runs only
	// with time remaining.
	if (m_nFadeRemaining <= 0)
	{
		IAnimatedObject::UpdateAnim(dt);
		return;
	}
	fadeStep(dt);
}

void IAnimatedWithBlenderObject::fadeStep(int dt)
{
	// With 180 of 200 ms left and a frame of 30, 150 / 200 gives the old clip 0.75 and the new one
	// 0.25.
	const f32 oldWeight = static_cast<f32>(m_nFadeRemaining) / static_cast<f32>(m_nFadeTotal);
	const s32 oldBefore = m_PrevAnim.m_nStart + m_PrevAnim.m_nTime;
	s32 oldAfter = oldBefore;
	// A held clock leaves the before and after times equal, so that clip's event interval below is
	// empty.
	if (m_nFadeMode == 1 || m_nFadeMode == 3)
	{
		UpdateAnimTime(m_PrevAnim, dt);
		oldAfter = m_PrevAnim.m_nStart + m_PrevAnim.m_nTime;
		m_pOldTimeline->setRange(oldAfter, oldAfter, true);
	}
	const s32 newBefore = m_Anim.m_nStart + m_Anim.m_nTime;
	s32 newAfter = newBefore;
	if (m_nFadeMode == 2 || m_nFadeMode == 3)
	{
		UpdateAnimTime(m_Anim, dt);
		newAfter = m_Anim.m_nStart + m_Anim.m_nTime;
		m_pNewTimeline->setRange(newAfter, newAfter, true);
	}
	const bool newMotion = m_Anim.m_bMotion && m_Anim.m_pMotion && m_pMotionNode;
	if (newMotion)
		m_pMotionNode->setPosition(m_Anim.m_vMotionPrev);
	if (m_pMeshNode)
	{
		m_pBlender->setWeight(0, oldWeight);
		m_pBlender->setWeight(1, 1.0f - oldWeight);
		m_pBlender->animateNode(m_pMeshNode, 0);
	}
	if (newMotion)
	{
		m_Anim.m_vMotionPrev = m_Anim.m_vMotionCur;
		// Read before Y is reset below, or the change passed to UpdatePositionFromMotion would
		// lose its Y part.
		m_Anim.m_vMotionCur = m_pMotionNode->getPosition();
		UpdatePositionFromMotion(m_Anim.m_vMotionCur - m_Anim.m_vMotionPrev);
		core::vector3df p = m_pMotionNode->getPosition();
		p.Y = m_Anim.m_pMotion->m_vStart.Y;
		m_pMotionNode->setPosition(p);
	}
	else if (m_PrevAnim.m_bMotion && m_PrevAnim.m_pMotion && m_pMotionNode)
	{
		// Only the old clip has motion here: Y returns to that clip's start, and no movement is
		// passed on.
		core::vector3df p = m_pMotionNode->getPosition();
		p.Y = m_PrevAnim.m_pMotion->m_vStart.Y;
		m_pMotionNode->setPosition(p);
	}
	// The old clip keeps its events while it fades out; an index below 0 means there was no clip
	// before.
	if (m_PrevAnim.m_nIndex >= 0)
		dispatchInterval(oldBefore, oldAfter, m_PrevAnim, false);
	dispatchInterval(newBefore, newAfter, m_Anim, false);
}
