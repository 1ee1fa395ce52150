/*
 * Gathers game events into trophy progress and keeps the completion flags in a small file.
 * SetTrophySubject adds a condition to a trophy and lists that trophy under the trigger type,
 * which is the list OnTrigger walks. Noticed values build up in the subjects until UpdateTrophy
 * finds them all met; then the trophy is flagged, the score recomputed and the file written. Only
 * the flags are saved, so partial progress lives in memory.
 */
#include "game/rpg/CTrophyProc.h"

#include <cstdio>

#include "core/io/FileBytes.h"
#include "core/os.h"

namespace
{
CTrophyProc*& replacement()
{
	static CTrophyProc* tracker = nullptr;
	return tracker;
}
} // namespace

CTrophyProc* CTrophyProc::GetInstance()
{
	static CTrophyProc builtIn;
	return replacement() ? replacement() : &builtIn;
}

// The tracker is not owned: it must outlive its use here or be withdrawn by passing null.
void CTrophyProc::Replace(CTrophyProc* tracker) { replacement() = tracker; }

CTrophyProc::CTrophyProc()
{
	for (bool& b : m_bComplete)
		b = false;
}

void CTrophyProc::SetTrophySubject(unsigned trophy, unsigned type, const std::vector<unsigned>& values)
{
	if (trophy >= TrophyCount || type >= TriggerTypeCount)
		return;
	tQuestTrophy& t = m_Trophy[trophy];
	t.Index = trophy;
	tTrophySubject subject;
	subject.Type = type;
	subject.Required.insert(values.begin(), values.end());
	t.Subjects.push_back(subject);
	// A trophy is listed once per subject, so two subjects of one type list it twice; the second
	// visit in an event finds nothing new.
	m_vecTrigger[type].push_back(static_cast<int>(trophy));
}

void CTrophyProc::SetTrophyPoint(unsigned trophy, unsigned point)
{
	if (trophy < TrophyCount)
		m_Trophy[trophy].Point = point;
}

void CTrophyProc::SetTrophyText(unsigned trophy, unsigned text)
{
	if (trophy < TrophyCount)
		m_Trophy[trophy].Text = text;
}

void CTrophyProc::DoTrophyComplete(unsigned trophy)
{
	if (trophy < TrophyCount)
		m_bComplete[trophy] = true;
}

CTrophyProc::tQuestTrophy* CTrophyProc::GetTrophy(unsigned trophy)
{
	return trophy < TrophyCount ? &m_Trophy[trophy] : nullptr;
}

// True only when the value added something, so a repeated event does not lead to another
// judgement.
bool CTrophyProc::NoticeValue(tTrophySubject& subject, unsigned value)
{
	const std::size_t before = subject.Noticed.size();
	switch (subject.Type)
	{
	case 0:
	case 2:
	case 4:
		if (subject.Required.count(value))
			subject.Noticed.insert(value);
		break;
	case 1:
	case 3:
	case 5:
		// Required values are thresholds here: with 10 and 50 required, a value of 12 notes 10,
		// and a later 60 notes 50. The threshold is stored, not the value, which keeps Noticed a
		// subset of Required.
		for (unsigned r : subject.Required)
			if (r <= value)
				subject.Noticed.insert(r);
		break;
	default:
		break;
	}
	return subject.Noticed.size() != before;
}

void CTrophyProc::OnTrigger(int type, unsigned value, bool)
{
	if (type < 0 || type >= static_cast<int>(TriggerTypeCount))
		return;
	bool achieved = false;
	for (int number : m_vecTrigger[type])
	{
		tQuestTrophy& trophy = m_Trophy[number];
		if (m_bComplete[trophy.Index])
			continue;
		bool noticed = false;
		for (tTrophySubject& subject : trophy.Subjects)
			if (!subject.Met && NoticeValue(subject, value))
				noticed = true;
		if (noticed && UpdateTrophy(&trophy))
		{
			m_queueAchieved.push(static_cast<int>(trophy.Index));
			// An achieved trophy is complete and kept.
			m_bComplete[trophy.Index] = true;
			achieved = true;
		}
	}
	// Done after the loop, so several trophies achieved by one event cost a single save.
	if (achieved)
	{
		UpdateTotalScore();
		DoTrophySave();
	}
}

bool CTrophyProc::UpdateSubject(tTrophySubject* subject)
{
	// Comparing sizes is enough because NoticeValue inserts only members of Required.
	if (subject->Noticed.size() < subject->Required.size())
		return false;
	subject->Met = true;
	return true;
}

bool CTrophyProc::UpdateTrophy(tQuestTrophy* trophy)
{
	bool all = true;
	// The loop does not stop at the first unmet subject, so each one that is ready gets its Met
	// flag.
	for (tTrophySubject& subject : trophy->Subjects)
		if (!subject.Met && !UpdateSubject(&subject))
			all = false;
	return all;
}

void CTrophyProc::UpdateTotalScore()
{
	int total = 0;
	// Summed afresh from the flags, so repeated calls count no trophy twice.
	for (unsigned i = 0; i < TrophyCount; ++i)
		if (m_bComplete[i])
			total += static_cast<int>(m_Trophy[i].Point);
	m_nTotalScore = total;
}

std::string CTrophyProc::GetFilePath() const
{
	return m_strSaveDirectory + "/KV_Trophy.sav";
}

void CTrophyProc::DoThophLoad()
{
	const std::string path = GetFilePath();
	if (std::FILE* f = std::fopen(path.c_str(), "rb"))
	{
		unsigned char bytes[FileSize] = {};
		const std::size_t got = std::fread(bytes, 1, FileSize, f);
		std::fclose(f);
		const unsigned version = got >= 4 ? (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned>(bytes[3]) << 24) : 0;
		// With another version, or fewer than 4 bytes read, the flags in memory stay as they were.
		if (version == FileVersion)
			for (unsigned i = 0; i < TrophyCount; ++i)
				m_bComplete[i] = bytes[4 + i] != 0;
	}
	UpdateTotalScore();
}

bool CTrophyProc::DoTrophySave()
{
	// The version takes the first four bytes, lowest first, and one byte per trophy follows:
	// trophy 23 lands in byte 27, the last.
	unsigned char bytes[FileSize] = {static_cast<unsigned char>(FileVersion), 0, 0, 0};
	for (unsigned i = 0; i < TrophyCount; ++i)
		bytes[4 + i] = m_bComplete[i] ? 1 : 0;
	const std::string path = GetFilePath();
	if (!pelune::io::WriteFileReplacing(path, bytes, FileSize))
	{
		// The flags stay set in memory, so the next successful save writes them too.
		pelune::os::Printer::logf(pelune::ELL_WARNING, "trophies: cannot save %s", path.c_str());
		return false;
	}
	return true;
}
