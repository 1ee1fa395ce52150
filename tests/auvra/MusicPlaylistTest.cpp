// Playlists of interactive music: sequential and weighted random groups, the two playlist
// modes, peeking and the refusal of weights a pick cannot divide by.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "auvra/NativePlaylist.h"
#include "auvra/NativePlaylistsManager.h"
#include "auvra/RandomGroup.h"
#include "auvra/SequentialGroup.h"

using namespace auvra;

namespace
{

// Goes on taking after the group has run out, so the expected lists can show that it stays at -1.
// Takes use up the group.
std::vector<int32_t> groupTakes(SegmentGroup& g, int count)
{
	std::vector<int32_t> out;
	for (int i = 0; i < count; ++i)
		out.push_back(g.GetGroupElementPosition());
	return out;
}

//! A playlist of the mode whose groups hold the element counts given (sequential groups of
//! the pass count and budget), elements numbered in group order.
std::unique_ptr<NativePlaylist> musicPlaylistOf(int32_t mode, int32_t passes, std::vector<int> groupSizes,
	int32_t groupPasses = 1, int32_t budget = 100)
{
	// Mode 0 plays the groups one after another and mode 1 takes from them in turn.
	std::unique_ptr<NativePlaylist> p(new NativePlaylist(PlaylistInfos{mode, passes}));
	// Every group is added before the first element, since elements refer to their group by index.
	for (std::size_t g = 0; g < groupSizes.size(); ++g)
		p->AddGroup(GroupInfos{0, 0, 0, -1, groupPasses, budget});
	int32_t number = 0;
	// The number runs on across groups and the segment is ten times it, so sizes {2, 1} give
	// segments 0 and 10 in the first group and 20 in the second.
	for (std::size_t g = 0; g < groupSizes.size(); ++g)
		for (int i = 0; i < groupSizes[g]; ++i, ++number)
			p->AddPlaylistElement(PlaylistElementInfos{0, number, int32_t(g), number * 10, 1, 0, 1, 1});
	return p;
}

// Lists the segments of successive takes, with -1 where the playlist gives no element.
std::vector<int32_t> musicSegmentsTaken(NativePlaylist& p, int count)
{
	std::vector<int32_t> out;
	for (int i = 0; i < count; ++i)
	{
		const PlaylistElement* e = p.GetPlaylistElement();
		out.push_back(e ? e->segment : -1);
	}
	return out;
}

TEST(MusicPlaylist, SequentialGroupsYieldTheirElementsPassByPassWithinTheirBudget)
{
	struct Case
	{
		const char* what;
		int32_t passes;
		int32_t budget;
		std::vector<int32_t> expected;
	};
	// The budget counts takes over all passes: with three elements a budget of 4 allows one full
	// pass and a single take of the next. In the first case the passes run out first, after 2 * 3
	// = 6 takes.
	const Case cases[] = {
		{"two passes within the budget", 2, 10, {0, 1, 2, 0, 1, 2, -1}},
		{"a budget below the elements", 2, 2, {0, 1, -1, -1, -1, -1, -1}},
		{"a budget ending in the second pass", 2, 4, {0, 1, 2, 0, -1, -1, -1}},
	};
	for (const Case& c : cases)
	{
		SequentialGroup g(c.passes, c.budget);
		for (int32_t n = 0; n < 3; ++n)
			g.AddElement(n, 1);
		EXPECT_EQ(c.expected, groupTakes(g, 7)) << c.what;
	}
}

TEST(MusicPlaylist, ARandomGroupWithoutRepeatsPlaysEveryElementOnce)
{
	// A fixed seed makes the picks repeat from run to run on one platform.
	std::srand(7);
	RandomGroup source(1, 100, -1);
	for (int32_t n = 0; n < 4; ++n)
		source.AddElement(n, n + 1);
	std::unique_ptr<SegmentGroup> g(source.Clone());
	std::vector<int32_t> got = groupTakes(*g, 4);
	// The order is random, so the takes are sorted; what counts is that no element is missing or
	// doubled.
	std::sort(got.begin(), got.end());
	EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), got);
	EXPECT_EQ(-1, g->GetGroupElementPosition());
}

TEST(MusicPlaylist, ARandomGroupOfDepthOneNeverRepeatsAnElementAtOnce)
{
	std::srand(11);
	// 1000 passes and a budget of 1000 are far more than the 200 takes, so the group cannot run
	// out during the loop. The last argument, 1, bars only the element just taken.
	RandomGroup source(1000, 1000, 1);
	for (int32_t n = 0; n < 3; ++n)
		source.AddElement(n, 5);
	std::unique_ptr<SegmentGroup> g(source.Clone());
	int32_t last = -1;
	for (int i = 0; i < 200; ++i)
	{
		const int32_t n = g->GetGroupElementPosition();
		ASSERT_GE(n, 0);
		EXPECT_NE(last, n) << "take " << i;
		last = n;
	}
}

