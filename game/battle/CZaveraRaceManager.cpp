#include "game/battle/CZaveraRaceManager.h"

#include <algorithm>
#include <cmath>

#include "core/os.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IRaceGame.h"
#include "game/data/CResourceDic.h"
#include "game/world/CFlag.h"
#include "game/world/CRaceCheckPoint.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

namespace zaveraracemgr
{

//! The model file of a resource entry, "" when there is none.
std::string resourceFile(const std::string& name)
{
	const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(name.c_str());
	return entry ? entry->firstFile : std::string();
}

scene::ISceneNode* sceneRoot(IAppBase* app)
{
	scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	return scene ? scene->getRootSceneNode() : nullptr;
}

//! Builds a map object from a resource's model under the scene root, at position; the
//! object keeps the position for when it has no model.
void build(CMapObject* object, IAppBase* app, const std::string& resource, const vector3df& position)
{
	const std::string file = resourceFile(resource);
	object->Create(file.empty() ? nullptr : file.c_str(), app ? app->GetVideoDriver() : nullptr,
		app ? app->GetColladaFactory() : nullptr);
	object->m_vPosition = position;
	scene::ISceneNode* mesh = object->GetMeshNode();
	if (!mesh)
		return;
	if (scene::ISceneNode* root = sceneRoot(app))
		root->addChild(mesh);
	mesh->setPosition(position);
	mesh->updateAbsolutePosition(false);
}

//! Where an object stands: its model's absolute position, else where it was placed.
vector3df placeOf(const CMapObject* object)
{
	const scene::ISceneNode* mesh = object->GetMeshNode();
	return mesh ? mesh->getAbsolutePosition() : object->m_vPosition;
}

//! Whether a course can be run: a race needs at least one flag before its goal, and no more
//! flags to take than the course holds (the goal opens only once that many are taken).
bool runnable(const SZaveraRaceInfo& info)
{
	if (info.flagPos.empty())
	{
		os::Printer::log("Race course has no flags; it is not run", info.name.c_str(), ELL_WARNING);
		return false;
	}
	if (info.flagCount > 0 && static_cast<std::size_t>(info.flagCount) > info.flagPos.size())
	{
		os::Printer::logf(ELL_WARNING, "Race course %s asks for %d flags but holds %u; it is not run",
			info.name.c_str(), info.flagCount, static_cast<unsigned>(info.flagPos.size()));
		return false;
	}
	return true;
}

//! Widens a rectangle (minimum x, minimum y, maximum x, maximum y) to hold a point.
void grow(float* box, const vector3df& p)
{
	box[0] = std::min(box[0], p.X);
	box[1] = std::min(box[1], p.Y);
	box[2] = std::max(box[2], p.X);
	box[3] = std::max(box[3], p.Y);
}

//! The horizontal part of v, of length 1 (a zero vector stays zero).
vector3df flatUnit(vector3df v)
{
	v.Z = 0.0f;
	const float length = std::sqrt(v.X * v.X + v.Y * v.Y);
	return length > 0.0f && std::isfinite(length) ? vector3df(v.X / length, v.Y / length, 0.0f)
	                                               : vector3df(0.0f, 0.0f, 0.0f);
}

//! The longest way the bird runs between two updates, at its top speed on a slow frame.
constexpr float LongestRun = 600.0f;

//! The distance on the ground from p to the way from a to b.
float flatDistanceToWay(const vector3df& a, const vector3df& b, const vector3df& p)
{
	const float wx = b.X - a.X, wy = b.Y - a.Y;
	const float length2 = wx * wx + wy * wy;
	float t = length2 > 0.0f ? ((p.X - a.X) * wx + (p.Y - a.Y) * wy) / length2 : 0.0f;
	t = std::max(0.0f, std::min(1.0f, t));
	const float dx = a.X + wx * t - p.X, dy = a.Y + wy * t - p.Y;
	return std::sqrt(dx * dx + dy * dy);
}

//! Whether the way from a to b on the ground passes through the goal's opening between its
//! posts (either way), or ends in it.
bool ridesThrough(const CMapObject* goal, const vector3df& a, const vector3df& b)
{
	const vector3df middle = placeOf(goal);
	vector3df across(1.0f, 0.0f, 0.0f);
	float scale = 1.0f;
	if (const scene::ISceneNode* mesh = goal->GetMeshNode())
	{
		const core::matrix4& m = mesh->getAbsoluteTransformation();
		across = vector3df(m[0], m[1], 0.0f);
		scale = across.getLength();
		if (scale < 1e-6f)
			return false;
		across /= scale;
	}
	const vector3df through(-across.Y, across.X, 0.0f);
	const vector3df offA(a.X - middle.X, a.Y - middle.Y, 0.0f), offB(b.X - middle.X, b.Y - middle.Y, 0.0f);
	const float halfWidth = CZaveraRaceManager::GoalOpeningHalf * scale;
	const float depth = CZaveraRaceManager::GoalDepth * scale;
	const float ta = offA.dotProduct(through), tb = offB.dotProduct(through);
	const float xa = offA.dotProduct(across), xb = offB.dotProduct(across);
	if (std::fabs(tb) <= depth && std::fabs(xb) < halfWidth)
		return true;
	if ((ta < 0.0f) == (tb < 0.0f))
		return false;
	const float x = xa + (xb - xa) * ta / (ta - tb);
	return std::fabs(x) < halfWidth;
}

//! The distance on the ground between two points.
float flatDistance(const vector3df& a, const vector3df& b)
{
	return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));
}

