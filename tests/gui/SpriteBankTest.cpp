/*
 * Checks how a sprite bank picks and draws animation frames, using a sprite whose four frames lie
 * side by side in one texture. The clock value is passed in with the draw call, so tests choose
 * the frame directly and read it back from the source rectangle the driver recorded. The other
 * tests cover centring, indices that lead nowhere, and the references held by the texture list.
 */
#include <gtest/gtest.h>

#include "gui/CGUISpriteBank.h"
#include "tests/gui/GuiFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class SpriteBank : public test::GuiEnvironmentFixture
{
protected:
	void SetUp() override
	{
		GuiEnvironmentFixture::SetUp();
		Bank = Environment->addEmptySpriteBank("frames");
		video::STextureDesc desc;
		desc.Width = 64;
		desc.Height = 64; // textures are square
		Bank->addTexture(Driver->createTexture("frames", desc));
		SGUISprite sprite;
		sprite.frameTime = 100;
		for (u32 i = 0; i < 4; ++i)
		{
			// Frame i starts at x = 16 * i, which lets drawnFrame() recover the number by dividing
			// by 16.
			Bank->getPositions().push_back(core::rect<s32>(16 * i, 0, 16 * i + 16, 16));
			sprite.Frames.push_back(SGUISpriteFrame{0, i});
		}
		// The list stores a copy, so the frames have to be added first.
		Bank->getSprites().push_back(sprite);
	}

	//! The source rectangle number drawn for the sprite at a time.
	s32 drawnFrame(u32 now, bool loop)
	{
		Driver->Rectangles.clear();
		Bank->draw2DSprite(0, core::position2d<s32>(0, 0), nullptr, video::SColor(255, 255, 255, 255), 0, now, loop);
		// Returns -1 unless exactly one rectangle was drawn, and -2 if it landed at the wrong x;
		// real frames are 0 or more.
		if (Driver->Rectangles.size() != 1)
			return -1;
		return Driver->Rectangles[0].Destination.UpperLeftCorner.X == 0 ? Driver->Rectangles[0].Source.UpperLeftCorner.X / 16
																		: -2;
	}

	// Obtained from the environment; the fixture does not drop it.
	IGUISpriteBank* Bank = nullptr;
};

} // namespace

TEST_F(SpriteBank, FramesFollowTheClockLoopingOrClamped)
{
	KV_REQUIRE_2D_DRIVER();
	EXPECT_EQ(0, drawnFrame(0, true));
	EXPECT_EQ(2, drawnFrame(250, true));
	EXPECT_EQ(2, drawnFrame(250, false));
	// 1250 / 100 is step 12: looping, 12 modulo 4 is frame 0; without looping it stays on the last
	// frame, 3.
	EXPECT_EQ(0, drawnFrame(1250, true));
	EXPECT_EQ(3, drawnFrame(1250, false));
	// A frame time of 0 cannot be divided by, so the first frame has to be shown.
	Bank->getSprites()[0].frameTime = 0;
	EXPECT_EQ(0, drawnFrame(1250, true));
}

TEST_F(SpriteBank, ACentredSpriteIsDrawnFromHalfItsSizeBack)
{
	KV_REQUIRE_2D_DRIVER();
	Bank->draw2DSprite(0, core::position2d<s32>(100, 100), nullptr, video::SColor(255, 9, 8, 7), 0, 0, true, true);
	ASSERT_EQ(1u, Driver->Rectangles.size());
	// Half of 16 is 8, so the sprite spans 92 to 108 around 100.
	EXPECT_EQ(core::rect<s32>(92, 92, 108, 108), Driver->Rectangles[0].Destination);
	EXPECT_EQ(video::SColor(255, 9, 8, 7), Driver->Rectangles[0].UpperLeft);
}

TEST_F(SpriteBank, OutOfRangeSpritesFramesAndTexturesDrawNothing)
{
	Driver->Rectangles.clear();
	Bank->draw2DSprite(1, core::position2d<s32>(0, 0), nullptr, video::SColor());
	// Index 1 was out of range before; now it exists but has no frames.
	Bank->getSprites().push_back(SGUISprite());
	Bank->draw2DSprite(1, core::position2d<s32>(0, 0), nullptr, video::SColor());
	Bank->getSprites()[0].Frames[0].textureNumber = 5;
	Bank->getSprites()[0].Frames[1].rectNumber = 9;
	// Times 0 and 100 select the two frames just broken, one by its texture number and one by its
	// rectangle number.
	Bank->draw2DSprite(0, core::position2d<s32>(0, 0), nullptr, video::SColor(), 0, 0);
	Bank->draw2DSprite(0, core::position2d<s32>(0, 0), nullptr, video::SColor(), 0, 100);
	Bank->setTexture(0, nullptr);
	// Time 200 selects frame 2, whose indices are still valid, so only the null texture can stop
	// it.
	Bank->draw2DSprite(0, core::position2d<s32>(0, 0), nullptr, video::SColor(), 0, 200);
	EXPECT_TRUE(Driver->Rectangles.empty());
}

TEST_F(SpriteBank, SetTextureGrowsTheListWithEmptyEntries)
{
	CGUISpriteBank bank(Environment);
	video::STextureDesc desc;
	desc.Width = 8;
	desc.Height = 8;
	boost::intrusive_ptr<video::ITexture> t = Driver->createTexture("t", desc);
	// The counts are compared with this starting value, since the driver may hold references too.
	const s32 before = t->getReferenceCount();
	bank.setTexture(3, t);
	EXPECT_EQ(before + 1, t->getReferenceCount());
	ASSERT_EQ(4u, bank.getTextureCount());
	for (u32 i = 0; i < 3; ++i)
		EXPECT_FALSE(bank.getTexture(i)) << i;
	EXPECT_EQ(t, bank.getTexture(3));
	EXPECT_FALSE(bank.getTexture(4));
	bank.setTexture(3, nullptr);
	EXPECT_EQ(before, t->getReferenceCount());
}
