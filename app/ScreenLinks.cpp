#include "app/ScreenLinks.h"

#include "app/Application.h"
#include "app/GameState.h"
#include "app/SaveSlot.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Dialog.h"

namespace
{

GameState* slState() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }

template <class Screen> void slLink(ScreenLinks& links)
{
	if (!Screen::getLinks())
		Screen::setLinks(&links);
}

template <class Screen> void slUnlink(ScreenLinks& links)
{
	if (Screen::getLinks() == &links)
		Screen::setLinks(nullptr);
}

//! The field panel's buttons: pause into the in-game menu, and its script calls.
class slFieldPanelGame : public UI_GetItem::Game
{
public:
	bool isFieldPlay() const override
	{
		const GameState* state = slState();
		return state && state->m_chProcMode == PROC_FIELD && state->m_chNextProcMode == -1;
	}
	bool isRiding() const override
	{
		const GameState* state = slState();
		return state && state->m_pFieldCharacter && state->m_pFieldCharacter->m_bRiding;
	}
	void setPauseByButton(bool pause, bool allSounds) override
	{
		if (GameState* state = slState())
			state->SetPauseByButton(pause, allSounds);
	}
	void openInGameMenuFromField() override
	{
		MenuMgr* menus = MenuMgr::getInstance();
		if (UI_InGameMenu* menu = menus ? dynamic_cast<UI_InGameMenu*>(menus->getSlot(MenuMgr::SlotInGameMenu)) : nullptr)
			menu->initFromField();
	}
	void callScript(const char* name) override
	{
		if (name && *name)
			CScriptManager::GetInstance()->CallFunction_va(name, true, ">");
	}
};

slFieldPanelGame g_slFieldPanel;

} // namespace

ScreenLinks& ScreenLinks::Instance()
{
	static ScreenLinks s_links;
	return s_links;
}

void ScreenLinks::Register()
{
	ScreenLinks& links = Instance();
	UI_WorldMap::setLinks(&links);
	UI_MiniMap::setLinks(&links);
	UI_InGameMenu::setLinks(&links);
	UI_Vender::setLinks(&links);
	UI_LeaderChange::setLinks(&links);
	UI_Option::setLinks(&links);
	UI_Shard::setLinks(&links);
	UI_SubQuest::setLinks(&links);
	UI_Tutorial::setLinks(&links);
	UI_BattleResult::setGame(&links);
	slLink<UI_SaveLoad>(links);
	slLink<UI_MainMenu>(links);
	UI_GetItem::setGame(&g_slFieldPanel);
}

void ScreenLinks::Unregister()
{
	ScreenLinks& links = Instance();
	slUnlink<UI_WorldMap>(links);
	slUnlink<UI_MiniMap>(links);
	slUnlink<UI_InGameMenu>(links);
	slUnlink<UI_Vender>(links);
	slUnlink<UI_LeaderChange>(links);
	slUnlink<UI_Option>(links);
	slUnlink<UI_Shard>(links);
	slUnlink<UI_SubQuest>(links);
	slUnlink<UI_Tutorial>(links);
	if (UI_BattleResult::getGame() == &links)
		UI_BattleResult::setGame(nullptr);
	slUnlink<UI_SaveLoad>(links);
	slUnlink<UI_MainMenu>(links);
	if (UI_GetItem::getGame() == &g_slFieldPanel)
		UI_GetItem::setGame(nullptr);
}

int ScreenLinks::getWorldMapState(const char* identifier)
{
	GameState* state = slState();
	return state && identifier ? state->GetWorldMapState(identifier) : 0;
}

const char* ScreenLinks::getCurrentMapName()
{
	GameState* state = slState();
	return state ? state->m_strLevelName.c_str() : "";
}

void ScreenLinks::set3DRenderEnable(bool enable)
{
	if (GameState* state = slState())
		state->Set3DRenderEnable(enable);
}

void ScreenLinks::onMapMove(const char* identifier)
{
	if (GameState* state = slState())
		state->OnMapMove(identifier);
}

void ScreenLinks::reopenInGameMenu() { menuReopenInGameMenu(); }

void ScreenLinks::onBattleCommand(int command, const std::vector<int>& values)
{
	GameState* state = slState();
	std::vector<int> arguments(values);
	if (state && state->m_pBattleMgr)
		state->m_pBattleMgr->OnBattleCommand(command, arguments);
}

void ScreenLinks::clearDialogPopup()
{
	if (GameState* state = slState())
		state->m_bPopupShown = false;
}

bool ScreenLinks::loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& out)
{
	if (slot < 0)
		return false;
	_KVSaveHeader header;
	KV_LoadHeader(static_cast<unsigned>(slot), &header);
	if (header.uVersion == 0)
		return false;
	out.map = SaveFieldText(header.szLevelName, sizeof(header.szLevelName));
	out.chapter = static_cast<pelune::s32>(header.uChapter);
	out.playSeconds = static_cast<pelune::s32>(header.uPlayTime / 1000);
	out.level = GetSaveShownLevel(header);
	return true;
}

void ScreenLinks::setPauseByButton(bool pause, bool allSounds)
{
	if (GameState* state = slState())
		state->SetPauseByButton(pause, allSounds);
	else
		UI_SaveLoad::Links::setPauseByButton(pause, allSounds);
}

void ScreenLinks::openLoadPage()
{
	if (UI_SaveLoad* slots = menuSlotScreen<UI_SaveLoad>(MenuMgr::SlotSaveLoad))
		slots->initLoad(0);
}

void ScreenLinks::initMapUiName()
{
	if (UI_WorldMap* map = menuSlotScreen<UI_WorldMap>(MenuMgr::SlotWorldMap))
		map->initMapUiName();
}

std::string ScreenLinks::convertHtmlText2(const char* text)
{
	char* converted = UI_Dialog::convertHtmlText2(text ? text : "");
	const std::string result = converted ? converted : "";
	delete[] converted;
	return result;
}

int ScreenLinks::loadSaveHeaderVersion(int slot)
{
	if (slot < 0)
		return 0;
	_KVSaveHeader header;
	KV_LoadHeader(static_cast<unsigned>(slot), &header);
	return static_cast<int>(header.uVersion);
}

void ScreenLinks::destroyApplication()
{
	if (Application* app = Application::getApp())
		app->Destroy();
}