//! Takes the model out of the scene and gives up the creator's reference.
void destroy(CMapObject* object)
{
	if (!object)
		return;
	object->RemoveMesh();
	object->Release();
}

} // namespace zaveraracemgr

CZaveraRaceManager::CZaveraRaceManager()
	: m_fLootRadius(0.0f), m_fSpeedUpRate(0.0f), m_fSpeedDownRate(0.0f), m_fInitialSpeed(0.0f), m_fLimitSpeed(0.0f),
	  m_nReadyTime(0), m_nCountTime(0), m_nFinishTime(0), m_nCeremonyTime(0), m_nResultTime(0), m_pStartPoint(nullptr),
	  m_pGoalPoint(nullptr), m_fCourseBox{1.0f, 1.0f, -1.0f, -1.0f}, m_pApp(nullptr), m_bPaused(false),
	  m_fRein(HUGE_VALF)
{
}

// The scene may be gone at exit; the course objects stay reachable from here.
CZaveraRaceManager::~CZaveraRaceManager() {}

SZaveraRaceInfo& CZaveraRaceManager::GetRaceInfo(const std::string& name)
{
	SZaveraRaceInfo& info = m_mapRaceInfo[name];
	info.name = name;
	return info;
}

const SZaveraRaceInfo* CZaveraRaceManager::FindRaceInfo(const std::string& name) const
{
	auto found = m_mapRaceInfo.find(name);
	return found == m_mapRaceInfo.end() ? nullptr : &found->second;
}

const SZaveraRaceInfo* CZaveraRaceManager::FindRunnableRaceInfo(const std::string& name) const
{
	const SZaveraRaceInfo* info = FindRaceInfo(name);
	return info && zaveraracemgr::runnable(*info) ? info : nullptr;
}

void CZaveraRaceManager::AddLimitTime(const std::string& name, int level, int limit, const std::list<int>& items)
{
	SZaveraRaceInfo& info = GetRaceInfo(name);
	info.limitTime[level] = limit;
	std::list<int>& rewards = info.rewards[level];
	rewards.insert(rewards.end(), items.begin(), items.end());
}

const std::string& CZaveraRaceManager::GetMeshName(int which) const
{
	static const std::string none;
	switch (which)
	{
	case 0:
		return m_strStartMesh;
	case 1:
		return m_strGoalMesh;
	case 2:
		return m_strFlagMesh;
	default:
		return none;
	}
}

void CZaveraRaceManager::SetRaceTimes(int ready, int count, int finish, int ceremony, int result)
{
	m_nReadyTime = ready;
	m_nCountTime = count;
	m_nFinishTime = finish;
	m_nCeremonyTime = ceremony;
	m_nResultTime = result;
}

void CZaveraRaceManager::SetMeshName(const std::string& start, const std::string& goal, const std::string& flag)
{
	m_strStartMesh = start;
	m_strGoalMesh = goal;
	m_strFlagMesh = flag;
}

