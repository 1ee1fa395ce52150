/*
 * Draws an image element through the recording driver and checks the rectangles left behind, first
 * without a texture, then with one at natural size and stretched. The recorded list is emptied
 * before each drawAll, since the expected count of one holds for a single pass.
 */
#include <gtest/gtest.h>

#include "gui/CGUIImage.h"
#include "tests/gui/WidgetFixture.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class Image : public test::WidgetFixture
{
};

} // namespace

TEST_F(Image, WithoutATextureShowsTheDarkShadowRectangle)
{
	Environment->addImage(core::rect<s32>(10, 10, 110, 110), Parent);
	Driver->Rectangles.clear();
	Environment->drawAll();
	ASSERT_EQ(1u, Driver->Rectangles.size());
	EXPECT_EQ(core::rect<s32>(10, 10, 110, 110), Driver->Rectangles[0].Destination);
	EXPECT_EQ(Environment->getSkin()->getColor(EGDC_3D_DARK_SHADOW), Driver->Rectangles[0].UpperLeft);
}

TEST_F(Image, ATextureIsDrawnAtItsNaturalSizeOrStretched)
{
	// The texture's 64x32 differs from the element's 100x100 on both axes, so the two modes cannot
	// be confused: natural size ends at 10 + 64 = 74 and 20 + 32 = 52, stretching at 110 and 120.
	boost::intrusive_ptr<video::ITexture> picture = texture("gui_image_64x32", 64, 32);
	ASSERT_TRUE(picture);
	IGUIImage* image = Environment->addImage(core::rect<s32>(10, 20, 110, 120), Parent);
	image->setImage(picture);
	image->setColor(video::SColor(255, 200, 100, 50));
	const struct
	{
		bool Scale;
		core::rect<s32> Destination;
	} cases[] = {{false, core::rect<s32>(10, 20, 74, 52)}, {true, core::rect<s32>(10, 20, 110, 120)}};
	for (const auto& c : cases)
	{
		image->setScaleImage(c.Scale);
		Driver->Rectangles.clear();
		Environment->drawAll();
		ASSERT_EQ(1u, Driver->Rectangles.size()) << c.Scale;
		EXPECT_EQ(c.Destination, Driver->Rectangles[0].Destination) << c.Scale;
		EXPECT_EQ(core::rect<s32>(0, 0, 64, 32), Driver->Rectangles[0].Source) << c.Scale;
		EXPECT_EQ(video::SColor(255, 200, 100, 50), Driver->Rectangles[0].LowerRight) << c.Scale;
	}
	// The element keeps the texture alive when it is set again.
	image->setImage(picture);
	// Counted with the texture already set, so setting it again must balance each reference taken
	// with one released.
	const s32 references = picture->getReferenceCount();
	image->setImage(static_cast<CGUIImage*>(image)->getImage());
	EXPECT_EQ(references, picture->getReferenceCount());
}
