// The built-in material types from the compiled DefaultEffects.bdae of the asset folder, read
// through the model resources and drawn on the headless GLES2 context.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/SColorf.h"
#include "core/io/CFileSystem.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"
#include "video/texture/ITexture.h"

namespace
{
namespace builtintypesonmesa {

using namespace pelune;
using namespace pelune::video;

//! The engine file system, counting the files it opens by name.
class CCountingFileSystem : public io::CFileSystem
{
public:
	io::IReadFile* createAndOpenFile(const char* filename) override
	{
		// A null name is recorded as an empty one, since std::string cannot be built from null.
		// The name goes in before the open, so a failed open counts as well.
		Opened.push_back(filename ? filename : "");
		return io::CFileSystem::createAndOpenFile(filename);
	}
	std::vector<std::string> Opened;
};

// SetUp builds from the bottom up: log, GL context, file system, driver, resources, effect opener.
// TearDown releases them so that nothing outlives what it was built on, and tests the pointers
// because it also runs when SetUp stopped at a failed assertion.
class BuiltInTypesOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Log.reset(new test::LogCapture());
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		FileSystem = new CCountingFileSystem();
		// Relative names are looked up from the run folder; TearDown moves the process to
		// KV_BINARY_DIR again for the tests that follow.
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(test::runFolder().c_str()));
		Driver = createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
		// Reads through the counting file system, which is how opens of the effect file end up in
		// Opened.
		Resources = new collada::CResFileManager(FileSystem, Driver);
		collada::CEffectSource::registerAsEffectSourceOpener();
		Manager = Driver->getMaterialRendererManager();
	}
	void TearDown() override
	{
		// The opener is global and would otherwise stay set for the next test.
		setEffectSourceOpener(nullptr);
		// Takes the last material off the driver while the resources and the driver still exist.
		if (Driver)
			Driver->setMaterial(nullptr, 0);
		if (Resources)
		{
			// Built with both the driver and the file system, so it goes before them; the statics
			// are reset after the drop.
			Resources->drop();
			collada::CResFileManager::resetStatics();
		}
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
		// Goes after the driver, whose GL objects need a context to be deleted in.
		Context.reset();
		Log.reset();
		pelune::exit();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	u32 opensOfTheEffects() const
	{
		u32 n = 0;
		// Matched as a part of the name, since a folder may stand in front of it.
		for (const std::string& name : FileSystem->Opened)
			n += name.find("DefaultEffects.bdae") != std::string::npos ? 1 : 0;
		return n;
	}

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	// The raw pointers are released by drop() in TearDown; null means SetUp did not get that far.
	CCountingFileSystem* FileSystem = nullptr;
	COpenGLES2Driver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;
	// Borrowed from the driver and not dropped here.
	CMaterialRendererManager* Manager = nullptr;
};

const char* typeName(u32 type)
{
	return getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr))[type];
}

TEST_F(BuiltInTypesOnMesa, FirstRequestBuildsSixteenRenderersFromTheFileAndTheNextOpensNothing)
{
	// One request for a single type builds the whole set, which the loop below then finds by
	// getBuiltInId without asking for another.
	const u16 id = Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, id) << Log->text();
	EXPECT_EQ(1u, opensOfTheEffects());
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		const u16 built = Manager->getBuiltInId(static_cast<E_MATERIAL_TYPE>(t));
		// EMT_TODO takes up an enum value but has no renderer, so its id stays 0xFFFF.
		if (t == EMT_TODO)
		{
			EXPECT_EQ(0xFFFF, built);
			continue;
		}
		ASSERT_NE(0xFFFF, built) << typeName(t);
		const boost::intrusive_ptr<CMaterialRenderer>& renderer = Manager->get(built);
		EXPECT_STREQ(typeName(t), renderer->getName());
		// Real GLSL programs, not the pink fallback; the texture pre-commit has one
		// technique a texture type.
		const u32 passes = t == EMT_FORCE_COMMIT_TEXTURE ? 3u : 1u;
		ASSERT_EQ(passes, renderer->getTotalPassCount()) << typeName(t);
		EXPECT_NE(nullptr, renderer->getPasses()[0].Shader.get()) << typeName(t);
	}
	EXPECT_EQ(16u, Manager->size());

	// Asking again returns the stored ids and opens no file; EMT_TODO is asked for too and gives
	// 0xFFFF both ways.
	const std::size_t opened = FileSystem->Opened.size();
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		const E_MATERIAL_TYPE type = static_cast<E_MATERIAL_TYPE>(t);
		EXPECT_EQ(Manager->getBuiltInId(type), Manager->createMaterialRenderer(type));
	}
	EXPECT_EQ(opened, FileSystem->Opened.size());
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(BuiltInTypesOnMesa, EveryTypesBindingsFindTheirUniforms)
{
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		if (t == EMT_TODO)
			continue;
		ASSERT_NE(0xFFFF, Manager->createMaterialRenderer(static_cast<E_MATERIAL_TYPE>(t))) << typeName(t);
	}
	// The ids say nothing about bindings; a symbol that finds no uniform shows up as a log line.
	EXPECT_FALSE(Log->contains("invalid bind symbol")) << Log->text();
	EXPECT_FALSE(Log->contains("unbound parameter")) << Log->text();
}

