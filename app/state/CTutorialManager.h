#ifndef KV_APP_STATE_CTUTORIALMANAGER_H
#define KV_APP_STATE_CTUTORIALMANAGER_H

#include "core/Types.h"

//! Starts the nine tutorial scripts the first time the player meets what they explain, and
//! records per game which are completed (in "KVTutorial.sav", by the game serial).
class CTutorialManager
{
public:
	static const int TutorialCount = 10;
	//! Tutorials 1-4 explain battles, 6 the shop on its first visit, 9 the race.
	static const int ShopTutorial = 6;
	static const int RaceTutorial = 9;

	//! What the manager reads and drives of the game, the screens and the script host. The
	//! game registers one (GameStateTutorial.cpp); without one nothing starts.
	class IHost
	{
	public:
		virtual ~IHost() {}
		virtual int GetProcMode() const = 0;
		virtual pelune::u32 GetBattleCount() const = 0;
		virtual int GetBattlePhase() const = 0;
		virtual pelune::u32 GetGameSerial() const = 0;
		//! The field conditions of tutorials 5 to 8.
		virtual bool IsLeaderChangeShown() const = 0;
		virtual int GetPartyCount() const = 0;
		virtual bool IsVendorOpen() const = 0;
		virtual bool IsInventoryShownNormal() const = 0;
		virtual bool IsShardShown() const = 0;
		//! The game state's full-party-control value.
		virtual bool GetFullPartyControl() const = 0;
		virtual void SetFullPartyControl(bool on) = 0;
		//! The option's value, written back into the options.
		virtual void SetOptionFullPartyControl(bool on) = 0;
		//! UI_Tutorial::init.
		virtual void ShowTutorialScreen() = 0;
		//! Hides the skip button; with disable, clears the screen's flag and turns slot 18 off.
		virtual void HideTutorialScreen(bool disable) = 0;
		virtual void SetMenuTutorialShown(bool shown) = 0;
		//! Clears the application's second status byte and unpauses the battle.
		virtual void ResumeBattle() = 0;
		virtual void ResumeRace() = 0;
		//! Runs a script as a coroutine; its handle (0 when it did not start).
		virtual unsigned CallScript(const char* path) = 0;
		virtual void StopScript(unsigned handle) = 0;
	};
	static void SetHost(IHost* host) { s_pHost = host; }
	static IHost* GetHost() { return s_pHost; }

	static CTutorialManager* GetInstance();

	CTutorialManager() { InitTutorials(); }

	//! A new game: nothing completed, nothing active, no skip request.
	void InitTutorials();
	void ReFreshTutorialState();
	void Update(unsigned dt);
	void DoNextActiveTutorial();
	//! The active tutorial's script finished.
	void CompleteTutorial();
	void StopTutorials(unsigned id, bool markCompleted);
	//! The script of the active tutorial asked to be skipped.
	void SkipTutorial();

	//! The script of a tutorial id; null outside 1-9.
	static const char* GetScript(int id);

	int GetActiveTutorial() const { return m_nActive; }
	bool IsAllDone() const { return m_bAllDone; }
	void SetAllDone(bool done) { m_bAllDone = done; }
	bool IsStarted() const { return m_bStarted; }
	int GetSkipRequest() const { return m_nSkipRequest; }
	bool IsCompleted(int id) const { return id >= 0 && id < TutorialCount && m_bCompleted[id]; }
	void SetCompleted(int id, bool done);
	const bool* GetCompletedFlags() const { return m_bCompleted; }
	int GetCompleteCount(int id) const { return id >= 0 && id < TutorialCount ? m_nCount[id] : 0; }
	//! Set by the chapter select: Update does nothing while it is set.
	void SetOff(bool off) { m_bOff = off; }
	bool IsOff() const { return m_bOff; }
	bool m_bOff = false;

private:
	static bool isBattleTutorial(int id) { return id >= 1 && id <= 4; }
	void restoreFullPartyControl();
	void storeFlags();

	bool m_bAllDone = false;
	int m_nActive = 0;
	int m_nSkipRequest = 0;
	unsigned m_uSkipTime = 0;
	bool m_bStarted = false;
	int m_nCount[TutorialCount] = {};
	bool m_bCompleted[TutorialCount] = {};
	unsigned m_uScript[TutorialCount] = {};
	bool m_bSavedFullPartyControl = false;

	static inline IHost* s_pHost = nullptr;
};

#endif
