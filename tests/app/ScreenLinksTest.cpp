// The title menu and the save/load screen reach the game through the screen links: the title's
// continue opens the load page, the save point writes the slot of the level being played, the
// load page leaves for the chosen slot's game, and the title asks the slot files whether a
// game was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/state/SaveSlot.h"
#include "app/links/ScreenLinks.h"
#include "game/rpg/IFieldPopup.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Option.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_Vender.h"
#include "menus/UI_WorldMap.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

class ScreenLinksGame : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		Menus.setHost(App.get());
		Menus.LoadSwf(MenuMgr::SlotMainMenu);
		Menus.LoadSwf(MenuMgr::SlotSaveLoad);
		Title = dynamic_cast<UI_MainMenu*>(Menus.Get_MainMenu());
		Slots = dynamic_cast<UI_SaveLoad*>(Menus.getSaveLoad());
		ASSERT_NE(nullptr, Title);
		ASSERT_NE(nullptr, Slots);
	}

	//! The item screen and the world map loaded, the item screen's lists filled.
	void openItems()
	{
		Menus.LoadSwf(MenuMgr::SlotVender);
		Menus.LoadSwf(MenuMgr::SlotWorldMap);
		Items = dynamic_cast<UI_Vender*>(Menus.getSlot(MenuMgr::SlotVender));
		Map = dynamic_cast<UI_WorldMap*>(Menus.getSlot(MenuMgr::SlotWorldMap));
		ASSERT_NE(nullptr, Items);
		ASSERT_NE(nullptr, Map);
		Items->InitInven();
	}

	UI_MainMenu* Title = nullptr;
	UI_SaveLoad* Slots = nullptr;
	UI_Vender* Items = nullptr;
	UI_WorldMap* Map = nullptr;
};

TEST_F(ScreenLinksGame, TheGameStateHandsTheScreensItsHostAndAHostSetBeforeStays)
{
	ScreenLinks* links = &ScreenLinks::Instance();
	EXPECT_EQ(MenuMgr::getScreenHost(), links);
	EXPECT_EQ(&IMenuBase::host(), links);

	IScreenHost own;
	ScreenLinks::Unregister();
	EXPECT_EQ(nullptr, MenuMgr::getScreenHost());
	MenuMgr::setScreenHost(&own);
	ScreenLinks::Register();
	EXPECT_EQ(MenuMgr::getScreenHost(), &own);
	ScreenLinks::Unregister();
	EXPECT_EQ(MenuMgr::getScreenHost(), &own) << "only its own host is taken back";
	MenuMgr::setScreenHost(nullptr);
	ScreenLinks::Register();
	EXPECT_EQ(MenuMgr::getScreenHost(), links);
}

TEST_F(ScreenLinksGame, TheTitlesContinueOpensTheLoadPage)
{
	Title->OnFSCommand("3", "");
	EXPECT_TRUE(Slots->isOpen());
	EXPECT_EQ(UI_SaveLoad::ModeLoadTitle, Slots->getMode());
}

TEST_F(ScreenLinksGame, TheSavePointWritesThePlayedLevelAndTheLoadPageLeavesForTheSlot)
{
	Slots->initSave(UI_SaveLoad::ModeSavePoint);
	ASSERT_TRUE(Slots->saveData(3));
	_KVSaveHeader header;
	KV_LoadHeader(3, &header);
	ASSERT_EQ(24u, header.uVersion);
	EXPECT_EQ("walkfield", SaveFieldText(header.szLevelName, sizeof(header.szLevelName)));
	EXPECT_EQ(3, State->m_nContinueSlot);

	Slots->initLoad(UI_SaveLoad::ModeLoadInGame);
	Slots->loadData(3);
	EXPECT_EQ(3, State->m_nLoadSlot);
	EXPECT_EQ(PROC_LEVEL_LEAVING, State->m_chNextProcMode);
}