// Every effect of the file, the skinned characters' one too, technique by technique: each
// uniform a pass feeds has a GL location and is fed by the material parameter of its own name,
// found through the effect's binding rather than guessed afterwards.
TEST_F(BuiltInTypesOnMesa, EveryEffectsTechniquesFeedEachUniformFromTheParameterOfItsName)
{
	std::vector<boost::intrusive_ptr<CMaterialRenderer>> renderers;
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		if (t == EMT_TODO)
			continue;
		const u16 id = Manager->createMaterialRenderer(static_cast<E_MATERIAL_TYPE>(t));
		ASSERT_NE(0xFFFF, id) << typeName(t);
		renderers.push_back(Manager->get(id));
	}
	// The skinned effect is not among the material types, so it is built straight from the effect
	// source, which this test owns.
	std::unique_ptr<IEffectSource> source(
		getEffectSourceOpener()(CMaterialRendererManager::BuiltInEffectFile, nullptr));
	ASSERT_NE(nullptr, source);
	renderers.push_back(source->constructEffect(Driver, "Unlit Skinned Blend Material Color"));
	ASSERT_TRUE(renderers.back()) << Log->text();
	EXPECT_EQ(3u, renderers.back()->getTechniqueCount());

	const u16 unbound = CMaterialRenderer::Unbound;
	for (const boost::intrusive_ptr<CMaterialRenderer>& renderer : renderers)
		for (u8 t = 0; t < renderer->getTechniqueCount(); ++t)
			for (u8 p = 0; p < renderer->getPassCount(t); ++p)
			{
				SCOPED_TRACE(std::string(renderer->getName()) + "/" + renderer->getTechnique(t).Name.c_str());
				const IShader* shader = renderer->getTechniquePasses(t)[p].Shader.get();
				ASSERT_NE(nullptr, shader);
				// One entry for each bindable uniform, holding the index of the material parameter
				// that feeds it. Automatic parameters have no entry, so uniforms is moved past
				// them below and i means the same uniform in both.
				const u16* map = renderer->getParameterMap(t, p);
				const u16 size = renderer->getParameterMapSize(t, p);
				ASSERT_EQ(CMaterialRenderer::getBindableParameterCount(shader), size);
				const SShaderParameterDef* uniforms =
					shader->getParameters(ESS_VERTEX) + shader->getAutomaticParameterCount(ESS_VERTEX);
				for (u16 i = 0; i < size; ++i)
				{
					// A copy, because the array suffix is cut off below: a uniform "m[0]" has to
					// match a parameter "m". The length test keeps a bare "[0]" from becoming
					// empty.
					std::string name = uniforms[i].Name.c_str();
					EXPECT_NE(0xFFFFFFFFu, uniforms[i].Index) << name;
					ASSERT_NE(unbound, map[i]) << name;
					// A flagged entry does not index this renderer's own definitions, so the range
					// and name checks do not apply.
					if (map[i] & CMaterialRenderer::GlobalFlag)
						continue;
					ASSERT_LT(map[i], renderer->getParameterCount()) << name;
					// GL names an array uniform by its first element.
					if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0)
						name.resize(name.size() - 3);
					EXPECT_EQ(name, renderer->getParameterDefs()[map[i]].Name.c_str());
				}
			}
	for (const char* fault : {"invalid bind symbol", "unbound parameter", "binding of"})
		EXPECT_FALSE(Log->contains(fault)) << Log->text();
}

