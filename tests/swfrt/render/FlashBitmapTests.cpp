// Flash bitmaps as engine textures: the bytes their images hold, when textures are made and
// registered, which textures they take out of the texture manager, filters and sizes.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "RenderHandlerTestSupport.h"
#include "swfrt/base/image_rgb.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/handler/bitmap_info_ogl.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CImage.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

using swfrt::bitmap_info_ogl;

namespace
{
namespace flashbitmap {

using namespace pelune;

using FlashBitmaps = rhtest::RenderHandlerFixture;

// Copies the first count bytes of the bitmap's image, which must hold at least that many. It works
// only before layout(), since the bitmap has no image afterwards.
std::vector<u8> imageBytes(const bitmap_info_ogl* b, int count)
{
	const u8* p = static_cast<const u8*>(b->get_image()->getData());
	return std::vector<u8>(p, p + count);
}

// Looks the texture up by name, where 0xFFFF is the id of a name the manager doesn't know. Another
// texture of the same name would count as found, and a null texture counts as absent. The pointer
// is read for its name, so it must still be alive.
bool managerHas(video::IVideoDriver* driver, const video::ITexture* texture)
{
	video::CTextureManager* m = driver->getTextureManager();
	return texture && m->getId(texture->getName()) != 0xFFFF;
}

// Returns the whole file as bytes, or an empty string if it can't be opened; the caller checks for
// that.
std::string readFile(const std::string& path)
{
	std::string out;
	if (FILE* f = std::fopen(path.c_str(), "rb"))
	{
		char buffer[4096];
		std::size_t n;
		while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
			out.append(buffer, n);
		std::fclose(f);
	}
	return out;
}

TEST_F(FlashBitmaps, ImagesHoldTheirTexelsAlphaFirst)
{
	swfrt::image_rgba rgba(2, 1);
	const u8 texels[] = {10, 20, 30, 40, 50, 60, 70, 80};
	std::memcpy(swfrt::scanline(&rgba, 0), texels, 8);
	swfrt::smart_ptr<swfrt::bitmap_info> a = Handler->create_bitmap_info_rgba(&rgba);
	// Alpha moves to the front of each texel and the colours keep their order: 10, 20, 30, 40
	// becomes 40, 10, 20, 30.
	EXPECT_EQ((std::vector<u8>{40, 10, 20, 30, 80, 50, 60, 70}), imageBytes(static_cast<bitmap_info_ogl*>(a.get_ptr()), 8));
	EXPECT_EQ(video::EPF_A8R8G8B8, static_cast<bitmap_info_ogl*>(a.get_ptr())->get_image()->getPixelFormat());

	swfrt::image_rgb rgb(1, 1);
	const u8 one[] = {1, 2, 3};
	std::memcpy(swfrt::scanline(&rgb, 0), one, 3);
	swfrt::smart_ptr<swfrt::bitmap_info> b = Handler->create_bitmap_info_rgb(&rgb);
	// An image without alpha gets 255, fully opaque, in front of its colours.
	EXPECT_EQ((std::vector<u8>{255, 1, 2, 3}), imageBytes(static_cast<bitmap_info_ogl*>(b.get_ptr()), 4));

	const u8 alpha[] = {9, 8, 7, 6, 5, 4};
	swfrt::smart_ptr<swfrt::bitmap_info> c = Handler->create_bitmap_info_alpha(3, 2, const_cast<u8*>(alpha));
	const bitmap_info_ogl* co = static_cast<bitmap_info_ogl*>(c.get_ptr());
	EXPECT_EQ(video::EPF_A8, co->get_image()->getPixelFormat());
	EXPECT_EQ(7, static_cast<const u8*>(co->get_image()->getData())[2]);
	// The second row is found through the pitch and not the width of 3, because rows may be
	// padded. Its first value is the fourth source byte, 6.
	EXPECT_EQ(6, static_cast<const u8*>(co->get_image()->getData())[co->get_image()->getPitch()]);
	EXPECT_EQ(3, c->get_width());
	EXPECT_EQ(2, c->get_internal_height());
}

TEST_F(FlashBitmaps, LayoutMakesOneRegisteredTextureAndUnlayoutIsFinal)
{
	unsigned char texels[4] = {1, 2, 3, 4};
	swfrt::smart_ptr<swfrt::bitmap_info> b = Handler->create_bitmap_info_alpha(2, 2, texels);
	bitmap_info_ogl* o = static_cast<bitmap_info_ogl*>(b.get_ptr());
	EXPECT_FALSE(b->is_layout());
	const u32 before = Driver->getTextureManager()->size();
	b->layout();
	video::ITexture* texture = o->get_texture();
	ASSERT_NE(nullptr, texture);
	// A second layout must neither replace the texture nor register another one, so the pointer
	// stays and the manager has grown by exactly one.
	b->layout();
	EXPECT_EQ(texture, o->get_texture());
	EXPECT_EQ(before + 1, Driver->getTextureManager()->size());
	char name[48];
	// The texture's name contains the bitmap's address, which keeps the names of bitmaps that
	// exist at the same time apart.
	std::snprintf(name, sizeof(name), "bitmap_info_ogl_0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(o)));
	EXPECT_STREQ(name, texture->getName());
	// The image is given up once the texture exists. That is why unlayout() is final: the layout()
	// after it has no texels left to build from, and lock() returns null.
	EXPECT_EQ(nullptr, o->get_image());
	b->unlayout();
	EXPECT_FALSE(b->is_layout());
	EXPECT_EQ(before, Driver->getTextureManager()->size());
	b->layout();
	EXPECT_FALSE(b->is_layout());
	EXPECT_EQ(nullptr, b->lock());
}

TEST_F(FlashBitmaps, AGameTextureGivenLaterStaysInTheManager)
{
	// The bitmap registered its own texture; the texture handed over by set_texture is the
	// game's (held by the manager alone) and must survive the bitmap.
	video::CTextureManager* textures = Driver->getTextureManager();
	video::ITexture* game =
		textures->addTexture(core::dimension2d<s32>(8, 8), "game_texture", video::EPF_R8G8B8A8, true).get();
	ASSERT_NE(0xFFFF, textures->getId("game_texture"));
	unsigned char texels[4] = {1, 2, 3, 4};
	{
		swfrt::smart_ptr<swfrt::bitmap_info> b = Handler->create_bitmap_info_alpha(2, 2, texels);
		b->layout();
		video::ITexture* own = static_cast<bitmap_info_ogl*>(b.get_ptr())->get_texture();
		ASSERT_TRUE(managerHas(Driver, own));
		// The name is copied because set_texture drops the bitmap's own texture, after which own
		// may no longer be used.
		const std::string own_name = own->getName();
		// The bitmap's registered texture must leave the manager here, while the one it receives
		// stays. From now on the width is that of the new texture, 8 instead of 2.
		b->set_texture(game);
		EXPECT_EQ(0xFFFF, textures->getId(own_name.c_str()));
		EXPECT_EQ(8, b->get_width());
	}
	ASSERT_NE(0xFFFF, textures->getId("game_texture"));
	{
		// A bitmap made from an existing texture counts as laid out at once. Its end, at the close
		// of this block, must not unregister a texture it didn't create.
		swfrt::smart_ptr<swfrt::bitmap_info> wrapped = Handler->create_bitmap_info_texture(game);
		EXPECT_EQ(8, wrapped->get_height());
		EXPECT_TRUE(wrapped->is_layout());
	}
	EXPECT_NE(0xFFFF, textures->getId("game_texture"));
}

TEST_F(FlashBitmaps, EveryRenderTargetIsATextureOfItsOwn)
{
	swfrt::smart_ptr<swfrt::bitmap_info> a = Handler->create_bitmap_info_target(16, 16);
	swfrt::smart_ptr<swfrt::bitmap_info> b = Handler->create_bitmap_info_target(32, 32);
	video::ITexture* ta = static_cast<bitmap_info_ogl*>(a.get_ptr())->get_texture();
	video::ITexture* tb = static_cast<bitmap_info_ogl*>(b.get_ptr())->get_texture();
	ASSERT_NE(nullptr, ta);
	ASSERT_NE(nullptr, tb);
	EXPECT_NE(ta, tb);
	// Both targets come from the same call, and the manager finds textures by name. With a shared
	// name the second could be answered with the first, at the wrong size.
	EXPECT_STRNE(ta->getName(), tb->getName());
	EXPECT_EQ(32u, tb->getWidth());
	EXPECT_EQ(video::EPF_R8G8B8A8, tb->getPixelFormat());
	EXPECT_TRUE(managerHas(Driver, ta));
	EXPECT_TRUE(managerHas(Driver, tb));
	// Copied before the release below, which may destroy tb together with its name.
	const std::string name = tb->getName();
	// Releasing the last bitmap reference unregisters that target's texture and leaves the other
	// one in place.
	b = nullptr;
	EXPECT_EQ(0xFFFF, Driver->getTextureManager()->getId(name.c_str()));
	EXPECT_TRUE(managerHas(Driver, ta));
}

TEST_F(FlashBitmaps, MipmapFiltersNeedMipLevels)
{
	unsigned char texels[4] = {1, 2, 3, 4};
	swfrt::smart_ptr<swfrt::bitmap_info> b = Handler->create_bitmap_info_alpha(2, 2, texels);
	b->layout();
	video::ITexture* t = static_cast<bitmap_info_ogl*>(b.get_ptr())->get_texture();
	ASSERT_NE(nullptr, t);
	// The rest of the test depends on this: with fewer than two levels a mipmap filter has nothing
	// to choose from, so the request is ignored and the earlier filter stays.
	ASSERT_LT(t->getMipmapCount(), 2);
	const video::E_TEXTURE_FILTER_TYPE before = t->getMinFilter();
	b->set_min_filter(swfrt::bitmap_info::FILTER_LINEAR_MIPMAP_NEAREST);
	EXPECT_EQ(before, t->getMinFilter());
	b->set_min_filter(swfrt::bitmap_info::FILTER_NEAREST);
	EXPECT_EQ(video::ETFT_NEAREST, t->getMinFilter());
	b->set_mag_filter(swfrt::bitmap_info::FILTER_NEAREST);
	EXPECT_EQ(video::ETFT_NEAREST, t->getMagFilter());
}

TEST_F(FlashBitmaps, ANativeImageKeepsThePlayersSizeAndLaysOutTheFilesSize)
{
	const std::string png = std::string(KV_BINARY_DIR) + "/" + test::ownName("native_512") + ".png";
	// Makes the picture with ImageMagick's convert, which has to be installed where the test runs;
	// otherwise the test fails here.
	ASSERT_EQ(0, std::system(("convert -size 512x512 xc:red " + png).c_str()));
	const std::string bytes = readFile(png);
	ASSERT_FALSE(bytes.empty());
	swfrt::membuf* data = new (swf::MEMHINT_DEFAULT) swfrt::membuf(bytes.data(), static_cast<int>(bytes.size()));
	// The declared size, 300 x 40, differs from the file's 512 x 512 on purpose. Until layout()
	// decodes the file, the internal size can only repeat the declared one.
	swfrt::smart_ptr<swfrt::bitmap_info> b = Handler->create_bitmap_info_native(300, 40, data);
	EXPECT_EQ(300, b->get_width());
	EXPECT_EQ(300, b->get_internal_width());
	b->layout();
	ASSERT_TRUE(b->is_layout());
	// The width seen by the player stays 300 after decoding, and only the internal size follows
	// the file.
	EXPECT_EQ(300, b->get_width());
	EXPECT_EQ(512, b->get_internal_width());
	EXPECT_EQ(512, b->get_internal_height());
}

TEST_F(FlashBitmaps, ACorruptNativeImageLeavesTheBitmapWithoutTexture)
{
	const char junk[] = "not an image at all";
	// The size includes the string's closing zero, which is junk like the rest.
	swfrt::membuf* data = new (swf::MEMHINT_DEFAULT) swfrt::membuf(junk, sizeof(junk));
	swfrt::smart_ptr<swfrt::bitmap_info> b = Handler->create_bitmap_info_native(10, 10, data);
	b->layout();
	EXPECT_FALSE(b->is_layout());
	EXPECT_EQ(nullptr, b->lock());
	// Unlocking after a lock that returned null has to be harmless.
	b->unlock();
}

} // namespace flashbitmap
} // namespace
