/*
 * Checks that CVideoModeList keeps its modes sorted by width, then height, then depth, drops an
 * exact repeat, and answers an index outside the list with zeros. expectModes compares a whole
 * list in order, count first.
 */
#include <array>

#include <gtest/gtest.h>

#include "video/driver/CVideoModeList.h"

using namespace pelune;
using namespace pelune::video;
typedef core::dimension2d<int> dim;

namespace
{
void expectModes(const CVideoModeList& list, std::initializer_list<std::array<int, 3> > modes)
{
	// Leaves this helper alone on failure: the calling test goes on.
	ASSERT_EQ(static_cast<s32>(modes.size()), list.getVideoModeCount());
	s32 i = 0;
	for (const auto& m : modes)
	{
		EXPECT_EQ(dim(m[0], m[1]), list.getVideoModeResolution(i)) << i;
		EXPECT_EQ(m[2], list.getVideoModeDepth(i)) << i;
		++i;
	}
}
} // namespace

TEST(VideoModeList, KeepsSortedDistinctModes)
{
	CVideoModeList list;
	list.addMode(dim(800, 600), 32);
	list.addMode(dim(640, 480), 16);
	expectModes(list, {{640, 480, 16}, {800, 600, 32}});

	// Six additions leave five modes: the second 640 x 480 x 16 is dropped, while a negative width
	// is accepted and sorts first.
	list.addMode(dim(640, 480), 32);
	list.addMode(dim(640, 800), 16);
	list.addMode(dim(640, 480), 16);
	list.addMode(dim(-1, 480), 8);
	expectModes(list, {{-1, 480, 8}, {640, 480, 16}, {640, 480, 32}, {640, 800, 16}, {800, 600, 32}});
}

TEST(VideoModeList, OutOfRangeAndDesktop)
{
	CVideoModeList list;
	EXPECT_EQ(0, list.getVideoModeCount());
	EXPECT_EQ(dim(0, 0), list.getVideoModeResolution(0));
	EXPECT_EQ(0, list.getVideoModeDepth(0));
	EXPECT_EQ(dim(0, 0), list.getDesktopResolution());
	EXPECT_EQ(0, list.getDesktopDepth());

	list.addMode(dim(800, 600), 32);
	list.addMode(dim(640, 480), 16);
	// Two modes, so index 2 is the first one past the end.
	EXPECT_EQ(dim(0, 0), list.getVideoModeResolution(2));
	EXPECT_EQ(dim(0, 0), list.getVideoModeResolution(-1));
	EXPECT_EQ(0, list.getVideoModeDepth(2));
	EXPECT_EQ(0, list.getVideoModeDepth(-1));

	list.setDesktop(24, dim(1024, 600));
	EXPECT_EQ(dim(1024, 600), list.getDesktopResolution());
	EXPECT_EQ(24, list.getDesktopDepth());
}
