/*
 * Carries a skill's effect model from its caster to a target and turns the effect's events into
 * hits and sounds. Init stores the skill use, fixes start and target, works out the flight and
 * takes an effect from the pool. Update then adds the frame's time and moves the model as m_State
 * dictates, until a finish step sets OBJ_FINISH and releases the effect. Hits go through the
 * caster, on the effect's "hit" event or from a boomerang's m_HitSchedule. The effect's
 * m_pProjectile tells whether the pooled effect still belongs to this object. Times are
 * milliseconds, speeds units per second.
 */
#include "game/fighter/CFlyingObject.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "collada/animation/STriggeredEvent.h"
#include "core/CMatrix4.h"
#include "core/os.h"
#include "core/quaternion.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;

namespace
{
const float FlyPi = 3.14159265f;
//! Ground search for a point target given without height.
const float FlyRayLift = 3000.0f;
const float FlyRayLength = 10000.0f;
//! Explosions of this skill face away from the target.
const int FlySkillReversed = 21;
//! Bolts that are not shortened before their target.
const int FlySkillUnshortened = 104;
//! The double slash: two hits per strike, no final jump to the target.
const int FlySkillDoubleSlash = 149;

// Fighters are looked up by slot at the time of use instead of being kept as pointers, so callers
// test the result for null.
CCharacterLogic* flyFighter(s16 slot) { return CCharacterManager::GetInstance()->GetCharacterLogic(slot); }

core::vector3df flyUnit(core::vector3df v) { return v.normalize(); }

//! Whole milliseconds of a time, kept within the 32-bit range.
s32 flyWholeMs(float ms)
{
	// The negated test also sends NaN to 0.
	if (!(ms > 0.0f))
		return 0;
	// 2147483520 is the largest float below 2^31; the next one no longer fits s32, and converting
	// it would be undefined.
	return ms >= 2147483520.0f ? 0x7FFFFF80 : s32(ms);
}

scene::ISceneNode* flyBone(CCharacterLogic* fighter, const std::string& name)
{
	if (!fighter || name.empty() || !fighter->GetMeshNode())
		return nullptr;
	return fighter->GetMeshNode()->getSceneNodeFromName(name.c_str());
}
} // namespace

CFlyingObject::CFlyingObject()
	: m_nHitCount(0), m_nCaster(0), m_nTarget(0), m_vStart(0, 0, 0), m_vTarget(0, 0, 0), m_vCurrent(0, 0, 0),
	  m_vDir(0, 0, 0), m_bReturn(false), m_fSpeed(0.0f), m_fFlyTime(0.0f), m_fGravity(Gravity), m_uElapsed(0),
	  m_uTurnTime(0), m_nLoops(1), m_State(OBJ_NONE), m_PrevState(OBJ_NONE), m_pApp(nullptr), m_nSkillId(0)
{
}

CFlyingObject::~CFlyingObject() { SetEffect(nullptr); }

// Keeps both ends of the link in step. Passing the effect already held just links it again;
// passing null finishes the old one if it is still ours.
void CFlyingObject::SetEffect(CEffect* effect)
{
	// An effect that went on to another owner is no longer ours to finish.
	if (m_Effect && m_Effect.get() != effect && m_Effect->m_pProjectile == this)
	{
		m_Effect->m_pProjectile = nullptr;
		m_Effect->m_bFinished = true;
		m_Effect->m_nLoopCount = 0;
	}
	m_Effect = CEffectRef(effect);
	if (effect)
		effect->m_pProjectile = this;
}

bool CFlyingObject::GetThrowFlight(float d, float h, float& speed, float& timeMs)
{
	const float c = std::cos(ThrowAngle);
	// Solves the arc for the speed that drops h over the distance d. With d = 300 and h = 0, lift
	// is 173.2, the speed about 583 and the time about 595 ms. A landing point too high for the
	// launch angle makes lift zero or negative, and no speed reaches it.
	const float lift = h + std::tan(ThrowAngle) * d;
	if (!(d > 0.0f) || !(lift > 0.0f))
		return false;
	const float v = (1.0f / c) * std::sqrt(d * d * Gravity / (2.0f * lift));
	if (!std::isfinite(v) || !(v > 0.0f))
		return false;
	speed = v;
	timeMs = d / (v * c) * 1000.0f;
	return true;
}