TEST_F(BuiltInTypesOnMesa, RemovingTypeSevenRebuildsItUnderANewId)
{
	Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED);
	const u16 old = Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, old) << Log->text();
	// Free a lower id too, so that the old one is not simply handed out again.
	const u16 lower = Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED);
	// With two ids free, the squatter takes the lower one and leaves the old one open.
	ASSERT_TRUE(Manager->remove(lower));
	ASSERT_TRUE(Manager->remove(old));
	EXPECT_EQ(0xFFFF, Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH));
	// A renderer is put together in a fixed nesting: begin renderer, begin technique, add passes,
	// end technique, end renderer, which hands out the id. Shader and state are borrowed from a
	// type that is still registered.
	Manager->beginMaterialRenderer("squatter", true);
	Manager->beginTechnique("t", true);
	Manager->addRenderPass(Manager->get(Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED_BLEND))->getPasses()[0].Shader,
						   Manager->get(Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED_BLEND))->getPasses()[0].RenderState);
	Manager->endTechnique(false, 0);
	ASSERT_EQ(lower, Manager->endMaterialRenderer());

	// Asking for one missing type brings back the other missing one as well: 16 - 2 removed + 1
	// squatter + 2 rebuilt = 17.
	const u16 rebuilt = Manager->createMaterialRenderer(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, rebuilt) << Log->text();
	EXPECT_NE(old, rebuilt);
	EXPECT_STREQ("Unlit Textured Blend No Depth", Manager->get(rebuilt)->getName());
	EXPECT_NE(nullptr, Manager->get(rebuilt)->getPasses()[0].Shader.get());
	EXPECT_EQ(Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH), rebuilt);
	EXPECT_NE(0xFFFF, Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED));
	EXPECT_EQ(17u, Manager->size());
}

enum class EBlend
{
	None,
	Alpha,
	Add
};

//! One quad of a built-in type: its inputs and what its name says it does with them.
struct SDrawCase
{
	E_MATERIAL_TYPE Type;
	// Given to all four corners, so the quad has no gradient.
	SColor Vertex;
	// Fills the entire texture, so texture coordinates and filtering cannot change the result.
	// Types without such a texture have White here, which goes unused.
	SColor Texel0;
	SColor Texel1;
	//! The material colour, for the types that have one.
	SColor Diffuse;
	//! The colour the fragment program should give (before blending).
	SColor Fragment;
	EBlend Blend;
	// False means the quad shows even over a depth buffer cleared to 0.
	bool DepthTested;
	// False means a quad with mirrored corners is drawn too.
	bool Culled;
	//! The positions are clip coordinates: the quad covers the screen.
	bool ClipSpace;
};

// Three different channel values, none of them 0 or 255, so that swapped channels and a missing
// blend show.
const SColor Background(255, 40, 80, 120);
const SColor White(255, 255, 255, 255);

// SColor is (alpha, red, green, blue).
const SDrawCase DrawCases[] = {
	{EMT_UNLIT_NON_TEXTURED, SColor(128, 200, 20, 10), White, White, White, SColor(128, 200, 20, 10), EBlend::None,
	 true, true, false},
	{EMT_UNLIT_NON_TEXTURED_BLEND, SColor(128, 200, 20, 10), White, White, White, SColor(128, 200, 20, 10),
	 EBlend::Alpha, true, true, false},
	{EMT_UNLIT_NON_TEXTURED_BLEND_MATERIAL_COLOR, SColor(255, 200, 200, 100), White, White, SColor(128, 255, 0, 128),
	 SColor(128, 200, 0, 50), EBlend::Alpha, true, true, false},
	{EMT_UNLIT_NON_TEXTURED_NO_DEPTH, SColor(128, 10, 200, 20), White, White, White, SColor(128, 10, 200, 20),
	 EBlend::None, false, true, false},
	{EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH, SColor(128, 10, 200, 20), White, White, White,
	 SColor(128, 10, 200, 20), EBlend::Alpha, false, true, false},
	// Vertex alpha: the texel's alpha is ignored.
	{EMT_UNLIT_TEXTURED_BLEND, SColor(128, 255, 255, 255), SColor(0, 200, 100, 0), White, White,
	 SColor(128, 200, 100, 0), EBlend::Alpha, true, true, false},
	{EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH, SColor(128, 255, 255, 255), SColor(0, 200, 100, 0), White, White,
	 SColor(128, 200, 100, 0), EBlend::Alpha, false, true, false},
	{EMT_UNLIT_TEXTURED_ADDITIVE_BLEND_NO_DEPTH_NO_CULLING, SColor(255, 255, 255, 255), SColor(255, 100, 50, 20),
	 White, White, SColor(255, 100, 50, 20), EBlend::Add, false, false, false},
	// Texture alpha: the texel's alpha times the vertex alpha.
	{EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING, SColor(255, 255, 255, 255), SColor(128, 0, 200, 200), White,
	 White, SColor(128, 0, 200, 200), EBlend::Alpha, true, false, false},
	{EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH, SColor(255, 255, 255, 255),
	 SColor(128, 0, 200, 200), White, White, SColor(128, 0, 200, 200), EBlend::Alpha, false, false, false},
	{EMT_UNLIT_TEXTURED_NO_DEPTH, SColor(255, 255, 0, 255), SColor(128, 100, 200, 50), White, White,
	 SColor(128, 100, 0, 50), EBlend::None, false, true, false},
	{EMT_UNLIT_CUBE_MAP_NO_DEPTH, SColor(255, 255, 255, 0), SColor(255, 60, 160, 240), White, White,
	 SColor(255, 60, 160, 0), EBlend::None, false, false, false},
	{EMT_UNLIT_TEXTURED_BLEND_COLOR_FILTER, SColor(255, 255, 255, 255), SColor(255, 200, 200, 200), White,
	 SColor(128, 255, 128, 0), SColor(128, 200, 100, 0), EBlend::Alpha, true, true, false},
	{EMT_UNLIT_MULTI_TEXTURED_BLEND, SColor(255, 255, 255, 255), SColor(255, 200, 100, 255),
	 SColor(128, 255, 255, 128), White, SColor(128, 200, 100, 128), EBlend::Alpha, true, true, false},
	// Constant 0.25 of the way from the first texture to the second.
	{EMT_UNLIT_TWO_TEXTURE_LERP_NO_MATRICES, SColor(255, 255, 255, 255), SColor(255, 200, 0, 0),
	 SColor(255, 0, 200, 100), White, SColor(255, 150, 50, 25), EBlend::None, false, false, true},
};

