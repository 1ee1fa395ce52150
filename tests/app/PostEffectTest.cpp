// The post effect on the headless GLES2 context: the scene goes into the 512 x 512 target and
// comes back over the screen through the blend material and the compiled "Sepia tone" effect.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/CIPhoneOSDevice.h"
#include "app/state/GameState.h"
#include "app/MrtManager.h"
#include "core/io/CFileSystem.h"
#include "game/data/VariableRes.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MapTitle.h"
#include "scene/CSceneManager.h"
#include "tests/support/GLContext.h"
#include "tests/support/MenuTestSupport.h"
#include "tests/support/Requirement.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;

namespace
{

const char* const PostEffectSepiaModel = "data/3d/posteffect/sepia.bdae";

//! The folder whose "app/native/data/" is the asset folder.
std::string postEffectRunFolder()
{
	// KV_ASSET_DIR must end in the asset folder without a closing slash, which is why 1 is added.
	// With "/src/app/native/data", 20 characters, and a tail of 17, the first 20 + 1 - 17 = 4
	// characters remain: "/src".
	const std::string assets(KV_ASSET_DIR);
	const std::string tail(std::string("/") + io::CFileSystem::AssetFolder);
	return assets.substr(0, assets.size() + 1 - tail.size());
}

// Holds a headless GL context, a device made on it and the effect under test. They are made in
// that order and released in reverse, because the effect's textures need the driver and the driver
// needs the context.
class PostEffectOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		// Asset paths such as the model's are relative, so the working directory moves to the run
		// folder; TearDown moves it back for the tests that follow.
		ASSERT_EQ(0, ::chdir(postEffectRunFolder().c_str()));
		SCreationParameters params;
		params.DriverType = EDDT_OGLES2;
		params.WindowSize = core::dimension2d<s32>(test::GLContext::Width, test::GLContext::Height);
		Device = createDeviceEx(params);
		ASSERT_NE(nullptr, Device);
		Driver = Device->getVideoDriver();
		ASSERT_NE(nullptr, Driver);
	}
	void TearDown() override
	{
		// The effect lets go of its GL objects first, while the driver and the context still
		// exist.
		Effect.reset();
		if (Device)
			Device->drop();
		Context.reset();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	//! Draws a frame whose scene is one clear colour through the effect; the screen's centre pixel.
	std::vector<int> frameThroughEffect(video::SColor scene)
	{
		Driver->beginScene();
		// From here to PostDraw, drawing lands in the effect's texture, so the clear below fills
		// that texture and not the screen. PostDraw then draws it over the screen.
		Effect->PreDraw();
		Driver->setClearColor(scene);
		Driver->clearBuffers(7);
		Effect->PostDraw();
		Driver->endScene();
		// Submits the queued drawing before the pixel is read back.
		Driver->flush();
		u8 rgba[4] = {};
		glReadPixels(test::GLContext::Width / 2, test::GLContext::Height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
		return {rgba[0], rgba[1], rgba[2]};
	}

	std::unique_ptr<test::GLContext> Context;
	CIPhoneOSDevice* Device = nullptr;
	video::IVideoDriver* Driver = nullptr;
	std::unique_ptr<MrtManager> Effect;
};

void postEffectExpectNear(const std::vector<int>& actual, const std::vector<int>& expected)
{
	// A fatal check, since the loop indexes both vectors by the size of the first.
	ASSERT_EQ(actual.size(), expected.size());
	for (size_t i = 0; i < actual.size(); ++i)
		EXPECT_NEAR(actual[i], expected[i], 3) << "channel " << i;
}

} // namespace