TEST(MusicPlaylist, WeightsAPickCannotDivideByAreRefused)
{
	RandomGroup g(1, 10, -1);
	EXPECT_FALSE(g.AddElement(0, 0));
	EXPECT_FALSE(g.AddElement(0, -3));
	// This is the largest signed 32-bit value, so even a weight of 1 on top has to be refused.
	EXPECT_TRUE(g.AddElement(0, 0x7FFFFFFF));
	EXPECT_FALSE(g.AddElement(1, 1)) << "the total would pass 32 bits";
	NativePlaylist p(PlaylistInfos{0, 1});
	p.AddGroup(GroupInfos{0, 0, 1, -1, 1, 10});
	// The last value is a weight of 0 in a random group. The refusal has to reach the whole
	// playlist, which then reports itself invalid.
	p.AddPlaylistElement(PlaylistElementInfos{0, 0, 0, 0, 1, 0, 1, 0});
	EXPECT_FALSE(p.IsValid());
}

TEST(MusicPlaylist, GroupsInSequencePlayOutThenRestartWithTheirBudgetsSpent)
{
	// Groups A {0, 1} and B {2}: A plays out, then B. The new pass resets the groups'
	// passes but not their budgets, so with budget 3 A has one take left, with budget 2 none.
	std::unique_ptr<NativePlaylist> three = musicPlaylistOf(0, 2, {2, 1}, 1, 3);
	EXPECT_EQ((std::vector<int32_t>{0, 10, 20, 0, 20, -1}), musicSegmentsTaken(*three, 6));
	std::unique_ptr<NativePlaylist> two = musicPlaylistOf(0, 2, {2, 1}, 1, 2);
	// With budget 2 A is spent after the first pass, and that ends the playlist even though B has
	// used only one of its two takes.
	EXPECT_EQ((std::vector<int32_t>{0, 10, 20, -1}), musicSegmentsTaken(*two, 4));
}

TEST(MusicPlaylist, GroupsInTurnAlternateOneElementEach)
{
	// Segments 0 and 10 belong to the first group, 20 and 30 to the second. Each group has a
	// single pass of its own, so the repeat of the whole order comes from the playlist's second
	// pass.
	std::unique_ptr<NativePlaylist> p = musicPlaylistOf(1, 2, {2, 2});
	EXPECT_EQ((std::vector<int32_t>{0, 20, 10, 30, 0, 20, 10, 30, -1}), musicSegmentsTaken(*p, 9));
}

TEST(MusicPlaylist, PeekingChangesNothingAndShowsTheNextTake)
{
	std::unique_ptr<NativePlaylist> p = musicPlaylistOf(0, 1, {3});
	p->GetPlaylistElement();
	const PlaylistElement* first = p->PeekAtNextElement();
	const PlaylistElement* second = p->PeekAtNextElement();
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(first, second);
	// The pointers are compared, not just the segments: the take has to hand out the very element
	// that was peeked at.
	EXPECT_EQ(first, p->GetPlaylistElement());
}

TEST(MusicPlaylist, TheManagerGivesElementsByNumberOnlyWhilePassesRemain)
{
	NativePlaylistsManager m;
	m.Init(1);
	m.AddPlaylist(0, PlaylistInfos{0, 1});
	m.AddGroup(GroupInfos{0, 0, 0, -1, 1, 1});
	m.AddPlaylistElement(PlaylistElementInfos{0, 0, 0, 4, 1, 0, 1, 1});
	ASSERT_TRUE(m.IsValid());
	// The copy is used up below while the original stays untouched for the last check.
	NativePlaylistsManager copy(m);
	// With 2 as the second argument the element is looked up by number and no pass is spent: the
	// take with 0 below still succeeds. Number 1 does not exist and gives null.
	ASSERT_NE(nullptr, copy.GetPlaylistElement(0, 2, 0));
	EXPECT_EQ(nullptr, copy.GetPlaylistElement(0, 2, 1));
	// The single group allows one pass and one take, so this call uses up the playlist and lookups
	// by number stop working too.
	EXPECT_EQ(4, copy.GetPlaylistElement(0, 0, 0)->segment);
	EXPECT_EQ(nullptr, copy.GetPlaylistElement(0, 0, 0));
	EXPECT_EQ(nullptr, copy.GetPlaylistElement(0, 2, 0)) << "no passes left";
	EXPECT_EQ(nullptr, copy.GetPlaylistElement(0, 3, 0));
	EXPECT_NE(nullptr, m.GetPlaylistElement(0, 2, 0)) << "the copy plays on its own";
}

} // namespace
