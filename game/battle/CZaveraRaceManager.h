#ifndef KV_GAME_BATTLE_CZAVERARACEMANAGER_H
#define KV_GAME_BATTLE_CZAVERARACEMANAGER_H

#include <list>
#include <map>
#include <string>

#include "core/vector3d.h"
#include "game/battle/CZaveraRace.h"
#include "game/battle/SZaveraRaceInfo.h"
#include "game/data/Singleton.h"

class CFlag;
class CRaceCheckPoint;
class IAppBase;
class CZaveraRaceManager;

//! What the steering step reads of the frame: the tilt, the rider's place, facing and the
//! face it last touched, the camera's front, the race speed and the frame's ms.
struct SRaceSteerInput
{
	float tilt = 0.0f;
	pelune::core::vector3df position;
	pelune::core::vector3df facing;
	pelune::core::vector3df cameraFront;
	pelune::core::vector3df normal;
	float speed = 0.0f;
	float ms = 0.0f;
};

//! The steering of the running bird: it rides on by itself along its heading, the tilt turns
//! the heading, a bird held by a hedge or a trunk turns off it by itself, and one off the
//! course turns back. After a pause the tilt read then counts as level until it changes by
//! more than a hand's jitter.
class CZaveraRaceSteering
{
public:
	//! How far the bird runs along its heading in a ms at race speed 1 on open grass.
	static constexpr float OpenWay = 0.18f;
	//! A tilt change smaller than this (some ten pixels of the desktop's pointer) is a hand at
	//! rest, not a lean.
	static constexpr float RestJitter = 0.01f;
	//! A tilt within this of level leans to neither side.
	static constexpr float AimDeadLean = 0.02f;
	//! How far (radians) the bird at its goal may drift off it in a frame and still be at it.
	static constexpr float AimSlack = 0.005f;

	//! The way the running bird heads (flat, of length 1); zero before it runs.
	const pelune::core::vector3df& GetHeading() const { return m_vHeading; }
	void SetHeading(const pelune::core::vector3df& heading) { m_vHeading = heading; }
	bool IsResting() const { return m_bResting; }
	//! The lean that counts: the tilt, or level while it rests after a pause.
	float Lean(float tilt, unsigned pauses);
	//! Not racing: no heading, no rest; the next run starts afresh.
	void Stop(unsigned pauses);
	//! One frame of a running race: the handle that counts and the step to add to the rider.
	void Step(const SRaceSteerInput& in, const CZaveraRaceManager& race, unsigned pauses, float& handle,
		pelune::core::vector3df& step);

private:
	pelune::core::vector3df m_vHeading;
	//! Where the bird stood at the last step and how far it went on along its heading (a share
	//! of the way it makes in the open, smoothed); the side a held bird turns to (0 while free).
	pelune::core::vector3df m_vLastPos;
	float m_fWay = 1.0f;
	int m_nDodge = 0;
	bool m_bResting = false;
	float m_fRestTilt = 0.0f;
	//! The side of the lean (1 right, -1 left, 0 level) and the goal of the last step, and
	//! whether that lean holds the bird at that goal (it reached it leaning its way).
	int m_nAimSide = 0;
	pelune::core::vector3df m_vAimGoal;
	bool m_bAim = false;
	unsigned m_uPauses = 0;
};

//! The ride race minigame: the descriptions of every race, the course objects of the running
//! one (start gate, goal, flags), the race speed, flag pickup around the field character, the
//! guide arrow's target and the pause. Timing and result belong to its CZaveraRace.
class CZaveraRaceManager : public Singleton<CZaveraRaceManager>
{
public:
	//! The goal counts as the bird rides through its arch: within this of the arch's middle
	//! across (its posts' inner faces), or this near its line while inside.
	static constexpr float GoalOpeningHalf = 262.0f;
	static constexpr float GoalDepth = 40.0f;