void CZaveraRaceManager::setGuideTarget(const vector3df& target)
{
	m_vGuideTarget = target;
	IRaceGame::GuideTargetChanged();
}

CRaceCheckPoint* CZaveraRaceManager::makeCheckPoint(const std::string& mesh, int kind, const vector3df& position)
{
	(void)kind;
	CRaceCheckPoint* point = new CRaceCheckPoint();
	zaveraracemgr::build(point, m_pApp, mesh, IRaceGame::Ground(position));
	point->SetAnim(0, true);
	return point;
}

bool CZaveraRaceManager::Init(IAppBase* app, int level, const std::string& name)
{
	auto found = m_mapRaceInfo.find(name);
	if (found != m_mapRaceInfo.end() && !zaveraracemgr::runnable(found->second))
		return false;
	// A course left over from a race that was never ended goes first.
	if (!m_mapFlag.empty() || m_pStartPoint || m_pGoalPoint)
	{
		for (auto& entry : m_mapFlag)
			zaveraracemgr::destroy(entry.second);
		m_mapFlag.clear();
		zaveraracemgr::destroy(m_pStartPoint);
		zaveraracemgr::destroy(m_pGoalPoint);
		m_pStartPoint = m_pGoalPoint = nullptr;
	}
	m_pApp = app;
	if (found != m_mapRaceInfo.end())
	{
		SZaveraRaceInfo& info = found->second;
		m_Race.Init(level, info);
		for (const auto& entry : info.flagPos)
		{
			CFlag* flag = new CFlag();
			// A flag with a model of its own number shows that number.
			const std::string numbered = m_strFlagMesh + "_" + std::to_string(entry.first);
			zaveraracemgr::build(flag, m_pApp, zaveraracemgr::resourceFile(numbered).empty() ? m_strFlagMesh : numbered,
				IRaceGame::Ground(entry.second));
			flag->m_vPush = vector3df(0, 0, 0);
			flag->SetAnim("idle", true);
			m_mapFlag[entry.first] = flag;
		}
		setGuideTarget(info.flagPos.begin()->second);
	}
	const SZaveraRaceInfo& race = m_Race.GetRaceInfo();
	m_fCourseBox[0] = m_fCourseBox[2] = race.startPos.X;
	m_fCourseBox[1] = m_fCourseBox[3] = race.startPos.Y;
	for (const auto& entry : race.flagPos)
		zaveraracemgr::grow(m_fCourseBox, entry.second);
	zaveraracemgr::grow(m_fCourseBox, race.goalPos);
	if (!m_strStartMesh.empty())
		m_pStartPoint = makeCheckPoint(m_strStartMesh, 0, race.startPos);
	m_pGoalPoint = makeCheckPoint(m_strGoalMesh, 1, race.goalPos);
	IRaceGame::SetSpeed(m_fInitialSpeed);
	if (IRaceGame* game = IRaceGame::Get())
		game->DisplayFlag(0, race.flagCount);
	m_bPaused = false;
	m_bHasLastPlayer = false;
	m_bHasDrawn = m_bHasLastDrawn = false;
	m_fRein = HUGE_VALF;
	return found != m_mapRaceInfo.end();
}

vector3df CZaveraRaceManager::TurnHeading(const vector3df& heading, float handle, float ms)
{
	const float share = std::max(-1.0f, std::min(1.0f, handle / FullHandle));
	return TurnBy(heading, share * MaxTurnRate * std::max(0.0f, ms) / 1000.0f);
}

vector3df CZaveraRaceManager::TurnBy(const vector3df& heading, float turn)
{
	const float c = std::cos(turn), s = std::sin(turn);
	// The right of a heading h is (h.Y, -h.X).
	return vector3df(heading.X * c + heading.Y * s, heading.Y * c - heading.X * s, 0.0f);
}

