// The auto-save's row of the save page with the game's own movie: at a save stone it cannot be
// chosen, and the whole row reads so: its plate, its title and the level and play time below.

#include <string>

#include <gtest/gtest.h>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SaveLoad.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

class AutoRowHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent&) override {}
};

class AutoRowLinks : public IScreenHost
{
public:
	void setPopup(UI_SaveLoad::PopupAnswer, const char*, const char*, const char*) override {}
	void reopenInGameMenu() override {}
	void restoreFieldUI() override {}
	void setPauseByButton(bool, bool) override {}
	bool loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& header) override
	{
		if (slot != 0)
			return false;
		header.map = "field_01";
		header.chapter = 1;
		header.playSeconds = 80;
		header.level = 1;
		return true;
	}
	std::string mapDisplayName(const char*) override { return "The Ridge"; }
};

class SaveLoadAutoRow : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
		m_screen.Create(menuTestGameMovie("saveLoad_ipad").c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}
	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		menuTestFinishFlash(m_startedFlash);
	}
	//! The alpha a clip shows at: its own times its parents' up to the root, in percent.
	double shownAlpha(const std::string& path)
	{
		double shown = 100.0;
		for (std::string at = path; at.size() > 5; at = at.substr(0, at.find_last_of('.')))
		{
			swfrt::character* clip = m_screen.Find(at.c_str());
			swfrt::as_value value;
			if (!clip || !clip->get_member(swfrt::kx_stringi("_alpha"), &value))
				return -1.0;
			shown *= value.to_number() / 100.0;
		}
		return shown;
	}

	bool m_startedFlash = false;
	AutoRowHost m_host;
	AutoRowLinks m_links;
	MenuMgr m_manager;
	UI_SaveLoad m_screen;
};

} // namespace

TEST_F(SaveLoadAutoRow, AtASaveStoneTheWholeAutoSaveRowDimsAndOnTheLoadPageNone)
{
	const char* const row[] = {"_root.slot0_btn.face", "_root.slot0_btn.label_txt", "_root.slot0_info_txt"};
	m_screen.initSave(UI_SaveLoad::ModeSavePoint);
	m_screen.fillSlots();
	ASSERT_NE(std::string::npos, menuTestFieldText(m_screen, "_root.slot0_info_txt").find("0:01:20"));
	for (const char* part : row)
	{
		const double dimmed = shownAlpha(part);
		EXPECT_GE(dimmed, 0.0) << part;
		EXPECT_LE(dimmed, 60.0) << part << " dims with its row";
	}
	// The same movie opened to load: the row stands full again.
	m_screen.initLoad(UI_SaveLoad::ModeLoadInGame);
	m_screen.fillSlots();
	for (const char* part : row)
		EXPECT_EQ(100.0, shownAlpha(part)) << part;
}
