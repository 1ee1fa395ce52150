/*
 * Checks that textures and buffers survive the loss of the GL context. One test compares pixels
 * drawn before and after a loss, another walks the texture reloader step by step, and the last
 * covers the registry of buffer names. After a loss, objects are only marked as unbound or dirty;
 * their GL side is made again when they are next used.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/CCommonGLDriverTexture.h"
#include "video/driver/GLEntryPoints.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::video;

using GLContextLoss = test::GLDriverTest;

namespace
{

// The 256 bytes take every value exactly once, since 7 is odd: byte 36 is 255 and byte 37 wraps to
// 6. A shifted or swapped texel therefore shows up.
std::vector<u8> texels()
{
	std::vector<u8> bytes(8 * 8 * 4);
	for (size_t i = 0; i < bytes.size(); ++i)
		bytes[i] = static_cast<u8>(i * 7 + 3);
	return bytes;
}

} // namespace

TEST_F(GLContextLoss, ATextureAndABufferDrawTheSamePixelsAfterTheResume)
{
	boost::intrusive_ptr<ITexture> texture = makeTexture(EPF_R8G8B8A8, 8, 8, texels());
	ASSERT_TRUE(texture);
	const float quad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
	u8* data = new u8[sizeof(quad)];
	std::memcpy(data, quad, sizeof(quad));
	boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_VERTEX, EBU_STATIC, sizeof(quad), data, true);
	const float red[] = {1.f, 0.f, 0.f, 1.f};

	// Both reference results must be taken before the loss, while the first GL objects still
	// exist.
	const std::vector<u8> before = readBack(texture);
	Driver->setClearColor(SColor(255, 0, 0, 0));
	Driver->clearBuffers(3);
	drawPositions(buffer, 4, red);
	const std::vector<u8> drawnBefore = readPixels(500, 300, 1, 1);
	ASSERT_TRUE(buffer->hasGLObject());
	ASSERT_TRUE(texture->isBound());

	loseContextAndResume();
	EXPECT_FALSE(texture->isBound());
	EXPECT_TRUE(buffer->isDirty());

	EXPECT_EQ(before, readBack(texture));
	Driver->clearBuffers(3);
	drawPositions(buffer, 4, red);
	EXPECT_EQ(drawnBefore, readPixels(500, 300, 1, 1));
	EXPECT_EQ(255, drawnBefore[0]);
	EXPECT_FALSE(Log->contains("OpenGL Error Test failed"));
}

TEST_F(GLContextLoss, TheReloaderVisitsEveryTextureOnceAndReleasesClientBackedOnes)
{
	CTextureManager* manager = Driver->getTextureManager();
	const u32 registered = manager->size();
	Driver->resetTexturesLoader();
	// The reloader answers true while more textures remain, so the last visit answers false and is
	// counted in advance: three textures give true, true, false and 1 + 2 visits.
	u32 visits = registered ? 1 : 0;
	if (registered)
		while (Driver->reloadTexturesData())
			++visits;
	EXPECT_EQ(registered, visits);
	// An empty walk answers false at once.
	EXPECT_FALSE(Driver->reloadTexturesData());

	boost::intrusive_ptr<ITexture> texture = manager->addTexture(core::dimension2d<s32>(4, 4), "kept", EPF_R8G8B8A8, false);
	ASSERT_TRUE(texture);
	{
		SMapTextureWrite map(texture, EBMA_WRITE_CLIENT);
	}
	Driver->setTexture(0, texture.get(), ETT_2D);
	ASSERT_TRUE(texture->isBound());
	Driver->resetTexturesLoader();
	while (Driver->reloadTexturesData())
	{
	}
	EXPECT_FALSE(texture->isBound());
	// Unit 0 still holds this texture from before the walk, so it is emptied first to make the
	// next call a real change that binds again.
	Driver->setTexture(0, nullptr, ETT_2D);
	Driver->setTexture(0, texture.get(), ETT_2D);
	EXPECT_TRUE(texture->isBound());
}

TEST_F(GLContextLoss, BufferMapRegistryKeepsTheFirstEntry)
{
	Driver->registerBufferMap(77, GL_ARRAY_BUFFER, GL_STATIC_DRAW, 10, nullptr);
	// Same name with another target and size: the call must neither fail nor add a second entry,
	// so a single unregister below removes the name. Unregistering the unknown 78 leaves 77 alone.
	Driver->registerBufferMap(77, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW, 20, nullptr);
	EXPECT_TRUE(Driver->hasBufferMapEntry(77));
	Driver->unregisterBufferMap(78);
	EXPECT_TRUE(Driver->hasBufferMapEntry(77));
	Driver->unregisterBufferMap(77);
	EXPECT_FALSE(Driver->hasBufferMapEntry(77));
}