namespace
{
// The side of the heading a flat direction lies on: 1 right, -1 left, 0 too near ahead or behind
// (or no direction). The right of a heading h is (h.Y, -h.X).
int SideOf(const vector3df& heading, const vector3df& direction)
{
	const float clear = 0.2f;
	const vector3df flat(direction.X, direction.Y, 0.0f);
	const float length = flat.getLength();
	if (!(length > 0.0f) || !std::isfinite(length))
		return 0;
	const float side = (flat.X * heading.Y - flat.Y * heading.X) / length;
	return std::fabs(side) > clear ? (side > 0.0f ? 1 : -1) : 0;
}
} // namespace

int CZaveraRaceManager::DodgeSide(const vector3df& heading, const vector3df& toTarget, const vector3df& normal)
{
	// The target's side when it is clear, else the side the face's normal leans to (its tangent
	// nearer the heading lies there).
	if (const int side = SideOf(heading, toTarget))
		return side;
	if (const int side = SideOf(heading, normal))
		return side;
	return 1;
}

float CZaveraRaceManager::ReinSpeed(const vector3df& position, const vector3df& heading, const vector3df& target,
	float floor)
{
	const vector3df h = zaveraracemgr::flatUnit(heading);
	const float dx = target.X - position.X, dy = target.Y - position.Y;
	const float d = std::sqrt(dx * dx + dy * dy);
	if ((h.X == 0.0f && h.Y == 0.0f) || !(d > 0.0f) || !std::isfinite(d))
		return HUGE_VALF;
	// |sin bearing|: the share of the way to the target that lies across the heading. The target
	// lies inside the bird's tightest circle (to that side) when the circle through it is smaller.
	const float sine = std::fabs(h.X * dy - h.Y * dx) / d;
	if (!(sine > 0.0f))
		return HUGE_VALF;
	const float radius = d / (2.0f * sine);
	return std::max(floor, MaxTurnRate * radius / (CZaveraRaceSteering::OpenWay * 1000.0f));
}

vector3df CZaveraRaceManager::KeepOnCourse(const vector3df& position, const vector3df& heading, float maxTurn,
	float within, float margin) const
{
	const float* box = m_fCourseBox;
	if (box[0] > box[2] || !std::isfinite(position.X) || !std::isfinite(position.Y))
		return heading;
	const float m = std::isfinite(margin) ? std::max(0.0f, margin) : CourseMargin;
	const float x = std::max(box[0] - m, std::min(box[2] + m, position.X));
	const float y = std::max(box[1] - m, std::min(box[3] + m, position.Y));
	vector3df back(x - position.X, y - position.Y, 0.0f);
	const float length = back.getLength();
	if (length <= 0.0f)
		return heading;
	back *= 1.0f / length;
	// Outside and heading farther than within off the way back: turn towards it, by at most maxTurn.
	const float cosine = std::max(-1.0f, std::min(1.0f, heading.X * back.X + heading.Y * back.Y));
	const float angle = std::acos(cosine);
	const float keep = std::isfinite(within) ? std::max(0.0f, within) : HalfTurn;
	if (angle <= keep + 1e-5f || angle <= 0.0f)
		return heading;
	const float turn = std::min(angle, std::max(0.0f, maxTurn));
	// The side to turn by: towards the way back; straight away turns to the left.
	const float side = heading.X * back.Y - heading.Y * back.X >= 0.0f ? 1.0f : -1.0f;
	const float c = std::cos(turn), s = std::sin(turn) * side;
	return vector3df(heading.X * c - heading.Y * s, heading.X * s + heading.Y * c, 0.0f);
}

