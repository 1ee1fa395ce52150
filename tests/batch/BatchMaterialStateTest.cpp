/*
 * Checks how a batch baker depends on the driver, the shader and the technique it is asked about.
 * The fixture registers the generic baker and builds one shader beside a null driver. One test
 * lets setMaterial bring the baker into being and then drops the driver; the other creates the
 * baker directly and asks it about a renderer with a one-pass and a two-pass technique. The
 * fixture's shader reference outlives the driver, so the shader can still be inspected after the
 * drop.
 */
#include <gtest/gtest.h>

#include "batch/CGenericBaker.h"
#include "tests/batch/BatchShaderFixture.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace video
{
namespace
{

const u32 PositionColorStreams[] = {EVA_POSITION, EVA_COLOR0};

//! A renderer over the batch shader whose technique 0 has one pass and technique 1 two.
boost::intrusive_ptr<CMaterial> makeOneAndTwoPassMaterial(IVideoDriver* driver, IShader* shader)
{
	static const SShaderParameterDef def("k", ESPT_CONSTANT, ESPVT_FLOAT, 0xFF, 1, 0);
	const SShaderParameterDef* defs[1] = {&def};
	detail::material_renderer_manager::SPassDesc passes[3];
	for (auto& pass : passes)
		pass.Shader = shader;
	// Technique 0 takes passes[0]; technique 1 starts at passes[1] and runs on to passes[2], so
	// the three passes are all used.
	detail::material_renderer_manager::STechniqueDesc techniques[2] = {{"One", 1, &passes[0]},
																		{"Two", 2, &passes[1]}};
	detail::material_renderer_manager::STechniqueList list = {2, techniques};
	// One entry per pass, since the shader has a single parameter: each pass reads its k from
	// renderer parameter 0.
	static const u16 maps[3] = {0, 0, 0};
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer("OneAndTwo", list, 1, defs, 4, maps);
	return id == core::InvalidId16 ? nullptr : CMaterial::allocate(manager->get(id));
}

class BatchMaterialState : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<>::SetUp();
		CGenericBaker::registerAsShaderBaker();
		Driver->initImplementationDependentData();
		Shader = new test::BatchShader(41, PositionColorStreams, 2);
	}
	void TearDown() override
	{
		// Dropping the driver takes the bakers of its shaders with it.
		test::NullDriverFixture<>::TearDown();
		Shader = nullptr;
	}

	boost::intrusive_ptr<IShader> Shader;
};

TEST_F(BatchMaterialState, DroppingTheDriverEmptiesTheBakerMap)
{
	boost::intrusive_ptr<CMaterial> material = test::makeBatchMaterial(Driver, Shader.get(), 1.f);
	Driver->setOption(EVDO_BATCHING, true);
	Driver->setMaterial(material, 0);
	ASSERT_TRUE(Shader->getBatchBaker());
	EXPECT_EQ(1u, getBakerMap().size());
	// The material goes first, while the driver that made its renderer still exists.
	material = nullptr;

	Driver->drop();
	// TearDown drops a driver too, so a new one takes the place of the old.
	Driver = createNullDriver(nullptr);
	EXPECT_TRUE(getBakerMap().empty());
	EXPECT_FALSE(Shader->getBatchBaker());
}

TEST_F(BatchMaterialState, CompatibilityIsJudgedForTheTechniqueGivenNotTheMaterialsOwn)
{
	boost::intrusive_ptr<CMaterial> material = makeOneAndTwoPassMaterial(Driver, Shader.get());
	ASSERT_TRUE(material);
	Shader->initBatchBaker(Shader->getHashValue());
	IBatchBaker* baker = Shader->getBatchBaker().get();
	ASSERT_TRUE(baker);
	ASSERT_TRUE(baker->getBatchMaterial(material.get(), 0));

	// The material's own technique has two passes; the one-pass technique 0 still batches.
	for (const u8 own : {0, 1})
	{
		material->setBaseTechnique(own);
		ASSERT_EQ(own, material->getTechnique());
		EXPECT_TRUE(baker->isCompatible(material.get(), 0)) << "own technique " << int(own);
		// Judged by its own technique, the material would be accepted here when own is 0 and
		// refused in the check above when own is 1, so the two values together catch a mix-up in
		// either direction.
		EXPECT_FALSE(baker->isCompatible(material.get(), 1)) << "own technique " << int(own);
	}
}

} // namespace
} // namespace video
} // namespace pelune
