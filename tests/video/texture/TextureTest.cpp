/*
 * Exercises the texture base class without a GPU: level tables, client memory, nested mapping,
 * dirty bits, and sampling state passed through attributes. A small subclass plays the driver's
 * part. It counts binds and unmaps and hands out a fixed array as GPU memory, so a test can tell
 * from a pointer or a counter which way a call went. A new texture starts out dirty, so tests of
 * dirty state clear the flags first and then look at what a call sets.
 */
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "core/attributes/CAttributes.h"
#include "video/texture/ITexture.h"

namespace
{
namespace texture {

using namespace pelune;
using namespace pelune::video;

//! Texture without a GPU side; records the hooks it receives.
class CTestTexture : public ITexture
{
public:
	CTestTexture(const STextureDesc& desc) : ITexture("test", nullptr, desc) {}

	// Marks the texture bound and its data as uploaded. A second bind then has nothing left to do,
	// which NestedMapping checks through Binds.
	bool bindImpl(bool) override
	{
		++Binds;
		setStateFlags(ESF_BOUND, true);
		clearDirtyFlags(EDF_DATA);
		return true;
	}
	void unbindImpl() override { setStateFlags(ESF_BOUND, false); }
	// The state flag is what later leads unmap() to unmapImpl(), and the recorded mapping
	// describes the level in use. Every face and level gets the same address.
	void* mapImpl(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, u8 level) override
	{
		LastMapAccess = access;
		recordMapping(access, face, level);
		setStateFlags(ESF_MAPPED_GPU, true);
		return GpuMemory;
	}
	// Only counts. The mapped flag is not cleared here, so the base class has to do that after the
	// last unmap.
	void unmapImpl() const override { ++GpuUnmaps; }
	void* getMappedPtr() const override { return const_cast<u8*>(GpuMemory); }
	void generateMipmapsImpl() override {}