void CZaveraRaceManager::Update(int ms)
{
	m_Race.Update(ms);
	if (m_Race.GetState() == RACE_RACING)
	{
		const float speed = IRaceGame::Speed();
		// A burst fades down to the canter, not below it.
		const float faded = speed > m_fInitialSpeed ? std::max(m_fInitialSpeed, speed - m_fSpeedDownRate) : m_fInitialSpeed;
		// A goal too near the side to turn in on at this speed reins the bird in until it can.
		vector3df at;
		IRaceGame* racer = IRaceGame::Get();
		m_fRein = racer && racer->GetFieldCharacterPosition(at)
			? ReinSpeed(at, m_Steering.GetHeading(), m_vGuideTarget, m_fInitialSpeed / 3.0f)
			: HUGE_VALF;
		IRaceGame::SetSpeed(std::min(faded, m_fRein));
	}
	else
		m_fRein = HUGE_VALF;
	IRaceGame* game = IRaceGame::Get();
	vector3df player;
	const bool hasPlayer = game && game->GetFieldCharacterPosition(player);
	// The flags stand on the ground and the bird runs over it: what counts is how near the
	// rider came to the pole on the ground, anywhere on his way since the last update.
	// A step longer than any frame's run is a place set, not a way ridden: only where it ends counts.
	auto ridden = [](bool had, const vector3df& last, const vector3df& now) {
		const float dx = now.X - last.X, dy = now.Y - last.Y;
		return had && dx * dx + dy * dy <= zaveraracemgr::LongestRun * zaveraracemgr::LongestRun ? last : now;
	};
	const vector3df from = ridden(hasPlayer && m_bHasLastPlayer, m_vLastPlayer, player);
	m_vLastPlayer = player;
	m_bHasLastPlayer = hasPlayer;
	const vector3df drawnFrom = ridden(m_bHasDrawn && m_bHasLastDrawn, m_vLastDrawn, m_vDrawn);
	m_vLastDrawn = m_vDrawn;
	m_bHasLastDrawn = m_bHasDrawn;
	if (m_pStartPoint)
		m_pStartPoint->Update(ms);
	if (m_pGoalPoint)
		m_pGoalPoint->Update(ms);

	int count = 0;
	int lowest = 0;
	for (auto& entry : m_mapFlag)
	{
		CFlag* flag = entry.second;
		flag->Update(ms);
		const vector3df place = zaveraracemgr::placeOf(flag);
		const bool reached = (hasPlayer && zaveraracemgr::flatDistanceToWay(from, player, place) < m_fLootRadius) ||
			(m_bHasDrawn && zaveraracemgr::flatDistanceToWay(drawnFrom, m_vDrawn, place) < m_fLootRadius);
		if (!flag->m_bCollected && reached)
		{
			IBattleSound::PlayBeat("Sound_race_flag", false, false);
			flag->m_bCollected = true;
			if (scene::ISceneNode* mesh = flag->GetMeshNode())
				mesh->setVisible(false);
			const std::string effect = zaveraracemgr::resourceFile(m_strFlagEffect);
			if (!effect.empty())
				if (CEffect* played = CEffectManager::GetInstance()->PlayEffect(
					    effect.c_str(), zaveraracemgr::sceneRoot(m_pApp), nullptr, 1, true, nullptr))
					played->SetPosition(place);
		}
		if (flag->m_bCollected)
			++count;
		else if (lowest == 0)
			lowest = entry.first;
	}

	const SZaveraRaceInfo& race = m_Race.GetRaceInfo();
	if (count != m_Race.GetFlagCount())
	{
		if (game)
			game->DisplayFlag(count, race.flagCount);
		if (count < race.flagCount && lowest != 0)
		{
			auto position = race.flagPos.find(lowest);
			setGuideTarget(position != race.flagPos.end() ? position->second : zaveraracemgr::placeOf(m_mapFlag[lowest]));
		}
	}
	m_Race.SetFlagCount(count);
	if (count != race.flagCount)
		return;
	if (m_vGuideTarget != race.goalPos)
		setGuideTarget(race.goalPos);
	if (hasPlayer && m_pGoalPoint && zaveraracemgr::ridesThrough(m_pGoalPoint, from, player) &&
		m_Race.GetState() == RACE_RACING)
		m_Race.StateStart(RACE_FINISH);
}

void CZaveraRaceManager::UnInit()
{
	for (auto& entry : m_mapFlag)
		zaveraracemgr::destroy(entry.second);
	m_mapFlag.clear();
	zaveraracemgr::destroy(m_pStartPoint);
	zaveraracemgr::destroy(m_pGoalPoint);
	m_pStartPoint = m_pGoalPoint = nullptr;
	m_Race.UnInit();
}

void CZaveraRaceManager::SpeedButtonPressed()
{
	if (m_bPaused)
		return;
	const float speed = IRaceGame::Speed();
	IRaceGame::SetSpeed(std::min(speed < m_fLimitSpeed ? speed + m_fSpeedUpRate : m_fLimitSpeed, std::max(speed, m_fRein)));
}

