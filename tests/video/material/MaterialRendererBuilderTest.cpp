/*
 * Drives the material renderer manager through its build sequence: begin a renderer, begin a
 * technique, add passes, end the technique, add and bind parameters, and end the renderer to get
 * its id. The manager keeps the unfinished renderer between calls, so a call is accepted or
 * refused according to what has been begun before it. The tests read finished renderers back by id
 * and compare logged messages for the refusals. Shaders are made on the spot from a list of
 * parameter definitions, which is what binding and layout work from.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestShader.h"
#include "video/driver/SRenderState.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

//! A test shader whose lights count from a given lowest index.
class CLightShader : public test::TestShader
{
public:
	CLightShader(IVideoDriver* driver, const std::vector<SShaderParameterDef>& parameters, u8 lowestLight)
		: TestShader(7, driver, parameters)
	{
		// Assigned in the body because an inherited member cannot appear in the initialiser list.
		LowestLightIndex = lowestLight;
	}
};

class MaterialRendererBuilder : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		// The base has to run first, as the manager is taken from the driver it sets up.
		NullDriverFixture::SetUp();
		Manager = Driver->getMaterialRendererManager();
	}

	boost::intrusive_ptr<IShader> shader(const std::vector<SShaderParameterDef>& parameters, u8 lowestLight = 0)
	{
		return boost::intrusive_ptr<IShader>(new CLightShader(Driver, parameters, lowestLight));
	}

	//! One renderer of one technique with one pass of the shader.
	CMaterialRendererManager::STemporaryID onePass(const boost::intrusive_ptr<IShader>& s, bool autoBind)
	{
		// EXPECT is used because the ASSERT macros return without a value and do not compile in a
		// function that returns one. The renderer is left open, so callers can still add and bind
		// parameters before they end it.
		EXPECT_TRUE(Manager->beginMaterialRenderer("R", true));
		EXPECT_TRUE(Manager->beginTechnique("T", true));
		EXPECT_TRUE(Manager->addRenderPass(s, State));
		return Manager->endTechnique(autoBind, 0);
	}

	CMaterialRendererManager* Manager = nullptr;
	detail::renderpass::SRenderState State;
};

} // namespace

TEST_F(MaterialRendererBuilder, NinthTechniqueIsRefusedNamingTheMaximum)
{
	test::LogCapture log;
	ASSERT_TRUE(Manager->beginMaterialRenderer("Eight", true));
	for (int i = 0; i < 8; ++i)
	{
		// Without a name the manager makes one up, so the loop can run eight times without a
		// clash.
		ASSERT_TRUE(Manager->beginTechnique(nullptr, false));
		// A technique without passes is dropped when it ends and would not count toward the eight.
		ASSERT_TRUE(Manager->addRenderPass(shader({}), State));
		ASSERT_TRUE(Manager->endTechnique(false, 0));
	}
	EXPECT_FALSE(Manager->beginTechnique("ninth", true));
	EXPECT_TRUE(log.contains("creating material renderer Eight: can not add technique ninth, maximum number of "
							 "techniques reached (8)",
							 ELL_ERROR));
	// The refused ninth technique does not spoil the renderer, which still ends with a valid id
	// and its eight techniques.
	const u16 id = Manager->endMaterialRenderer();
	ASSERT_NE(0xFFFF, id);
	EXPECT_EQ(8, Manager->get(id)->getTechniqueCount());
}

TEST_F(MaterialRendererBuilder, TechniqueNamesAreMadeUniqueAndEmptyNamesRefused)
{
	test::LogCapture log;
	ASSERT_TRUE(Manager->beginMaterialRenderer(nullptr, false));
	// An empty name is an error, unlike a null one, which asks for a generated name. The refusal
	// opens no technique, so the loop can begin one right after it.
	EXPECT_FALSE(Manager->beginTechnique("", true));
	EXPECT_TRUE(log.contains("Empty technique name", ELL_ERROR));
	for (int i = 0; i < 2; ++i)
	{
		ASSERT_TRUE(Manager->beginTechnique(nullptr, false));
		Manager->addRenderPass(shader({}), State);
		Manager->endTechnique(false, 0);
	}
	// Both techniques were begun without a name; the second got a letter appended to keep the
	// names apart. The lookup is done while the renderer is still open.
	EXPECT_NE(nullptr, Manager->getTechniqueID("Technique"));
	EXPECT_NE(nullptr, Manager->getTechniqueID("TechniqueA"));
	const u16 id = Manager->endMaterialRenderer();
	EXPECT_STREQ("MaterialRenderer", Manager->get(id)->getName());
}

// A technique that ends without a pass gives a null id and is dropped. A renderer left with none
// still gets an id, together with one technique named "**invalid**" whose single pass draws lines
// with the pink shader, so users of the id find something to draw.
TEST_F(MaterialRendererBuilder, EveryTechniqueDroppedGivesTheInvalidPinkPass)
{
	ASSERT_TRUE(Manager->beginMaterialRenderer("Empty", true));
	ASSERT_TRUE(Manager->beginTechnique("nothing", true));
	EXPECT_EQ(nullptr, Manager->endTechnique(false, 0));
	const u16 id = Manager->endMaterialRenderer();
	const boost::intrusive_ptr<CMaterialRenderer>& renderer = Manager->get(id);
	ASSERT_TRUE(renderer);
	ASSERT_EQ(1, renderer->getTechniqueCount());
	EXPECT_STREQ("**invalid**", renderer->getTechnique(0).Name.c_str());
	ASSERT_EQ(1, renderer->getPassCount(0));
	EXPECT_EQ(EPM_LINE, renderer->getTechniquePasses(0)[0].RenderState.PolygonModeFront);
	ASSERT_TRUE(renderer->getTechniquePasses(0)[0].Shader);
	EXPECT_EQ("Pink Bad Shader", renderer->getTechniquePasses(0)[0].Shader->getName());
}

TEST_F(MaterialRendererBuilder, MissingShaderNameGivesThePinkPass)
{
	test::LogCapture log;
	ASSERT_TRUE(Manager->beginMaterialRenderer("R", true));
	ASSERT_TRUE(Manager->beginTechnique("T", true));
	// The call returns false but still adds a pass with the pink fallback state. That is why the
	// technique is not empty and endTechnique below gives an id.
	EXPECT_FALSE(Manager->addRenderPass("no such shader", State));
	EXPECT_TRUE(log.contains("could not find shader", ELL_ERROR));
	EXPECT_NE(nullptr, Manager->endTechnique(false, 0));
	const u16 id = Manager->endMaterialRenderer();
	EXPECT_EQ(EPM_LINE, Manager->get(id)->getTechniquePasses(0)[0].RenderState.PolygonModeFront);
}

TEST_F(MaterialRendererBuilder, LightAboveTheLowestIndexBindsTheMatchingDynamicLight)
{
	Driver->init(4, 4, 0);
	// Light index 3 with a lowest index of 2 is the second light the shader uses, counted from 0
	// as 3 - 2 = 1, and so it binds to DynamicLight1.
	SShaderParameterDef light("light3", ESPT_LIGHT, ESPVT_LIGHT, 3, 1, 0);
	ASSERT_NE(nullptr, onePass(shader({light}, 2), true));
	const u16 id = Manager->endMaterialRenderer();
	const boost::intrusive_ptr<CMaterialRenderer>& renderer = Manager->get(id);
	ASSERT_TRUE(renderer);
	ASSERT_EQ(1, renderer->getParameterMapSize(0, 0));
	// The entry combines the id of the global with GlobalFlag, which tells it apart from an id
	// among the renderer's own parameters.
	const u16 entry = renderer->getParameterMap(0, 0)[0];
	EXPECT_EQ(CMaterialRenderer::GlobalFlag | Driver->getGlobalMaterialParameterManager()->getId("DynamicLight1"),
			  entry);
}

TEST_F(MaterialRendererBuilder, ValueTypesBindOnlyWhereTheyConvert)
{
	test::LogCapture log;
	SShaderParameterDef vector("tint", ESPT_CONSTANT, ESPVT_FLOAT4, 0xFF, 1, 0);
	// Automatic binding is off, so the shader's parameter stays free for the explicit binds below.
	CMaterialRendererManager::STemporaryID technique = onePass(shader({vector}), false);
	ASSERT_NE(nullptr, technique);
	CMaterialRendererManager::STemporaryID f = Manager->addParameterInternal("f", ESPT_CONSTANT, ESPVT_FLOAT, 1);
	CMaterialRendererManager::STemporaryID c = Manager->addParameterInternal("c", ESPT_CONSTANT, ESPVT_COLOR, 1);
	// A single float does not convert to a vector of four, but the colour below does, so only the
	// second bind is taken.
	EXPECT_FALSE(Manager->bindParameter(f, ESPT_CONSTANT, technique, 0, 0, ESS_VERTEX));
	EXPECT_TRUE(log.contains("parameter value type mismatch", ELL_ERROR));
	EXPECT_TRUE(Manager->bindParameter(c, ESPT_CONSTANT, technique, 0, 0, ESS_VERTEX));
	// Cleared so that the next check sees only what ending the renderer logs.
	log.clear();
	const u16 id = Manager->endMaterialRenderer();
	EXPECT_TRUE(log.contains("finalizing renderer R: unused parameter: f", ELL_WARNING));
	// The unbound f is left out with a warning, so c becomes id 0 although it was added second.
	// Ids are settled only when the renderer ends.
	ASSERT_EQ(1, Manager->get(id)->getParameterCount());
	EXPECT_EQ(0, Manager->get(id)->getParameterID("c"));
}

// Offsets follow the order of the shader's definitions with no padding: the byte sits at 0, the
// float at 1, and the block is 1 + 4 = 5 bytes long. A float may therefore be unaligned, and code
// reading the block has to copy its bytes.
TEST_F(MaterialRendererBuilder, LayoutPacksParametersInOrder)
{
	SShaderParameterDef flag("flag", ESPT_CONSTANT, ESPVT_UBYTE, 0xFF, 1, 0);
	SShaderParameterDef scale("scale", ESPT_CONSTANT, ESPVT_FLOAT, 0xFF, 1, 0);
	ASSERT_NE(nullptr, onePass(shader({flag, scale}), true));
	const u16 id = Manager->endMaterialRenderer();
	const boost::intrusive_ptr<CMaterialRenderer>& renderer = Manager->get(id);
	ASSERT_EQ(2, renderer->getParameterCount());
	EXPECT_EQ(0u, renderer->getParameterDefs()[0].Index);
	EXPECT_EQ(1u, renderer->getParameterDefs()[1].Index);
	EXPECT_EQ(5u, renderer->getValueBlockSize());
}

TEST_F(MaterialRendererBuilder, MessagesAreTheBuildersOwn)
{
	struct SCase
	{
		const char* Message;
		// Runs on an open renderer with one finished technique, whose id is the second argument.
		// The lambdas take that id as void*, so STemporaryID has to stay convertible to and from
		// it.
		std::function<void(CMaterialRendererManager*, CMaterialRendererManager::STemporaryID)> Step;
	};
	SShaderParameterDef vector("tint", ESPT_CONSTANT, ESPVT_FLOAT4, 0xFF, 1, 0);
	const SCase cases[] = {
		{"Trying to create a newly material renderer while already creating one",
		 [](CMaterialRendererManager* m, void*) { m->beginMaterialRenderer("X", false); }},
		{"Trying to create a technique while already creating one",
		 [](CMaterialRendererManager* m, void*) {
			 // This begin succeeds because the helper has already ended its technique; the one
			 // after it is the error.
			 m->beginTechnique("a", true);
			 m->beginTechnique("b", true);
		 }},
		{"Technique name exists already in material renderer under construction",
		 [](CMaterialRendererManager* m, void*) { m->beginTechnique("T", true); }},
		{"Adding a renderpass outside of technique definition",
		 [this](CMaterialRendererManager* m, void*) { m->addRenderPass(shader({}), State); }},
		{"Ending a technique when none is begun", [](CMaterialRendererManager* m, void*) { m->endTechnique(false, 0); }},
		{"texture parameter type and value type mismatch",
		 [](CMaterialRendererManager* m, void*) { m->addParameterInternal("t", ESPT_CONSTANT, ESPVT_SAMPLER2D, 1); }},
		{"Light parameter subtypes not allowed in materials, only in shaders.",
		 [](CMaterialRendererManager* m, void*) { m->addParameterInternal("l", ESPT_LIGHT_POSITION, 255, 1); }},
		{"Can not add automatic parameters to materials.",
		 [](CMaterialRendererManager* m, void*) { m->addParameterInternal("m", ESPT_MODEL_MATRIX, 255, 1); }},
		{"Can not add automatically bound parameters to materials.",
		 [](CMaterialRendererManager* m, void*) { m->addParameterInternal("b", ESPT_TEXTURE_BIAS, 255, 1); }},
		{"Duplicate parameter name : d",
		 [](CMaterialRendererManager* m, void*) {
			 // The first call is accepted and the second meets the name it left behind.
			 m->addParameterInternal("d", 255, 255, 0xFFFFFFFFu);
			 m->addParameterInternal("d", 255, 255, 0xFFFFFFFFu);
		 }},
		{"invalid shader parameter id",
		 [](CMaterialRendererManager* m, void* t) {
			 // The numbers after the technique are the pass and the shader parameter. Pass 0
			 // exists, but the shader has a single parameter, so 9 is out of range.
			 m->bindParameter(m->addParameterInternal("p", 255, 255, 0xFFFFFFFFu, false), 255, t, 0, 9, ESS_VERTEX);
		 }},
		{"invalid pass",
		 [](CMaterialRendererManager* m, void* t) {
			 // Here the parameter index is fine and the pass is not, since the technique has one
			 // pass.
			 m->bindParameter(m->addParameterInternal("p", 255, 255, 0xFFFFFFFFu, false), 255, t, 3, 0, ESS_VERTEX);
		 }},
		{"parameter array size mismatch",
		 [](CMaterialRendererManager* m, void* t) {
			 // The value type matches the shader's float vector, leaving the array size of 2
			 // against 1 as the only difference.
			 m->bindParameter(m->addParameterInternal("a", ESPT_CONSTANT, ESPVT_FLOAT4, 2), ESPT_CONSTANT, t, 0, 0,
							  ESS_VERTEX);
		 }},
		{"invalid global parameter", [](CMaterialRendererManager* m, void* t) { m->bindGlobalParameter(0x7000, t, 0, 0, ESS_VERTEX); }},
	};
	for (const SCase& c : cases)
	{
		CMaterialRendererManager::STemporaryID technique = onePass(shader({vector}), false);
		// Created after the helper has run, so a match can only come from the step under test.
		test::LogCapture log;
		c.Step(Manager, technique);
		EXPECT_TRUE(log.contains(c.Message)) << c.Message << "\n" << log.text();
		// Abandons the open renderer. Without this the next round's beginMaterialRenderer would be
		// refused, as in the first case of the table.
		Manager->clearCreationState();
		Manager->removeAll(true);
	}
	test::LogCapture log;
	// No renderer is open once the loop has cleaned up, which is the state this message needs.
	EXPECT_FALSE(Manager->beginTechnique("x", true));
	EXPECT_TRUE(log.contains("Trying to create a technique with no renderer in construction", ELL_ERROR));
	Manager->beginMaterialRenderer("Exists", true);
	Manager->beginTechnique("T", true);
	Manager->addRenderPass(shader({}), State);
	Manager->endTechnique(false, 0);
	const u16 existing = Manager->endMaterialRenderer();
	// A name already in use is reported as information, not as an error. The false return tells
	// the caller to skip the building steps, and endMaterialRenderer then hands out the id of the
	// existing renderer.
	EXPECT_FALSE(Manager->beginMaterialRenderer("Exists", true));
	EXPECT_TRUE(log.contains("Material renderer name exists already", ELL_INFORMATION));
	EXPECT_EQ(existing, Manager->endMaterialRenderer());
}
