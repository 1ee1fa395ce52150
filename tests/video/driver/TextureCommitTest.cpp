// Texture pre-commit on the null driver: which technique and texture parameter of the commit
// material draw the point for each texture type, and the types that are not committed.
#include <gtest/gtest.h>

#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

//! A null driver with pre-commit that notes, for each draw, the technique and the texture
//! parameter holding a texture.
class CCommitRecordingDriver : public CNullDriver
{
public:
	CCommitRecordingDriver() : CNullDriver(static_cast<IDevice*>(nullptr))
	{
		// Pre-commit is switched on first, so that the setup call after it already sees the
		// feature.
		setFeature(EVDF_COMMIT_TEXTURE, true);
		initImplementationDependentData();
	}
	// Lets a test change a feature after construction, for example to withdraw 3D support once a
	// 3D texture exists.
	void enable(u32 feature, bool on) { setFeature(feature, on); }
	u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>&, const CPrimitiveStream& primitives,
				 CDriverBinding**) override
	{
		++Draws;
		Primitive = primitives.PrimitiveType;
		Technique = getCurrentTechnique();
		// Cleared for each draw, so that a draw without a texture doesn't keep the index found by
		// an earlier one.
		Parameter = 0xFFFF;
		const CMaterial* m = getCurrentMaterial();
		// Without a current material the loop ends at once and Parameter stays 0xFFFF. If several
		// parameters hold a texture, the last one is recorded.
		for (u16 p = 0; m && p < m->getMaterialRenderer()->getParameterCount(); ++p)
		{
			boost::intrusive_ptr<ITexture> t;
			// A successful read can still deliver a null texture, so both the result and the
			// pointer are tested.
			if (m->getParameter(p, 0, t) && t)
				Parameter = p;
		}
		return 0;
	}
	u32 Draws = 0;
	u32 Primitive = 0xFF;
	u8 Technique = 0xFF;
	u16 Parameter = 0xFFFF;
};

class TextureCommit : public test::NullDriverFixture<CCommitRecordingDriver>
{
protected:
	void SetUp() override
	{
		// The capture begins after the base setup, so messages logged there don't reach tests that
		// expect an empty log. TearDown undoes the two in reverse order.
		NullDriverFixture::SetUp();
		Log.reset(new test::LogCapture());
	}
	void TearDown() override
	{
		Log.reset();
		NullDriverFixture::TearDown();
	}

	//! The commit material as the built-in effect has it: techniques and texture parameters
	//! 2D, 3D and cube, in the order of the texture types.
	void registerCommitRenderer(u8 techniqueCount)
	{
		CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		// Each texture parameter takes one pointer-sized slot, so the offsets are 0, 1 and 2 times
		// sizeof(void*).
		SShaderParameterDef defs[3] = {SShaderParameterDef("flatTexture", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0xFF, 1, 0),
									   SShaderParameterDef("volumeTexture", ESPT_TEXTURE, ESPVT_SAMPLER3D, 0xFF, 1,
														   sizeof(void*)),
									   SShaderParameterDef("cubeTexture", ESPT_TEXTURE, ESPVT_SAMPLERCUBE, 0xFF, 1,
														   2 * sizeof(void*))};
		const SShaderParameterDef* pointers[] = {&defs[0], &defs[1], &defs[2]};
		detail::material_renderer_manager::SPassDesc pass;
		detail::material_renderer_manager::STechniqueDesc techniques[3] = {
			{"2D", 1, &pass}, {"3D", 1, &pass}, {"Cube", 1, &pass}};
		// The count limits techniques, parameters and parameter memory alike. With 1, the effect
		// has just the 2D technique, one parameter and one pointer of storage; the arrays allow at
		// most 3.
		detail::material_renderer_manager::STechniqueList list = {techniqueCount, techniques};
		const u16 id = manager->addMaterialRenderer("Force Commit Texture", list, techniqueCount, pointers,
													techniqueCount * sizeof(void*), nullptr);
		// The renderer gets whatever id the manager assigns, so it must be tied to the built-in
		// type before a texture can be committed through it.
		manager->setBuiltInId(EMT_FORCE_COMMIT_TEXTURE, id);
	}

