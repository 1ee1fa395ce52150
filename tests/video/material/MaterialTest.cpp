/*
 * Checks how materials and their renderers lay out, hash, compare, copy and serialize parameter
 * values on a null driver. The fixture registers renderers over test shaders; a test then
 * allocates materials from such a renderer, sets values by parameter index and looks at hashes,
 * order or reference counts. Setters only mark hashes as dirty, so updateHashCode() has to run
 * before getHashCode() is read. Several expectations are exact reference counts, so one more smart
 * pointer to a renderer or texture in a test changes the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CMatrix4.h"
#include "core/Initialization.h"
#include "core/attributes/IAttributes.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestShader.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

// Parameters: 0 texture, 1 colour, 2 two bone matrices, 3 a light.
const u32 SlotSize = sizeof(void*);

class MaterialTest : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Manager = Driver->getMaterialRendererManager();
		// The last argument is the byte offset in the value block. Textures, matrices and lights
		// take one pointer slot each, the colour takes 4 bytes. With 8-byte pointers the texture
		// is at 0, the colour at 8, the two bone slots at 12 and 20 and the light at 28, which
		// gives a block of 36 bytes. An edit to one entry moves the offsets after it and
		// ValueBlockSize.
		Defs = {SShaderParameterDef("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0xFF, 1, 0),
				SShaderParameterDef("color", ESPT_COLOR, ESPVT_COLOR, 0xFF, 1, SlotSize),
				SShaderParameterDef("bones", ESPT_BONE_MATRICES, ESPVT_FLOAT4X4, 0xFF, 2, SlotSize + 4),
				SShaderParameterDef("light", ESPT_LIGHT, ESPVT_LIGHT, 0xFF, 1, 3 * SlotSize + 4)};
		ValueBlockSize = 4 * SlotSize + 4;
	}

	//! One technique of passCount passes over a shader with the four parameters, bound in
	//! order, the light twice.
	u16 addRenderer(const char* name, u8 passCount = 1)
	{
		std::vector<SShaderParameterDef> shaderParams = Defs;
		// A fifth shader parameter with no renderer parameter of its own: the map below binds it
		// to parameter 3, as it does "light".
		shaderParams.push_back(SShaderParameterDef("light2", ESPT_LIGHT, ESPVT_LIGHT, 0xFF, 1, 0));
		detail::material_renderer_manager::SPassDesc passes[2];
		for (u8 p = 0; p < passCount; ++p)
			passes[p].Shader = test::TestShader::create(7, Driver, shaderParams);
		detail::material_renderer_manager::STechniqueDesc technique = {"Main", passCount, passes};
		detail::material_renderer_manager::STechniqueList list = {1, &technique};
		const SShaderParameterDef* defs[] = {&Defs[0], &Defs[1], &Defs[2], &Defs[3]};
		std::vector<u16> maps;
		// One run of five entries per pass, laid end to end, so two passes need ten. An entry's
		// position is the shader parameter and its value is the renderer parameter.
		for (u8 p = 0; p < passCount; ++p)
			maps.insert(maps.end(), {0, 1, 2, 3, 3});
		return Manager->addMaterialRenderer(name, list, 4, defs, ValueBlockSize, maps.data());
	}

	// Makes a 4 by 4 texture; tests use it for its identity and reference count, not its pixels.
	boost::intrusive_ptr<ITexture> texture(const char* name)
	{
		return Driver->getTextureManager()->addTexture(core::dimension2d<s32>(4, 4), name, EPF_R8G8B8A8, false);
	}

	CMaterialRendererManager* Manager = nullptr;
	std::vector<SShaderParameterDef> Defs;
	u32 ValueBlockSize = 0;
};

} // namespace

TEST_F(MaterialTest, RendererLayoutAndLookups)
{
	const u16 id = addRenderer("R");
	// Bound by reference on purpose: a copied intrusive_ptr would raise the count checked below
	// from 1 to 2.
	const boost::intrusive_ptr<CMaterialRenderer>& r = Manager->get(id);
	ASSERT_TRUE(r);
	EXPECT_EQ(1, r->getReferenceCount()); // the registry only
	EXPECT_EQ(0, r->getTechniqueID("Main"));
	// Techniques are numbered in 8 bits with 255 for "not found"; parameters use 0xFFFF.
	EXPECT_EQ(255, r->getTechniqueID("Nope"));
	EXPECT_EQ(2, r->getParameterID(ESPT_BONE_MATRICES));
	// The second argument is the index to start searching from. The bones are parameter 2, so a
	// search from 3 misses them, and a search from 4, the parameter count, has nothing left to
	// look at.
	EXPECT_EQ(0xFFFF, r->getParameterID(ESPT_BONE_MATRICES, 3));
	EXPECT_EQ(0xFFFF, r->getParameterID(ESPT_TEXTURE, 4));
	EXPECT_EQ(1, r->getParameterID("color"));
	// Two shader parameters read the same light, which still counts as one.
	EXPECT_EQ(1, r->getBindedLightCount(0, 0));

	// Ordinary bindings first (colour, bones), then texture and lights, in shader order.
	const SRenderPass* pass = r->getTechniquePasses(0);
	ASSERT_EQ(2, r->getOrdinaryBindingCount(pass));
	ASSERT_EQ(3, r->getResourceBindingCount(pass));
	const SShaderParameterBinding* b = r->getBindings(pass);
	// Pairs of shader parameter and source. The last pair, {4, 3}, is "light2" reading renderer
	// parameter 3.
	const u16 expected[][2] = {{1, 1}, {2, 2}, {0, 0}, {3, 3}, {4, 3}};
	for (u32 i = 0; i < 5; ++i)
	{
		EXPECT_EQ(expected[i][0], b[i].ShaderParameter) << i;
		EXPECT_EQ(expected[i][1], b[i].Source) << i;
	}

	EXPECT_EQ(1, pass->Changed);
	// A new pass starts out as changed, so the flag is cleared by hand to show what
	// setRenderState() does to it: an equal state leaves it at 0, a different one sets it to 1.
	r->getTechniquePasses(0)->Changed = 0;
	r->setRenderState(0, 0, pass->RenderState);
	EXPECT_EQ(0, pass->Changed);
	detail::renderpass::SRenderState state = pass->RenderState;
	state.BlendFactorSrc = EBF_SRC_ALPHA;
	r->setRenderState(0, 0, state);
	EXPECT_EQ(1, pass->Changed);
}

TEST_F(MaterialTest, TextureChangeMovesOnlyTheTextureHash)
{
	const boost::intrusive_ptr<CMaterialRenderer>& r = Manager->get(addRenderer("R"));
	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(r);
	boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(r);
	EXPECT_EQ(1, a->getReferenceCount());
	EXPECT_EQ(3, r->getReferenceCount()); // the registry and two materials
	ASSERT_TRUE(a->setParameter(1, 0, SColor(255, 10, 20, 30)));
	ASSERT_TRUE(b->setParameter(1, 0, SColor(255, 10, 20, 30)));
	a->updateHashCode(0);
	b->updateHashCode(0);
	EXPECT_EQ(a->getHashCode(0), b->getHashCode(0));

	boost::intrusive_ptr<ITexture> t = texture("t");
	ASSERT_TRUE(b->setParameter(0, 0, t));
	// Setting a value marks all eight technique bits dirty, while updateHashCode(0) clears bit 0
	// for the one technique it recomputes.
	EXPECT_EQ(0xFF, b->getHashDirtyMask());
	b->updateHashCode(0);
	// XOR leaves just the bits in which the two hashes differ. They must all lie in bits 12 to 23,
	// the texture's part; a bit elsewhere would mean that the texture leaks into the shader or
	// parameter part.
	const u32 diff = a->getHashCode(0) ^ b->getHashCode(0);
	EXPECT_NE(0u, diff);
	EXPECT_EQ(0u, diff & ~0x00FFF000u);
	EXPECT_EQ(0, b->getHashDirtyMask() & 1);

	// The shader hash is the id's bytes XORed: 7.
	EXPECT_EQ(7u, a->getHashCode(0) >> 24);
}

TEST_F(MaterialTest, BoneMatricesDoNotChangeTheHash)
{
	const boost::intrusive_ptr<CMaterialRenderer>& r = Manager->get(addRenderer("R"));
	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(r);
	boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(r);
	core::CMatrix4<f32> m;
	m.pointer()[13] = 4.f;
	// The matrix carries a flag that says it is known to be the identity. It is cleared here so
	// that the changed element counts.
	m.setDefinitelyIdentityMatrix(false);
	ASSERT_TRUE(b->setParameter(2, 1, m));
	a->updateHashCode(0);
	b->updateHashCode(0);
	EXPECT_EQ(a->getHashCode(0), b->getHashCode(0));
	// Equal hashes do not prove equal parameters. The bones are left out of the hash, so the full
	// comparison has to find the difference.
	EXPECT_FALSE(a->areParametersEqual(0, 1, *b, 0));
	EXPECT_TRUE(a->areParametersEqual(0, 1, *a, 0));
	// For unequal materials exactly one direction of compare() is true, as a sort needs.
	EXPECT_NE(a->compare(0, 1, *b, 0), b->compare(0, 1, *a, 0));
}

TEST_F(MaterialTest, CompareWithNoPassesIsFalseBothWays)
{
	const boost::intrusive_ptr<CMaterialRenderer>& r = Manager->get(addRenderer("R"));
	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(r);
	boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(r);
	ASSERT_TRUE(b->setParameter(1, 0, SColor(1, 2, 3, 4)));
	// With a pass count of 0 there is nothing to compare, so neither material comes first,
	// although their colours differ.
	EXPECT_FALSE(a->compare(0, 0, *b, 0));
	EXPECT_FALSE(b->compare(0, 0, *a, 0));
	EXPECT_NE(a->compare(0, 1, *b, 0), b->compare(0, 1, *a, 0));
	// A material never sorts before itself; a strict ordering for sorting requires this.
	EXPECT_FALSE(a->compare(0, 1, *a, 0));
}

TEST_F(MaterialTest, MultiPassHashHasAllBitsSet)
{
	const boost::intrusive_ptr<CMaterialRenderer>& r = Manager->get(addRenderer("Two", 2));
	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(r);
	a->updateHashCode(0);
	// A technique with more than one pass gets this fixed value in place of a hash built from
	// shader, texture and parameters. It therefore says nothing about the values in the material.
	EXPECT_EQ(0xFFFFFFFFu, a->getHashCode(0));
}

TEST_F(MaterialTest, ClonesCopyValuesAndNames)
{
	const boost::intrusive_ptr<CMaterialRenderer>& r = Manager->get(addRenderer("R"));
	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(r, "mat");
	boost::intrusive_ptr<ITexture> t = texture("t");
	ASSERT_TRUE(a->setParameter(0, 0, t));
	// Taken after the material holds the texture, so each further copy of the value block has to
	// add exactly one.
	const s32 textureRefs = t->getReferenceCount();
	// Without an argument the clone keeps the name of its source; with one it takes the new name.
	// Values are copied in both cases.
	boost::intrusive_ptr<CMaterial> same = a->clone();
	boost::intrusive_ptr<CMaterial> named = a->clone("other");
	EXPECT_STREQ("mat", same->getName().c_str());
	EXPECT_STREQ("other", named->getName().c_str());
	EXPECT_EQ(textureRefs + 2, t->getReferenceCount());
	EXPECT_TRUE(*a == *same);

	// cloneHeap() hands out a raw pointer that the caller must give back through destroyHeap().
	// That call also releases the texture reference the clone took, which brings the count from +3
	// back to +2.
	CMaterial* heap = a->cloneHeap();
	ASSERT_NE(nullptr, heap);
	EXPECT_EQ(textureRefs + 3, t->getReferenceCount());
	CMaterial::destroyHeap(heap);
	EXPECT_EQ(textureRefs + 2, t->getReferenceCount());

	// Resetting puts the renderer's default values back, here an empty texture, and marks
	// everything as changed so that the new values are not missed.
	same->reset();
	boost::intrusive_ptr<ITexture> read;
	ASSERT_TRUE(same->getParameter(0, 0, read));
	EXPECT_FALSE(read);
	EXPECT_EQ(0xFF, same->getParametersChangedMask());
}

TEST_F(MaterialTest, RendererWithoutParametersTakesNoReferences)
{
	// The pass has no shader and the renderer no parameters, so the map and the light count must
	// cope with nothing being there, and hashing must work without a shader.
	detail::material_renderer_manager::SPassDesc pass;
	detail::material_renderer_manager::STechniqueDesc technique = {"T", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	const u16 id = Manager->addMaterialRenderer("empty", list, 0, nullptr, 0, nullptr);
	boost::intrusive_ptr<CMaterial> m = CMaterial::allocate(Manager->get(id));
	ASSERT_TRUE(m);
	EXPECT_EQ(nullptr, Manager->get(id)->getParameterMap(0, 0));
	EXPECT_EQ(0, Manager->get(id)->getBindedLightCount(0, 0));
	m->updateHashCode(0);
	EXPECT_EQ(0, m->getTechnique());
}

TEST_F(MaterialTest, SharedInstancesAndUnusedRenderers)
{
	const u16 lonely = addRenderer("lonely");
	const u16 held = addRenderer("held");
	// Both the invalid id and an id that was never handed out give an empty pointer.
	EXPECT_FALSE(Manager->getMaterialInstance(0xFFFF, false));
	EXPECT_FALSE(Manager->getMaterialInstance(1234, false));

	boost::intrusive_ptr<CMaterial> instance = Manager->getMaterialInstance(lonely, false);
	EXPECT_EQ(instance, Manager->getMaterialInstance(lonely, false));
	// The colour and the base technique are changed so that the reset below has something to undo.
	ASSERT_TRUE(instance->setParameter(1, 0, SColor(9, 9, 9, 9)));
	instance->setBaseTechnique(3);
	// Passing true resets the shared instance in place. It is still the same object, so other
	// holders of it see their values go back to the defaults too.
	EXPECT_EQ(instance, Manager->getMaterialInstance(lonely, true));
	SColor c;
	ASSERT_TRUE(instance->getParameter(1, 0, c));
	EXPECT_EQ(SColor(0), c);
	EXPECT_EQ(0, instance->getBaseTechnique());
	// Let go of the local reference, so that just the manager holds the instance.
	instance = nullptr;

	// The result is dropped at once: this shared instance is held by the manager alone, while
	// "user" is a separate material on the same renderer.
	Manager->getMaterialInstance(held, false);
	boost::intrusive_ptr<CMaterial> user = CMaterial::allocate(Manager->get(held));

	// Refused because the shared instance still refers to the renderer. Clearing the instances
	// first is what makes removeUnused() able to take it.
	EXPECT_FALSE(Manager->remove(lonely));
	Manager->clearUnusedInstances();
	// One renderer goes, "lonely". The other is in use by "user", and its shared instance has
	// survived the clearing for the same reason, although no one outside the manager holds it.
	EXPECT_EQ(1u, Manager->removeUnused());
	EXPECT_FALSE(Manager->get(lonely));
	EXPECT_TRUE(Manager->get(held));
	EXPECT_TRUE(Manager->getProperties(held).SharedInstance);
	user = nullptr;
}

TEST_F(MaterialTest, RemovedBuiltInRendererIsBuiltAgain)
{
	const u16 id = addRenderer("force");
	Manager->setBuiltInId(EMT_FORCE_COMMIT_TEXTURE, id);
	EXPECT_EQ(id, Manager->getBuiltInId(EMT_FORCE_COMMIT_TEXTURE));
	EXPECT_TRUE(Manager->remove(id));
	// Removal has to empty the built-in slot as well, or the table would go on naming an id that
	// no longer has a renderer.
	EXPECT_EQ(0xFFFF, Manager->getBuiltInId(EMT_FORCE_COMMIT_TEXTURE));
	EXPECT_FALSE(Manager->createMaterialInstance(EMT_FORCE_COMMIT_TEXTURE));
}

TEST_F(MaterialTest, UniqueRendererNames)
{
	std::vector<std::string> names;
	// 28 registrations cover the plain name, the 26 suffixes A to Z and the first suffix of two
	// letters: index 1 gives "MA", 26 gives "MZ" and 27 gives "MAA". A taken name is thus changed,
	// not refused.
	for (u32 i = 0; i < 28; ++i)
	{
		const u16 id = addRenderer("M");
		ASSERT_NE(0xFFFF, id);
		names.push_back(Manager->get(id)->getName());
	}
	EXPECT_EQ("M", names[0]);
	EXPECT_EQ("MA", names[1]);
	EXPECT_EQ("MZ", names[26]);
	EXPECT_EQ("MAA", names[27]);
	// 1016 characters are too many for a unique name, and null is returned, not a shortened name.
	const std::string tooLong(1016, 'x');
	EXPECT_EQ(nullptr, Manager->createUniqueName(tooLong.c_str()));
}

TEST_F(MaterialTest, ManagerOutlivedByMaterialsForgetsTheDriver)
{
	CNullDriver* other = createNullDriver(nullptr);
	CMaterialRendererManager* manager = other->getMaterialRendererManager();
	detail::material_renderer_manager::SPassDesc pass;
	detail::material_renderer_manager::STechniqueDesc technique = {"T", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	boost::intrusive_ptr<CMaterial> survivor =
		CMaterial::allocate(manager->get(manager->addMaterialRenderer("s", list, 0, nullptr, 0, nullptr)));
	// Destroys the driver while the material still keeps its renderer alive. The renderer's driver
	// pointer must be null from here on, or it would dangle.
	other->drop();
	EXPECT_EQ(nullptr, survivor->getMaterialRenderer()->getDriver());
	// The last reference goes after the driver, so this clean-up has to work without one.
	survivor = nullptr;
}

TEST_F(MaterialTest, AttributesRoundTripAndUnknownTechniqueIsKept)
{
	detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = test::TestShader::create(3, Driver, {Defs[1]});
	detail::material_renderer_manager::STechniqueDesc techniques[2] = {{"Low", 1, &pass}, {"High", 1, &pass}};
	detail::material_renderer_manager::STechniqueList list = {2, techniques};
	const SShaderParameterDef* defs[] = {&Defs[1]};
	SShaderParameterDef color = Defs[1];
	// The value block here is 4 bytes and holds one colour, so the copied definition has to start
	// at offset 0 and not at the fixture's offset.
	color.Index = 0;
	const SShaderParameterDef* colorDefs[] = {&color};
	// One entry for each technique, pass and shader parameter: two techniques of one pass with one
	// parameter.
	const u16 maps[] = {0, 0};
	(void)defs;
	const boost::intrusive_ptr<CMaterialRenderer>& r =
		Manager->get(Manager->addMaterialRenderer("ser", list, 1, colorDefs, 4, maps));
	ASSERT_TRUE(r);
	// The renderer default differs from the material's value set below, so the two cannot be
	// mistaken for each other after loading.
	ASSERT_TRUE(r->setParameter(0, 0, SColor(1, 2, 3, 4)));

	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(r, "a");
	a->setBaseTechnique(1);
	ASSERT_TRUE(a->setParameter(0, 0, SColor(255, 10, 20, 30)));

	io::IAttributes* attributes = io::createAttributes(Driver);
	a->serializeAttributes(attributes);
	EXPECT_EQ("ser", attributes->getString("Material Renderer"));
	boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(r, "b");
	b->deserializeAttributes(attributes);
	EXPECT_EQ(1, b->getBaseTechnique());
	SColor c;
	ASSERT_TRUE(b->getParameter(0, 0, c));
	EXPECT_EQ(SColor(255, 10, 20, 30), c);
	attributes->drop();

	io::IAttributes* unknown = io::createAttributes(Driver);
	// The base technique is stored by name. No technique is called "Ultra", so reading it logs a
	// warning and leaves the current index, 1, alone.
	unknown->addEnum("BaseTechnique", "Ultra", nullptr);
	{
		test::LogCapture log;
		b->deserializeAttributes(unknown);
		EXPECT_TRUE(log.contains("BaseTechnique", ELL_WARNING));
	}
	EXPECT_EQ(1, b->getBaseTechnique());
	unknown->drop();

	// Renderer defaults come back from the group they were written to.
	io::IAttributes* rendererAttributes = io::createAttributes(Driver);
	r->serializeAttributes(rendererAttributes);
	// Overwrites the default, so that reading (1, 2, 3, 4) afterwards proves it came from the
	// attributes.
	ASSERT_TRUE(r->setParameter(0, 0, SColor(0)));
	r->deserializeAttributes(rendererAttributes);
	ASSERT_TRUE(r->getParameter(0, 0, c));
	EXPECT_EQ(SColor(1, 2, 3, 4), c);
	rendererAttributes->drop();
}

TEST_F(MaterialTest, BlocksStartWithoutReferences)
{
	const boost::intrusive_ptr<CMaterialRenderer>& r = Manager->get(addRenderer("R"));
	const CMaterial::SStateWithoutRenderState state = {0, 0xFF, 0xFF, 0};
	CMaterial* heap = CMaterial::allocateProcessBufferHeap(r, "h", state, r->getDefaultValues());
	ASSERT_NE(nullptr, heap);
	// The raw block has no owner yet, but it already holds its renderer, whose count is 2.
	// destroyHeap() gives that reference back.
	EXPECT_EQ(0, heap->getReferenceCount());
	EXPECT_EQ(2, r->getReferenceCount());
	CMaterial::destroyHeap(heap);
	EXPECT_EQ(1, r->getReferenceCount());

	boost::intrusive_ptr<CMaterial> m = CMaterial::allocate(r);
	EXPECT_EQ(1, m->getReferenceCount());
	CMaterial* raw = m.get();
	// The count lives in the material itself, so a second smart pointer can be made from a raw one
	// and joins the first owner.
	boost::intrusive_ptr<CMaterial> second(raw);
	EXPECT_EQ(2, raw->getReferenceCount());
}

TEST_F(MaterialTest, RendererHoldsItsGlobalBindingsUntilDestroyed)
{
	CGlobalMaterialParameterManager* globals = Driver->getGlobalMaterialParameterManager();
	const u16 global = globals->addParameter("TestTint", ESPT_COLOR, ESPVT_COLOR, 1, 0xFF);
	ASSERT_NE(0xFFFF, global);

	detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = test::TestShader::create(5, Driver, {Defs[1], Defs[1]});
	detail::material_renderer_manager::STechniqueDesc technique = {"T", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	// Two shader parameters bound to the same global: two references.
	const u16 maps[] = {static_cast<u16>(CMaterialRenderer::GlobalFlag | global),
						static_cast<u16>(CMaterialRenderer::GlobalFlag | global)};
	const u16 id = Manager->addMaterialRenderer("g", list, 0, nullptr, 0, maps);
	ASSERT_NE(0xFFFF, id);
	const SRenderPass* p = Manager->get(id)->getTechniquePasses(0);
	// Global bindings belong to neither counted group, yet they are in the binding list, as the
	// second entry shows.
	EXPECT_EQ(0, Manager->get(id)->getOrdinaryBindingCount(p));
	EXPECT_EQ(0, Manager->get(id)->getResourceBindingCount(p));
	EXPECT_EQ(global, Manager->get(id)->getBindings(p)[1].Source);
	EXPECT_EQ(0, Manager->get(id)->getBindedLightCount(0, 0));

	// The global cannot be removed while the renderer uses it. Removing the renderer must release
	// both references; if one stayed behind, the last check would fail.
	EXPECT_FALSE(globals->remove(global));
	ASSERT_TRUE(Manager->remove(id));
	EXPECT_TRUE(globals->remove(global));
}

TEST_F(MaterialTest, MatrixHashCoversTheValuesOnly)
{
	SShaderParameterDef matrix("texMatrix", ESPT_TEXTURE_MATRIX, ESPVT_FLOAT4X4, 0xFF, 1, 0);
	detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = test::TestShader::create(9, Driver, {matrix});
	detail::material_renderer_manager::STechniqueDesc technique = {"T", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	const SShaderParameterDef* defs[] = {&matrix};
	const u16 maps[] = {0};
	// The value block is one pointer wide because a matrix is kept in a block of its own and the
	// slot refers to it.
	const boost::intrusive_ptr<CMaterialRenderer>& r =
		Manager->get(Manager->addMaterialRenderer("m", list, 1, defs, sizeof(void*), maps));
	ASSERT_TRUE(r);

	core::CMatrix4<f32> m;
	m.pointer()[12] = 2.5f;
	m.setDefinitelyIdentityMatrix(false);
	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(r);
	boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(r);
	boost::intrusive_ptr<CMaterial> identity = CMaterial::allocate(r);
	// Both materials get the same values in separate blocks. A hash or comparison made from the
	// slot's pointer would tell them apart.
	ASSERT_TRUE(a->setParameter(0, 0, m));
	ASSERT_TRUE(b->setParameter(0, 0, m));
	a->updateHashCode(0);
	b->updateHashCode(0);
	identity->updateHashCode(0);
	// Separate matrix blocks with equal values: equal hashes, equal parameters, no order.
	EXPECT_EQ(a->getHashCode(0), b->getHashCode(0));
	EXPECT_TRUE(a->areParametersEqual(0, 1, *b, 0));
	EXPECT_FALSE(a->compare(0, 1, *b, 0));
	EXPECT_FALSE(b->compare(0, 1, *a, 0));
	// The parameter part is the low byte. A material left at its defaults must differ there from
	// one with a translation.
	EXPECT_NE(a->getHashCode(0) & 0xFF, identity->getHashCode(0) & 0xFF);
}

TEST_F(MaterialTest, NullDriverPinkShaderIsTheNullManagersShaderOfThatName)
{
	boost::intrusive_ptr<IShader> pink = Manager->createPinkWireFrameShader();
	ASSERT_TRUE(pink);
	EXPECT_EQ("Pink Bad Shader", std::string(pink->getName().c_str()));
	// The second call finds the shader already registered under its name and returns the same
	// object.
	EXPECT_EQ(pink, Manager->createPinkWireFrameShader());
}
