/*
 * Follows trophies from their definition through triggers to the save file. Subjects collect the
 * values they have noticed, a trophy is complete once all its subjects are met, and completion
 * sets its flag, adds its points and writes the file. The loading tests point another tracker at
 * the same folder and compare flags and score.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "game/rpg/CTrophyProc.h"
#include "tests/support/OwnFiles.h"

namespace
{

//! A tracker of its own, saving into a folder of this process.
class Trophies : public ::testing::Test
{
protected:
	// Set before any trigger, because completing a trophy saves at once.
	Trophies() : Folder("trophy_files") { Proc.SetSaveDirectory(Folder.path()); }

	// Binary mode keeps the bytes as given, without newline translation on Windows.
	void writeFile(const std::vector<unsigned char>& bytes)
	{
		std::ofstream(Proc.GetFilePath(), std::ios::binary)
			.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
	std::vector<unsigned char> readFile() const
	{
		std::ifstream in(Proc.GetFilePath(), std::ios::binary);
		return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// Declared before Proc, so the folder exists before the tracker and outlasts it.
	pelune::test::OwnFolder Folder;
	CTrophyProc Proc;
};

} // namespace

TEST_F(Trophies, AThresholdSubjectNoticesEveryValueUpToTheOneReported)
{
	Proc.SetTrophySubject(4, 1, {10, 50, 100});
	Proc.SetTrophyPoint(4, 30);
	// Type 1 takes the value as a level reached: 60 covers 10 and 50 but not 100. The later 140
	// covers the rest without ever equalling 100.
	Proc.OnTrigger(1, 60, true);
	const CTrophyProc::tTrophySubject& s = Proc.GetTrophy(4)->Subjects[0];
	EXPECT_EQ(s.Noticed, (std::set<unsigned>{10, 50}));
	EXPECT_FALSE(s.Met);
	EXPECT_FALSE(Proc.IsComplete(4));
	Proc.OnTrigger(1, 140, true);
	EXPECT_TRUE(Proc.GetTrophy(4)->Subjects[0].Met);
	EXPECT_TRUE(Proc.IsComplete(4));
	ASSERT_EQ(Proc.GetAchieved().size(), 1u);
	EXPECT_EQ(Proc.GetAchieved().front(), 4);
	EXPECT_EQ(Proc.GetTotalScore(), 30);
	// Complete: later events leave it alone.
	Proc.OnTrigger(1, 500, true);
	EXPECT_EQ(Proc.GetAchieved().size(), 1u);
}

TEST_F(Trophies, ExactSubjectsNeedEveryValueInAnyOrder)
{
	Proc.SetTrophySubject(2, 0, {3001, 3002});
	Proc.SetTrophySubject(2, 4, {26001});
	Proc.OnTrigger(0, 3002, true);
	// A repeated value adds nothing to the set, and 9999 is not among those asked for, so one
	// value stays noticed.
	Proc.OnTrigger(0, 3002, true);
	Proc.OnTrigger(0, 9999, true);
	EXPECT_EQ(Proc.GetTrophy(2)->Subjects[0].Noticed.size(), 1u);
	Proc.OnTrigger(0, 3001, true);
	EXPECT_TRUE(Proc.GetTrophy(2)->Subjects[0].Met);
	EXPECT_FALSE(Proc.IsComplete(2)) << "the riding subject is still open";
	// An event that is not live counts towards completion too.
	Proc.OnTrigger(4, 26001, false);
	EXPECT_TRUE(Proc.IsComplete(2));
}

TEST_F(Trophies, OutOfRangeDefinitionsAreIgnored)
{
	// Trophies run from 0 to 23, so 24 is refused. Subject type 6 is refused as well, which leaves
	// trophy 3 present but without subjects.
	Proc.SetTrophySubject(24, 0, {1});
	Proc.SetTrophySubject(3, 6, {1});
	Proc.SetTrophyPoint(99, 5);
	Proc.DoTrophyComplete(24);
	EXPECT_EQ(Proc.GetTrophy(24), nullptr);
	EXPECT_TRUE(Proc.GetTrophy(3)->Subjects.empty());
	Proc.OnTrigger(7, 1, true);
	Proc.OnTrigger(-1, 1, true);
	EXPECT_TRUE(Proc.GetAchieved().empty());
}

TEST_F(Trophies, AnAchievedTrophyIsFlaggedAndSaved)
{
	// Achieved trophies used to be queued only: never flagged, never written.
	Proc.SetTrophySubject(5, 3, {1});
	Proc.OnTrigger(3, 1, true);
	const std::vector<unsigned char> bytes = readFile();
	// Four bytes of header, whose first byte is the version 2, then one flag for each of the 24
	// trophies; trophy 5 is at offset 4 + 5 = 9.
	ASSERT_EQ(bytes.size(), 28u);
	EXPECT_EQ(bytes[0], 2);
	EXPECT_EQ(bytes[4 + 5], 1);
	EXPECT_EQ(bytes[4 + 4], 0);
	CTrophyProc again;
	again.SetSaveDirectory(Folder.path());
	again.DoThophLoad();
	EXPECT_TRUE(again.IsComplete(5));
	// No temporary file may be left beside the saved one.
	std::FILE* leftover = std::fopen((Proc.GetFilePath() + ".tmp").c_str(), "rb");
	EXPECT_EQ(leftover, nullptr);
	if (leftover)
		std::fclose(leftover);
}

TEST_F(Trophies, TheFileSetsFlagsOnlyInItsVersion)
{
	for (unsigned i = 0; i < 24; ++i)
		Proc.SetTrophyPoint(i, 10 + i);
	struct Case
	{
		std::vector<unsigned char> bytes;
		std::vector<unsigned> complete;
		int score;
	};
	// The first row has all flags set but version 1, so nothing is taken. The second stops after
	// six flags: any nonzero byte counts, even 7, and the missing ones stay clear. The third ends
	// inside the header.
	const Case cases[] = {
		{{1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0},
		{{2, 0, 0, 0, 1, 0, 7, 0, 0, 1}, {0, 2, 5}, 10 + 12 + 15},
		{{2, 0}, {}, 0},
	};
	for (const Case& c : cases)
	{
		CTrophyProc fresh;
		fresh.SetSaveDirectory(Folder.path());
		// Points are not part of the file, so each new tracker needs them before its score can be
		// 10 + 12 + 15 = 37.
		for (unsigned i = 0; i < 24; ++i)
			fresh.SetTrophyPoint(i, 10 + i);
		writeFile(c.bytes);
		fresh.DoThophLoad();
		for (unsigned i = 0; i < 24; ++i)
		{
			const bool want = std::find(c.complete.begin(), c.complete.end(), i) != c.complete.end();
			EXPECT_EQ(fresh.IsComplete(i), want) << "trophy " << i << " of a " << c.bytes.size() << "-byte file";
		}
		EXPECT_EQ(fresh.GetTotalScore(), c.score);
	}
}

TEST_F(Trophies, AMissingFileLeavesTheFlags)
{
	Proc.DoTrophyComplete(7);
	// Points given after the completion still count towards the score.
	Proc.SetTrophyPoint(7, 3);
	Proc.DoThophLoad();
	EXPECT_TRUE(Proc.IsComplete(7));
	EXPECT_EQ(Proc.GetTotalScore(), 3);
}
