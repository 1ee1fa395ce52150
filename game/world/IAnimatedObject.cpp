/*
 * Plays the clips of one model on a clock kept in m_Anim rather than inside the animator. Loading
 * yields a mesh node and an animator, and bind then moves the animator's timeline and events
 * manager into the object. A SetAnim variant picks the clip, and UpdateAnim advances the clock,
 * dispatches the events crossed, poses a visible mesh, reports root motion and signals the end.
 * Clip times are held relative to the animator's start, which poseAt adds back. For root motion,
 * SetMotionNode must precede RegisterMotionAnim, and both must precede SetAnimWithMotion.
 */
#include "game/world/IAnimatedObject.h"

#include <cstring>

#include "collada/animation/CEventsManager.h"
#include "collada/animation/CSceneNodeAnimator.h"
#include "collada/animation/SAnimationAccessor.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/ByteReader.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/os.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITimelineController.h"

using namespace pelune;

namespace
{
//! Clip index, speed and loop flag.
const u32 ANIM_RECORD_SIZE = 9;
} // namespace

TAnim::TAnim()
	: m_nIndex(-1), m_nLength(0), m_nStart(0), m_nEnd(0), m_nTime(0), m_fSpeed(0.0f), m_bLoop(false),
	  m_bReverse(false), m_szName(), m_bMotion(false), m_pMotion(nullptr), m_vMotionCur(0, 0, 0),
	  m_vMotionPrev(0, 0, 0)
{
}

void TAnim::SetName(const char* name)
{
	// Clearing all 33 bytes and copying at most 32 leaves a terminator: a name of 40 characters
	// keeps its first 32.
	std::memset(m_szName, 0, sizeof m_szName);
	if (name)
		std::strncpy(m_szName, name, NAME_LENGTH);
}

IAnimatedObject::IAnimatedObject()
	: m_bVisible(false), m_pMeshNode(nullptr), m_pAnimator(nullptr), m_pTimeline(nullptr), m_pEventsManager(nullptr),
	  m_bEnd(false), m_pMotionNode(nullptr), m_pLoopCallback(nullptr), m_bSuspended(false)
{
}

IAnimatedObject::~IAnimatedObject()
{
	// Virtual calls made here resolve to this class, so an override of Clear_Animation in a
	// derived class does not run.
	RemoveMesh();
	Clear_Animation();
	for (TMotionAnimData* motion : m_Motions)
		delete motion;
}

void IAnimatedObject::RemoveMesh()
{
	if (!m_pMeshNode)
		return;
	// Leaving the parent comes first; the drop after it releases the object's own reference.
	if (m_pMeshNode->getParent())
		m_pMeshNode->remove();
	m_pMeshNode->drop();
	m_pMeshNode = nullptr;
	// The motion node was looked up below the mesh node, so it must not outlive it here.
	// SetMotionNode has to be called again after a new mesh is loaded.
	m_pMotionNode = nullptr;
}

void IAnimatedObject::Clear_Animation()
{
	if (m_pTimeline)
		m_pTimeline->drop();
	m_pTimeline = nullptr;
	if (m_pEventsManager)
	{
		// The manager is counted and may live on with another holder; without this it could still
		// call back into an object that is gone.
		m_pEventsManager->EventCallback = nullptr;
		m_pEventsManager->UserData = nullptr;
		m_pEventsManager->drop();
	}
	m_pEventsManager = nullptr;
	if (m_pAnimator)
		m_pAnimator->drop();
	m_pAnimator = nullptr;
	// Index -1 means no clip and makes UpdateAnim stop early. The motions in m_Motions are kept
	// until destruction.
	m_Anim.m_nIndex = -1;
}

bool IAnimatedObject::LoadMesh(video::IVideoDriver* driver, collada::CColladaFactory* factory, const char* file)
{
	// The old model and animation go before the new one is built, so a failed load leaves the
	// object empty.
	RemoveMesh();
	Clear_Animation();
	m_pMeshNode = file ? collada::CColladaDatabase::constructScene(driver, file, factory) : nullptr;
	if (!m_pMeshNode)
		os::Printer::logf(ELL_INFORMATION, "\nNot Load Mesh File : %s\n ", file ? file : "");
	return m_pMeshNode != nullptr;
}

