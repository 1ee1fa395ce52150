/*
 * Drives a field character's behaviour around a home point. UpdateAI handles a running chase
 * first; otherwise TimeCehck decides between a reaction to the leader and an activity step. Update
 * only forwards to the base frame step, so UpdateAI has to be called as well. Both kinds of step
 * share m_vDestination, which is the goal of a walk and, during a chase, the spot to return to.
 */
#include "game/actors/CCharNPC.h"

#include <cmath>
#include <cstring>

#include "collada/animation/STriggeredEvent.h"
#include "core/os.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CScriptManager.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"

using namespace pelune;
using pelune::core::vector3df;

namespace
{

const int NpcCutSceneState = 9;

float npcFlatDistance(const vector3df& a, const vector3df& b)
{
	// Height is left out: (0, 0, 0) and (300, 400, 900) are 500 apart.
	const float dx = a.X - b.X;
	const float dy = a.Y - b.Y;
	return std::sqrt(dx * dx + dy * dy);
}

} // namespace

CCharNPC::CCharNPC()
	: m_nActivity(ACTIVITY_WANDER),
	  m_nTendency(0),
	  m_uTimerLast(0),
	  m_uTimer(0),
	  m_uInterval(2500),
	  m_fPerimeter(1200.0f),
	  m_fHomeDistance(100.0f),
	  m_fSightRange(1500.0f),
	  m_fTalkRange(250.0f),
	  m_vHome(0, 0, 0),
	  m_vDestination(0, 0, 0),
	  m_vLastSeen(0, 0, 0),
	  m_vDefaultDir(0, -1, 0),
	  m_uRouteIndex(0),
	  m_bStopToLook(false),
	  m_bZaveraDisregard(false),
	  m_pVendor(nullptr)
{
	m_uObjectType = GOT_CHAR_NPC;
	m_nKind = KIND_NPC;
	m_nPursuitState = PURSUIT_NONE;
}

CCharNPC::~CCharNPC()
{
	m_vecRoute.clear();
	destroyVendor();
}

void CCharNPC::destroyVendor()
{
	if (!m_pVendor)
		return;
	if (IFieldHost* host = IFieldHost::Get())
		host->DestroyVendor(m_pVendor);
	m_pVendor = nullptr;
}

bool CCharNPC::Init(video::IVideoDriver* driver, collada::CColladaFactory* factory, scene::CSceneManager* sceneManager,
                    const char* meshFile, const char* animFile, bool battle, bool field)
{
	bool built;
	if (battle || !field)
	{
		built = CCharacter::Init(driver, factory, sceneManager, meshFile, animFile, battle, KIND_NPC, "");
	}
	else
	{
		// The model first without clips, then the field clips with their fallback.
		built = CCharacter::Init(driver, factory, sceneManager, meshFile, "", false, KIND_NPC, "");
		if (built)
			LoadFieldAnimation(animFile);
	}
	m_nKind = KIND_NPC;
	m_nPursuitState = PURSUIT_NONE;
	// LoadFieldAnimation replaced the clips on which the base Init had started the idle, so the
	// clip is started again from the new ones.
	const core::stringc name(m_strAniSetName.c_str());
	SetAnimation(name, AutoSetLoop(name), 1.0f, 250);
	return built;
}

void CCharNPC::Update(unsigned dt) { CCharacter::Update(dt); }

void CCharNPC::SetPos(const vector3df& p)
{
	CCharacter::SetPos(p);
	m_vHome = p;
	// Without a route the post is home: a walk resumed after a look goes back there.
	if (m_vecRoute.empty())
		m_vDestination = p;
}

void CCharNPC::EventsCallback(const collada::STriggeredEvent& event)
{
	if (event.Name && std::strncmp(event.Name, "sn_cloak", 8) == 0)
	{
		IFieldHost* host = IFieldHost::Get();
		const std::string level = host ? host->GetCurrentLevelName() : std::string();
		CScriptManager::GetInstance()->CallFunction_va("NpcStepSound", true, "ss>", level.c_str(), event.Name);
	}
	CCharacter::EventsCallback(event);
}