void CZaveraRaceManager::SetPause(bool paused)
{
	if (paused == m_bPaused)
		return;
	m_bPaused = paused;
	if (paused)
		++m_uPauseCount;
	IBattleSound* sound = IBattleSound::Get();
	if (!sound)
		return;
	if (paused)
	{
		m_strSavedMusic = sound->GetMusicName();
		sound->StopMusicName();
		sound->PlayMusicName("bgm_ingame_menu", true, false);
	}
	else
	{
		sound->Stop(sound->GetSoundMapID("bgm_ingame_menu"), false);
		sound->PlayMusicName(m_strSavedMusic, true, false);
	}
}

void CZaveraRaceManager::SetDrawnRider(bool known, const vector3df& place)
{
	m_bHasDrawn = known && std::isfinite(place.X) && std::isfinite(place.Y);
	m_vDrawn = place;
}

float CZaveraRaceSteering::Lean(float tilt, unsigned pauses)
{
	// Back from a pause the pointer rests on the menu's button: level until it moves.
	if (pauses != m_uPauses)
	{
		m_uPauses = pauses;
		m_bResting = true;
		m_fRestTilt = tilt;
	}
	if (!m_bResting)
		return tilt;
	if (std::fabs(tilt - m_fRestTilt) <= RestJitter || !std::isfinite(tilt))
		return 0.0f;
	m_bResting = false;
	return tilt;
}

void CZaveraRaceSteering::Stop(unsigned pauses)
{
	m_vHeading = vector3df(0.0f, 0.0f, 0.0f);
	m_bAim = false;
	m_nAimSide = 0;
	m_uPauses = pauses;
	m_bResting = false;
	m_fRestTilt = 0.0f;
}