bool IAnimatedObject::takeAnimator(collada::CColladaFactory* factory, const char* file)
{
	const bool named = file && file[0] != '\0';
	if (m_pMeshNode && !m_pMeshNode->getAnimators().empty())
	{
		collada::CSceneNodeAnimator* own =
			dynamic_cast<collada::CSceneNodeAnimator*>(m_pMeshNode->getAnimators().front());
		// The node's own animator is kept only for a null file and when none is held yet. The grab
		// must precede removeAnimators, which gives up the node's reference.
		if (own && !file && !m_pAnimator)
		{
			own->grab();
			m_pAnimator = own;
		}
		m_pMeshNode->removeAnimators();
	}
	// An animator already held wins over the file name; call Clear_Animation first to change it.
	if (!m_pAnimator && named)
	{
		m_pAnimator = collada::CColladaDatabase::constructAnimator(file, factory);
		if (!m_pAnimator)
			return false;
	}
	return true;
}

bool IAnimatedObject::LoadMeshAndAnimator(video::IVideoDriver* driver, collada::CColladaFactory* factory,
                                          const char* meshFile, const char* animFile)
{
	if (!LoadMesh(driver, factory, meshFile))
		return false;
	if (!takeAnimator(factory, animFile))
	{
		// takeAnimator fails only for a non-empty name, so animFile can be printed here. The mesh
		// is still usable, hence the true answer.
		os::Printer::logf(ELL_INFORMATION, "\nNot Load Animation File : %s\n ", animFile);
		return true;
	}
	bind();
	return true;
}

void IAnimatedObject::LoadAnimator(video::IVideoDriver* driver, collada::CColladaFactory* factory, const char* file)
{
	(void)driver;
	if (!m_pMeshNode)
		return;
	takeAnimator(factory, file);
	bind();
}

void IAnimatedObject::LoadAnimator(const char* file)
{
	if (!m_pMeshNode)
		return;
	IAppBase* app = IAppBase::Get();
	if (!takeAnimator(app ? app->GetColladaFactory() : nullptr, file))
	{
		os::Printer::logf(ELL_INFORMATION, "\nNot Load Animation File : %s\n ", file);
		return;
	}
	bind();
}

void IAnimatedObject::SetMeshAndAnimator(scene::ISceneNode* node, collada::CSceneNodeAnimator* animator)
{
	// The references are taken over without a grab, so the caller must not drop them afterwards.
	// Passing the held pointers again only rebinds.
	if (node != m_pMeshNode)
	{
		RemoveMesh();
		m_pMeshNode = node;
	}
	if (animator != m_pAnimator)
	{
		// This also drops the old timeline, which bind would otherwise keep in preference to the
		// new animator's.
		Clear_Animation();
		m_pAnimator = animator;
	}
	bind();
}

void IAnimatedObject::bind()
{
	if (!m_pMeshNode)
		return;
	if (!m_pAnimator)
	{
		if (m_pMeshNode->getAnimators().empty())
			return;
		// The first animator may be of another class; the cast then gives null, and the node still
		// loses its animators.
		m_pAnimator = dynamic_cast<collada::CSceneNodeAnimator*>(m_pMeshNode->getAnimators().front());
		if (m_pAnimator)
			m_pAnimator->grab();
		m_pMeshNode->removeAnimators();
		if (!m_pAnimator)
			return;
	}
	m_pAnimator->onBind(m_pMeshNode);
	// The timeline is grabbed before the animator lets go of it. From here on the animator has
	// none, except while poseAt lends it for one evaluation.
	if (!m_pTimeline && m_pAnimator->getTimelineCtrl())
	{
		m_pTimeline = m_pAnimator->getTimelineCtrl();
		m_pTimeline->grab();
	}
	m_pAnimator->setTimelineCtrl(nullptr);
	if (m_pAnimator->EventsManager)
	{
		if (m_pEventsManager)
			m_pEventsManager->drop();
		m_pEventsManager = m_pAnimator->EventsManager.get();
		m_pEventsManager->grab();
		// The events manager changes hands the same way, with this object as the user data that
		// LocalCallback casts back.
		m_pEventsManager->EventCallback = &IAnimatedObject::LocalCallback;
		m_pEventsManager->UserData = this;
		m_pAnimator->EventsManager.reset();
	}
}