	int Binds = 0;
	int LastMapAccess = -1;
	mutable int GpuUnmaps = 0;
	// Smaller than a level that gets mapped: level 1 in NestedMapping has 64 bytes. The tests
	// compare the address and must not write through it.
	u8 GpuMemory[16] = {};
};

typedef boost::intrusive_ptr<CTestTexture> TexturePtr;

STextureDesc desc(E_TEXTURE_TYPE type, E_PIXEL_FORMAT format, u32 w, u32 h, bool mips,
				  E_TEXTURE_LAYOUT layout = ETL_LINEAR)
{
	STextureDesc d;
	d.Type = type;
	d.PixelFormat = format;
	d.Width = w;
	d.Height = h;
	d.HasMipmaps = mips;
	d.Layout = layout;
	return d;
}

TexturePtr make(const STextureDesc& d) { return TexturePtr(new CTestTexture(d)); }

TEST(Texture, LevelTables)
{
	TexturePtr t = make(desc(ETT_2D, EPF_R8G8B8A8, 256, 64, true));
	// 256 halves down to 1 in nine levels, so the highest level of detail is 8.
	EXPECT_EQ(t->getMipmapCount(), 9);
	EXPECT_EQ(t->getMaxLOD(), 8.f);
	EXPECT_EQ(t->getMinFilter(), ETFT_LINEAR_MIPMAP_NEAREST);
	// Level 0 takes 256 * 64 * 4 = 65536 bytes and level 1 a quarter of that, 16384. The offset
	// one past the last level equals the total size.
	EXPECT_EQ(t->getLevelOffset(1), 65536u);
	EXPECT_EQ(t->getLevelOffset(2), 65536u + 16384);
	EXPECT_EQ(t->getLevelOffset(9), t->getSizeInBytes());
	EXPECT_EQ(t->getPitch(3), 128u);
	// A level beyond the chain is treated as one texel wide, which gives 4 bytes.
	EXPECT_EQ(t->getPitch(40), 4u);
	EXPECT_EQ(t->getDirtyFlags(), 0x1ffd);
	EXPECT_EQ(t->getId(), 0xffff);
	EXPECT_TRUE(t->isLevelDirty(0, 8));

	TexturePtr plain = make(desc(ETT_2D, EPF_R8G8B8A8, 256, 64, false));
	EXPECT_EQ(plain->getMipmapCount(), 1);
	EXPECT_EQ(plain->getMaxLOD(), 0.f);
	EXPECT_EQ(plain->getMinFilter(), ETFT_LINEAR);

	TexturePtr uniform = make(desc(ETT_2D, EPF_R8G8B8A8, 256, 64, true, ETL_LINEAR_UNIFORM_PITCH));
	// With a uniform pitch each level keeps the row length of level 0, 256 * 4 = 1024 bytes. Level
	// 2 has 16 rows, so it takes 1024 * 16 bytes.
	EXPECT_EQ(uniform->getLevelOffset(3) - uniform->getLevelOffset(2), 1024u * 16);
	EXPECT_EQ(uniform->getPitch(3), 1024u);
}

TEST(Texture, CubeFacesAreAlignedTo128Bytes)
{
	TexturePtr big = make(desc(ETT_CUBE_MAP, EPF_R8G8B8A8, 64, 64, false));
	EXPECT_EQ(big->getSizeInBytes(), 98304u);
	u8* base = static_cast<u8*>(big->map(EBMA_WRITE_CLIENT, ETCMF_NEGATIVE_Y, 0));
	ASSERT_NE(base, nullptr);
	// Each face has 64 * 64 * 4 = 16384 bytes, already a multiple of 128, and negative Y is the
	// face with index 3.
	EXPECT_EQ(base - big->getClientData(), 49152);
	big->unmap();

	TexturePtr small = make(desc(ETT_CUBE_MAP, EPF_A8R8G8B8, 5, 5, false));
	// A face has 5 * 5 * 4 = 100 bytes and the next one starts at 128. The last face is not
	// padded, so the size is 5 * 128 + 100 = 740.
	EXPECT_EQ(small->getSizeInBytes(), 740u);
	ASSERT_NE(small->map(EBMA_WRITE_CLIENT, ETCMF_POSITIVE_X, 0), nullptr);
	small->unmap();
	for (u32 f = 0; f < 6; ++f)
		EXPECT_EQ(small->getClientData(f, 0) - small->getClientData(), 128 * f);
	EXPECT_EQ(small->getClientData(6, 0), nullptr);
	EXPECT_EQ(small->map(EBMA_WRITE_CLIENT, E_TEXTURE_CUBE_MAP_FACE(6), 0), nullptr);
}

TEST(Texture, NestedMapping)
{
	TexturePtr t = make(desc(ETT_2D, EPF_L8, 16, 16, true));
	t->setAllLevelsDirty(false);
	t->clearDirtyFlags(0xffff);
	u8* level0 = static_cast<u8*>(t->map(EBMA_WRITE_CLIENT, ETCMF_POSITIVE_X, 0));
	ASSERT_NE(level0, nullptr);
	EXPECT_TRUE(t->hasStateFlags(ITexture::ESF_OWNS_CLIENT_DATA | ITexture::ESF_LEVEL0_MAPPED));
	EXPECT_EQ(t->getDirtyFlags(), ITexture::EDF_DATA);
	EXPECT_EQ(t->getMapAccess(), EBMA_WRITE_CLIENT);
	// While level 0 is mapped, another level is refused, and the refusal does not count towards
	// the nesting.
	EXPECT_EQ(t->map(EBMA_WRITE_CLIENT, ETCMF_POSITIVE_X, 2), nullptr);
	EXPECT_EQ(t->map(EBMA_WRITE_CLIENT, ETCMF_POSITIVE_X, 0), level0);
	EXPECT_EQ(t->getMapNesting(), 2);
	t->unmap();
	EXPECT_EQ(t->getMapNesting(), 1);
	t->unmap();
	EXPECT_EQ(t->getMapNesting(), 0);
	EXPECT_FALSE(t->hasStateFlags(ITexture::ESF_LEVEL0_MAPPED));
	t->setAllLevelsDirty(false); // the first map installed fresh client data: all dirty
	u8* level2 = static_cast<u8*>(t->map(EBMA_WRITE_CLIENT, ETCMF_POSITIVE_X, 2));
	// With one byte per texel, level 0 has 256 bytes and level 1 has 64, so level 2 starts at 320.
	EXPECT_EQ(level2 - level0, 256 + 64);
	EXPECT_TRUE(t->isLevelDirty(0, 2));
	EXPECT_FALSE(t->isLevelDirty(0, 1));
	t->unmap();

	// Bound: write-only access goes to the driver, which maps GPU memory; nested maps reuse it.
	t->bind(false);
	EXPECT_EQ(t->Binds, 1);
	t->bind(false);
	EXPECT_EQ(t->Binds, 1);
	EXPECT_EQ(t->map(EBMA_WRITE, ETCMF_POSITIVE_X, 1), t->GpuMemory);
	EXPECT_EQ(t->LastMapAccess, EBMA_WRITE);
	EXPECT_EQ(t->map(EBMA_WRITE, ETCMF_POSITIVE_X, 1), t->GpuMemory);
	t->unmap();
	// The inner unmap only lowers the nesting; GPU memory is released by the outermost one.
	EXPECT_EQ(t->GpuUnmaps, 0);
	t->unmap();
	EXPECT_EQ(t->GpuUnmaps, 1);
	EXPECT_FALSE(t->hasStateFlags(ITexture::ESF_MAPPED_GPU));
	{
		// Maps on construction and unmaps at the end of the block. Client access gets the client
		// memory even though the texture is bound.
		SMapTextureWrite scoped(t, EBMA_READ_WRITE_CLIENT);
		EXPECT_EQ(scoped.Pointer, level0);
		EXPECT_EQ(t->getMapNesting(), 1);
	}
	EXPECT_EQ(t->getMapNesting(), 0);
}

TEST(Texture, ClientData)
{
	TexturePtr t = make(desc(ETT_2D, EPF_R8G8B8A8, 4, 4, true));
	// Room for the full chain of 4x4, 2x2 and 1x1 texels at four bytes each.
	u8 borrowed[64 + 16 + 4] = {1, 2, 3};
	t->setAllLevelsDirty(false);
	t->clearDirtyFlags(0xffff);
	// The last argument says that the memory holds level 0 only, so the size shrinks to 64 bytes
	// and only that level becomes dirty.
	t->setData(borrowed, false, true);
	EXPECT_TRUE(t->hasOnlyClientLevel0());
	EXPECT_EQ(t->getSizeInBytes(), 64u);
	EXPECT_TRUE(t->isLevelDirty(0, 0));
	EXPECT_FALSE(t->isLevelDirty(0, 1));
	EXPECT_EQ(t->getDirtyFlags(), ITexture::EDF_DATA);
	// Replaces the borrowed memory with an owned copy. A second call returns false because the
	// data is owned already, and so does a call with no data at all.
	ASSERT_TRUE(t->copy());
	EXPECT_NE(t->getClientData(), borrowed);
	EXPECT_EQ(t->getClientData()[2], 3);
	EXPECT_FALSE(t->copy());
	t->setData(borrowed, false, false);
	EXPECT_FALSE(t->hasOnlyClientLevel0());
	EXPECT_TRUE(t->isLevelDirty(0, 2));
	t->setData(nullptr, false, false);
	EXPECT_FALSE(t->copy());
}

TEST(Texture, SamplingDirtyBits)
{
	TexturePtr t = make(desc(ETT_2D, EPF_R8G8B8A8, 8, 8, false));
	t->clearDirtyFlags(ITexture::EDF_PARAMETERS);
	t->setWrap(ETC_CLAMP_TO_EDGE);
	// Three bits, one for each wrap direction. Setting the same value again must leave them clear.
	EXPECT_EQ(t->getDirtyFlags() & ITexture::EDF_PARAMETERS, 0x70);
	t->clearDirtyFlags(ITexture::EDF_PARAMETERS);
	t->setWrap(ETC_CLAMP_TO_EDGE);
	EXPECT_EQ(t->getDirtyFlags() & ITexture::EDF_PARAMETERS, 0);
	t->setMinFilter(ETFT_LINEAR_MIPMAP_LINEAR);
	// With a single level a mipmap filter is reduced to its plain counterpart.
	EXPECT_EQ(t->getMinFilter(), ETFT_LINEAR);
	t->setMinFilter(ETFT_NEAREST);
	EXPECT_EQ(t->getDirtyFlags(), ITexture::EDF_MIN_FILTER | ITexture::EDF_DATA);
	t->setAnisotropy(0.25f);
	// Values below 1 are raised to 1, which the texture already had, so no dirty bit is set.
	EXPECT_EQ(t->getAnisotropy(), 1.f);
	EXPECT_FALSE(t->getDirtyFlags() & ITexture::EDF_ANISOTROPY);

	TexturePtr mipped = make(desc(ETT_2D, EPF_R8G8B8A8, 8, 8, true));
	mipped->setMinFilter(ETFT_NEAREST_MIPMAP_LINEAR);
	mipped->setWrapR(ETC_MIRROR);
	mipped->setLODBias(0.5f);
	mipped->setAnisotropy(4.f);
	t->clearDirtyFlags(0xffff);
	t->copyParametersFrom(mipped);
	EXPECT_EQ(t->getMinFilter(), ETFT_NEAREST); // a mipmap filter is not taken by one level
	EXPECT_EQ(t->getWrapR(), ETC_CLAMP_TO_EDGE); // not copied
	EXPECT_EQ(t->getLODBias(), 0.5f);
	EXPECT_EQ(t->getMaxLOD(), 3.f);
	// The wrap bits are set because the source still has its default wrap, which differs from the
	// clamping set above. The product with 0 adds no bit: the magnification filter is equal on
	// both sides and stays clean.
	EXPECT_EQ(t->getDirtyFlags(), ITexture::EDF_LOD_BIAS | ITexture::EDF_ANISOTROPY | ITexture::EDF_MAX_LOD |
									  ITexture::EDF_WRAP_S | ITexture::EDF_WRAP_T | ITexture::EDF_MAG_FILTER * 0);
}

TEST(Texture, SamplingStateRoundTripsThroughAttributes)
{
	TexturePtr a = make(desc(ETT_3D, EPF_L8, 8, 8, true));
	a->setMinFilter(ETFT_LINEAR_MIPMAP_LINEAR);
	a->setMagFilter(ETFT_NEAREST);
	a->setWrapS(ETC_CLAMP);
	a->setWrapT(ETC_MIRROR);
	a->setWrapR(ETC_CLAMP_TO_BORDER);
	a->setCompareRToTexture(true);
	a->setCompareMode(ECF_GREATER);
	a->setAnisotropy(8.f);
	a->setLODBias(-1.5f);
	a->setMinLOD(1.f);
	a->setMaxLOD(2.f);

	boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(), false);
	a->serializeAttributes(attributes.get());
	EXPECT_STREQ(attributes->getEnum("Pixel Format"), "L8");
	EXPECT_STREQ(attributes->getEnum("Type"), "3D");
	EXPECT_EQ(attributes->getInt("Mipmap Count"), 4);
	EXPECT_EQ(attributes->getInt("Size"), 64 + 16 + 4 + 1);

