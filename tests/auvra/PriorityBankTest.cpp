// Priority banks: who a full bank admits and whom it stops, for each behaviour.

#include "PlayFixture.h"
#include "auvra/PriorityBankManager.h"

using namespace auvra;
using auvratest::PlayTest;

namespace
{

class AuvraPriorityBanks : public PlayTest
{
protected:
	void SetUp() override
	{
		PlayTest::SetUp();
		// One second of sound. Most tests here run no pass or mix, so a member leaves its bank
		// through the bank's rules and not because it ran out.
		sound = monoDc(48000);
	}

	// The bank is set on the data source while the priority belongs to the emitter. All callers
	// share one sound, so the bank is set again before each creation.
	EmitterHandle inBank(int bank, int priority)
	{
		engine->SetPriorityBankId(sound, bank);
		return engine->CreateEmitter(sound, priority, nullptr);
	}
	// The list keeps the bank's own order, oldest member first, so comparing it checks the order
	// as well as the membership.
	std::vector<int> memberPriorities(int bank)
	{
		std::vector<int> priorities;
		for (EmitterObj* member : engine->GetPriorityBanks().GetMembers(bank))
			priorities.push_back(member->GetPriority());
		return priorities;
	}

	DataHandle sound;
};

TEST_F(AuvraPriorityBanks, AFullBankAdmitsOrRefusesByItsBehaviour)
{
	// One row: members join in the order listed, then the newcomer plays. after holds the
	// priorities left in the bank, in order, and stopped is an index into members, with -1 for
	// nobody.
	struct Case
	{
		const char* what;
		int behaviour;
		int maximum;
		std::vector<int> members;
		int newcomer;
		bool admitted;
		std::vector<int> after;
		int stopped;
	};
	// In the second row a bank of two holds 5 and 3 when 4 arrives. Behaviour 1 looks for the
	// lowest member strictly below 4, finds 3 at index 1, stops it and appends the newcomer: {5,
	// 4}. Behaviour 2 also accepts an equal, yet still prefers the lowest, so in the fifth row 3
	// goes and not 5.
	const Case cases[] = {
		{"the oldest gives way", 0, 1, {7}, 1, true, {1}, 0},
		{"the lowest below gives way", 1, 2, {5, 3}, 4, true, {5, 4}, 1},
		{"nobody below: refused", 1, 2, {5, 3}, 3, false, {5, 3}, -1},
		{"an equal gives way", 2, 1, {5}, 5, true, {5}, 0},
		{"the lowest before an equal", 2, 2, {5, 3}, 5, true, {5, 5}, 1},
		{"only higher ones: refused", 2, 1, {5}, 4, false, {5}, -1},
		{"never when full", 3, 1, {5}, 9, false, {5}, -1},
		{"room left", 3, 2, {5}, 1, true, {5, 1}, -1},
	};
	// Each case gets a bank of its own, so emitters of an earlier case can't take up places in a
	// later one.
	int bank = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		engine->SetPriorityBank(bank, 0, c.maximum, c.behaviour);
		std::vector<EmitterHandle> members;
		for (int p : c.members)
		{
			members.push_back(inBank(bank, p));
			engine->Play(members.back(), false, 0.0f);
		}
		EmitterHandle newcomer = inBank(bank, c.newcomer);
		engine->Play(newcomer, false, 0.0f);
		EXPECT_EQ(c.admitted, engine->IsPlaying(newcomer));
		EXPECT_EQ(c.after, memberPriorities(bank));
		for (std::size_t i = 0; i < members.size(); ++i)
			EXPECT_EQ(int(i) != c.stopped, engine->IsPlaying(members[i])) << i;
		++bank;
	}
}

TEST_F(AuvraPriorityBanks, ANewcomerBelowTheMinimumIsRefusedEvenByAnEmptyBank)
{
	// The arguments after the bank are minimum, maximum and behaviour. Priority 9 misses the
	// minimum of 10, although three places are free.
	engine->SetPriorityBank(4, 10, 3, 0);
	EmitterHandle low = inBank(4, 9);
	engine->Play(low, false, 0.0f);
	EXPECT_FALSE(engine->IsPlaying(low));
	EXPECT_TRUE(memberPriorities(4).empty());
}