float CFlyingObject::GetFlightTime(float distance, float speed)
{
	if (!(speed > 0.0f) || !std::isfinite(distance))
		return 0.0f;
	return distance / speed * 1000.0f;
}

std::string CFlyingObject::GetExplosionFile(const std::string& file, OBJ_STATE previousKind)
{
	// Swaps the leading 5 characters of the file name for a throw, 3 otherwise, without checking
	// them: "fx/throw_a" becomes "fx/explode_a", and so does "fx/fly_a". The folder part stays.
	const std::size_t slash = file.rfind('/');
	const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
	std::string out = file;
	out.replace(from, previousKind == OBJ_THROW ? 5 : 3, "explode");
	return out;
}

float CFlyingObject::GetYaw(const core::vector3df& direction)
{
	// Height is dropped, so a vertical or zero direction has no yaw. The result runs from 1.5 pi
	// up to 3.5 pi and is not reduced to one turn: (1, 0) gives 1.5 pi and (0, 1) gives 3 pi.
	core::vector3df h(direction.X, direction.Y, 0.0f);
	if (h.getLengthSQ() <= 0.0f || !std::isfinite(h.getLengthSQ()))
		return std::numeric_limits<float>::quiet_NaN();
	h.normalize();
	float a = std::atan2(-h.Y, h.X);
	if (a < 0.0f)
		a += 2.0f * FlyPi;
	return a + 1.5f * FlyPi;
}

void CFlyingObject::SetBoomerangFlight(const core::vector3df& start, const core::vector3df& target, float speed)
{
	// Init passes m_vStart and m_vTarget themselves as the references, so the span must be taken
	// before either member is written.
	const core::vector3df span = target - start;
	const float d = span.getLength();
	m_bReturn = false;
	m_vStart = start;
	m_vTarget = start + span + flyUnit(span) * (BoomerangOvershoot * d);
	m_vCurrent = start;
	m_fSpeed = speed;
	m_HitSchedule.clear();
	const float out = GetFlightTime(d, speed);
	// For a distance of 1000 at speed 1000, out is 1000 ms, the turning point lies at 1300 and the
	// whole flight takes about 3120 ms. The hits then fall at 1000 ms and about 2120 ms, equally
	// far from both ends.
	m_fFlyTime = 2.0f * (1.0f + BoomerangOvershoot) * out * BoomerangTimeFactor;
	const s32 t1 = flyWholeMs(out);
	m_HitSchedule.push_back(t1);
	m_HitSchedule.push_back(flyWholeMs(m_fFlyTime) - t1);
}

void CFlyingObject::setUp(IAppBase* app, const GameCommon::SSKILL_USE& use, OBJ_STATE kind, u16 hitCount, float speed,
	const char* effectFile, const char* castBone)
{
	m_nHitCount = hitCount;
	m_pApp = app;
	m_nSkillId = use.SkillID;
	m_State = kind;
	m_SkillUse = use;
	m_strEffectFile = effectFile ? effectFile : "";
	m_strCastBone = castBone ? castBone : "";
	m_uElapsed = 0;
	m_nCaster = use.Caster;
	m_fSpeed = speed;
	m_fGravity = Gravity;
}

//! An effect from the pool under the scene root; null when the model cannot be loaded.
static CEffect* flyPlayEffect(IAppBase* app, const std::string& file)
{
	scene::CSceneManager* sceneManager = app ? app->GetSceneManager() : nullptr;
	return CEffectManager::GetInstance()->PlayEffect(file.c_str(),
		sceneManager ? sceneManager->getRootSceneNode() : nullptr, nullptr, 1, false, nullptr);
}

void CFlyingObject::aimAt(bool reversed)
{
	// Reversing flips the direction but not m_vTarget, so the explosion still happens at the
	// target.
	m_vDir = flyUnit(m_vTarget - m_vStart);
	if (reversed)
		m_vDir = -m_vDir;
}

void CFlyingObject::aimStraight(bool reversed, float speed)
{
	aimAt(reversed);
	m_fFlyTime = GetFlightTime((m_vTarget - m_vStart).getLength(), speed);
}