	//! Builds the course of a race and starts it at level. A course without flags is refused
	//! (false, logged) and nothing is built; the stored descriptions are only read.
	bool Init(IAppBase* app, int level, const std::string& name);
	void Update(int ms);
	//! Takes the course objects out of the scene and destroys them.
	void UnInit();
	void SpeedButtonPressed();
	void SetPause(bool paused);
	bool IsPaused() const { return m_bPaused; }
	//! How many times the race was paused since the program started.
	unsigned GetPauseCount() const { return m_uPauseCount; }
	//! Racing (state 3) and not paused.
	bool IsRacing() const { return !m_bPaused && m_Race.GetState() == RACE_RACING; }
	//! The rider's steering step of a frame: nothing while paused; not racing, the heading is
	//! dropped. True when the rider moves by step, handle being the lean that counts.
	bool Steer(const SRaceSteerInput& in, float& handle, pelune::core::vector3df& step);
	CZaveraRaceSteering& GetSteering() { return m_Steering; }
	//! Where the rider is drawn this frame (the camera's blend can leave him behind the bird in a
	//! turn); a flag is taken where he is drawn as well as where the bird is.
	void SetDrawnRider(bool known, const pelune::core::vector3df& place);

	//! The description of a race, created (named) when absent.
	SZaveraRaceInfo& GetRaceInfo(const std::string& name);
	//! The stored description of a race as it is; null when no race has that name.
	const SZaveraRaceInfo* FindRaceInfo(const std::string& name) const;
	//! The description of a race that can be run; null when there is none or its course has no
	//! flags (logged).
	const SZaveraRaceInfo* FindRunnableRaceInfo(const std::string& name) const;
	//! Sets the limit of a race level and appends items, in order, to its reward list (the
	//! race is created when absent).
	void AddLimitTime(const std::string& name, int level, int limit, const std::list<int>& items);

	// Tuning, kept for the run.
	void SetLootRadius(float radius) { m_fLootRadius = radius; }
	void SetSpeedUpRate(float rate) { m_fSpeedUpRate = rate; }
	void SetSpeedDownRate(float rate) { m_fSpeedDownRate = rate; }
	void SetInitialSpeed(float speed) { m_fInitialSpeed = speed; }
	void SetLimitSpeed(float speed) { m_fLimitSpeed = speed; }
	void SetRaceTimes(int ready, int count, int finish, int ceremony, int result);
	void SetFlagEffectName(const std::string& effect) { m_strFlagEffect = effect; }
	void SetMeshName(const std::string& start, const std::string& goal, const std::string& flag);
	float GetLootRadius() const { return m_fLootRadius; }
	float GetSpeedUpRate() const { return m_fSpeedUpRate; }
	float GetSpeedDownRate() const { return m_fSpeedDownRate; }
	const std::string& GetFlagEffectName() const { return m_strFlagEffect; }
	//! Start gate (0), goal (1) and flag (2) model names; "" past them.
	const std::string& GetMeshName(int which) const;
	float GetInitialSpeed() const { return m_fInitialSpeed; }
	float GetLimitSpeed() const { return m_fLimitSpeed; }
	int GetReadyTime() const { return m_nReadyTime; }
	int GetCountTime() const { return m_nCountTime; }
	int GetFinishTime() const { return m_nFinishTime; }
	int GetCeremonyTime() const { return m_nCeremonyTime; }
	int GetResultTime() const { return m_nResultTime; }

	//! The party leader before the race, kept for the game state.
	void SetPrevLeader(const std::string& name) { m_strPrevLeader = name; }
	const std::string& GetPrevLeader() const { return m_strPrevLeader; }

	CZaveraRace& GetRace() { return m_Race; }
	const CZaveraRace& GetRace() const { return m_Race; }
	const pelune::core::vector3df& GetGuideTarget() const { return m_vGuideTarget; }
	//! The flags of the running race by number.
	const std::map<int, CFlag*>& GetFlags() const { return m_mapFlag; }
	CRaceCheckPoint* GetStartPoint() const { return m_pStartPoint; }
	CRaceCheckPoint* GetGoalPoint() const { return m_pGoalPoint; }

