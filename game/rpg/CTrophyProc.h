#ifndef KV_GAME_RPG_CTROPHYPROC_H
#define KV_GAME_RPG_CTROPHYPROC_H

#include <queue>
#include <set>
#include <string>
#include <vector>

//! The 24 trophies: their conditions (subjects), scores and texts, which are complete, and
//! the completion flags of the trophy file "KV_Trophy.sav". The game reports six kinds of
//! events through OnTrigger; a trophy whose subjects are all met is complete, flagged and
//! saved at once.
class CTrophyProc
{
public:
	static const unsigned TrophyCount = 24;
	static const unsigned TriggerTypeCount = 6;
	static const unsigned FileVersion = 2;
	static const unsigned FileSize = 28;

	//! One condition: a rule (a trigger type) over the values it requires.
	struct tTrophySubject
	{
		unsigned Type = 0;
		std::set<unsigned> Required;
		bool Met = false;
		std::set<unsigned> Noticed;
	};

	struct tQuestTrophy
	{
		unsigned Index = 0;
		unsigned Point = 0;
		std::vector<tTrophySubject> Subjects;
		unsigned Text = 0;
	};

	//! The instance put in place by Replace, else the built-in one.
	static CTrophyProc* GetInstance();
	CTrophyProc();
	virtual ~CTrophyProc() {}

	//! Adds a subject of type (0..5) with values to trophy (0..23); out of range does nothing.
	void SetTrophySubject(unsigned trophy, unsigned type, const std::vector<unsigned>& values);
	void SetTrophyPoint(unsigned trophy, unsigned point);
	void SetTrophyText(unsigned trophy, unsigned text);
	//! Flags the trophy complete (the score is recomputed by UpdateTotalScore).
	void DoTrophyComplete(unsigned trophy);
	//! Null past 23.
	tQuestTrophy* GetTrophy(unsigned trophy);
	bool IsComplete(unsigned trophy) const { return trophy < TrophyCount && m_bComplete[trophy]; }

	//! Type 0 quest done, 1 battles won, 2 item written into a slot, 3 races won,
	//! 4 item used, 5 monsters defeated. live is false for events replayed while loading.
	virtual void OnTrigger(int type, unsigned value, bool live);
	//! Met (and true) once the subject has noticed every value it requires.
	bool UpdateSubject(tTrophySubject* subject);
	//! True when every subject is met (a trophy without subjects too).
	bool UpdateTrophy(tQuestTrophy* trophy);
	void UpdateTotalScore();
	int GetTotalScore() const { return m_nTotalScore; }
	//! The trophies achieved by events, in order.
	const std::queue<int>& GetAchieved() const { return m_queueAchieved; }

	//! The folder of the trophy file ("data" by default).
	void SetSaveDirectory(const std::string& folder) { m_strSaveDirectory = folder; }
	std::string GetFilePath() const;
	//! Reads the completion flags (version 2 only; missing bytes count as 0), then the score.
	void DoThophLoad();
	//! Writes the file through a temporary file renamed over it; false when it cannot.
	bool DoTrophySave();
	void Update(int) {}

protected:
	//! Puts another tracker in place (null gives back the built-in one).
	static void Replace(CTrophyProc* tracker);

private:
	static bool NoticeValue(tTrophySubject& subject, unsigned value);

	int m_nTotalScore = 0;
	tQuestTrophy m_Trophy[TrophyCount];
	bool m_bComplete[TrophyCount];
	std::vector<int> m_vecTrigger[TriggerTypeCount];
	std::queue<int> m_queueAchieved;
	std::string m_strSaveDirectory = "data";
};

#endif
