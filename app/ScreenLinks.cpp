#include "app/ScreenLinks.h"

#include "app/GameState.h"
#include "menus/MenuScreenAccess.h"

namespace
{

GameState* slState() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }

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
}

void ScreenLinks::Unregister()
{
	ScreenLinks& links = Instance();
	if (UI_WorldMap::getLinks() == &links)
		UI_WorldMap::setLinks(nullptr);
	if (UI_MiniMap::getLinks() == &links)
		UI_MiniMap::setLinks(nullptr);
	if (UI_InGameMenu::getLinks() == &links)
		UI_InGameMenu::setLinks(nullptr);
	if (UI_Vender::getLinks() == &links)
		UI_Vender::setLinks(nullptr);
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

void ScreenLinks::clearDialogPopup()
{
	if (GameState* state = slState())
		state->m_bPopupShown = false;
}
