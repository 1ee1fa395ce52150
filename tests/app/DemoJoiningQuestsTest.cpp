// The quest log as the player meets the two who join the party (null driver, the build's content,
// a new game): Lysty's quest, Orin's and Taric's are listed only once their first talk has given
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{

// Lysty's and Taric's quests (content/scripts/questdefine.lua).
const u32 LystyQuest = 40, OrinsQuest = 42, TaricQuest = 43;

class DemoJoiningQuests : public demofield::DemoFieldAtPeace
{
protected:
	//! The ids the quest log lists: the active quests above 1 that have a title.
	static std::vector<u32> listed()
	{
		std::vector<u32> ids;
		for (const auto& held : CQuestProc::GetInstance()->GetActive())
		{
			const s32 title = CQuestDictoinary::GetInstance()->GetTitle(held.first);
			if (held.first > 1 && title > 0 && std::string(CTextManager::GetInstance()->GetStr(static_cast<u32>(title))).size() > 1)
				ids.push_back(held.first);
		}
		return ids;
	}
	static bool lists(u32 id)
	{
		const std::vector<u32> ids = listed();
		return std::find(ids.begin(), ids.end(), id) != ids.end();
	}
	//! TALK beside the villager, and the talk's first page.
	void startTalk(const char* name)
	{
		ASSERT_NO_FATAL_FAILURE(comeUpTo(name));
		State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		frame(Second / 2);
		ASSERT_TRUE(State->m_bPopupShown) << "TALK opens the talk with " << name;
	}
};

} // namespace

TEST_F(DemoJoiningQuests, LystysAndTaricsQuestsAreListedOnceTheirTalkGivesThem)
{
	EXPECT_FALSE(lists(LystyQuest)) << "a new game lists Lysty's quest before she is met";
	EXPECT_FALSE(lists(TaricQuest)) << "a new game lists Taric's quest before he is met";
	EXPECT_FALSE(listed().empty()) << "Bram's quest is listed";

	ASSERT_NO_FATAL_FAILURE(startTalk("lysty_npc"));
	EXPECT_TRUE(lists(LystyQuest)) << "her first talk gives her quest";
	EXPECT_FALSE(lists(TaricQuest));

	// Her quest is kept on the ridge and after the way back; Taric's waits for him.
	for (int page = 0; page < 20 && State->m_bPopupShown; ++page)
	{
		State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
		frame(Second / 4);
	}
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	EXPECT_TRUE(lists(LystyQuest));
	EXPECT_FALSE(lists(TaricQuest)) << "the ridge lists Taric's quest before he is met";
	ASSERT_NO_FATAL_FAILURE(startTalk("taric_npc"));
	EXPECT_TRUE(lists(TaricQuest)) << "his talk gives his quest";
}

// Orin's quest waits for his talk: not listed when Lysty joins, nor after a talk with him while
// Zadozod is alone; the talk once she is in the party gives it and sends the party to the boars.
TEST_F(DemoJoiningQuests, OrinsQuestIsListedOnceHisTalkWithThePartyGivesIt)
{
	EXPECT_FALSE(lists(OrinsQuest)) << "a new game lists Orin's quest before he is met";
	Leader->m_bDisregard = true;
	std::vector<std::string> alone;
	ASSERT_NO_FATAL_FAILURE(talkTo("orin", &alone));
	ASSERT_FALSE(alone.empty());
	EXPECT_NE(std::string::npos, alone[0].find("Too many for one blade")) << alone[0];
	EXPECT_FALSE(lists(OrinsQuest)) << "Orin gives no quest to Zadozod alone";

	run("KV.AddQuest(40)\nKV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n"
	    "KV.DoQuestComplete(40)\n");
	frame(Second);
	ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestDone(LystyQuest));
	EXPECT_FALSE(lists(OrinsQuest)) << "Lysty's joining lists Orin's quest before he is spoken to";

	ASSERT_NO_FATAL_FAILURE(startTalk("orin"));
	EXPECT_TRUE(lists(OrinsQuest)) << "his talk gives his quest";
	EXPECT_NE(std::string::npos, State->m_strDialogText.find("company")) << State->m_strDialogText;
}