void IAnimatedObject::LocalCallback(const collada::STriggeredEvent& event, void* userData)
{
	if (userData)
		static_cast<IAnimatedObject*>(userData)->EventsCallback(event);
}

s32 IAnimatedObject::animationStart() const { return m_pAnimator ? m_pAnimator->getStart() : 0; }

void IAnimatedObject::SetAnim(int index, bool loop)
{
	// A refused index leaves the playing clip and its clock untouched.
	if (!m_pTimeline || index < 0 || index >= m_pTimeline->getClipCount())
		return;
	// With an animator start of 500, a clip from 1500 to 2500 is stored as 1000 to 2000.
	const s32 origin = animationStart();
	m_Anim.m_nIndex = index;
	m_Anim.m_nStart = m_pTimeline->getClipStart(index) - origin;
	m_Anim.m_nEnd = m_pTimeline->getClipEnd(index) - origin;
	m_Anim.m_nLength = m_pTimeline->getClipLength(index);
	m_Anim.m_fSpeed = 1.0f;
	m_Anim.m_bReverse = false;
	m_Anim.m_bLoop = loop;
	m_Anim.m_nTime = 0;
	m_Anim.m_bMotion = false;
	m_bEnd = false;
}

bool IAnimatedObject::SetAnim(const char* name, bool loop)
{
	if (!m_pTimeline)
		return false;
	const int index = name ? m_pTimeline->getClipIndex(name) : -1;
	if (index < 0)
	{
		SetAnim(0, loop);
		return false;
	}
	SetAnim(index, loop);
	m_Anim.SetName(name);
	return true;
}

void IAnimatedObject::SetAnimWithSpeed(int index, float speed, bool loop)
{
	// SetAnim resets speed and direction, so both are set after it. A speed of -2 becomes
	// magnitude 2 with m_bReverse, playing from the clip's end.
	SetAnim(index, loop);
	m_Anim.m_bReverse = speed < 0.0f;
	m_Anim.m_fSpeed = speed < 0.0f ? -speed : speed;
}

bool IAnimatedObject::SetAnimWithSpeed(const char* name, float speed, bool loop)
{
	const int index = m_pTimeline && name ? m_pTimeline->getClipIndex(name) : -1;
	if (index < 0)
		return false;
	SetAnimWithSpeed(index, speed, loop);
	return true;
}

void IAnimatedObject::SetAnimWithSpeedFromTime(int index, int durationMs, bool loop)
{
	if (!m_pTimeline || index < 0 || index >= m_pTimeline->getClipCount() || durationMs == 0)
		return;
	// A clip of length 2000 to be played in 500 gets speed 4. The zero duration refused above
	// would divide by zero.
	SetAnimWithSpeed(index, static_cast<float>(m_pTimeline->getClipLength(index)) / static_cast<float>(durationMs),
	                 loop);
}

void IAnimatedObject::SetAnimWithRandomTime(int index, bool loop)
{
	SetAnim(index, loop);
	if (m_Anim.m_nIndex != index)
		return;
	const s32 a = m_Anim.m_nStart;
	const s32 b = m_Anim.m_nEnd;
	// For a clip from 1000 to 2000, a random 2345 gives 1345, hence clock time 345.
	const s32 r = b > a ? a + os::Randomizer::rand() % (b - a) : 0;
	m_Anim.m_nTime = r - a;
}