// Integer form of the blend equations for one channel of 0 to 255. A red of 200 at alpha 128 over
// 40 gives (200 * 128 + 40 * 127) / 255 = 120; additive blending leaves alpha out and stops at
// 255.
int channel(int src, int dst, int alpha, EBlend blend)
{
	switch (blend)
	{
	case EBlend::Alpha:
		return (src * alpha + dst * (255 - alpha)) / 255;
	case EBlend::Add:
		return std::min(255, src + dst);
	default:
		return src;
	}
}

std::vector<int> expectedOverBackground(const SDrawCase& c)
{
	const int a = static_cast<int>(c.Fragment.getAlpha());
	return {channel(static_cast<int>(c.Fragment.getRed()), static_cast<int>(Background.getRed()), a, c.Blend),
			channel(static_cast<int>(c.Fragment.getGreen()), static_cast<int>(Background.getGreen()), a, c.Blend),
			channel(static_cast<int>(c.Fragment.getBlue()), static_cast<int>(Background.getBlue()), a, c.Blend)};
}

bool near(const std::vector<int>& a, const std::vector<int>& b, int tolerance)
{
	// Goes by the size of a, so b needs at least as many entries. A difference equal to the
	// tolerance passes; the tests allow 3, which leaves room for rounding.
	for (std::size_t i = 0; i < a.size(); ++i)
		if (std::abs(a[i] - b[i]) > tolerance)
			return false;
	return true;
}