void CCharNPC::NpcCreate(const std::vector<vector3df>& points)
{
	m_vecRoute = points;
	m_uRouteIndex = 0;
	if (!m_vecRoute.empty())
	{
		m_vDestination = m_vecRoute[0];
		// The base SetPos leaves m_vHome alone; this class's own would move home to the first
		// route point.
		CCharacter::SetPos(m_vDestination);
	}
	else
	{
		m_vDestination = m_vHome;
		CCharacter::SetPos(m_vHome);
	}
	m_nActivity = ACTIVITY_ROUTE;
	m_nPursuitState = PURSUIT_NONE;
	// Equal timers put the first step a full interval away. With two or more points it leads to
	// point 1, as the character already stands at point 0.
	m_uTimer = 0;
	m_uTimerLast = 0;
}

void CCharNPC::ClearActivityPoint()
{
	m_vecRoute.clear();
	StopMove();
}

CNpcVendor* CCharNPC::InitVendor(int size)
{
	IFieldHost* host = IFieldHost::Get();
	if (!host)
		return m_pVendor;
	if (!m_pVendor)
		m_pVendor = host->CreateVendor();
	if (m_pVendor)
		host->SetVendorStoreSize(m_pVendor, static_cast<u32>(size));
	return m_pVendor;
}

void CCharNPC::UpdateAI(unsigned dt)
{
	// A chase returns before TimeCehck, so the activity timer stands still meanwhile. Only leaving
	// the perimeter ends it here; a leader who hides or starts riding is still followed.
	if (m_nPursuitState == PURSUIT_CHASE)
	{
		MoveTo(GetTargetPos(), false);
		if (!NpcPerimeterCheck())
		{
			// Back at the former speed to where the chase began.
			m_nPursuitState = PURSUIT_NONE;
			// Undoes the doubling in SearchPerimeter: 150 became 300 and is 150 again. A speed set
			// during the chase is halved too.
			SetSpeed(m_fSpeed * 0.5f, m_fBaseSpeed * 0.5f);
			MoveTo(m_vDestination, false);
		}
		return;
	}
	if (!TimeCehck(dt))
	{
		switch (m_nTendency)
		{
		case TENDENCY_CHASE:
		case TENDENCY_FLEE:
			SearchPerimeter();
			break;
		case TENDENCY_GAZE:
		case TENDENCY_GAZE2:
			GazeTarget();
			break;
		default:
			break;
		}
		return;
	}
	switch (m_nActivity)
	{
	case ACTIVITY_STAY:
		m_strAniSetName = m_strIdleName;
		break;
	case ACTIVITY_ROUTE:
		// Held by the leader's look: the route goes on once he has gone.
		if (!m_bStopToLook)
			Action_Point_Set();
		break;
	case ACTIVITY_WANDER:
		Action_Randeom_Set();
		break;
	default:
		break;
	}
}

bool CCharNPC::TimeCehck(unsigned dt)
{
	m_uTimer += dt;
	// With steps of 16 ms and an interval of 2500, call 157 is the first to pass, at 2512; the
	// extra 12 ms are not carried over. The unsigned difference stays right when m_uTimer wraps.
	if (m_uTimer - m_uTimerLast < m_uInterval)
		return false;
	m_uTimerLast = m_uTimer;
	return true;
}

const CCharacter* CCharNPC::leader()
{
	IAppBase* app = IAppBase::Get();
	return app ? dynamic_cast<const CCharacter*>(app->GetFieldCharacter()) : nullptr;
}

vector3df CCharNPC::GetTargetPos() const
{
	const CCharacter* target = leader();
	return target ? target->m_vPos : vector3df(0, 0, 0);
}

float CCharNPC::GetTargetDistance() const { return npcFlatDistance(m_vPos, GetTargetPos()); }

bool CCharNPC::NpcPerimeterCheck() const { return npcFlatDistance(m_vPos, m_vHome) <= m_fPerimeter; }

bool CCharNPC::GetZaveraDisregard() const
{
	const CCharacter* target = leader();
	return target && target->m_bRiding && m_bZaveraDisregard;
}

bool CCharNPC::leaderNoticeable() const
{
	// GazeTarget does not ask this, so a leader ignored for chasing still gets looked at.
	IFieldHost* host = IFieldHost::Get();
	return !GetZaveraDisregard() && !(host && host->IsLeaderDisregarded());
}

float CCharNPC::RandomRange(float a, float b)
{
	const s32 range = static_cast<s32>(b - a);
	if (range <= 0)
		return a;
	return a + static_cast<float>(os::Randomizer::rand() % range);
}

void CCharNPC::Action_Point_Set()
{
	if (m_vecRoute.empty())
		return;
	// The timer brings the character here, not its arrival, so a leg that takes longer than the
	// interval is cut short. After NpcCreate three points give 1, 2, 0, 1.
	if (++m_uRouteIndex >= m_vecRoute.size())
		m_uRouteIndex = 0;
	m_vDestination = m_vecRoute[m_uRouteIndex];
	MoveTo(m_vDestination, false);
}