CEffect* CFlyingObject::launchEffect(IAppBase* app)
{
	CEffect* effect = flyPlayEffect(app, m_strEffectFile);
	if (effect)
		SetEffect(effect);
	return effect;
}

CEffect* CFlyingObject::launch(IAppBase* app, OBJ_STATE kind, float d, float h, bool reversed, float speed)
{
	// A throw replaces the speed given to Init with the one its arc needs. If the target is too
	// high for an arc, the retry with h = 0 succeeds, because Init keeps d at 100 or more.
	if (kind != OBJ_THROW)
		aimStraight(reversed, speed);
	else if (!GetThrowFlight(d, h, m_fSpeed, m_fFlyTime))
		GetThrowFlight(d, 0.0f, m_fSpeed, m_fFlyTime);
	return launchEffect(app);
}

void CFlyingObject::faceFlight(scene::ISceneNode* node) const
{
	// NaN is the one value unequal to itself, so without a horizontal direction the node keeps its
	// rotation.
	const float yaw = GetYaw(m_vDir);
	if (node && yaw == yaw)
		node->setRotation(core::quaternion().fromAngleAxis(yaw, core::vector3df(0, 0, 1)));
}

void CFlyingObject::startAtBone(scene::ISceneNode* bone, scene::ISceneNode* node)
{
	m_vStart = bone->getAbsolutePosition();
	if (node)
		node->setAbsoluteTransformation(bone->getAbsoluteTransformation());
}

void CFlyingObject::stopShort(OBJ_STATE kind)
{
	// Needs m_vDir from aimAt for the current start and target. At 500 apart the flight ends after
	// 300; at 150 the reach is clamped to 0 and the target becomes the start, not a point behind
	// it.
	if (kind != OBJ_EXPLODE && m_nSkillId != FlySkillUnshortened)
	{
		const float reach = (m_vTarget - m_vStart).getLength() - StopDistance;
		m_vTarget = m_vStart + m_vDir * (reach > 0.0f ? reach : 0.0f);
	}
}

void CFlyingObject::aimShort(bool reversed, OBJ_STATE kind)
{
	aimAt(reversed);
	stopShort(kind);
}

void CFlyingObject::playLoops(CEffect* effect, u16 animation, s16 loops)
{
	m_nLoops = loops;
	effect->m_nLoopCount = loops;
	effect->SetAnim(animation, true);
}

int CFlyingObject::Init(IAppBase* app, const GameCommon::SSKILL_USE& use, OBJ_STATE kind, u16 hitCount, s16 targetSlot,
	float speed, u16 animation, s16 loops, const char* effectFile, const char* castBone)
{
	// Runs before the checks below, so after a return of 0 the members already describe the new
	// skill use.
	setUp(app, use, kind, hitCount, speed, effectFile, castBone);
	m_nTarget = targetSlot;
	CCharacterLogic* casterFighter = flyFighter(m_nCaster);
	CCharacterLogic* targetFighter = flyFighter(targetSlot);
	if (!casterFighter || !targetFighter)
	{
		os::Printer::logf(ELL_WARNING, "Projectile without caster %d or target %d", m_nCaster, targetSlot);
		return 0;
	}
	scene::ISceneNode* bone = flyBone(casterFighter, m_strCastBone);
	m_vStart = casterFighter->m_vPos;
	m_vTarget = targetFighter->m_vPos;
	const bool reversed = m_nSkillId == FlySkillReversed && kind == OBJ_EXPLODE;
	float d = 0.0f;
	float h = 0.0f;
	if (kind == OBJ_THROW)
	{
		// The throw lands before the target's body: 700 apart with a radius of 50 gives 450, while
		// 300 apart gives 50 and is raised to 100.
		d = (m_vTarget - m_vStart).getLength() - (targetFighter->m_CharInfo.Radius + StopDistance);
		if (!(d >= MinThrowDistance))
			d = MinThrowDistance;
		if (bone)
			h = bone->getAbsolutePosition().Z - m_vStart.Z;
		else
		{
			// Here the start itself must be raised; with a bone, startAtBone sets it later.
			h = casterFighter->GetHeight() * 2.0f / 3.0f;
			m_vStart.Z += h;
		}
	}
	CEffect* effect = launch(app, kind, d, h, reversed, speed);
	if (!effect)
		return 0;
	scene::ISceneNode* node = effect->GetMeshNode();
	if (!bone)
	{
		if (kind == OBJ_THROW)
		{
			// launch sets no direction for a throw, so it is set here.
			m_vDir = flyUnit(m_vTarget - m_vStart);
			placeNode(m_vStart);
		}
		else
			faceFlight(node);
	}
	else
	{
		startAtBone(bone, node);
		// The skill's aim height: -1 the target's spine, another value above the start, 0 as is.
		const s32 aim = CCharacterManager::GetInstance()->m_mapSkillInfo[m_nSkillId].ProjectileHeight;
		if (aim == -1)
		{
			// Without a spine node the shot flies level at the height of the casting bone.
			scene::ISceneNode* spine = flyBone(targetFighter, "Bip01_Spine1");
			if (spine)
				m_vTarget = spine->getAbsolutePosition();
			else
				m_vTarget.Z = m_vStart.Z;
		}
		else if (aim != 0)
			m_vTarget.Z = m_vStart.Z + static_cast<float>(aim);
		if (kind == OBJ_BOOMERANG)
		{
			// SetBoomerangFlight leaves m_vDir alone, so it must be aimed first. The overshoot
			// lies on the same line, which keeps the direction valid.
			aimAt(reversed);
			SetBoomerangFlight(m_vStart, m_vTarget, speed);
		}
		else
			aimShort(reversed, kind);
	}
	playLoops(effect, animation, loops);
	return 1;
}

