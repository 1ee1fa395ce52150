// One frame of the menu manager (Update and Render) with all 26 screens holding a loaded movie
// and two of them shown (the splash screen and the fade over it), on the null driver: the
// players' advance, the manager's walk over the hidden slots and the Flash drawing up to the
// driver.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/links/FlashHooks.h"
#include "core/Initialization.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_MenuBase.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

//! The compiled movie of the slot, or the splash movie for a slot whose movie is not written yet.
std::string movieOfSlot(int slot)
{
	const std::string folder = std::string(KV_ASSET_DIR) + "/data/swf/Menus/";
	char path[128];
	MenuMgr::GetSlotPath(slot, 1024, path, sizeof(path));
	const std::string own = folder + (std::string(path).substr(std::string(path).rfind('/') + 1));
	struct stat info;
	return ::stat(own.c_str(), &info) == 0 ? own : folder + "splash_ipad.swf";
}

void BM_MenuFrame(benchmark::State& state)
{
	// The glyph provider opens the game's fonts from the folder the game runs in.
	const std::string assets = KV_ASSET_DIR;
	const std::string run = assets.substr(0, assets.rfind("/app/native/data"));
	if (::chdir(run.c_str()) != 0)
		state.SkipWithError("the game's run folder is missing");
	pelune::init();
	// Files and font names as the game has them.
	register_flash_hooks();
	video::IVideoDriver* driver = video::createNullDriver(nullptr);
	RenderFX::InitializationParameters flash;
	flash.videoDriver = driver;
	flash.textureLoader = MenuMgr::SwfTextureLoader;
	RenderFX::Initialize(flash);
	{
		MenuMgr menus;
		menus.init();
		for (int slot : MenuMgr::BuildOrder)
			menus.LoadSwf(slot);
		int loaded = 0;
		for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
		{
			IMenuBase* screen = menus.getSlot(slot);
			if (!screen)
				continue;
			const std::string movie = movieOfSlot(slot);
			screen->Create(movie.c_str());
			if (slot == MenuMgr::SlotSplash || slot == MenuMgr::SlotTransition)
				menus.setUIProcessEnable(slot, 1);
			else
				screen->Load(movie.c_str(), nullptr);
			loaded += screen->GetRoot() ? 1 : 0;
		}
		for (auto _ : state)
		{
			menus.Update(16);
			menus.Render();
		}
		state.counters["loaded"] = loaded;
		state.counters["visible"] = menus.getSlotState(MenuMgr::SlotSplash).visible +
			menus.getSlotState(MenuMgr::SlotTransition).visible;
	}
	RenderFX::Finalize();
	driver->drop();
	pelune::exit();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