void CCharNPC::Action_Randeom_Set()
{
	// Two results of six idle, three walk, and 5 leaves the current walk and clip as they are.
	switch (os::Randomizer::rand() % 6)
	{
	case 0:
	case 4:
		m_strAniSetName = m_strIdleName;
		break;
	case 1:
	case 2:
	case 3:
		if (npcFlatDistance(m_vPos, m_vHome) >= m_fHomeDistance)
		{
			m_vDestination = m_vHome;
		}
		else
		{
			const float x = RandomRange(m_vHome.X - m_fPerimeter, m_vHome.X + m_fPerimeter);
			const float y = RandomRange(m_vHome.Y - m_fPerimeter, m_vHome.Y + m_fPerimeter);
			m_vDestination = vector3df(x, y, m_vPos.Z);
		}
		MoveTo(m_vDestination, false);
		break;
	default:
		break;
	}
}

void CCharNPC::SearchPerimeter()
{
	const CCharacter* target = leader();
	if (!target)
		return;
	const vector3df to = target->m_vPos;
	if (m_nTendency == TENDENCY_CHASE)
	{
		// Both distances must fit: with the default ranges a leader 1300 away from a character at
		// home is in sight but outside the perimeter, and no chase starts.
		if (npcFlatDistance(m_vPos, to) <= m_fSightRange && npcFlatDistance(m_vHome, to) <= m_fPerimeter &&
		    leaderNoticeable())
		{
			// UpdateAI sends the character back to this spot, so it is stored before the move
			// starts.
			m_vDestination = m_vPos;
			PlayAnimationSet(to, "dash", true, 1.0f);
			m_nPursuitState = PURSUIT_CHASE;
			// Doubled once per chase, since UpdateAI does not come back here while PURSUIT_CHASE
			// is set.
			SetSpeed(m_fSpeed * 2.0f, m_fBaseSpeed * 2.0f);
		}
		return;
	}
	if (m_nTendency != TENDENCY_FLEE)
		return;
	if (npcFlatDistance(m_vPos, to) > m_fSightRange)
	{
		m_nPursuitState = PURSUIT_NONE;
		// Forgetting the position lets a leader who returns to the same spot start a new flight.
		m_vLastSeen = vector3df(0, 0, 0);
		return;
	}
	if (!leaderNoticeable())
		return;
	auto away = [](float own, float other) {
		// Own 500 and other 300 give a step of 100 to 199, so a goal of 600 to 699; equal
		// coordinates give no step on that axis.
		const float e = own - other;
		const float r = RandomRange(std::fabs(e) * 0.5f, std::fabs(e));
		return e > 0 ? own + r : own - r;
	};
	const vector3df flight(away(m_vPos.X, to.X), away(m_vPos.Y, to.Y), m_vPos.Z);
	// A leader standing still does not restart the flight; a new position does.
	if (to != m_vLastSeen)
	{
		m_vLastSeen = to;
		m_vDestination = m_vPos;
		PlayAnimationSet(flight, "dash", true, 1.0f);
		m_nPursuitState = PURSUIT_FLEE;
	}
}

void CCharNPC::GazeTarget()
{
	const vector3df to = GetTargetPos();
	const bool walker = m_nActivity == ACTIVITY_ROUTE || m_nActivity == ACTIVITY_WANDER;
	if (GetTargetDistance() <= m_fTalkRange)
	{
		if (walker)
		{
			SetMoveStop(m_vPos);
			m_bStopToLook = true;
		}
		vector3df look(to.X - m_vPos.X, to.Y - m_vPos.Y, 0);
		const float length = look.getLength();
		if (length > 0)
			look /= length;
		DirTo(look);
		return;
	}
	if (m_nActivity == ACTIVITY_STAY)
	{
		IFieldHost* host = IFieldHost::Get();
		const IGameBase* partner = host ? host->GetTalkPartner() : nullptr;
		// Turns back when nobody is being talked to, or when this character is the partner outside
		// state 9; during a talk with someone else the facing stays.
		if (!partner || (partner == this && ICharacterHost::CurrentState() != NpcCutSceneState))
			DirTo(m_vDefaultDir);
		return;
	}
	if (walker && m_bStopToLook)
	{
		MoveTo(m_vDestination, false);
		m_bStopToLook = false;
	}
}
