/*
 * Moves an object between numbered states. DoSwitch starts an animation and leaves the target in
 * m_nPending until EventsCallback hears "AnimEnd", or completes at once and raises the trigger.
 * While m_nPending is not 0 a change is under way and further requests are refused. AddAction and
 * HoldClip find the current state from the held clip, in either order of calls.
 */
#include "game/world/CSwitchObject.h"

#include <cstring>

#include "collada/animation/STriggeredEvent.h"
#include "game/data/CScriptManager.h"
#include "game/world/IAppBase.h"

CSwitchObject::CSwitchObject()
	: m_bEnable(true), m_nQuest(0), m_nPending(0), m_nCurrent(0), m_bInstant(false), m_fGlowScale(1.0f)
{
	m_uObjectType = GOT_SWITCH;
	m_nFlags &= ~(PHYSICS_COLLIDE_LEVEL | PHYSICS_PUSHABLE);
}

CSwitchObject::~CSwitchObject()
{
	if (m_pGlow)
		m_pGlow->Finish();
}

void CSwitchObject::Update(int dt)
{
	CMapObject::Update(dt);
	if (m_pGlow)
		m_pGlow->Show(CanOperate());
}

bool CSwitchObject::CanOperate() const
{
	if (!m_bEnable)
		return false;
	// An action for the current state alone gives nothing to switch to.
	for (const auto& action : m_mapActions)
		if (action.first != m_nCurrent)
			return true;
	return false;
}

void CSwitchObject::AddAction(int state, const char* animation)
{
	const auto added = m_mapActions.emplace(state, animation ? animation : "");
	// Only a newly added action counts, and a change under way keeps its own end state.
	if (added.second && !m_strHeldClip.empty() && added.first->second == m_strHeldClip && m_nPending == 0)
		m_nCurrent = state;
}

void CSwitchObject::HoldClip(const char* clip)
{
	// A clip the model lacks leaves the held name and the state as they were.
	if (!clip || std::strlen(clip) < 2 || !SetAnimWithSpeed(clip, 1000.0f, false))
		return;
	m_strHeldClip = clip;
	for (const auto& action : m_mapActions)
		if (action.second == m_strHeldClip)
		{
			m_nCurrent = action.first;
			break;
		}
}

int CSwitchObject::DoSwitch(int state)
{
	if (state == m_nCurrent || m_nPending != 0)
		return SWITCH_BUSY;
	auto found = m_mapActions.find(state);
	if (found != m_mapActions.end())
	{
		m_nPending = state;
		// A state without animation, or whose animation the model lacks, is entered at once:
		// no "AnimEnd" would ever complete it.
		if (found->second.size() < 2 || !SetAnimWithSpeed(found->second.c_str(), 1.0f, false))
			m_bInstant = true;
		else if (!m_bInstant)
			return 0;
	}
	else if (!m_bInstant)
		return 0;
	return complete();
}

int CSwitchObject::complete()
{
	if (m_nPending == 0)
		return 0;
	m_nCurrent = m_nPending;
	m_nPending = 0;
	m_bInstant = false;
	char name[33] = {};
	// At most 32 characters go out; the zeroed 33rd byte ends a longer name.
	std::strncpy(name, GetRegistBaseName().c_str(), 32);
	CScriptManager* host = CScriptManager::GetInstance();
	host->m_bHoldNew = true;
	IAppBase* app = IAppBase::Get();
	const int answer = app ? app->OnRaiseTrigger(TRIGGER_OPERATED, 0, name) : 0;
	host->m_bHoldNew = false;
	return answer;
}

void CSwitchObject::EventsCallback(const pelune::collada::STriggeredEvent& event)
{
	if (event.Name && std::strncmp(event.Name, "AnimEnd", 64) == 0 && m_nPending != 0)
	{
		// Unlike complete(), this path raises no trigger itself; the application gets the event
		// below.
		m_nCurrent = m_nPending;
		m_nPending = 0;
	}
	notifyApplication(event);
}
