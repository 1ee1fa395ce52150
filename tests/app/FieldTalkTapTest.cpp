// A finger on the villager in focus, as a person uses it (null driver, the build's content): a
// tap on him talks, a drag that starts on him turns the camera and talks to nobody.
#include <gtest/gtest.h>

#include <string>

#include "game/actors/CCharNPC.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Joystick.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;

using demofield::Second;

namespace
{

class FieldTalkTap : public demofield::DemoField
{
protected:
	//! Bram in focus, the field's stick up, and the screen point of his chest.
	core::position2d<s32> bramInFocus()
	{
		comeUpTo("bram");
		const CCharNPC* bram = object<CCharNPC>("bram");
		return bram ? screen(bram->m_vPos + vector3df(0, 0, 100)) : core::position2d<s32>(0, 0);
	}
};

} // namespace

TEST_F(FieldTalkTap, ATapOnTheVillagerTalksAndADragBegunOnHimDoesNot)
{
	const struct
	{
		const char* what;
		int dx, dy;
		bool talks;
	} cases[] = {
		{"a tap", 0, 0, true},
		{"a tap that shakes a little", 6, -5, true},
		{"a drag to the side", 180, 0, false},
		{"a drag away and back", 0, 0, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const core::position2d<s32> at = bramInFocus();
		ASSERT_TRUE(State->m_pFocusNpc);
		ASSERT_FALSE(State->m_bPopupShown);
		mouse(EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y);
		frame();
		EXPECT_FALSE(State->m_bPopupShown) << "the press alone talks to nobody";
		const bool awayAndBack = !c.talks && c.dx == 0;
		const int stepX = awayAndBack ? 40 : c.dx / 4;
		for (int k = 1; k <= 4; ++k)
		{
			mouse(EMIE_MOUSE_MOVED, at.X + stepX * k, at.Y + c.dy * k / 4);
			frame();
		}
		const int endX = awayAndBack ? at.X : at.X + c.dx;
		if (awayAndBack)
		{
			mouse(EMIE_MOUSE_MOVED, endX, at.Y);
			frame();
		}
		mouse(EMIE_LMOUSE_LEFT_UP, endX, at.Y + c.dy);
		frame(2);
		EXPECT_EQ(c.talks, State->m_bPopupShown);
		// Whatever opened is read to its end before the next case.
		for (int page = 0; page < 20 && State->m_bPopupShown; ++page)
		{
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
			frame(Second / 4);
		}
		frame(Second);
		ASSERT_FALSE(State->m_bPopupShown);
	}
}

// TALK beside Lysty while the clearing's wolf roams up to the party: the tap opens her talk, a
// touch of the wolf while she speaks starts no battle, and once the talk is over it does.
TEST_F(FieldTalkTap, TalkBesideLystyOpensHerTalkThoughTheWolfTouchesThePartyMeanwhile)
{
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	ASSERT_NO_FATAL_FAILURE(comeUpTo("lysty_npc"));
	State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
	frame(2);
	ASSERT_TRUE(State->m_bPopupShown) << "TALK opens her talk";
	const std::string line = State->m_strDialogText;
	EXPECT_FALSE(line.empty());
	for (int f = 0; f < 2 * Second; ++f)
	{
		if (State->m_chProcMode == PROC_FIELD)
			wolf->SetPos(Leader->m_vPos + vector3df(40, 0, 0));
		frame();
	}
	EXPECT_EQ(PROC_FIELD, State->m_chProcMode) << "the wolf's touch took the talk";
	EXPECT_TRUE(State->m_bPopupShown);
	EXPECT_EQ(line, State->m_strDialogText);
	for (int page = 0; page < 10 && State->m_bPopupShown && State->m_chProcMode == PROC_FIELD; ++page)
	{
		State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
		frame(2);
	}
	for (int f = 0; f < 2 * Second && State->m_chProcMode == PROC_FIELD; ++f)
	{
		wolf->SetPos(Leader->m_vPos + vector3df(40, 0, 0));
		frame();
	}
	EXPECT_NE(PROC_FIELD, State->m_chProcMode) << "after the talk the wolf's touch starts its battle";
}
