// A talk in the conversation box, tapped as the player taps it: a press and a release on the
// text box through the menu manager, with the game's compiled movie drawn on Mesa.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/MenuEvent.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "tests/support/GameMenusOnMesa.h"
#include "tests/support/MenuSlotsOnMesa.h"
#include "tests/support/MenuTestSupport.h"

namespace talktaps
{

class TalkTapsOnMesa : public pelune::test::GameMenusOnMesa
{
protected:
	void step() { menuTestDrawSlots(*Mgr, *Driver); }
	std::string line(UI_Dialog& box, int k) { return menuTestFieldText(box, k == 0 ? "_root.line0_txt" : "_root.line1_txt"); }
	//! The menu events of the talk: pages turned and the talk's end.
	std::vector<int> talkEvents() const
	{
		std::vector<int> out;
		for (int code : Host.events)
			if (code == menuEventCode(MenuEvent::DialogPage) || code == menuEventCode(MenuEvent::DialogEnd))
				out.push_back(code);
		return out;
	}
};

TEST_F(TalkTapsOnMesa, ATapWhileALineTypesShowsItWholeAndTheNextTurnsThePage)
{
	UI_Dialog* box = menuTestSlot<UI_Dialog>(*Mgr, MenuMgr::SlotDialog, "dialog_ipad");
	ASSERT_TRUE(box);
	box->setDialogMode(1);
	box->setCharName("Old Bram");
	box->initPage("The wolves came down from the ridge last night.|And my satchel! I dropped it on the ridge.");
	box->setShow(true);
	for (int frame = 0; frame < 6; ++frame)
		step();
	const std::string typed = line(*box, 0);
	ASSERT_FALSE(typed.empty());
	ASSERT_LT(typed.size(), std::string("The wolves came down from the ridge last night.").size()) << "still typing";

	const int page = menuEventCode(MenuEvent::DialogPage);
	const int end = menuEventCode(MenuEvent::DialogEnd);
	EXPECT_TRUE(menuTestTap(*Mgr, 512, 500));
	step();
	EXPECT_EQ("The wolves came down from the ridge last night.", line(*box, 0)) << "the tap shows the line whole";
	EXPECT_EQ(std::vector<int>{}, talkEvents()) << "and turns nothing";

	menuTestTap(*Mgr, 512, 500);
	step();
	EXPECT_EQ(std::vector<int>{page}, talkEvents());
	EXPECT_NE("The wolves came down from the ridge last night.", line(*box, 0)) << "the second page types";

	menuTestTap(*Mgr, 512, 500);
	menuTestTap(*Mgr, 512, 500);
	EXPECT_EQ((std::vector<int>{page, page, end}), talkEvents()) << "the talk ends after its last page";
}

} // namespace talktaps