TEST_F(AuvraPriorityBanks, PlayingAMemberAgainMovesItToTheEnd)
{
	engine->SetPriorityBank(5, 0, 3, 0);
	EmitterHandle a = inBank(5, 1);
	EmitterHandle b = inBank(5, 2);
	engine->Play(a, false, 0.0f);
	engine->Play(b, false, 0.0f);
	// Member a was first in line; playing it again puts it behind b and adds no second entry.
	// Under behaviour 0 that changes who gives way next.
	engine->Play(a, false, 0.0f);
	EXPECT_EQ((std::vector<int>{2, 1}), memberPriorities(5));
	engine->Stop(b, 0.0f);
	EXPECT_EQ((std::vector<int>{1}), memberPriorities(5)) << "a stop leaves the bank";
}

// Admission reads the recorded priority, eviction the current one: when they disagree the
// bank passes the test, finds nobody to stop and refuses.
TEST_F(AuvraPriorityBanks, AMemberWhosePriorityRoseAfterJoiningIsNotStopped)
{
	engine->SetPriorityBank(6, 0, 1, 1);
	EmitterHandle member = inBank(6, 1);
	engine->Play(member, false, 0.0f);
	// The bank still has 1 on record, which is below the newcomer's 5, so the admission test
	// passes. The search for a victim then sees 9, which is not below 5, and the newcomer is
	// turned away.
	engine->SetPriority(member, 9);
	EmitterHandle newcomer = inBank(6, 5);
	engine->Play(newcomer, false, 0.0f);
	EXPECT_FALSE(engine->IsPlaying(newcomer));
	EXPECT_TRUE(engine->IsPlaying(member));
}

TEST_F(AuvraPriorityBanks, TheNextPassFreesThePlaceOfAFinishedMember)
{
	engine->SetPriorityBank(7, 0, 1, 3);
	// This refills the fixture's shared sample vector. The longer sound is unaffected because its
	// data source copied the samples.
	DataHandle shortSound = monoDc(480);
	engine->SetPriorityBankId(shortSound, 7);
	EmitterHandle first = engine->CreateEmitter(shortSound, 0, nullptr);
	engine->Play(first, false, 0.0f);
	EmitterHandle second = inBank(7, 0);
	engine->Play(second, false, 0.0f);
	EXPECT_FALSE(engine->IsPlaying(second)) << "full";
	// 480 frames are one pass of 0.01 s at 48 kHz. The limit of ten keeps the test from hanging if
	// the emitter never finishes.
	for (int i = 0; i < 10 && !engine->IsDone(first); ++i)
		pass();
	// Being done does not free the place yet; the pass after it removes the member from the bank.
	pass();
	EXPECT_TRUE(memberPriorities(7).empty());
	engine->Play(second, false, 0.0f);
	EXPECT_TRUE(engine->IsPlaying(second));
}

TEST(AuvraPriorityBankLimits, MaximumCountsOutsideTheReservableRangeAreRefused)
{
	// Banks 0 to 27 exist at first, so 28 is refused here and becomes valid once AddPriorityBank
	// has returned it below.
	PriorityBankManager banks(28);
	testing::internal::CaptureStderr();
	EXPECT_TRUE(banks.SetPriorityBank(0, 0, 0, 0));
	EXPECT_TRUE(banks.SetPriorityBank(27, 0, 4, 1));
	EXPECT_FALSE(banks.SetPriorityBank(28, 0, 4, 1)) << "no such bank";
	EXPECT_FALSE(banks.SetPriorityBank(1, 0, -1, 0));
	// One past the limit of 536870911, while a maximum of 0 is accepted above.
	EXPECT_FALSE(banks.SetPriorityBank(1, 0, PriorityBankManager::kMaxCount + 1, 0));
	const std::string log = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, log.find("a maximum of -1 members is outside 0..536870911"));
	EXPECT_NE(std::string::npos, log.find("a maximum of 536870912 members"));
	// The refused call must not use up a number: the next successful one still gets 28.
	EXPECT_EQ(-1, banks.AddPriorityBank(0, -5, 0));
	EXPECT_EQ(28, banks.AddPriorityBank(0, 2, 0));
	EXPECT_FALSE(banks.CanAddEmitter(-1, 0));
	EXPECT_TRUE(banks.CanAddEmitter(28, 0));
	EXPECT_FALSE(banks.AddEmitter(0, nullptr));
	EXPECT_FALSE(banks.RemoveEmitter(0, nullptr));
}

} // namespace