void CZaveraRaceSteering::Step(const SRaceSteerInput& in, const CZaveraRaceManager& race, unsigned pauses,
	float& handle, vector3df& step)
{
	using zaveraracemgr::flatDistance;
	using zaveraracemgr::flatUnit;
	handle = Lean(in.tilt, pauses);
	vector3df heading = flatUnit(m_vHeading);
	if (heading.X == 0.0f && heading.Y == 0.0f)
		heading = flatUnit(in.facing);
	if (heading.X == 0.0f && heading.Y == 0.0f)
		heading = flatUnit(in.cameraFront);
	const float ms = in.ms;
	const float speed = in.speed;
	// The way the bird made along its heading since the last step, as a share of its way in
	// the open, smoothed over some ten frames; a fresh run starts as one in the open.
	const vector3df last = flatUnit(m_vHeading);
	float way = m_fWay;
	int dodge = m_nDodge;
	if (last.X == 0.0f && last.Y == 0.0f)
	{
		way = 1.0f;
		dodge = 0;
	}
	else if (ms > 0.0f && speed > 0.0f)
	{
		const vector3df went = in.position - m_vLastPos;
		const float share = (went.X * last.X + went.Y * last.Y) / (OpenWay * speed * ms);
		const float blend = std::min(1.0f, ms / 150.0f);
		if (std::isfinite(share))
			way += (std::max(-1.0f, std::min(1.0f, share)) - way) * blend;
	}
	// Held by a hedge or a trunk (a steep face touched), or by a body on open ground (a
	// villager): the bird turns off it by itself, one way until it runs again.
	const vector3df& n = in.normal;
	const bool blocked = way < CZaveraRaceManager::BlockedShare;
	const bool steep = n.Z < 0.7f && (n.X != 0.0f || n.Y != 0.0f);
	if (dodge == 0 && blocked)
		dodge = CZaveraRaceManager::DodgeSide(heading, race.GetGuideTarget() - in.position,
			steep ? n : vector3df(0.0f, 0.0f, 0.0f));
	if (dodge != 0 && blocked)
		heading = flatUnit(CZaveraRaceManager::TurnBy(
			heading, static_cast<float>(dodge) * CZaveraRaceManager::DodgeTurnRate * ms / 1000.0f));
	else
	{
		dodge = 0;
		// Near the course's edge and heading away, the bird turns back as a full lean inwards
		// would, whatever the lean, until it heads in (not along the edge, which leads it away
		// past the flags); no faster than a lean, so the rider sees a turn he could have made.
		const vector3df back = flatUnit(race.KeepOnCourse(in.position, heading, HUGE_VALF,
			CZaveraRaceManager::ReturnAngle, CZaveraRaceManager::KeepInMargin));
		const float side = heading.Y * back.X - heading.X * back.Y;
		// Turned back at all, not the heading as it was (made of length 1 again, it may differ in
		// its last bits): the keep-in turns a bird by ReturnAngle at least.
		const bool off = back.dotProduct(heading) < std::cos(0.5f * CZaveraRaceManager::ReturnAngle);
		float lean = handle;
		if (off)
			lean = side > 0.0f ? std::max(handle, CZaveraRaceManager::FullHandle)
			                   : std::min(handle, -CZaveraRaceManager::FullHandle);
		// A lean towards the side the next goal lies on, or either way with the goal behind, turns
		// the bird round to it and no further: it runs on at the goal while the rider holds that
		// lean. The side is read every frame, so a lean held from before the goal changed, or one
		// held while the goal swings across, holds too once it points the goal's way; a lean the
		// other way turns as it is. Once at the goal the bird stays there while the same lean is
		// held: facing the goal is no side, and no lean turns it on past from there.
		const vector3df goal = race.GetGuideTarget();
		const vector3df toGoal = flatUnit(goal - in.position);
		const int leanSide = handle > AimDeadLean ? 1 : handle < -AimDeadLean ? -1 : 0;
		if (leanSide != m_nAimSide || goal != m_vAimGoal)
		{
			m_bAim = false;
			m_nAimSide = leanSide;
			m_vAimGoal = goal;
		}
		const bool known = toGoal.X != 0.0f || toGoal.Y != 0.0f;
		const float across = toGoal.X * heading.Y - toGoal.Y * heading.X;
		const float gap = std::acos(std::max(-1.0f, std::min(1.0f, heading.dotProduct(toGoal))));
		const float frameTurn = CZaveraRaceManager::MaxTurnRate * std::max(0.0f, ms) / 1000.0f;
		const bool facing = gap <= frameTurn + AimSlack;
		const bool aim = known && leanSide != 0 &&
			(across * static_cast<float>(leanSide) > 0.0f || toGoal.dotProduct(heading) < 0.0f || (m_bAim && facing));
		// A lean too small to curve onto a goal on its side (the goal inside the circle it runs)
		// turns as much as it takes to come round to it, up to a full lean.
		if (aim && !off && across * static_cast<float>(leanSide) > 0.0f && speed > 0.0f)
		{
			const float d = flatDistance(goal, in.position);
			const float sine = std::fabs(across);
			if (d > 0.0f && std::isfinite(d))
			{
				const float needed = OpenWay * 1000.0f * speed * 2.0f * sine / d / CZaveraRaceManager::MaxTurnRate;
				const float share = std::min(1.0f, 1.25f * needed) * CZaveraRaceManager::FullHandle;
				if (std::fabs(lean) < share)
					lean = static_cast<float>(leanSide) * share;
			}
		}
		const vector3df turned = flatUnit(CZaveraRaceManager::TurnHeading(heading, lean, ms));
		// Turned as far as the goal or past it (to its other side, just ahead): at the goal.
		const float after = toGoal.X * turned.Y - toGoal.Y * turned.X;
		const bool reached = facing && (after * static_cast<float>(leanSide) <= 0.0f || m_bAim);
		m_bAim = aim && !off && reached;
		heading = m_bAim ? toGoal : turned;
	}
	m_vHeading = heading;
	m_vLastPos = in.position;
	m_fWay = way;
	m_nDodge = dodge;
	const float scale = in.normal.Z <= 0.7f ? 0.7f * speed : speed;
	step = heading * scale;
}

bool CZaveraRaceManager::Steer(const SRaceSteerInput& in, float& handle, vector3df& step)
{
	if (m_bPaused)
		return false;
	if (m_Race.GetState() != RACE_RACING)
	{
		m_Steering.Stop(m_uPauseCount);
		return false;
	}
	m_Steering.Step(in, *this, m_uPauseCount, handle, step);
	return true;
}