TEST_F(PostEffectOnMesa, SceneComesBackInSepiaOverTheWholeScreen)
{
	// The counter is static and shared with effects made earlier, so the test compares with its
	// value beforehand. If it stood at 4, the texture would be "MRTColorTarget__4" and the counter
	// would move to 5.
	const u32 before = MrtManager::m_uTextureCount;
	Effect.reset(new MrtManager(Device->getSceneManager()));
	Effect->Init(PostEffectSepiaModel, "Sepia tone", 7, 9);
	EXPECT_EQ(before + 1, MrtManager::m_uTextureCount);
	ASSERT_TRUE(Effect->m_pColorTexture);
	EXPECT_EQ("MRTColorTarget__" + std::to_string(before), std::string(Effect->m_pColorTexture->getName()));
	EXPECT_EQ(512u, Effect->m_pColorTexture->getWidth());
	EXPECT_EQ(512u, Effect->m_pColorTexture->getHeight());
	EXPECT_EQ(video::EPF_R8G8B8A8, Effect->m_pColorTexture->getPixelFormat());
	// The target is a 512 square while the screen is 1024 x 600, so the source and screen
	// rectangles differ and the picture is stretched on its way back.
	EXPECT_EQ(core::rect<s32>(0, 0, 1024, 600), Effect->m_ScreenRect1);
	EXPECT_EQ(Effect->m_ScreenRect1, Effect->m_ScreenRect2);
	EXPECT_EQ(core::rect<s32>(0, 0, 512, 512), Effect->m_SourceRect);
	ASSERT_TRUE(Effect->m_pMaterial1);
	ASSERT_TRUE(Effect->m_pMaterial2);

	// PreDraw adds a target to the driver's stack and PostDraw must take it off again; an unequal
	// count would leave later drawing going into the texture.
	const u32 targets = Driver->getRenderTargetCount();
	Driver->beginScene();
	Effect->PreDraw();
	EXPECT_EQ(Effect->m_pRenderTarget.get(), Driver->getCurrentRenderTarget());
	EXPECT_EQ(core::dimension2d<s32>(512, 512), Driver->getCurrentRenderTarget()->getSize());
	Effect->PostDraw();
	Driver->endScene();
	EXPECT_EQ(targets, Driver->getRenderTargetCount());

	// Luminance 0.299 of pure red, toned (1.07, 0.74, 0.43); white stays at the cap of the tone.
	postEffectExpectNear(frameThroughEffect(video::SColor(255, 255, 0, 0)), {82, 56, 33});
	// Red gives 255 * 0.299 = 76.2, toned to 82, 56 and 33. White has luminance 255: 255 * 1.07 =
	// 273 is capped at 255, and the other channels give 189 and 110.
	postEffectExpectNear(frameThroughEffect(video::SColor(255, 255, 255, 255)), {255, 189, 110});
}

TEST_F(PostEffectOnMesa, MissingModelLeavesTheBlendMaterialAloneShowingTheScene)
{
	Effect.reset(new MrtManager(Device->getSceneManager()));
	Effect->Init("data/3d/posteffect/no_such_effect.bdae", "Sepia tone", 0, 0);
	EXPECT_TRUE(Effect->m_pMaterial1);
	EXPECT_FALSE(Effect->m_pMaterial2);
	// Three different channel values, so that any toning left on would show; the blend material
	// alone must return them unchanged.
	postEffectExpectNear(frameThroughEffect(video::SColor(255, 40, 200, 90)), {40, 200, 90});

	Effect.reset(new MrtManager(Device->getSceneManager()));
	// Here the model loads but has no effect of that name, which also leaves the second material
	// empty.
	Effect->Init(PostEffectSepiaModel, "No such effect", 0, 0);
	EXPECT_FALSE(Effect->m_pMaterial2);
}

TEST_F(PostEffectOnMesa, UnInitTakesTheTextureOutOfTheManager)
{
	Effect.reset(new MrtManager(Device->getSceneManager()));
	Effect->Init(PostEffectSepiaModel, "Sepia tone", 0, 0);
	ASSERT_TRUE(Effect->m_pColorTexture);
	// Copied into a string because UnInit releases the texture that owns the name.
	const std::string name = Effect->m_pColorTexture->getName();
	video::CTextureManager* textures = Driver->getTextureManager();
	// A drawn frame leaves the texture bound in the driver and attached to the target.
	frameThroughEffect(video::SColor(255, 10, 20, 30));
	// 0xFFFF is the id the manager returns for a name it does not hold, so this shows the texture
	// was registered before UnInit.
	EXPECT_NE(0xFFFF, textures->getId(name.c_str()));
	Effect->UnInit();
	EXPECT_EQ(0xFFFF, textures->getId(name.c_str()));
	EXPECT_FALSE(Effect->m_pColorTexture);
	EXPECT_FALSE(Effect->m_pRenderTarget);
	EXPECT_FALSE(Effect->m_pMaterial1);
	EXPECT_FALSE(Effect->m_pMaterial2);
	// A second effect gets the next number, not the freed one.
	MrtManager second(Device->getSceneManager());
	second.Init(PostEffectSepiaModel, "Sepia tone", 0, 0);
	// The counter is not lowered by UnInit, so names are not reused within a run.
	EXPECT_NE(name, std::string(second.m_pColorTexture->getName()));
	second.UnInit();
}