void IAnimatedObject::SetAnimWithMotion(int index, bool loop)
{
	if (!m_pTimeline)
		return;
	SetAnim(index, loop);
	m_Anim.m_bMotion = true;
	// Null when the clip was never registered; UpdateAnim then plays it without root motion.
	m_Anim.m_pMotion = GetMotionData(index);
	if (m_Anim.m_pMotion)
	{
		// Both positions begin at the clip's start, so the first delta is measured from there.
		m_Anim.m_vMotionCur = m_Anim.m_pMotion->m_vStart;
		m_Anim.m_vMotionPrev = m_Anim.m_pMotion->m_vStart;
	}
}

void IAnimatedObject::SetLoop(bool loop)
{
	m_Anim.m_bLoop = loop;
	m_bEnd = false;
}

void IAnimatedObject::ResetAnim()
{
	if (m_Anim.m_nIndex < 0)
		return;
	// Only the pose changes; m_nTime keeps running from where it was.
	poseAt(m_Anim.m_bReverse ? m_Anim.m_nEnd : m_Anim.m_nStart);
}

void IAnimatedObject::poseAt(s32 time)
{
	if (!m_pAnimator || !m_pMeshNode)
		return;
	const s32 at = time + animationStart();
	// The animator finds the data of the playing clip through a timeline: it gets the
	// object's, pinned at the time, for this one evaluation.
	if (m_pTimeline)
	{
		// Switching only on a difference also restores the right clip after RegisterMotionAnim has
		// posed another.
		if (m_Anim.m_nIndex >= 0 && m_pTimeline->getCurrentClipIndex() != m_Anim.m_nIndex)
			m_pTimeline->setClip(m_Anim.m_nIndex);
		m_pTimeline->jumpTo(at);
		m_pAnimator->setTimelineCtrl(m_pTimeline);
	}
	m_pAnimator->animateNode(m_pMeshNode, static_cast<u32>(at < 0 ? 0 : at));
	m_pAnimator->setTimelineCtrl(nullptr);
}

bool IAnimatedObject::UpdateAnimTime(TAnim& anim, int dt)
{
	if (anim.m_nIndex == -1)
		return false;
	// The step is truncated to a whole number: 33 at speed 0.5 adds 16.
	anim.m_nTime += static_cast<s32>(static_cast<f32>(dt) * anim.m_fSpeed);
	if (anim.m_nTime < anim.m_nLength)
		return false;
	// With length 1000, time 1023 becomes 23 when looping and 999 otherwise. A clip held at 999
	// reaches its end again on each later update that adds at least 1.
	if (!anim.m_bLoop)
		anim.m_nTime = anim.m_nLength - 1;
	else if (anim.m_nLength != 0)
		anim.m_nTime %= anim.m_nLength;
	return true;
}

void IAnimatedObject::dispatchInterval(s32 before, s32 after, const TAnim& anim, bool reverse)
{
	if (!m_pEventsManager)
		return;
	if (!reverse)
	{
		// In forward play a smaller end position means the clip wrapped. From 990 to 23 in a clip
		// from 0 to 1000, the intervals are 990 to 1000 and 0 to 23.
		if (after >= before)
			m_pEventsManager->onUpdate(before, after, anim.m_nStart, anim.m_nEnd);
		else
		{
			m_pEventsManager->onUpdate(before, anim.m_nEnd, anim.m_nStart, anim.m_nEnd);
			m_pEventsManager->onUpdate(anim.m_nStart, after, anim.m_nStart, anim.m_nEnd);
		}
	}
	else if (after <= before)
		m_pEventsManager->onUpdate(after, before, anim.m_nStart, anim.m_nEnd);
	else
	{
		// Reversed, from 10 to 977 gives 0 to 10 and 977 to 1000; onUpdate gets the lower bound
		// first in both directions.
		m_pEventsManager->onUpdate(anim.m_nStart, before, anim.m_nStart, anim.m_nEnd);
		m_pEventsManager->onUpdate(after, anim.m_nEnd, anim.m_nStart, anim.m_nEnd);
	}
}

