// The villagers' talks as a person has them (null driver, the build's content): TALK, then a
// tap on the conversation box for each page, until the stick comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/actors/CCharNPC.h"
#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_Joystick.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;

using demofield::DemoField;
using demofield::Second;

namespace
{

class DemoTalk : public DemoField
{
protected:
	struct Talk
	{
		//! The pages the box showed, each whole, in order.
		std::vector<std::string> pages;
		//! How often the box came up.
		int boxes = 0;
	};

	//! Walks up to the villager, taps TALK and then the box, a tap a page once the page has
	//! typed out, until the stick comes back.
	void talkTo(const char* name, Talk& talk)
	{
		ASSERT_NO_FATAL_FAILURE(comeUpTo(name));
		UI_Dialog* box = dynamic_cast<UI_Dialog*>(App->getMenuMgr()->Get_Dialog());
		UI_Joystick* stick = dynamic_cast<UI_Joystick*>(App->getMenuMgr()->Get_Joystic());
		ASSERT_NE(nullptr, box);
		ASSERT_NE(nullptr, stick);
		State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		bool up = false;
		for (int f = 0; f < 60 * Second; ++f)
		{
			frame();
			if (stick->isShown())
				return;
			if (State->m_bPopupShown && !up)
				++talk.boxes;
			up = State->m_bPopupShown;
			if (!up || box->getCurrentPage() < 0 || box->getCurrentPage() >= static_cast<int>(box->getPages().size()))
				continue;
			if (f % (Second / 4) != 0)
				continue;
			if (box->isTyping())
			{
				box->OnFSCommand("0", "");
				continue;
			}
			const UI_Dialog::DialogPageData_* page = box->getPages()[static_cast<size_t>(box->getCurrentPage())];
			talk.pages.push_back(std::string(page->lineStr[0] ? page->lineStr[0] : "") +
				(page->lineStr[1] ? page->lineStr[1] : ""));
			box->OnFSCommand("0", "");
		}
		ADD_FAILURE() << "the talk with " << name << " does not end";
	}
};

} // namespace

// One TALK says all of a villager's lines, in their order, each tap turning to the next, in
// one box: Bram tells of the wolves, the chest, the clearing and his satchel the first time he
// is spoken to, and a second talk tells it all again.
TEST_F(DemoTalk, OneTalkSaysAllOfTheVillagersLinesATapALine)
{
	const struct
	{
		const char* name;
		std::vector<u32> lines;
	} villagers[] = {{"bram", {3001, 3002, 3003, 3004}}, {"mira", {9301}}, {"orin", {3406}}};
	const CTextManager* texts = CTextManager::GetInstance();
	for (const auto& villager : villagers)
	{
		SCOPED_TRACE(villager.name);
		std::string said;
		for (u32 id : villager.lines)
			said += texts->GetStr(id);
		// "|" ends a page and is not shown.
		said.erase(std::remove(said.begin(), said.end(), '|'), said.end());
		for (int round = 0; round < 2; ++round)
		{
			SCOPED_TRACE(round == 0 ? "the first talk" : "the second talk");
			Talk talk;
			ASSERT_NO_FATAL_FAILURE(talkTo(villager.name, talk));
			EXPECT_EQ(1, talk.boxes) << "the box stays up from the first line to the last";
			std::string shown;
			for (const std::string& page : talk.pages)
				shown += page;
			EXPECT_EQ(said, shown);
			ASSERT_LE(villager.lines.size(), talk.pages.size()) << "a line a page at least";
			// Each line begins a page of its own.
			size_t page = 0;
			for (u32 id : villager.lines)
			{
				std::string line = texts->GetStr(id);
				line = line.substr(0, line.find('|'));
				while (page < talk.pages.size() && line.compare(0, talk.pages[page].size(), talk.pages[page]) != 0)
					++page;
				EXPECT_LT(page, talk.pages.size()) << "no page begins the line " << id << ": " << line;
				++page;
			}
			frame(Second);
		}
	}
}
