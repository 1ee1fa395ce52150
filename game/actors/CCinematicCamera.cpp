/*
 * Drives the cut-scene eye in one of two modes, chosen on each Update. While a clip plays, the
 * pose is copied from the camera model's matrix; once the clip has ended, the last pose becomes
 * the starting state of the scripted mode. A scripted update runs turn, follow, move and look in
 * that order, because a turn changes the offset or target that the later steps read.
 */
#include "game/actors/CCinematicCamera.h"

#include <algorithm>

#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"

using pelune::core::vector3df;

namespace
{

const float CinematicLookAhead = 1000.0f;
const float CinematicSpeedStepMs = 20.0f;

bool cinematicFieldCharacter(pelune::u32 type)
{
	return type == GOT_CHARACTER || type == GOT_PLAYER || type == GOT_CHAR_NPC;
}

} // namespace

CCinematicCamera::CCinematicCamera()
	: CCustomCamera(ECK_CINEMATIC), m_fPosSpeed(0.1f), m_fLookEasing(0.1f), m_uFollowObject(0),
	  m_vFollowOffset(0, 0, 0), m_vFollowTargetOffset(0, 0, 0), m_vClipOffset(0, 0, 0), m_vWantedPos(0, 0, 0),
	  m_vLookPoint(0, 0, 0), m_vTarget(0, 0, 0), m_bAnimating(false), m_uTurnDuration(0), m_uTurnElapsed(0),
	  m_fTurnAngle(0), m_fTurnApplied(0)
{
}

void CCinematicCamera::SetPos(const vector3df& v) { m_vWantedPos = v; }

void CCinematicCamera::SetTargetPos(const vector3df& target) { m_vTarget = target; }

bool CCinematicCamera::LoadCameraAnim(const char* file, pelune::scene::CSceneManager* sceneManager,
                                      pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory)
{
	m_CameraObject.Create(file, sceneManager, driver, factory);
	return m_CameraObject.IsLoaded();
}

void CCinematicCamera::DoAnimation(const char* clip, pelune::scene::ISceneNode* referenceNode, float speed)
{
	m_bAnimating = true;
	m_CameraObject.m_pRefNode = referenceNode;
	m_CameraObject.SetCameraAnim(clip, speed, false);
}

void CCinematicCamera::StopAnimation()
{
	m_bAnimating = false;
	// Wanted position, target and look point all restart from the last clip pose; otherwise the
	// scripted mode would pull the eye back to values set before the clip.
	m_vWantedPos = m_vPos;
	m_vTarget = m_vPos + m_vFront * CinematicLookAhead;
	m_vLookPoint = m_vTarget;
}

void CCinematicCamera::DoRotation(float angle, pelune::u32 durationMs)
{
	m_uTurnDuration = durationMs;
	m_uTurnElapsed = 0;
	m_fTurnAngle = angle;
	m_fTurnApplied = 0;
}

void CCinematicCamera::Update(int dt)
{
	if (m_bAnimating)
		updateAnimated(dt);
	else
		updateScripted(dt);
}

void CCinematicCamera::updateAnimated(int dt)
{
	if (!m_CameraObject.IsLoaded() || !m_CameraObject.GetMeshNode() || m_CameraObject.GetEndCount() != 0)
	{
		StopAnimation();
		return;
	}
	m_CameraObject.Update(dt);
	// The clip can end inside this call: the previous pose is kept, and the next Update switches
	// to the scripted mode.
	if (m_CameraObject.GetEndCount() != 0)
		return;
	const pelune::core::CMatrix4<pelune::f32> m = m_CameraObject.GetCurMatrix();
	m_vRight = vector3df(m[0], m[1], m[2]);
	m_vUp = vector3df(m[4], m[5], m[6]);
	// The camera looks along its local negative z, so the third row is negated.
	m_vFront = vector3df(-m[8], -m[9], -m[10]);
	m_vPos = vector3df(m[12], m[13], m[14]) + m_vClipOffset;
}

void CCinematicCamera::turn(int dt)
{
	m_uTurnElapsed += static_cast<pelune::u32>(std::max(dt, 0));
	// The caller enters only with a non-zero duration, which keeps this division valid.
	float f = static_cast<float>(m_uTurnElapsed) / static_cast<float>(m_uTurnDuration);
	if (f > 1.0f)
	{
		f = 1.0f;
		m_uTurnDuration = 0;
	}
	// Eases in and out: at a quarter of the time the factor is 0.1875 - 0.03125, about 0.156 of
	// the angle. Applying only the difference from the last call keeps changes that scripts make
	// to the offset or target meanwhile.
	const float now = m_fTurnAngle * (3.0f * f * f - 2.0f * f * f * f);
	const float delta = now - m_fTurnApplied;
	m_fTurnApplied = now;
	const vector3df axis(0, 0, 1);
	if (m_uFollowObject != 0)
		m_vFollowOffset = Turn(m_vFollowOffset, axis, delta);
	else
		m_vTarget = m_vPos + Turn(m_vTarget - m_vPos, axis, delta);
}

void CCinematicCamera::follow()
{
	IAppBase* app = IAppBase::Get();
	const IGameBase* object = app ? app->FindObject(m_uFollowObject) : nullptr;
	vector3df position;
	// If the object is gone or is no field character, the last target stays in use.
	if (object && cinematicFieldCharacter(object->GetObjectType()) && app->GetCharacterPosition(object, position))
		m_vTarget = position + m_vFollowTargetOffset;
	m_vWantedPos = m_vTarget + m_vFollowOffset;
}

void CCinematicCamera::updateScripted(int dt)
{
	if (m_uTurnDuration != 0)
		turn(dt);
	if (m_uFollowObject != 0)
		follow();
	const vector3df way = m_vWantedPos - m_vPos;
	const float length = way.getLength();
	if (length > 1.0f)
	{
		// At speed 6, 100 ms allow 30 units; the limit to the remaining length keeps the eye from
		// overshooting.
		const float step = std::min(static_cast<float>(dt) / CinematicSpeedStepMs * m_fPosSpeed, length);
		m_vPos += way * (step / length);
	}
	m_vLookPoint = m_vLookPoint * (1.0f - m_fLookEasing) + m_vTarget * m_fLookEasing;
	m_vFront = m_vLookPoint - m_vPos;
}
