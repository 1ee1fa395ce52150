/*
 * Each Update either watches the active tutorial or looks for the next one whose condition holds,
 * then starts its script through the host. A tutorial ends in CompleteTutorial when its script is
 * done, or in StopTutorials when its situation is over or a skip was asked for. Both give back the
 * full party control that a battle tutorial switched off. The completed flags are stored under the
 * game's serial number.
 */
#include "app/state/CTutorialManager.h"

#include "app/state/TutorialFile.h"

namespace
{
const char* const TutorialScripts[CTutorialManager::TutorialCount] = {
	nullptr,
	"data/script/tutorials/explain_battle_attack.lua",
	"data/script/tutorials/explain_battle_item.lua",
	"data/script/tutorials/explain_battle_limitbreak.lua",
	"data/script/tutorials/explain_battle_ai.lua",
	"data/script/tutorials/explain_party_change.lua",
	"data/script/tutorials/explain_inventory.lua",
	"data/script/tutorials/explain_equipment.lua",
	"data/script/tutorials/explain_shard.lua",
	"data/script/tutorials/explain_race.lua"};

const int TutorialStateField = 8;
const int TutorialStateBattle = 11;
const int TutorialStateRace = 14;
//! How long a skip request outlives the condition of its tutorial.
const unsigned TutorialSkipWindow = 1000;
} // namespace

const char* CTutorialManager::GetScript(int id) { return id >= 1 && id < TutorialCount ? TutorialScripts[id] : nullptr; }

void CTutorialManager::InitTutorials()
{
	// A level select turned the tutorials off; a new game has them again.
	m_bOff = false;
	m_bAllDone = false;
	m_nActive = 0;
	m_nSkipRequest = 0;
	m_uSkipTime = 0;
	m_bStarted = false;
	for (int i = 0; i < TutorialCount; ++i)
	{
		m_nCount[i] = 0;
		m_bCompleted[i] = false;
		m_uScript[i] = 0;
	}
}

void CTutorialManager::ReFreshTutorialState()
{
	m_nSkipRequest = 0;
	m_uSkipTime = 0;
}

// Changes the flag in memory only; storeFlags is not called, and m_bAllDone keeps its value.
void CTutorialManager::SetCompleted(int id, bool done)
{
	if (id >= 0 && id < TutorialCount)
		m_bCompleted[id] = done;
}

void CTutorialManager::SkipTutorial()
{
	// Only a request is noted here; the next Update stops the script. With no active tutorial this
	// stores 0, which means no request.
	m_nSkipRequest = m_nActive;
	m_uSkipTime = 0;
}

void CTutorialManager::storeFlags()
{
	if (s_pHost)
		UpdateTutorial(s_pHost->GetGameSerial(), m_bCompleted);
}

void CTutorialManager::restoreFullPartyControl()
{
	// The saved value goes to the game state and to the option together, so that the next reading
	// of the options does not undo it.
	if (s_pHost && s_pHost->GetFullPartyControl() != m_bSavedFullPartyControl)
	{
		s_pHost->SetFullPartyControl(m_bSavedFullPartyControl);
		s_pHost->SetOptionFullPartyControl(m_bSavedFullPartyControl);
	}
}

void CTutorialManager::Update(unsigned dt)
{
	IHost* host = s_pHost;
	if (m_bOff || m_bAllDone || !host)
		return;
	if (m_nActive)
	{
		const int state = host->GetProcMode();
		const int phase = host->GetBattlePhase();
		// A battle tutorial whose battle is over counts as completed even though its script did
		// not finish.
		if (isBattleTutorial(m_nActive) && (phase == 5 || phase == 6 || phase == 7 || state != TutorialStateBattle))
			StopTutorials(static_cast<unsigned>(m_nActive), true);
		else if (m_nActive == RaceTutorial && state != TutorialStateRace)
			StopTutorials(RaceTutorial, true);
		// A skipped tutorial is stopped without being marked, so its condition could pick it
		// again; the request kept below prevents that.
		if (m_nActive && m_nSkipRequest == m_nActive)
			StopTutorials(static_cast<unsigned>(m_nActive), false);
		if (m_nSkipRequest && (m_uSkipTime += dt) > TutorialSkipWindow)
			m_nSkipRequest = 0;
	}
	else
	{
		DoNextActiveTutorial();
		if (m_nSkipRequest)
		{
			// The skipped tutorial's condition still holds, so the choice is taken back and the
			// timer restarts. Only when the condition has been gone for more than
			// TutorialSkipWindow does the request lapse, and the tutorial may then start again.
			if (m_nActive == m_nSkipRequest)
			{
				m_nActive = 0;
				m_uSkipTime = 0;
			}
			else if (m_nActive)
				m_nSkipRequest = 0;
			else if ((m_uSkipTime += dt) > TutorialSkipWindow)
				m_nSkipRequest = 0;
		}
	}
	if (m_nActive && !m_bStarted)
	{
		host->ShowTutorialScreen();
		if (isBattleTutorial(m_nActive))
		{
			// Saved before it is switched off, as restoreFullPartyControl needs the player's own
			// value at the end.
			m_bSavedFullPartyControl = host->GetFullPartyControl();
			host->SetFullPartyControl(false);
		}
		m_bStarted = true;
		m_uScript[m_nActive] = host->CallScript(TutorialScripts[m_nActive]);
	}
	host->SetMenuTutorialShown(m_nActive != 0);
}

