// The conversation box with the game's compiled movie, in English, for tests that page talks
// through it.

#pragma once

#include <string>

#include <gtest/gtest.h>

#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

// Tests derive from this to get m_screen loaded and updated once. The language is shared static
// state, so the old value is saved here and restored afterwards.
class DialogMovieFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Kept so that TearDown can hand the same result back to menuTestFinishFlash.
		m_startedFlash = menuTestStartFlash();
		m_language = GameOption::getLanguage();
		GameOption::setLanguage(0);
		m_manager.setHost(&m_host);
		m_manager.init();
		const std::string path = menuTestGameMovie("dialog_ipad");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		// The movie is unloaded before Flash is finished.
		m_screen.Unload();
		GameOption::setLanguage(m_language);
		menuTestFinishFlash(m_startedFlash);
	}

	bool m_startedFlash = false;
	int m_language = 0;
	FakeMenuHost m_host;
	MenuMgr m_manager;
	UI_Dialog m_screen;
};
