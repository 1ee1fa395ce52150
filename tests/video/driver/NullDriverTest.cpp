/*
 * Exercises the null driver as a stand-alone implementation of the driver interface: frame rate,
 * global parameters, shared managers, material commits, texture checks, options and clean-up.
 * Small subclasses count commits and draws, so the decisions made in the base class can be seen
 * without a GPU. Materials, renderers and textures belong to managers that hang off the driver, so
 * the tests release their own pointers before the final drop. Reference counts and ids are
 * compared before and after a call to show that nothing is kept or lost.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/CMatrix4.h"
#include "core/Initialization.h"
#include "core/os.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CLight.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/CNullShaderManager.h"
#include "video/material/IShader.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

// Time in milliseconds as the fake clock reports it. It moves only when a test assigns it, which
// makes the frame rate exact.
u32 FakeNow = 0;
u32 fakeClock() { return FakeNow; }

//! A null driver that counts commits and lets tests set features.
class CountingDriver : public CNullDriver
{
public:
	CountingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	// Counts and does nothing else. The committed material and the cleared change mark that the
	// tests observe therefore come from the base class code around this call.
	void commitCurrentMaterial() override { ++Commits; }
	// Gives tests access to setFeature, so one driver object can be tried with a capability on and
	// off.
	void enable(u32 feature, bool on = true) { setFeature(feature, on); }
	u32 Commits = 0;
};

class NullDriverTest : public test::EngineFixture
{
protected:
	void TearDown() override
	{
		// The time source is global and would carry over into later tests. Resetting it here also
		// covers a failed ASSERT, which leaves the test body early.
		os::Timer::setRealTimeSource(nullptr);
		EngineFixture::TearDown();
	}
};

// Registers a renderer with one technique and returns it. passes may be at most 2, the size of the
// local pass array. The manager keeps a reference of its own, and calling this twice gives two
// renderers with different ids despite the equal name.
boost::intrusive_ptr<CMaterialRenderer> makeRenderer(IVideoDriver* driver, u8 passes = 1)
{
	detail::material_renderer_manager::SPassDesc pass[2];
	detail::material_renderer_manager::STechniqueDesc technique = {"Default", passes, pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer("R", list, 0, nullptr, 0, nullptr);
	return manager->get(id);
}

} // namespace

TEST_F(NullDriverTest, FrameRateHoldsUntilTheWindowCloses)
{
	// Installed before the driver is created, so no real time can get into its first window.
	os::Timer::setRealTimeSource(fakeClock);
	CNullDriver* driver = createNullDriver(nullptr);
	for (u32 frame = 1; frame <= 100; ++frame)
	{
		FakeNow = frame * 16;
		ASSERT_TRUE(driver->beginScene());
		ASSERT_TRUE(driver->endScene());
		// Frame 93 falls at 1488 ms and still sees the starting value 60. Frame 94, at 1504 ms, is
		// the first with a measured rate: 62.5, rounded up to 63. The loop ends at 1600 ms, well
		// before a second window of that length could close, so 63 must hold.
		if (FakeNow < 1500)
			ASSERT_EQ(60, driver->getFPS()) << "frame " << frame;
		else
			// The first window closes at 1504 ms after 94 frames: ceil(94000 / 1504).
			ASSERT_EQ(63, driver->getFPS()) << "frame " << frame;
	}
	EXPECT_EQ(0u, driver->getPrimitiveCountDrawn(7));
	EXPECT_EQ(0u, driver->getDrawCallCount());
	driver->drop();
}

TEST_F(NullDriverTest, InitAddsGlobalParametersWithConsecutiveIds)
{
	CNullDriver* driver = createNullDriver(nullptr);
	CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
	EXPECT_EQ("NullDriver", driver->getName());
	EXPECT_EQ("Not available on this driver.", driver->getVendorName());

	// Listed in the order of their ids: the light slot, the ambient light, then four fog sets of
	// three parameters, 2 + 4 * 3 = 14 in all.
	const char* names[] = {"DynamicLight0", "SceneAmbientLight", "FogColor0", "FogDensity0", "FogStartEnd0",
						   "FogColor1", "FogDensity1", "FogStartEnd1", "FogColor2", "FogDensity2",
						   "FogStartEnd2", "FogColor3", "FogDensity3", "FogStartEnd3"};
	const u16 first = globals->getId("DynamicLight0");
	// 0xFFFF is the answer for an unknown name. The test stops here, as the ids below are all
	// counted from this one.
	ASSERT_NE(0xFFFF, first);
	for (u16 i = 0; i < 14; ++i)
		EXPECT_EQ(first + i, globals->getId(names[i])) << names[i];
	EXPECT_EQ(0xFFFF, globals->getId("DynamicLight1"));
	EXPECT_EQ(first, driver->getFirstDynamicLightParameter());
	EXPECT_EQ(first + 1, driver->getSceneAmbientLightParameter());
	// A fog set takes three ids, so set 2 has its colour at first + 2 + 6 = first + 8, the entry
	// FogColor2.
	for (u32 set = 0; set < 4; ++set)
		EXPECT_EQ(first + 2 + 3 * set, driver->getFogColorParameter(set));

	SColor fog;
	ASSERT_TRUE(globals->getParameter(driver->getFogColorParameter(0), 0, fog));
	EXPECT_EQ(SColor(255, 255, 0, 128), fog);
	f32 density = 0;
	ASSERT_TRUE(globals->getParameter(globals->getId("FogDensity2"), 0, density));
	EXPECT_EQ(1.0f, density);
	boost::intrusive_ptr<CLight> light;
	ASSERT_TRUE(globals->getParameter(first, 0, light));
	// An unused light slot holds the default light rather than null.
	EXPECT_EQ(driver->getDefaultLight(), light);
	driver->drop();
}

TEST_F(NullDriverTest, SharingDriverKeepsTheOtherDriversManagers)
{
	CNullDriver* owner = createNullDriver(nullptr);
	const u32 parameters = owner->getGlobalMaterialParameterManager()->size();
	const u32 owned = IVideoDriver::EIF_OWNS_MATERIAL_RENDERER_MANAGER | IVideoDriver::EIF_OWNS_TEXTURE_MANAGER |
					  IVideoDriver::EIF_OWNS_GLOBAL_PARAMETER_MANAGER;
	EXPECT_EQ(owned, owner->getInternalFlags() & owned);

	// Constructed on top of another driver, it borrows that driver's managers and claims none of
	// the ownership flags.
	CNullDriver* recorder = new CNullDriver(static_cast<IVideoDriver*>(owner));
	EXPECT_EQ(0u, recorder->getInternalFlags() & owned);
	EXPECT_EQ(owner->getMaterialRendererManager(), recorder->getMaterialRendererManager());
	EXPECT_EQ(owner->getTextureManager(), recorder->getTextureManager());
	EXPECT_EQ(owner->getDefaultLight(), recorder->getDefaultLight());
	// The shader manager is the exception: each driver has its own.
	EXPECT_NE(owner->getShaderManager(), recorder->getShaderManager());
	// The global parameters must not be registered a second time; the recorder takes over the
	// owner's ids instead.
	EXPECT_EQ(parameters, owner->getGlobalMaterialParameterManager()->size());
	EXPECT_EQ(owner->getFirstDynamicLightParameter(), recorder->getFirstDynamicLightParameter());
	EXPECT_EQ(owner->getFogColorParameter(3), recorder->getFogColorParameter(3));
	EXPECT_TRUE(recorder->getName().empty());
	// The borrower goes first, since the managers it uses belong to the owner.
	recorder->drop();

	// The shared managers are still the owner's and still work.
	EXPECT_EQ(parameters, owner->getGlobalMaterialParameterManager()->size());
	EXPECT_TRUE(owner->getTextureManager()->addTexture(core::dimension2d<s32>(4, 4), "t", EPF_R8G8B8A8, false));
	owner->drop();
}

TEST_F(NullDriverTest, SameMaterialTwiceCommitsOnce)
{
	CountingDriver* driver = new CountingDriver();
	boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer(driver);
	boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer);
	boost::intrusive_ptr<CMaterial> other = CMaterial::allocate(renderer);

	driver->setMaterial(material, 0);
	driver->setMaterial(material, 0);
	// The second call finds the same material and technique with no change mark, so it skips the
	// commit.
	EXPECT_EQ(1u, driver->Commits);
	EXPECT_EQ(material.get(), driver->getCommittedMaterial());
	// Bit 0 is the mark of technique 0, cleared once that technique has been committed.
	EXPECT_EQ(0, material->getParametersChangedMask() & 1);

	// A value change marks every technique, so the next set commits again.
	material->setDirtyInternal();
	driver->setMaterial(material, 0);
	EXPECT_EQ(2u, driver->Commits);

	driver->setMaterial(other, 0);
	// Sharing a renderer is not enough to skip a commit; the material itself must be the same.
	EXPECT_EQ(3u, driver->Commits);
	driver->setMaterial(nullptr, 0xFF);
	EXPECT_EQ(nullptr, driver->getCurrentMaterial());
	EXPECT_EQ(0xFF, driver->getCurrentTechnique());
	// Clearing the current material leaves the committed one alone, because the state last
	// committed is still that of the other material.
	EXPECT_EQ(other.get(), driver->getCommittedMaterial());
	other = nullptr;
	material = nullptr;
	renderer = nullptr;
	driver->drop();
}

TEST_F(NullDriverTest, CommitSkipTestsTheTechniqueDrawn)
{
	CountingDriver* driver = new CountingDriver();
	detail::material_renderer_manager::SPassDesc pass;
	detail::material_renderer_manager::STechniqueDesc techniques[2] = {{"A", 1, &pass}, {"B", 1, &pass}};
	detail::material_renderer_manager::STechniqueList list = {2, techniques};
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	boost::intrusive_ptr<CMaterial> material =
		CMaterial::allocate(manager->get(manager->addMaterialRenderer("two", list, 0, nullptr, 0, nullptr)));

	driver->setMaterial(material, 1);
	driver->setMaterial(material, 1);
	// Looking at bit 0 instead of bit 1 would find a mark still set and commit again.
	EXPECT_EQ(1u, driver->Commits);
	// Technique 0 (the material's own) is still marked changed; technique 1 was committed,
	// so a change must be seen through technique 1's mark.
	material->setDirtyInternal();
	driver->setMaterial(material, 1);
	EXPECT_EQ(2u, driver->Commits);
	material = nullptr;
	driver->drop();
}

TEST_F(NullDriverTest, DestroyedMaterialLeavesNoDanglingCurrentMaterial)
{
	CNullDriver* driver = createNullDriver(nullptr);
	boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer(driver);
	boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer);
	driver->setMaterial(material, 0);
	ASSERT_EQ(material.get(), driver->getCurrentMaterial());
	// This was the last reference, as the driver's pointers to the material do not count as one.
	// Destroying it must therefore clear both the current and the committed pointer, or they would
	// dangle.
	material = nullptr;
	EXPECT_EQ(nullptr, driver->getCurrentMaterial());
	EXPECT_EQ(nullptr, driver->getCommittedMaterial());
	// 0xFF stands for no technique.
	EXPECT_EQ(0xFF, driver->getCommittedTechnique());
	renderer = nullptr;
	driver->drop();
}

TEST_F(NullDriverTest, CreateTextureRefusalTable)
{
	struct Case
	{
		E_TEXTURE_TYPE type;
		u32 w, h, d;
		E_PIXEL_FORMAT format;
		bool square, npot;
		// The error text expected in the log, or null if the texture must be created.
		const char* message;
	};
	// Most rows break a single rule. The first is also not square, so it shows that the null check
	// comes before the square check. 256x128 has power-of-two sides and fails on squareness alone;
	// 100x100 is square and fails on its size, which a rectangle texture may have. 6x8 is refused
	// for DXT1 because 6 is not a multiple of its 4-texel block, but is fine uncompressed.
	const Case cases[] = {
		{ETT_2D, 0, 4, 1, EPF_R8G8B8A8, false, false, "adding texture t: null dimension not supported (provided: 0x4x1)"},
		{ETT_2D, 256, 128, 1, EPF_R8G8B8A8, false, false,
		 "adding texture t: non square dimension not supported (provided: 256x128x1)"},
		{ETT_2D, 100, 100, 1, EPF_R8G8B8A8, false, false,
		 "adding texture t: non power-of-two dimension not supported (provided: 100x100x1)"},
		{ETT_RECTANGLE, 100, 100, 1, EPF_R8G8B8A8, false, false, nullptr},
		{ETT_3D, 4, 4, 4, EPF_R8G8B8A8, true, true, "adding texture t: 3D type not supported"},
		{static_cast<E_TEXTURE_TYPE>(7), 4, 4, 1, EPF_R8G8B8A8, true, true, "adding texture t: unknown type not supported"},
		{ETT_2D, 6, 8, 1, EPF_COMPRESSED_RGB_S3TC_DXT1, true, true,
		 "adding texture t: texture size is not a multiple of its pixel format's"},
		{ETT_2D, 8, 4, 1, EPF_COMPRESSED_RGB_S3TC_DXT1, true, true, nullptr},
		{ETT_2D, 6, 8, 1, EPF_R8G8B8A8, true, true, nullptr},
	};
	CountingDriver* driver = new CountingDriver();
	// Needed for the rectangle row. 3D textures stay off, which is what the 3D row relies on.
	driver->enable(EVDF_TEXTURE_RECTANGLE);
	for (const Case& c : cases)
	{
		// Set for each row, because the driver and its features carry over from the row before.
		driver->enable(EVDF_TEXTURE_NSQUARE, c.square);
		driver->enable(EVDF_TEXTURE_NPOT, c.npot);
		STextureDesc desc;
		desc.Type = c.type;
		desc.PixelFormat = c.format;
		desc.Width = c.w;
		desc.Height = c.h;
		desc.Depth = c.d;
		// A new capture for each row, so a message from an earlier one cannot satisfy the check.
		test::LogCapture log;
		boost::intrusive_ptr<ITexture> texture = driver->createTexture("t", desc);
		if (c.message)
		{
			EXPECT_FALSE(texture) << c.message;
			EXPECT_TRUE(log.contains(c.message, ELL_ERROR)) << log.text();
		}
		else
		{
			EXPECT_TRUE(texture) << c.w << "x" << c.h << " " << log.text();
		}
	}
	driver->drop();
}

TEST_F(NullDriverTest, OptionsAndFeatures)
{
	CountingDriver* driver = new CountingDriver();
	EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_MIPMAPS));
	EXPECT_TRUE(driver->queryFeature(EVDF_TEXTURE_2D));
	EXPECT_FALSE(driver->queryFeature(EVDF_TEXTURE_3D));
	EXPECT_FALSE(driver->queryFeature(25));
	driver->setOption(EVDO_BATCHING, true);
	EXPECT_TRUE(driver->getOption(EVDO_BATCHING));
	{
		// Turns the option off for the block and puts the earlier value, here true, back at its
		// end.
		SScopedDriverOption guard(driver, EVDO_BATCHING);
		EXPECT_FALSE(driver->getOption(EVDO_BATCHING));
	}
	EXPECT_TRUE(driver->getOption(EVDO_BATCHING));
	driver->setOption(EVDO_BATCHING, false);
	EXPECT_FALSE(driver->getOption(EVDO_BATCHING));
	// Even the largest u32 is accepted: this driver sets no limit on primitives.
	EXPECT_TRUE(driver->checkPrimitiveCount(0xFFFFFFFFu));
	driver->drop();
}

TEST_F(NullDriverTest, FixedAnswersWhateverWasSet)
{
	CNullDriver* driver = createNullDriver(nullptr);
	// The values set here differ from the answers expected below, so a getter that returned the
	// stored state would fail.
	driver->setDepthFunc(ECF_GREATER);
	driver->setBlendFunc(EBF_DST_ALPHA, EBF_ONE);
	driver->setColorMask(false, false, false, false);
	EXPECT_EQ(ECF_LESS, driver->getDepthFunc());
	E_BLEND_FACTOR src, dst;
	driver->getBlendFunc(src, dst);
	EXPECT_EQ(EBF_ONE, src);
	EXPECT_EQ(EBF_ZERO, dst);
	// Starting from false shows that the call itself writes all four.
	bool r = false, g = false, b = false, a = false;
	driver->getColorMask(r, g, b, a);
	EXPECT_TRUE(r && g && b && a);
	bool flag = true;
	EXPECT_EQ(255, driver->getStencilMask(&flag));
	EXPECT_TRUE(flag);
	EXPECT_EQ(EPF_R5G6B5, driver->getColorFormat());
	EXPECT_EQ(EDT_NULL, driver->getDriverType());
	EXPECT_FALSE(driver->reloadTexturesData());
	EXPECT_FALSE(driver->createRenderBuffer(core::dimension2d<s32>(4, 4), EPF_DEPTH16));
	EXPECT_FALSE(driver->createScreenShot());

	// Unlike the states above, transforms are really stored.
	EXPECT_TRUE(driver->getTransform(ETS_WORLD).getDefinitelyIdentityMatrix());
	core::CMatrix4<f32> m;
	m.pointer()[12] = 5.f;
	// The flag is kept beside the elements. Left true on a matrix with an offset, it would claim
	// an identity, so setTransform has to carry over both.
	m.setDefinitelyIdentityMatrix(false);
	driver->setTransform(ETS_PROJECTION, m);
	EXPECT_EQ(5.f, driver->getTransform(ETS_PROJECTION).pointer()[12]);
	EXPECT_FALSE(driver->getTransform(ETS_PROJECTION).getDefinitelyIdentityMatrix());
	EXPECT_TRUE(driver->getTransform(ETS_VIEW).getDefinitelyIdentityMatrix());
	driver->drop();
}

TEST_F(NullDriverTest, NullBuffersAndTexturesNeverReachAGpu)
{
	CNullDriver* driver = createNullDriver(nullptr);
	boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(EBT_VERTEX, EBU_STATIC, 16, new u8[16](), true);
	// The value for having no GL buffer. Mapping gives null as well, so callers need to check the
	// result.
	EXPECT_EQ(0xFFFFFFFFu, buffer->getGLName());
	EXPECT_EQ(nullptr, buffer->mapImpl(EBMA_WRITE));
	EXPECT_EQ(1, buffer->getReferenceCount());

	boost::intrusive_ptr<ITexture> texture =
		driver->getTextureManager()->addTexture(core::dimension2d<s32>(4, 4), "n", EPF_R8G8B8A8, false);
	ASSERT_TRUE(texture);
	// One reference is held by the texture manager and one by the local pointer.
	EXPECT_EQ(2, texture->getReferenceCount());
	// Marked by hand so that the bind has something to clear. It returns false and uploads
	// nothing, but the marks must go all the same, or the texture would stay pending for good.
	texture->setDirtyFlags(ITexture::EDF_DATA | ITexture::EDF_GENERATED_LEVELS);
	EXPECT_FALSE(texture->bindImpl(false));
	EXPECT_EQ(0, texture->getDirtyFlags() & (ITexture::EDF_DATA | ITexture::EDF_GENERATED_LEVELS));
	EXPECT_EQ(nullptr, texture->mapImpl(EBMA_WRITE, ETCMF_POSITIVE_X, 0));
	texture = nullptr;
	buffer = nullptr;
	driver->drop();
}

TEST_F(NullDriverTest, ReloadShadersVisitsEveryShaderOnce)
{
	CNullDriver* driver = createNullDriver(nullptr);
	CNullShaderManager* shaders = static_cast<CNullShaderManager*>(driver->getShaderManager());
	shaders->createShader("a");
	shaders->createShader("b");
	u16 position = 0;
	u32 steps = 0;
	// reloadShaders moves position forward itself, by one shader a call here. The limit of 10
	// steps ends the loop if position ever stops advancing.
	while (position < shaders->getNextId() && steps < 10)
	{
		driver->reloadShaders(position);
		++steps;
	}
	EXPECT_EQ(2u, steps);
	driver->drop();
}

TEST_F(NullDriverTest, RemoveUnusedDropsWhatOnlyTheManagersHold)
{
	CNullDriver* driver = createNullDriver(nullptr);
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	boost::intrusive_ptr<CMaterialRenderer> kept = makeRenderer(driver);
	const u16 keptId = kept->getId();
	boost::intrusive_ptr<CMaterial> keptMaterial = CMaterial::allocate(kept);
	// The material now keeps this renderer alive, so it counts as used.
	kept = nullptr;
	// The returned pointer is a temporary, gone at the end of the statement, which leaves the
	// manager as the only holder.
	const u16 goneId = makeRenderer(driver)->getId();
	// An instance obtained from the manager itself must not make the renderer count as used.
	ASSERT_TRUE(manager->getMaterialInstance(goneId, false));
	ASSERT_TRUE(manager->getMaterialInstance(keptId, false));

	CTextureManager* textures = driver->getTextureManager();
	boost::intrusive_ptr<ITexture> used = textures->addTexture(core::dimension2d<s32>(2, 2), "used", EPF_R8G8B8A8, false);
	textures->addTexture(core::dimension2d<s32>(2, 2), "unused", EPF_R8G8B8A8, false);
	// Creates the placeholder, which must go along with the unused texture; its name is looked up
	// below.
	ASSERT_TRUE(textures->getPlaceHolder(CTextureManager::EPH_NOT_FOUND, ETT_2D));

	driver->removeUnused();
	EXPECT_FALSE(manager->get(goneId));
	EXPECT_TRUE(manager->get(keptId));
	EXPECT_EQ(0xFFFF, textures->getId("unused"));
	EXPECT_EQ(0xFFFF, textures->getId("pelune::texture-not-found-2d"));
	EXPECT_NE(0xFFFF, textures->getId("used"));
	keptMaterial = nullptr;
	used = nullptr;
	driver->drop();
}

namespace
{

//! A driver with texture pre-commitment and its implementation data, like the GL driver.
class CommitDriver : public CountingDriver
{
public:
	CommitDriver()
	{
		// Switched on before the call below, so that the set-up already sees the feature.
		enable(EVDF_COMMIT_TEXTURE);
		initImplementationDependentData();
	}
	u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
				 CDriverBinding**) override
	{
		++Draws;
		// The streams may be null, which is recorded as no vertices.
		LastVertices = streams ? streams->getVertexCount() : 0;
		LastPrimitive = primitives.PrimitiveType;
		return 0;
	}
	u32 Draws = 0;
	u32 LastVertices = 0;
	// 0xFF until the first draw, so a missing draw is not mistaken for a primitive type.
	u32 LastPrimitive = 0xFF;
};

} // namespace

TEST_F(NullDriverTest, ForceCommitTextureDrawsOnePointAndRestoresTheMaterial)
{
	CommitDriver* driver = new CommitDriver();
	EXPECT_TRUE(driver->getOption(EVDO_FORCE_COMMIT_TEXTURE));

	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	// One texture parameter for each sampler type, each one pointer further on. The offsets end at
	// 4 * sizeof(void*), the block size passed to addMaterialRenderer below.
	SShaderParameterDef defs[4] = {
		SShaderParameterDef("t2d", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0xFF, 1, 0),
		SShaderParameterDef("t3d", ESPT_TEXTURE, ESPVT_SAMPLER3D, 0xFF, 1, sizeof(void*)),
		SShaderParameterDef("tcube", ESPT_TEXTURE, ESPVT_SAMPLERCUBE, 0xFF, 1, 2 * sizeof(void*)),
		SShaderParameterDef("trect", ESPT_TEXTURE, ESPVT_SAMPLERRECT, 0xFF, 1, 3 * sizeof(void*))};
	const SShaderParameterDef* defPointers[] = {&defs[0], &defs[1], &defs[2], &defs[3]};
	detail::material_renderer_manager::SPassDesc pass;
	detail::material_renderer_manager::STechniqueDesc techniques[4] = {
		{"2D", 1, &pass}, {"3D", 1, &pass}, {"Cube", 1, &pass}, {"Rect", 1, &pass}};
	detail::material_renderer_manager::STechniqueList list = {4, techniques};
	const u16 forceId =
		manager->addMaterialRenderer("Force Commit Texture", list, 4, defPointers, 4 * sizeof(void*), nullptr);
	// Makes the renderer known under its built-in id, so it has to come before forceCommitTexture.
	manager->setBuiltInId(EMT_FORCE_COMMIT_TEXTURE, forceId);

	boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer(driver);
	boost::intrusive_ptr<CMaterial> current = CMaterial::allocate(renderer);
	driver->setMaterial(current, 0);
	// On beforehand, so the check after the call can tell that batching was put back.
	driver->setOption(EVDO_BATCHING, true);
	const u32 commits = driver->Commits;

	boost::intrusive_ptr<ITexture> texture =
		driver->getTextureManager()->addTexture(core::dimension2d<s32>(4, 4), "tex", EPF_R8G8B8A8, false);
	const s32 refs = texture->getReferenceCount();
	driver->forceCommitTexture(texture);
	EXPECT_EQ(1u, driver->Draws);
	EXPECT_EQ(1u, driver->LastVertices);
	EXPECT_EQ(static_cast<u32>(EPT_POINTS), driver->LastPrimitive);
	EXPECT_EQ(commits + 2, driver->Commits); // the instance, then the saved material again
	EXPECT_EQ(current.get(), driver->getCurrentMaterial());
	EXPECT_EQ(0, driver->getCurrentTechnique());
	EXPECT_TRUE(driver->getOption(EVDO_BATCHING));
	// The texture must not stay bound in the material used for the draw, or it could not be freed
	// while that material lives.
	EXPECT_EQ(refs, texture->getReferenceCount());

	// Undoes the set-up made in the constructor. The parameter ids fall back to 0xFFFF, meaning
	// none.
	driver->clearImplementationDependentData();
	EXPECT_EQ(0xFFFF, driver->getFirstDynamicLightParameter());
	// Every reference the driver took is given back, so nothing keeps the globals.
	driver->getGlobalMaterialParameterManager()->removeUnused();
	EXPECT_EQ(0u, driver->getGlobalMaterialParameterManager()->size());
	texture = nullptr;
	current = nullptr;
	renderer = nullptr;
	driver->drop();
}

TEST_F(NullDriverTest, DrawSkipsOnlyStreamsWithNothingToAssemble)
{
	CommitDriver* driver = new CommitDriver();
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(EVAM_POSITION);
	// Six unindexed vertices with no vertex range set: two triangles to draw.
	driver->draw(streams, CPrimitiveStream(0, 0, 6, 0, 0, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLES), 0);
	EXPECT_EQ(1u, driver->Draws);
	// A vertex range but no vertex to assemble.
	driver->draw(streams, CPrimitiveStream(0, 0, 0, 0, 6, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLES), 0);
	// Still one draw. The number of vertices to assemble decides, not the vertex range: the first
	// call had an empty range and was drawn, while this one had a range of six and was skipped.
	EXPECT_EQ(1u, driver->Draws);
	driver->drop();
}