void CTutorialManager::DoNextActiveTutorial()
{
	if (m_nActive || !s_pHost)
		return;
	const IHost& host = *s_pHost;
	const int state = host.GetProcMode();
	if (state == TutorialStateBattle)
	{
		const pelune::u32 count = host.GetBattleCount();
		// The battle count is the tutorial id here: the second battle starts tutorial 2, unless
		// that one is completed.
		if (count >= 1 && count <= 4 && !m_bCompleted[count])
			m_nActive = static_cast<int>(count);
	}
	else if (state == TutorialStateField)
	{
		// Entry i belongs to tutorial 5 + i, and the lowest open one wins: with the shop and the
		// inventory both showing and 5 completed, i = 1 gives tutorial 6.
		const bool ready[4] = {host.IsLeaderChangeShown() && host.GetPartyCount() > 3, host.IsVendorOpen(),
			host.IsInventoryShownNormal(), host.IsShardShown()};
		for (int i = 0; i < 4 && !m_nActive; ++i)
			if (!m_bCompleted[5 + i] && ready[i])
				m_nActive = 5 + i;
	}
	else if (state == TutorialStateRace && !m_bCompleted[RaceTutorial])
		m_nActive = RaceTutorial;
	if (!m_nActive)
	{
		// Id 0 stands for no tutorial and is left out. Once all others are completed, Update
		// returns at its first test.
		bool all = true;
		for (int id = 1; id < TutorialCount; ++id)
			all = all && m_bCompleted[id];
		m_bAllDone = all;
	}
}

void CTutorialManager::CompleteTutorial()
{
	const int id = m_nActive;
	if (!id)
		return;
	++m_nCount[id];
	m_bCompleted[id] = true;
	m_bStarted = false;
	// The script has ended by itself; clearing the handle keeps a later StopTutorials from
	// stopping it.
	m_uScript[id] = 0;
	if (isBattleTutorial(id))
		restoreFullPartyControl();
	storeFlags();
	m_nActive = 0;
	if (s_pHost)
	{
		s_pHost->HideTutorialScreen(true);
		s_pHost->SetMenuTutorialShown(false);
	}
}

void CTutorialManager::StopTutorials(unsigned id, bool markCompleted)
{
	if (id >= static_cast<unsigned>(TutorialCount))
		return;
	const int tutorial = static_cast<int>(id);
	IHost* host = s_pHost;
	if (markCompleted && !m_bCompleted[tutorial])
	{
		m_bCompleted[tutorial] = true;
		storeFlags();
	}
	if (tutorial != 0 && tutorial == m_nActive)
	{
		if (host)
		{
			host->SetMenuTutorialShown(false);
			host->ResumeBattle();
			host->HideTutorialScreen(true);
		}
		if (isBattleTutorial(tutorial))
			restoreFullPartyControl();
		m_bStarted = false;
		m_nActive = 0;
	}
	// Done for an inactive tutorial too, since its handle may still be set.
	if (m_uScript[tutorial])
	{
		if (host)
			host->StopScript(m_uScript[tutorial]);
		m_uScript[tutorial] = 0;
	}
	if (!host)
		return;
	if (tutorial == RaceTutorial)
		host->ResumeRace();
	else if (isBattleTutorial(tutorial))
		host->ResumeBattle();
	host->HideTutorialScreen(true);
}
