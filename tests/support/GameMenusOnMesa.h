#ifndef KV_TESTS_SUPPORT_GAMEMENUSONMESA_H
#define KV_TESTS_SUPPORT_GAMEMENUSONMESA_H

// The menu manager over the Flash stage on Mesa, with the game's English texts read from the
// run folder as the game reads them; its slots are filled by menuTestSlot.

#include <memory>

#include "app/Application.h"
#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/RunFolderOnMesa.h"

namespace pelune
{
namespace test
{

class GameMenusOnMesa : public RunFolderOnMesa
{
protected:
	GameMenusOnMesa() : RunFolderOnMesa(FlashEffects) {}

	void SetUp() override
	{
		RunFolderOnMesa::SetUp();
		if (!staged())
			return;
		CTextManager* texts = CTextManager::GetInstance();
		texts->Clear();
		App.reset(new Application);
		texts->Set(CTextManager::GetLanguageTable(0));
		RenderFX::InitializationParameters parameters;
		parameters.videoDriver = Driver;
		RenderFX::Initialize(parameters);
		Mgr.reset(new MenuMgr());
		Mgr->setHost(&Host);
		Mgr->init();
	}
	void releaseScene() override
	{
		Mgr.reset();
		if (swfrt::s_render_handler || RenderFX::s_default_context)
			RenderFX::Finalize();
		CTextManager::GetInstance()->Clear();
		App.reset();
	}

	std::unique_ptr<Application> App;
	FakeMenuHost Host;
	std::unique_ptr<MenuMgr> Mgr;
};

} // namespace test
} // namespace pelune

#endif