	//! How far the rider may stray from the rectangle round the gate, the flags and the goal.
	static constexpr float CourseMargin = 500.0f;
	//! The tilt sets how fast the bird turns, not where it goes: a full lean (FullHandle, the
	//! handle of half a g) turns it by MaxTurnRate radians a second at any speed, a smaller one
	//! by its share of that, so that a rider can hold a turn and stop it where he looks.
	static constexpr float MaxTurnRate = 1.0f;
	static constexpr float FullHandle = 0.49f;
	//! A horizontal unit heading turned for a frame of ms by the handle (right positive).
	static pelune::core::vector3df TurnHeading(const pelune::core::vector3df& heading, float handle, float ms);
	//! A horizontal unit heading turned by radians (right positive).
	static pelune::core::vector3df TurnBy(const pelune::core::vector3df& heading, float radians);
	//! A bird that makes less way along its heading than BlockedShare of what it makes in the
	//! open is held by something (a hedge, a trunk, a post): it turns off it by DodgeTurnRate
	//! radians a second, faster than any lean, until it runs again.
	static constexpr float BlockedShare = 0.3f;
	static constexpr float DodgeTurnRate = 3.0f;
	//! The way a held bird turns (1 right, -1 left): towards the side of the way to its next
	//! target, else along the face that holds it (normal: that face's, pointing at the bird;
	//! zero when none is known), else to the right.
	static int DodgeSide(const pelune::core::vector3df& heading, const pelune::core::vector3df& toTarget,
		const pelune::core::vector3df& normal);
	//! The heading of a rider at position, turned back by at most maxTurn radians towards the
	//! running course's rectangle (widened by CourseMargin) when the rider is outside it and
	//! heads more than within radians off the way back (by default: heads away); otherwise the heading as it is. Headings are horizontal unit vectors.
	static constexpr float HalfTurn = 1.5707963f;
	//! How near the way back a rider off the course is turned: enough to ride back in.
	static constexpr float ReturnAngle = 0.7853982f;
	//! The highest race speed at which a full lean still turns the bird in on target: the circle
	//! through the target tangent to the heading has radius d / (2 sin |bearing|), and at race
	//! speed s the bird's tightest circle is OpenWay * 1000 * s / MaxTurnRate. Never below floor;
	//! infinity when the target lies ahead or the heading or the target is unknown.
	static float ReinSpeed(const pelune::core::vector3df& position, const pelune::core::vector3df& heading,
		const pelune::core::vector3df& target, float floor);
	//! The speed the race holds the bird down to this frame (infinity while it runs free).
	float GetReinSpeed() const { return m_fRein; }
	pelune::core::vector3df KeepOnCourse(const pelune::core::vector3df& position,
		const pelune::core::vector3df& heading, float maxTurn, float within = HalfTurn,
		float margin = CourseMargin) const;
	//! How far past the course's rectangle the running bird starts to turn back: a little short
	//! of CourseMargin, so that a turn no faster than a full lean brings it back in soon.
	static constexpr float KeepInMargin = CourseMargin - 110.0f;

protected:
	friend class Singleton<CZaveraRaceManager>;
	CZaveraRaceManager();
	~CZaveraRaceManager() override;

private:
	//! A start gate (kind 0) or goal (kind 1) at the ground point of position; null without a
	//! model name.
	CRaceCheckPoint* makeCheckPoint(const std::string& mesh, int kind, const pelune::core::vector3df& position);
	void setGuideTarget(const pelune::core::vector3df& target);

	std::map<std::string, SZaveraRaceInfo> m_mapRaceInfo;
	std::map<int, CFlag*> m_mapFlag;
	float m_fLootRadius;
	float m_fSpeedUpRate;
	float m_fSpeedDownRate;
	float m_fInitialSpeed;
	float m_fLimitSpeed;
	int m_nReadyTime;
	int m_nCountTime;
	int m_nFinishTime;
	int m_nCeremonyTime;
	int m_nResultTime;
	std::string m_strFlagEffect;
	std::string m_strStartMesh;
	std::string m_strGoalMesh;
	std::string m_strFlagMesh;
	std::string m_strPrevLeader;
	CZaveraRace m_Race;
	CZaveraRaceSteering m_Steering;
	//! Where the rider stood at the last update: a flag is taken along the way between.
	pelune::core::vector3df m_vLastPlayer;
	bool m_bHasLastPlayer = false;
	pelune::core::vector3df m_vDrawn;
	pelune::core::vector3df m_vLastDrawn;
	bool m_bHasDrawn = false;
	bool m_bHasLastDrawn = false;
	CRaceCheckPoint* m_pStartPoint;
	CRaceCheckPoint* m_pGoalPoint;
	pelune::core::vector3df m_vGuideTarget;
	//! The running course's rectangle on the ground (minimum and maximum x and y); empty
	//! (minimum above maximum) without a course.
	float m_fCourseBox[4];
	IAppBase* m_pApp;
	std::string m_strSavedMusic;
	bool m_bPaused;
	unsigned m_uPauseCount = 0;
	float m_fRein;
};

#endif