	// Type, format and size differ from the source, but the texture has mipmaps, so it can take
	// the mipmap filter unchanged.
	TexturePtr b = make(desc(ETT_2D, EPF_R8G8B8A8, 16, 2, true));
	b->clearDirtyFlags(0xffff);
	b->deserializeAttributes(attributes.get());
	EXPECT_EQ(b->getMinFilter(), ETFT_LINEAR_MIPMAP_LINEAR);
	EXPECT_EQ(b->getMagFilter(), ETFT_NEAREST);
	EXPECT_EQ(b->getWrapS(), ETC_CLAMP);
	EXPECT_EQ(b->getWrapT(), ETC_MIRROR);
	EXPECT_EQ(b->getWrapR(), ETC_CLAMP_TO_BORDER);
	EXPECT_TRUE(b->getCompareRToTexture());
	EXPECT_EQ(b->getCompareMode(), ECF_GREATER);
	EXPECT_EQ(b->getAnisotropy(), 8.f);
	EXPECT_EQ(b->getLODBias(), -1.5f);
	EXPECT_EQ(b->getMinLOD(), 1.f);
	EXPECT_EQ(b->getMaxLOD(), 2.f);
	EXPECT_EQ(b->getDirtyFlags(), 0x1ffc);

	TexturePtr one = make(desc(ETT_2D, EPF_R8G8B8A8, 16, 2, false));
	// The same attributes on a texture with one level: the mipmap filter is reduced here too.
	one->deserializeAttributes(attributes.get());
	EXPECT_EQ(one->getMinFilter(), ETFT_LINEAR);
}

} // namespace texture
} // namespace
