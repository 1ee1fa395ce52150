// The count a new object starts with: 0 for textures, CPU images, GPU buffers, render targets
// and shaders (the first intrusive_ptr takes the first reference), 1 for drivers, loaders and
// attribute lists. A creator that adopted a 0-count object with an extra reference would
// leak it, which LeakSanitizer reports.
#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "core/attributes/CAttributes.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/IBuffer.h"
#include "video/material/CNullShader.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageLoaderBMP.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

class StartingReferenceCount : public test::NullDriverFixture<>
{
};

TEST_F(StartingReferenceCount, NewObjectsStartAtZeroOrOne)
{
	CImage* image = new CImage(EPF_R8G8B8A8, core::dimension2d<int>(2, 2));
	EXPECT_EQ(0, image->getReferenceCount());
	boost::intrusive_ptr<CImage> held(image);
	EXPECT_EQ(1, image->getReferenceCount());

	CNullShader* shader = new CNullShader(7, "s", Driver);
	EXPECT_EQ(0, shader->getReferenceCount());
	boost::intrusive_ptr<IShader> heldShader(shader);

	EXPECT_EQ(1, Driver->getReferenceCount());

	IImageLoader* loader = createImageLoaderBMP();
	EXPECT_EQ(1, loader->getReferenceCount());
	loader->drop();

	io::CAttributes* attributes = new io::CAttributes();
	EXPECT_EQ(1, attributes->getReferenceCount());
	attributes->drop();
}

TEST_F(StartingReferenceCount, CreatorsHandOutTheOnlyReference)
{
	u8 bytes[16] = {};
	boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_VERTEX, EBU_STATIC, sizeof(bytes), bytes, false);
	ASSERT_TRUE(buffer);
	EXPECT_EQ(1, buffer->getReferenceCount());

	STextureDesc desc;
	desc.PixelFormat = EPF_R8G8B8A8;
	desc.Width = desc.Height = 4;
	boost::intrusive_ptr<ITexture> texture = Driver->createTexture("plain", desc);
	ASSERT_TRUE(texture);
	EXPECT_EQ(1, texture->getReferenceCount());

	// The manager's collection holds the second reference of a registered texture.
	boost::intrusive_ptr<ITexture> registered =
		Driver->getTextureManager()->addTexture(core::dimension2d<s32>(4, 4), "registered", EPF_R8G8B8A8, false);
	ASSERT_TRUE(registered);
	EXPECT_EQ(2, registered->getReferenceCount());

	boost::intrusive_ptr<CImage> image =
		Driver->getTextureManager()->createImage(EPF_L8, core::dimension2d<s32>(3, 3));
	ASSERT_TRUE(image);
	EXPECT_EQ(1, image->getReferenceCount());
}

} // namespace
