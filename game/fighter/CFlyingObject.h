#ifndef KV_GAME_FIGHTER_CFLYINGOBJECT_H
#define KV_GAME_FIGHTER_CFLYINGOBJECT_H

#include <list>
#include <string>

#include "core/vector3d.h"
#include "game/actors/CEffectRef.h"
#include "game/rpg/SSKILL_USE.h"
#include "game/world/IAnimatedObject.h"

class CCharacterLogic;
class IAppBase;

//! Projectile kind and phase.
enum OBJ_STATE
{
	OBJ_NONE = 0,
	OBJ_CAST = 1,
	OBJ_BEAM = 2,
	OBJ_FLY = 3,
	OBJ_THROW = 4,
	OBJ_BOOMERANG = 5,
	OBJ_EXPLODE = 6,
	OBJ_EXPLODING = 7,
	OBJ_FINISH = 9
};

//! An effect model that a skill sends from the caster towards one target (or a point): cast
//! at a bone, beam, bolt, thrown arc, boomerang or explosion. It applies the skill's hits
//! through the caster when the effect's animation fires "hit". It receives the effect's
//! events as the effect's linked projectile; it has no model of its own.
class CFlyingObject : public IAnimatedObject
{
public:
	//! 30 degrees.
	static constexpr float ThrowAngle = 0.5235988f;
	static constexpr float Gravity = 980.0f;
	static constexpr float StopDistance = 200.0f;
	static constexpr float MinThrowDistance = 100.0f;
	static constexpr float ExplosionLift = 10.0f;
	static constexpr float BoomerangOvershoot = 0.3f;
	static constexpr float BoomerangTimeFactor = 1.2f;
	static constexpr float BeamUnit = 1000.0f;

	CFlyingObject();
	//! Detaches and finishes the effect.
	~CFlyingObject() override;

	//! Aims at the fighter in targetSlot; 1, or 0 when no effect model results.
	int Init(IAppBase* app, const GameCommon::SSKILL_USE& use, OBJ_STATE kind, pelune::u16 hitCount,
		pelune::s16 targetSlot, float speed, pelune::u16 animation, pelune::s16 loops, const char* effectFile,
		const char* castBone);
	//! Aims at a point; a Z of exactly -1 lands on the ground below it.
	int Init(IAppBase* app, const GameCommon::SSKILL_USE& use, OBJ_STATE kind, pelune::u16 hitCount,
		const pelune::core::vector3df& target, float speed, pelune::u16 animation, pelune::s16 loops,
		const char* effectFile, const char* castBone);
	void Update(unsigned int ms);
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	//! Launch speed and flight time (ms) of a throw over distance d from height h above the
	//! landing point; false (leaving both untouched) when no arc results.
	static bool GetThrowFlight(float d, float h, float& speed, float& timeMs);
	//! Milliseconds to cover distance at speed; 0 when the speed is not positive.
	static float GetFlightTime(float distance, float speed);
	//! The explosion model that follows a bolt or a thrown object of that model file.
	static std::string GetExplosionFile(const std::string& file, OBJ_STATE previousKind);
	//! Boomerang from start past target by 0.3 of the distance and back, with its two hits.
	void SetBoomerangFlight(const pelune::core::vector3df& start, const pelune::core::vector3df& target, float speed);
	//! Yaw of the horizontal direction, as the effect node is turned by it; NaN without one.
	static float GetYaw(const pelune::core::vector3df& direction);
	//! Uses an effect that the caller made (the pool's or a test's).
	void SetEffect(CEffect* effect);
	CEffect* GetEffect() const { return m_Effect.get(); }

	GameCommon::SSKILL_USE m_SkillUse;
	pelune::u16 m_nHitCount;
	pelune::s16 m_nCaster;
	pelune::s16 m_nTarget;
	pelune::core::vector3df m_vStart;
	pelune::core::vector3df m_vTarget;
	pelune::core::vector3df m_vCurrent;
	pelune::core::vector3df m_vDir;
	bool m_bReturn;
	float m_fSpeed;
	//! Milliseconds.
	float m_fFlyTime;
	float m_fGravity;
	pelune::u32 m_uElapsed;
	pelune::u32 m_uTurnTime;
	pelune::s32 m_nLoops;
	OBJ_STATE m_State;
	OBJ_STATE m_PrevState;
	std::string m_strCastBone;
	std::string m_strEffectFile;
	//! Boomerang hit times in milliseconds.
	std::list<pelune::s32> m_HitSchedule;
	IAppBase* m_pApp;
	int m_nSkillId;

private:
	CFlyingObject(const CFlyingObject&) = delete;
	CFlyingObject& operator=(const CFlyingObject&) = delete;

	void setUp(IAppBase* app, const GameCommon::SSKILL_USE& use, OBJ_STATE kind, pelune::u16 hitCount, float speed,
		const char* effectFile, const char* castBone);
	void finishOnTime();
	void finishWithEffect();
	void placeNode(const pelune::core::vector3df& position);
	//! Points the flight from start to target (away from it when reversed).
	void aimAt(bool reversed);
	//! A straight flight from start to target (away from it when reversed) at speed.
	void aimStraight(bool reversed, float speed);
	//! Takes the flight's effect from the pool; null when its model cannot be loaded.
	CEffect* launchEffect(IAppBase* app);
	//! Aims the flight (a throw covers d from height h, flat where that arc fails; other kinds
	//! fly straight at speed), then takes its effect as launchEffect does.
	CEffect* launch(IAppBase* app, OBJ_STATE kind, float d, float h, bool reversed, float speed);
	//! Aims the flight and ends it short of the target (see stopShort).
	void aimShort(bool reversed, OBJ_STATE kind);
	//! Turns the node to the flight direction about the vertical.
	void faceFlight(pelune::scene::ISceneNode* node) const;
	//! Starts at the casting bone, the node on the bone.
	void startAtBone(pelune::scene::ISceneNode* bone, pelune::scene::ISceneNode* node);
	//! Ends the flight short of the target, except for explosions and the unshortened skill.
	void stopShort(OBJ_STATE kind);
	void playLoops(CEffect* effect, pelune::u16 animation, pelune::s16 loops);
	void updateBoomerang(float t);
	void updateHeld();
	CCharacterLogic* caster() const;
	bool effectDone() const;

	CEffectRef m_Effect;
};

#endif
