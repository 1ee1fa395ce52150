// A mini map file's lines for what the level's picture draws (crystals, rocks, camp fires): kept
// apart from the landmarks, which have signs of their own, and read up to their own limit.

#include <string>

#include <gtest/gtest.h>

#include "menus/UI_MiniMap.h"

TEST(MiniMapDrawn, TheThingsThePictureDrawsAreReadApartFromTheLandmarks)
{
	UI_MiniMap::Sheet sheet;
	ASSERT_TRUE(UI_MiniMap::readSheet("picture a.tga 0 0 10 10\nchest 1 2\ncrystal 3 4\nrock -5 6\nfire 7 -8\nrock 1\n"
									  "Crystal 1 1\n",
		sheet));
	ASSERT_EQ(1u, sheet.landmarks.size());
	EXPECT_EQ(UI_MiniMap::LandmarkChest, sheet.landmarks[0].kind);
	ASSERT_EQ(3u, sheet.drawn.size()) << "a rock without its place and an unknown word are left out";
	EXPECT_EQ(UI_MiniMap::DrawnCrystal, sheet.drawn[0].kind);
	EXPECT_EQ(3.0f, sheet.drawn[0].x);
	EXPECT_EQ(UI_MiniMap::DrawnRock, sheet.drawn[1].kind);
	EXPECT_EQ(-5.0f, sheet.drawn[1].x);
	EXPECT_EQ(UI_MiniMap::DrawnFire, sheet.drawn[2].kind);
	EXPECT_EQ(-8.0f, sheet.drawn[2].y);

	// Many drawn things take no landmark's place; past their own limit they are left out.
	std::string many = "picture a.tga 0 0 10 10\n";
	for (int i = 0; i < UI_MiniMap::kMaxDrawn + 5; ++i)
		many += "rock " + std::to_string(i) + " 0\n";
	many += "gate 1 1\n";
	ASSERT_TRUE(UI_MiniMap::readSheet(many, sheet));
	EXPECT_EQ(static_cast<size_t>(UI_MiniMap::kMaxDrawn), sheet.drawn.size());
	ASSERT_EQ(1u, sheet.landmarks.size());
	EXPECT_EQ(UI_MiniMap::LandmarkGate, sheet.landmarks[0].kind);
}