TEST_F(ScreenLinksGame, TheTitleCountsOnlyWholeSlotsOfThisVersionAsSaved)
{
	ScreenLinks& links = ScreenLinks::Instance();
	std::filesystem::remove(GetSaveSlotPath(0));
	ASSERT_TRUE(State->KV_DoSave(1, nullptr));
	ASSERT_TRUE(State->KV_DoSave(2, nullptr));
	ASSERT_TRUE(KV_ClearSaveFile(3));
	std::filesystem::resize_file(GetSaveSlotPath(2), 700);
	const struct
	{
		int slot;
		int version;
	} cases[] = {{0, 0}, {1, 24}, {2, 0}, {3, 0}, {-1, 0}, {4, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(c.version, links.loadSaveHeaderVersion(c.slot)) << c.slot;
	UI_SaveLoad::SlotHeader shown;
	EXPECT_TRUE(links.loadSlotHeader(1, shown));
	EXPECT_EQ("walkfield", shown.map);
	EXPECT_FALSE(links.loadSlotHeader(2, shown));
}

} // namespace

TEST_F(ScreenLinksGame, ClosingTheOptionsBringsTheInGameMenuBack)
{
	Menus.LoadSwf(MenuMgr::SlotInGameMenu);
	Menus.LoadSwf(MenuMgr::SlotOption);
	UI_Option* options = dynamic_cast<UI_Option*>(Menus.getSlot(MenuMgr::SlotOption));
	ASSERT_NE(nullptr, options);
	options->init(UI_Option::ModeInGame);
	Menus.setUIProcessEnable(MenuMgr::SlotInGameMenu, 0);
	options->OnFSCommand("1", "");
	EXPECT_TRUE(Menus.getSlotState(MenuMgr::SlotInGameMenu).visible);
}

TEST_F(ScreenLinksGame, TheFieldPanelsPauseButtonOpensTheInGameMenuInTheFieldOnly)
{
	Menus.LoadSwf(MenuMgr::SlotGetItem);
	Menus.LoadSwf(MenuMgr::SlotInGameMenu);
	UI_GetItem* panel = dynamic_cast<UI_GetItem*>(Menus.getSlot(MenuMgr::SlotGetItem));
	ASSERT_NE(nullptr, panel);
	ASSERT_NE(nullptr, MenuMgr::getScreenHost());

	// Not in the field: the button does nothing.
	State->m_chProcMode = PROC_BATTLE_PROG;
	panel->OnFSCommand("7", "");
	EXPECT_FALSE(Menus.getSlotState(MenuMgr::SlotInGameMenu).visible);

	State->m_chProcMode = PROC_FIELD;
	State->m_chNextProcMode = -1;
	panel->OnFSCommand("7", "");
	EXPECT_TRUE(Menus.getSlotState(MenuMgr::SlotInGameMenu).visible);
}

namespace
{
int g_slTestNotices = 0;
namespace screenlinkstest
{

void notice() { ++g_slTestNotices; }

} // namespace screenlinkstest
} // namespace

TEST_F(ScreenLinksGame, AMembersNoticeShowsOnTheFieldPanelAndItsOkAnswers)
{
	// The mount's call, the places it may not come and a used item reach the player only so.
	Menus.LoadSwf(MenuMgr::SlotGetItem);
	UI_GetItem* panel = dynamic_cast<UI_GetItem*>(Menus.getSlot(MenuMgr::SlotGetItem));
	ASSERT_NE(nullptr, panel);
	// The game's own shower, where nothing else was set up.
	IFieldPopup::Register(nullptr);
	ScreenLinks::Register();
	ASSERT_NE(nullptr, IFieldPopup::Get());
	Menus.setUIProcessEnable(MenuMgr::SlotGetItem, 0);
	IFieldPopup::Show(screenlinkstest::notice, "The Zavera cannot be ridden here.", "OK");
	EXPECT_TRUE(Menus.getSlotState(MenuMgr::SlotGetItem).visible);
	ASSERT_EQ(&screenlinkstest::notice, panel->getNoticeCallback());
	g_slTestNotices = 0;
	panel->getNoticeCallback()();
	EXPECT_EQ(1, g_slTestNotices);

	ScreenLinks::Unregister();
	EXPECT_EQ(nullptr, IFieldPopup::Get());
	ScreenLinks::Register();
}

TEST_F(ScreenLinksGame, TheItemScreensAirshipOpensTheWorldMapAndTheTravelLetsTheItemScreenGo)
{
	ASSERT_NO_FATAL_FAILURE(openItems());
	UI_Vender* items = Items;
	UI_WorldMap* map = Map;

	UI_Vender::useAirShipPopup(true);
	EXPECT_TRUE(map->isOpen());
	EXPECT_TRUE(Menus.getSlotState(MenuMgr::SlotWorldMap).visible);

	UI_WorldMap::selectPopupProcess(true);
	EXPECT_FALSE(items->isItemUseOpen());
	EXPECT_FALSE(items->isShopOpen());
}

// Back from the world map the item screen's airship opened brings the item screen back, not the
// Map page over it, whose Backs then left the field with no stick and no buttons.
TEST_F(ScreenLinksGame, BackFromTheAirshipsWorldMapReturnsToTheItemScreen)
{
	ASSERT_NO_FATAL_FAILURE(openItems());
	UI_WorldMap* map = Map;
	Menus.setUIProcessEnable(MenuMgr::SlotMiniMap, 0);

	UI_Vender::useAirShipPopup(true);
	ASSERT_TRUE(map->isOpen());
	map->OnFSCommand("1", "");
	EXPECT_FALSE(map->isOpen());
	EXPECT_FALSE(Menus.getSlotState(MenuMgr::SlotMiniMap).visible) << "the Map page was never open";
	EXPECT_TRUE(Menus.getSlotState(MenuMgr::SlotVender).visible) << "the item screen is back";
}

TEST_F(ScreenLinksGame, TheWorldMapsRegionsStandForTheLevelsTheScriptsPutInThem)
{
	ScreenLinks& links = ScreenLinks::Instance();
	State->m_strLevelName = "walkfield";
	EXPECT_STREQ("walkfield", links.getCurrentMapName()) << "without the table a level is its own region";

	// Entries that are not two texts are left out.
	ASSERT_TRUE(run("WorldMapRegions = {walkfield = 'plain', ridge = 'cave', [3] = 'desert', odd = 4}"));
	EXPECT_STREQ("plain", links.getCurrentMapName());
	State->SetWorldMapState("ridge", 1);
	State->SetWorldMapState("desert", 2);
	EXPECT_EQ(1, links.getWorldMapState("cave"));
	EXPECT_EQ(2, links.getWorldMapState("desert"));

	links.onMapMove("cave");
	EXPECT_EQ("ridge", State->m_strLevelName);
	EXPECT_EQ("ap", State->m_strNextStartPos);
	links.onMapMove("desert");
	EXPECT_EQ("desert", State->m_strLevelName);
	ASSERT_TRUE(run("WorldMapRegions = nil"));
}