std::string show(const std::vector<int>& p)
{
	return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

class BuiltInTypesDrawOnMesa : public BuiltInTypesOnMesa
{
protected:
	boost::intrusive_ptr<ITexture> texture(SColor texel, bool cube)
	{
		STextureDesc desc;
		desc.Type = cube ? ETT_CUBE_MAP : ETT_2D;
		desc.Width = 2;
		desc.Height = 2;
		boost::intrusive_ptr<ITexture> t = Driver->createTexture(cube ? "cube" : "flat", desc);
		if (!t)
			return t;
		t->setMinFilter(ETFT_NEAREST);
		t->setMagFilter(ETFT_NEAREST);
		// A cube map needs each of its faces filled. The mapping ends with the loop body, so one
		// face is unmapped before the next is mapped.
		for (u32 face = 0; face < t->getFaceCount(); ++face)
		{
			SMapTextureWrite map(t, EBMA_WRITE_CLIENT, static_cast<E_TEXTURE_CUBE_MAP_FACE>(face));
			u8* p = static_cast<u8*>(map.Pointer);
			// Memory order is red, green, blue, alpha, unlike the SColor constructor. The 2 x 2
			// texels take 16 bytes, and a null pointer skips the writes.
			const u8 rgba[4] = {static_cast<u8>(texel.getRed()), static_cast<u8>(texel.getGreen()),
								static_cast<u8>(texel.getBlue()), static_cast<u8>(texel.getAlpha())};
			for (u32 i = 0; p && i < 4; ++i)
				std::memcpy(p + i * 4, rgba, 4);
		}
		return t;
	}

	boost::intrusive_ptr<CMaterial> material(const SDrawCase& c)
	{
		boost::intrusive_ptr<CMaterial> m = Manager->createMaterialInstance(c.Type);
		if (!m)
			return m;
		const CMaterialRenderer& r = *m->getMaterialRenderer();
		const bool cube = c.Type == EMT_UNLIT_CUBE_MAP_NO_DEPTH;
		bool set = true;
		// 0xFFFF means the type has no parameter of that name, so one function serves the whole
		// table. The call stands to the left of && set so that it runs even after an earlier
		// failure.
		const u16 t0 = r.getParameterID("texture0");
		if (t0 != 0xFFFF)
			set = m->setParameter(t0, 0, texture(c.Texel0, cube)) && set;
		const u16 t1 = r.getParameterID("texture1");
		if (t1 != 0xFFFF)
			set = m->setParameter(t1, 0, texture(c.Texel1, false)) && set;
		// Multiplies the vertex colour: a vertex blue of 100 and a material blue of 128 give the
		// 100 * 128 / 255 = 50 of the table.
		const u16 diffuse = r.getParameterID("DiffuseColor");
		if (diffuse != 0xFFFF)
			set = m->setParameterCvt(diffuse, 0, SColorf(c.Diffuse)) && set;
		// A quarter of the way from Texel0 to Texel1: red 200 to 0 gives 150, green 0 to 200 gives
		// 50.
		const u16 constant = r.getParameterID("Constant");
		if (constant != 0xFFFF)
			set = m->setParameterCvt(constant, 0, 0.25f) && set;
		EXPECT_TRUE(set);
		return m;
	}

	void quad(const SDrawCase& c, const core::rect<s32>& where)
	{
		const SColor corners[4] = {c.Vertex, c.Vertex, c.Vertex, c.Vertex};
		Driver->draw2DRectangle(where, core::rect<s32>(0, 0, 2, 2), corners, nullptr);
	}

	std::vector<int> rgb(s32 x, s32 y)
	{
		// Quads the driver may still have queued must be in the frame before it is read.
		Driver->flush();
		u8 rgba[4] = {};
		// GL counts rows from the bottom and the quads are placed from the top, so y = 30 is read
		// at Height - 31.
		glReadPixels(x, test::GLContext::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
		return {rgba[0], rgba[1], rgba[2]};
	}

	// Mask 3 clears colour and depth, 2 the depth alone, which keeps the colours already drawn.
	void clear(f32 depth, s32 mask)
	{
		Driver->setClearColor(Background);
		Driver->setClearDepth(depth);
		Driver->clearBuffers(mask);
	}
};

TEST_F(BuiltInTypesDrawOnMesa, EveryTypeDrawsAQuadAsItsNameSays)
{
	// The third rectangle runs from 150 back to 110: swapping left and right turns the winding
	// round, while the area still holds the sample point at x = 130.
	const core::rect<s32> free(10, 10, 50, 50), occluded(60, 10, 100, 50), mirrored(150, 10, 110, 50);
	// EMT_TODO and EMT_FORCE_COMMIT_TEXTURE have no row in the table and are not drawn here.
	for (const SDrawCase& c : DrawCases)
	{
		SCOPED_TRACE(typeName(c.Type));
		boost::intrusive_ptr<CMaterial> m = material(c);
		ASSERT_TRUE(m) << Log->text();
		Driver->beginScene();
		Driver->beginScene2D();
		clear(1.f, 3);
		Driver->setMaterial(m, m->getTechnique(), 0);
		const std::vector<int> drawn = expectedOverBackground(c);
		const std::vector<int> background = test::rgbOf(Background);
		if (c.ClipSpace)
		{
			// The corners are used as clip coordinates, so -1 to 1 fills the screen and leaves no
			// room for the mirrored and occluded quads beside it.
			quad(c, core::rect<s32>(-1, -1, 1, 1));
			EXPECT_PRED3(near, drawn, rgb(512, 300), 3) << show(rgb(512, 300));
		}
		else
		{
			quad(c, free);
			// Back-facing: the corners in mirror order.
			quad(c, mirrored);
			EXPECT_PRED3(near, drawn, rgb(30, 30), 3) << show(rgb(30, 30));
			EXPECT_PRED3(near, c.Culled ? background : drawn, rgb(130, 30), 3) << show(rgb(130, 30));
			// A depth buffer nearer than any quad hides it from the depth-tested types.
			clear(0.f, 2);
			quad(c, occluded);
			EXPECT_PRED3(near, c.DepthTested ? background : drawn, rgb(80, 30), 3) << show(rgb(80, 30));
		}
		Driver->endScene2D();
		Driver->endScene();
		// Keeps the driver from holding this round's material into the next.
		Driver->setMaterial(nullptr, 0);
	}
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
}

} // namespace builtintypesonmesa
} // namespace