void IAnimatedObject::UpdateAnim(int dt)
{
	if (!m_pMeshNode || !m_pAnimator || m_bSuspended)
		return;
	// Read before the clock moves, as events are dispatched for the span between the two
	// positions.
	const s32 before = m_Anim.m_nIndex == -1 ? 0 : m_Anim.GetPlayPosition();
	const bool ended = UpdateAnimTime(m_Anim, dt);
	if (m_Anim.m_nIndex == -1)
		return;
	s32 after = m_Anim.GetPlayPosition();
	const bool motion = m_Anim.m_bMotion && m_Anim.m_pMotion && m_pMotionNode;
	if (motion)
		m_pMotionNode->setPosition(m_Anim.m_vMotionPrev);
	dispatchInterval(before, after, m_Anim, m_Anim.m_bReverse);
	// The clamp comes after the dispatch, so it limits the pose but not the events.
	if (after > m_pAnimator->getLength() - 1)
		after = m_pAnimator->getLength() - 1;
	// A hidden mesh skips the posing, while its clock, events and end signals go on.
	if (m_pMeshNode->isVisible())
		poseAt(after);
	if (motion)
	{
		m_Anim.m_vMotionPrev = m_Anim.m_vMotionCur;
		m_Anim.m_vMotionCur = m_pMotionNode->getPosition();
		core::vector3df delta = m_Anim.m_vMotionCur - m_Anim.m_vMotionPrev;
		// On a wrap the node jumps back, so the clip's whole travel is added: from 90 to 10 in a
		// clip travelling 0 to 100, -80 becomes 20.
		if (ended && m_Anim.m_bLoop)
			delta += m_Anim.m_pMotion->m_vEnd - m_Anim.m_pMotion->m_vStart;
		UpdatePositionFromMotion(delta);
		core::vector3df p = m_pMotionNode->getPosition();
		p.Y = m_Anim.m_pMotion->m_vStart.Y;
		m_pMotionNode->setPosition(p);
	}
	if (!ended)
		return;
	OnLoop();
	if (m_pLoopCallback)
		m_pLoopCallback(this, m_Anim);
	// Set for looping clips too, and cleared by SetAnim or SetLoop. SwitchAnim comes last so that
	// a clip it starts leaves the flag false.
	m_bEnd = true;
	SwitchAnim();
}

bool IAnimatedObject::HasAnims() const { return m_pTimeline && m_pTimeline->getClipCount() != 0; }

int IAnimatedObject::GetAnimIndexFromName(const char* name) const
{
	return m_pTimeline && name ? m_pTimeline->getClipIndex(name) : -1;
}

const char* IAnimatedObject::GetAnimNameFromIndex(int index) const
{
	if (!m_pAnimator)
		return "";
	if (!m_pTimeline || index < 0 || index >= m_pTimeline->getClipCount())
		return "none";
	const char* name = m_pTimeline->getClipName(index);
	return name ? name : "";
}

const char* IAnimatedObject::GetPlayAniName() const
{
	if (!m_pAnimator)
		return "";
	if (m_Anim.m_nIndex < 0 || !m_pTimeline)
		return "null";
	const char* name = m_pTimeline->getClipName(m_Anim.m_nIndex);
	return name ? name : "";
}

bool IAnimatedObject::IsGoingToLoop(int dt) const
{
	// dt is added as it is, without m_fSpeed.
	return m_Anim.m_nIndex >= 0 && m_Anim.m_nTime + dt >= m_Anim.m_nLength;
}

int IAnimatedObject::countEvents(const char* name, s32 from, s32 to) const
{
	const collada::SResolvedEvents* events = m_pAnimator ? m_pAnimator->getDatabase().getEvents() : nullptr;
	if (!m_pEventsManager || !events || !events->Keys || !events->Lists || !name)
		return 0;
	int count = 0;
	for (u32 k = 0; k < events->KeyCount; ++k)
	{
		s32 time;
		// Encodings 1 and 3 hold frame numbers of one and two bytes, scaled by FrameTime; encoding
		// 4 holds four-byte times used directly.
		if (events->Encoding == 1)
			time = static_cast<s32>(static_cast<f32>(events->Keys[k]) * collada::SAnimationAccessor::FrameTime);
		else if (events->Encoding == 3)
		{
			u16 frame;
			std::memcpy(&frame, events->Keys + 2 * k, 2);
			time = static_cast<s32>(static_cast<f32>(frame) * collada::SAnimationAccessor::FrameTime);
		}
		else if (events->Encoding == 4)
			std::memcpy(&time, events->Keys + 4 * k, 4);
		else
			return 0;
		// Both bounds are inclusive.
		if (time < from || time > to)
			continue;
		const collada::SResolvedEventNames& names = events->Lists[k];
		for (u32 j = 0; j < names.Count; ++j)
			count += names.Names[j] && std::strcmp(names.Names[j], name) == 0;
	}
	return count;
}