int CFlyingObject::Init(IAppBase* app, const GameCommon::SSKILL_USE& use, OBJ_STATE kind, u16 hitCount,
	const core::vector3df& target, float speed, u16 animation, s16 loops, const char* effectFile, const char* castBone)
{
	setUp(app, use, kind, hitCount, speed, effectFile, castBone);
	m_nTarget = use.Targets.empty() ? s16(-1) : use.Targets.front();
	CCharacterLogic* casterFighter = flyFighter(m_nCaster);
	if (!casterFighter)
	{
		os::Printer::logf(ELL_WARNING, "Projectile without caster %d", m_nCaster);
		return 0;
	}
	scene::ISceneNode* bone = flyBone(casterFighter, m_strCastBone);
	m_vStart = casterFighter->m_vPos;
	m_vTarget = target;
	const bool onGround = target.Z == -1.0f;
	if (onGround)
	{
		// The caster's height stands in when there is no physics world or the ray hits nothing.
		// The ray starts 3000 above that height and reaches 7000 below it.
		m_vTarget.Z = m_vStart.Z;
		core::vector3df hit;
		CPhysicalWorld* world = IBattleGame::PhysicsWorld();
		if (world &&
			world->GetRayCollisionResult(core::vector3df(target.X, target.Y, m_vStart.Z + FlyRayLift),
				core::vector3df(0, 0, -1), hit, FlyRayLength, nullptr, nullptr, nullptr, nullptr))
			m_vTarget.Z = hit.Z;
	}
	const bool reversed = m_nSkillId == FlySkillReversed && kind == OBJ_EXPLODE;
	float d = 0.0f;
	float h = 0.0f;
	if (kind == OBJ_THROW)
	{
		// Horizontal distance only, since the height difference goes into h.
		const core::vector3df flat(m_vTarget.X - m_vStart.X, m_vTarget.Y - m_vStart.Y, 0.0f);
		d = flat.getLength() - StopDistance;
		if (!(d >= MinThrowDistance))
			d = MinThrowDistance;
		// Without a casting bone the throw leaves from two thirds of the caster's height.
		if (!bone)
			m_vStart.Z += casterFighter->GetHeight() * 2.0f / 3.0f;
		// Negative when the landing point is above the launch height: at d = 100, h = -80 leaves
		// no arc and launch falls back to a flat one.
		h = (bone ? bone->getAbsolutePosition().Z : m_vStart.Z) - m_vTarget.Z;
		m_vDir = flyUnit(m_vTarget - m_vStart);
	}
	CEffect* effect = launch(app, kind, d, h, reversed, speed);
	if (!effect)
		return 0;
	scene::ISceneNode* node = effect->GetMeshNode();
	if (!bone)
	{
		if (kind == OBJ_THROW)
			placeNode(m_vStart);
		faceFlight(node);
	}
	else
	{
		startAtBone(bone, node);
		// From the bone the flight runs level; the ground height has already gone into the throw's
		// h or the straight flight's time.
		if (onGround)
			m_vTarget.Z = m_vStart.Z;
		aimShort(reversed, kind);
	}
	playLoops(effect, animation, loops);
	return 1;
}