	boost::intrusive_ptr<ITexture> texture(E_TEXTURE_TYPE type)
	{
		STextureDesc desc;
		desc.Type = type;
		desc.Width = 4;
		desc.Height = 4;
		// A 3D texture gets a real depth of 4, while the other types have a single layer.
		desc.Depth = type == ETT_3D ? 4 : 1;
		return Driver->createTexture("committed", desc);
	}

	std::unique_ptr<test::LogCapture> Log;
};

// Pairs a texture type with its technique index. The same number serves as the expected parameter
// index, because both lists are in the same order.
struct SCommitCase
{
	E_TEXTURE_TYPE Type;
	u8 Technique;
};

} // namespace

TEST_F(TextureCommit, EachTypeDrawsOnePointThroughItsTechniqueAndParameter)
{
	// These two types need their feature before such a texture can be created; the 2D case needs
	// no switch.
	for (u32 feature : {EVDF_TEXTURE_3D, EVDF_TEXTURE_CUBE_MAP})
		Driver->enable(feature, true);
	registerCommitRenderer(3);
	const SCommitCase cases[] = {{ETT_2D, 0}, {ETT_3D, 1}, {ETT_CUBE_MAP, 2}};
	for (const SCommitCase& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.Type));
		boost::intrusive_ptr<ITexture> t = texture(c.Type);
		ASSERT_TRUE(t) << Log->text();
		// The driver is shared by all cases, so the counter is reset to count just this commit's
		// draws.
		Driver->Draws = 0;
		Driver->forceCommitTexture(t);
		EXPECT_EQ(1u, Driver->Draws);
		EXPECT_EQ(static_cast<u32>(EPT_POINTS), Driver->Primitive);
		EXPECT_EQ(c.Technique, Driver->Technique);
		EXPECT_EQ(c.Technique, Driver->Parameter);
	}
	EXPECT_FALSE(Log->contains("no technique")) << Log->text();
}

TEST_F(TextureCommit, RectangleTexturesAnd3DTexturesWithout3DSupportAreSkippedQuietly)
{
	// Both features are on while the textures are created, so creation succeeds and the test
	// reaches the commit itself.
	Driver->enable(EVDF_TEXTURE_3D, true);
	Driver->enable(EVDF_TEXTURE_RECTANGLE, true);
	registerCommitRenderer(3);
	boost::intrusive_ptr<ITexture> volume = texture(ETT_3D);
	boost::intrusive_ptr<ITexture> rectangle = texture(ETT_RECTANGLE);
	ASSERT_TRUE(volume && rectangle) << Log->text();
	Driver->forceCommitTexture(rectangle);
	// Support is withdrawn after the volume texture exists, which leaves the commit to notice it.
	Driver->enable(EVDF_TEXTURE_3D, false);
	Driver->forceCommitTexture(volume);
	EXPECT_EQ(0u, Driver->Draws);
	// Skipping these textures is normal behaviour, so it must not leave a message.
	EXPECT_EQ("", Log->text());
}

TEST_F(TextureCommit, AnEffectWithoutTheTypesTechniqueLogsAndDrawsNothing)
{
	Driver->enable(EVDF_TEXTURE_CUBE_MAP, true);
	// With a single technique there is no entry at index 2, the one a cube map needs. The commit
	// must log this and skip the draw.
	registerCommitRenderer(1);
	Driver->forceCommitTexture(texture(ETT_CUBE_MAP));
	EXPECT_EQ(0u, Driver->Draws);
	EXPECT_TRUE(Log->contains("Force Commit Texture: no technique for")) << Log->text();
	// The failed commit must not spoil the next one: a 2D texture still finds technique 0 and
	// draws its point.
	Driver->forceCommitTexture(texture(ETT_2D));
	EXPECT_EQ(1u, Driver->Draws);
}