int IAnimatedObject::GetEventCountFromEventName(const char* name) const
{
	return countEvents(name, m_Anim.m_nStart, m_Anim.m_nEnd);
}

int IAnimatedObject::GetCurEventCountFromEventName(const char* name) const
{
	// Counts what lies from the clock to the clip's end, including an event exactly at the clock.
	return countEvents(name, m_Anim.m_nStart + m_Anim.m_nTime, m_Anim.m_nEnd);
}

void IAnimatedObject::SetMotionNode(scene::CSceneManager* sceneManager, const char* name)
{
	m_pMotionNode = sceneManager && name && m_pMeshNode ? sceneManager->getSceneNodeFromName(name, m_pMeshNode) : nullptr;
}

void IAnimatedObject::RegisterMotionAnim(int index)
{
	if (!m_pTimeline || !m_pMotionNode || index < 0 || index >= m_pTimeline->getClipCount())
		return;
	// poseAt selects the clip through m_Anim.m_nIndex, so the play state is borrowed for two poses
	// and put back. The mesh stays posed at the clip's end until the next pose.
	const TAnim saved = m_Anim;
	m_Anim.m_nIndex = index;
	const s32 origin = animationStart();
	TMotionAnimData* motion = new TMotionAnimData();
	motion->m_nIndex = index;
	poseAt(m_pTimeline->getClipStart(index) - origin);
	motion->m_vStart = m_pMotionNode->getPosition();
	poseAt(m_pTimeline->getClipEnd(index) - origin);
	motion->m_vEnd = m_pMotionNode->getPosition();
	m_Anim = saved;
	m_Motions.push_back(motion);
}

const TMotionAnimData* IAnimatedObject::GetMotionData(int index) const
{
	// The first match wins, so registering a clip twice has no effect on playback.
	for (const TMotionAnimData* motion : m_Motions)
		if (motion->m_nIndex == index)
			return motion;
	return nullptr;
}

bool IAnimatedObject::IsMotionData(int index) const { return index >= 0 && GetMotionData(index) != nullptr; }

bool IAnimatedObject::Save(io::IWriteFile* file)
{
	if (!file)
		return false;
	u8 record[ANIM_RECORD_SIZE];
	// Little-endian layout: index in bytes 0 to 3, speed magnitude in 4 to 7, loop flag in 8. The
	// clock is not stored.
	core::writeLE32(record, static_cast<u32>(m_Anim.m_nIndex));
	core::writeLEF32(record + 4, m_Anim.m_fSpeed);
	record[8] = m_Anim.m_bLoop ? 1 : 0;
	return file->write(record, ANIM_RECORD_SIZE) == static_cast<s32>(ANIM_RECORD_SIZE);
}

bool IAnimatedObject::Load(io::IReadFile* file)
{
	u8 record[ANIM_RECORD_SIZE];
	if (!file || file->read(record, ANIM_RECORD_SIZE) != static_cast<s32>(ANIM_RECORD_SIZE))
	{
		os::Printer::log("Animated object: the play record is cut short", ELL_WARNING);
		return false;
	}
	const s32 index = core::readLES32(record);
	// A saved -1 means no clip was playing; the current state then stays and the load still
	// succeeds.
	if (index != -1)
		SetAnimWithSpeed(index, core::readLEF32(record + 4), record[8] != 0);
	return true;
}