CCharacterLogic* CFlyingObject::caster() const { return flyFighter(m_nCaster); }

bool CFlyingObject::effectDone() const
{
	// A finished effect drops its link; the pool may already have handed it to someone else.
	return !m_Effect || m_Effect->m_bFinished || m_Effect->m_pProjectile != this;
}

void CFlyingObject::placeNode(const core::vector3df& position)
{
	if (m_Effect)
		m_Effect->SetPosition(position);
}

void CFlyingObject::finishOnTime()
{
	// The last frame rarely ends exactly on the flight time, so the position snaps to the target.
	if (m_nSkillId != FlySkillDoubleSlash)
		m_vCurrent = m_vTarget;
	// The old kind must be saved before m_State is overwritten.
	m_PrevState = m_State;
	m_State = OBJ_FINISH;
	if (m_Effect)
	{
		// The model may still be looping when the time runs out, so it is ended here;
		// finishWithEffect handles effects that ended by themselves.
		m_Effect->m_bFinished = true;
		m_Effect->m_nLoopCount = 0;
		m_Effect->RestartCurrentAnim();
		m_Effect->m_pProjectile = nullptr;
	}
	m_Effect.reset();
}

void CFlyingObject::finishWithEffect()
{
	// The link is cleared only if it is ours, or a new owner of the pooled effect would lose its
	// own.
	if (m_Effect && m_Effect->m_pProjectile == this)
		m_Effect->m_pProjectile = nullptr;
	m_Effect.reset();
	m_PrevState = m_State;
	m_State = OBJ_FINISH;
}

void CFlyingObject::Update(unsigned int ms)
{
	m_uElapsed += ms;
	if (!m_Effect)
		return;
	const float t = float(m_uElapsed) / 1000.0f;
	switch (m_State)
	{
	case OBJ_FLY:
		if (float(m_uElapsed) > m_fFlyTime)
		{
			finishOnTime();
			return;
		}
		// Positions come from the total time, not from the last position, so rounding does not
		// build up over frames. At speed 800, 250 ms gives 200 units.
		m_vCurrent = m_vStart + m_vDir * (t * m_fSpeed);
		placeNode(m_vCurrent);
		break;
	case OBJ_THROW:
		if (float(m_uElapsed) >= m_fFlyTime)
		{
			finishOnTime();
			return;
		}
		{
			const float flat = t * m_fSpeed * std::cos(ThrowAngle);
			m_vCurrent.X = m_vStart.X + flat * m_vDir.X;
			m_vCurrent.Y = m_vStart.Y + flat * m_vDir.Y;
			// Lands on time only while m_fGravity equals the Gravity used in GetThrowFlight. The
			// throw of 300 above is 43 units up at 300 ms and back at its start height near 595
			// ms.
			m_vCurrent.Z = m_vStart.Z + m_fSpeed * std::sin(ThrowAngle) * t - 0.5f * m_fGravity * t * t;
		}
		placeNode(m_vCurrent);
		break;
	case OBJ_BOOMERANG:
		updateBoomerang(t);
		break;
	case OBJ_EXPLODE:
		m_vCurrent = m_vTarget + core::vector3df(0, 0, ExplosionLift);
		placeNode(m_vCurrent);
		// The explosion is placed once; later updates just wait for the effect to end.
		m_State = OBJ_EXPLODING;
		break;
	case OBJ_EXPLODING:
		if (CCharacterLogic* c = caster())
			c->InspectDiedChar();
		if (effectDone())
			finishWithEffect();
		break;
	default:
		updateHeld();
		break;
	}
}