namespace
{

//! The game state over the GL device, through an application that only hands out its parts.
class PostEffectSelection : public PostEffectOnMesa
{
protected:
	void SetUp() override
	{
		PostEffectOnMesa::SetUp();
		// A failed assertion in the base SetUp returns only from that function, so this one has to
		// stop by itself when no device was made.
		if (!Device)
			return;
		// The capability is a global that the tests change; TearDown writes this value back.
		SavedCapability = VariableRes::s_DeviceCapability;
		App.reset(new Application());
		App->m_pDevice = Device;
		App->m_pDriver = Driver;
		App->m_pSceneMgr = Device->getSceneManager();
		App->m_pTextureMgr = Driver->getTextureManager();
		State.reset(new GameState());
		// The state finds the application by itself while it is constructed, so the application
		// has to exist first.
		ASSERT_EQ(App.get(), State->m_pApp);
	}
	void TearDown() override
	{
		// The tests delete the effects themselves, while the device is still alive. State is null
		// when SetUp stopped early.
		if (State)
			for (auto& entry : State->m_mapPostEffect)
			{
				entry.second->UnInit();
				delete entry.second;
			}
		State.reset();
		if (App)
		{
			// The menu manager and the device belong to the fixture. Both pointers are cleared so
			// that the application's destruction does not touch them; they are released
			// afterwards.
			App->m_pMenuMgr = nullptr;
			App->m_pDevice = nullptr;
		}
		App.reset();
		delete Menus;
		menuTestFinishFlash(FlashStarted);
		VariableRes::s_DeviceCapability = SavedCapability;
		g_sepia = false;
		PostEffectOnMesa::TearDown();
	}

	std::unique_ptr<Application> App;
	std::unique_ptr<GameState> State;
	MenuMgr* Menus = nullptr;
	bool FlashStarted = false;
	int SavedCapability = 0;
};

} // namespace

TEST_F(PostEffectSelection, FirstSelectionMakesSepiaAndUnknownNamesOnlyTurnItOff)
{
	// Above zero, so the selection goes through the render target effect and not through the map
	// title's film look.
	VariableRes::s_DeviceCapability = 2;
	State->SetPostEffect("sepia");
	ASSERT_EQ(1u, State->m_mapPostEffect.count("sepia"));
	MrtManager* sepia = State->m_mapPostEffect["sepia"];
	EXPECT_EQ(sepia, State->m_pPostEffect);
	EXPECT_EQ("sepia", sepia->m_strName);
	EXPECT_TRUE(sepia->m_pMaterial2) << "the compiled Sepia tone effect";
	EXPECT_EQ(core::rect<s32>(0, 0, 1024, 600), sepia->m_ScreenRect1);
	EXPECT_TRUE(g_sepia);

	const u32 textures = MrtManager::m_uTextureCount;
	const struct
	{
		// The cases run in this order on one state: an unknown name, the known one again, null,
		// and the known name in another case, which does not match.
		const char* name;
		MrtManager* active;
	} cases[] = {{"no such effect", nullptr}, {"sepia", sepia}, {nullptr, nullptr}, {"Sepia", nullptr}};
	for (const auto& c : cases)
	{
		// Raised before each call, so that finding it down afterwards is the work of SetPostEffect
		// itself.
		g_sepia = true;
		State->SetPostEffect(c.name);
		EXPECT_EQ(c.active, State->m_pPostEffect) << (c.name ? c.name : "(null)");
		EXPECT_FALSE(g_sepia);
		ASSERT_EQ(1u, State->m_mapPostEffect.size());
		EXPECT_EQ(sepia, State->m_mapPostEffect.begin()->second);
	}
	// Selecting again reuses the effect that exists; no case above made another texture.
	EXPECT_EQ(textures, MrtManager::m_uTextureCount);

	// A name already present is left alone; another name makes a second effect.
	State->AddPostEffect("sepia", "data/3d/posteffect/no_such_effect.bdae", "Other", 1, 1);
	// The second call names a missing model, so the surviving toned material proves that the
	// existing effect was not set up again.
	EXPECT_EQ(1u, State->m_mapPostEffect.size());
	EXPECT_EQ(sepia, State->m_mapPostEffect["sepia"]);
	EXPECT_TRUE(sepia->m_pMaterial2);
	// An effect whose model is missing is still entered in the map and can be selected.
	State->AddPostEffect("plain", "data/3d/posteffect/no_such_effect.bdae", "Other", 1, 1);
	EXPECT_EQ(2u, State->m_mapPostEffect.size());
	State->SetPostEffect("plain");
	EXPECT_EQ(State->m_mapPostEffect["plain"], State->m_pPostEffect);
}