void CFlyingObject::updateBoomerang(float t)
{
	if (float(m_uElapsed) >= m_fFlyTime)
	{
		m_vCurrent = m_vStart;
		finishOnTime();
		m_HitSchedule.clear();
		return;
	}
	// The dot product turns negative once the last placed position has passed the target, so the
	// turn comes an update later.
	if (!m_bReturn && flyUnit(m_vTarget - m_vCurrent).dotProduct(flyUnit(m_vDir)) < 0.0f)
	{
		m_bReturn = true;
		m_vDir = -m_vDir;
		// The old start must become the target before m_vStart moves to the turning point.
		// m_uTurnTime then restarts the clock for the way back.
		m_vTarget = m_vStart;
		m_vStart = m_vCurrent;
		m_uTurnTime = m_uElapsed;
	}
	if (!m_bReturn)
		m_vCurrent = m_vStart + m_vDir * (t * m_fSpeed);
	else
		m_vCurrent = m_vStart + m_vDir * (float(m_uElapsed - m_uTurnTime) / 1000.0f * m_fSpeed);
	placeNode(m_vCurrent);
	// Several hits can fall due in one long frame. The s64 casts avoid a mixed signed and unsigned
	// comparison.
	while (!m_HitSchedule.empty() && s64(m_HitSchedule.front()) < s64(m_uElapsed))
	{
		// Removed before the checks, so a missing caster or effect uses up the hit and cannot
		// stall the loop.
		m_HitSchedule.pop_front();
		CCharacterLogic* c = caster();
		if (!m_Effect || !c)
			continue;
		if (c->EventHit(m_SkillUse, true, 2) == 0)
		{
			collada::STriggeredEvent hit;
			hit.Elapsed = 0;
			hit.Name = "hit";
			c->EventsCallback(hit);
		}
		if (m_HitSchedule.empty())
			c->InspectDiedChar();
	}
}

void CFlyingObject::updateHeld()
{
	m_vCurrent = m_vStart;
	// Update has already returned if m_Effect is empty.
	scene::ISceneNode* node = m_Effect->GetMeshNode();
	if (m_State == OBJ_BEAM)
	{
		const core::vector3df span = m_vTarget - m_vStart;
		const float length = span.getLength();
		m_vDir = flyUnit(span);
		placeNode(m_vStart);
		if (node)
		{
			// The turn is measured from the -Y axis. Close to that axis the cross product shrinks
			// to nothing and gives no usable rotation axis, so the rotation is left as it is.
			if (-m_vDir.Y < 0.99999f)
			{
				const core::vector3df axis = flyUnit(m_vDir.crossProduct(core::vector3df(0, -1, 0)));
				node->setRotation(core::quaternion().fromAngleAxis(std::acos(-m_vDir.Y), axis));
			}
			// Stretches the model along Y: a span of 1500 gives a scale of 1.5.
			node->setScale(core::vector3df(1, length / BeamUnit, 1));
		}
	}
	if (scene::ISceneNode* bone = flyBone(caster(), m_strCastBone))
	{
		// Read after the beam was placed, so a moving caster's new bone position reaches the beam
		// in the next update.
		m_vStart = bone->getAbsolutePosition();
		if (m_State != OBJ_BEAM && node)
			node->setAbsoluteTransformation(bone->getAbsoluteTransformation());
	}
	else
		placeNode(m_vCurrent);
	if (effectDone())
		finishWithEffect();
}

void CFlyingObject::EventsCallback(const collada::STriggeredEvent& event)
{
	if (!event.Name)
		return;
	if (std::strcmp(event.Name, "hit") == 0)
	{
		CCharacterLogic* c = caster();
		if (!m_Effect || !c)
			return;
		if (m_nHitCount == 0)
			m_nHitCount = 1;
		bool strike = false;
		if (m_nSkillId == FlySkillDoubleSlash)
		{
			m_nHitCount = 2;
			strike = true;
		}
		CEffect* effect = m_Effect.get();
		// The last argument is the total over the animation: 3 hits per event with 2 "hit" events
		// make 6.
		c->EventHit(m_SkillUse, strike, int(m_nHitCount) * effect->GetEventCountFromEventName("hit"));
		// EventHit may lead to this effect being released or replaced, so m_Effect is compared
		// again before the pointer is used.
		if (m_Effect && m_Effect.get() == effect && effect->GetCurEventCountFromEventName("hit") == 1)
			c->InspectDiedChar();
	}
	else if (std::strncmp(event.Name, "sn_", 3) == 0)
		IBattleSound::PlaySoundAlias(event.Name);
}