TEST_F(PostEffectSelection, AtCapabilityZeroOnlyTheMapTitlesOldFilmLookSwitches)
{
	// The result is remembered because TearDown passes it on when it finishes Flash.
	FlashStarted = menuTestStartFlash();
	Menus = new MenuMgr();
	Menus->LoadSwf(MenuMgr::SlotMapTitle);
	UI_MapTitle* title = dynamic_cast<UI_MapTitle*>(Menus->Get_MapTitle());
	ASSERT_NE(nullptr, title);
	App->m_pMenuMgr = Menus;
	VariableRes::s_DeviceCapability = 0;

	// At capability 0 the name itself does not matter: a name that is not null turns the film look
	// on and null turns it off, and no effect is created either way.
	State->SetPostEffect("anything");
	EXPECT_TRUE(title->isOldEffectOn());
	EXPECT_TRUE(State->m_mapPostEffect.empty());
	EXPECT_EQ(nullptr, State->m_pPostEffect);
	EXPECT_FALSE(g_sepia);
	State->SetPostEffect(nullptr);
	EXPECT_FALSE(title->isOldEffectOn());
	EXPECT_TRUE(State->m_mapPostEffect.empty());
}

TEST_F(PostEffectOnMesa, SceneKeepsItsOrientationOverTheScreen)
{
	Effect.reset(new MrtManager(Device->getSceneManager()));
	// The missing model leaves only the plain blend, so pure red and green come back unchanged and
	// can be told apart.
	Effect->Init("data/3d/posteffect/no_such_effect.bdae", "Sepia tone", 0, 0);
	const boost::intrusive_ptr<video::CMaterial> flat =
		Driver->getMaterialRendererManager()->createMaterialInstance(video::EMT_UNLIT_NON_TEXTURED);
	ASSERT_TRUE(flat);
	Driver->beginScene();
	Effect->PreDraw();
	Driver->setClearColor(video::SColor(255, 255, 0, 0));
	Driver->clearBuffers(7);
	// The top quarter of the scene green, drawn through the driver as the scene is.
	Driver->beginScene2D();
	Driver->setMaterial(flat, flat->getTechnique());
	const video::SColor green[4] = {video::SColor(255, 0, 255, 0), video::SColor(255, 0, 255, 0),
		video::SColor(255, 0, 255, 0), video::SColor(255, 0, 255, 0)};
	// 128 of the target's 512 rows is a quarter, which covers the top 150 of the screen's 600
	// rows.
	Driver->draw2DRectangle(core::rect<s32>(0, 0, 512, 128), core::rect<s32>(0, 0, 1, 1), green, nullptr);
	Driver->endScene2D();
	Effect->PostDraw();
	Driver->endScene();
	Driver->flush();
	u8 top[4] = {}, bottom[4] = {};
	// glReadPixels counts rows from the bottom, so Height - 20 lies near the top, inside the green
	// band, and 20 lies near the bottom, in the red. A picture drawn upside down would swap the
	// two colours.
	glReadPixels(512, test::GLContext::Height - 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
	glReadPixels(512, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
	postEffectExpectNear({top[0], top[1], top[2]}, {0, 255, 0});
	postEffectExpectNear({bottom[0], bottom[1], bottom[2]}, {255, 0, 0});
}
