// The members' joining talks as a person has them (null driver, the build's content): the
// speaker is still drawn while his lines show, and what the party receives comes with a notice
// that names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CQuestProc.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "scene/ISceneNode.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;

using demofield::DemoField;
using demofield::Second;

namespace
{

class DemoJoinTalk : public DemoField
{
protected:
	struct Seen
	{
		std::string text;
		bool speakerDrawn = false;
	};

	//! The field HUD's information box text as it shows now, "" when it is hidden.
	std::string notice()
	{
		UI_GetItem* panel = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem());
		if (!panel || !panel->GetRoot())
			return "";
		swfrt::character* box = panel->Find("info_txt");
		swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(box);
		if (!field || !field->get_visible())
			return "";
		return field->get_text_value().c_str();
	}

	//! TALK to the villager, then a tap a page, noting each line shown, whether the speaker
	//! villager is drawn then, and each notice the field HUD shows, until a battle starts or
	//! the talk is over.
	void talkAndWatch(const char* name, std::vector<Seen>& lines, std::vector<std::string>& notices)
	{
		ASSERT_NO_FATAL_FAILURE(comeUpTo(name));
		State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		for (int f = 0; f < 30 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
		{
			frame();
			const std::string shown = notice();
			if (!shown.empty() && (notices.empty() || notices.back() != shown))
				notices.push_back(shown);
			if (f % (Second / 2) != 0)
				continue;
			if (State->m_bPopupShown)
			{
				const CCharNPC* npc = object<CCharNPC>(name);
				scene::ISceneNode* node = npc ? npc->GetMeshNode() : nullptr;
				lines.push_back(Seen{State->m_strDialogText, node && node->isVisible()});
				State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
			}
			else if (!shown.empty())
			{
				// The notice's OK.
				if (UI_GetItem* panel = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem()))
					panel->OnFSCommand("10", "");
			}
			else if (f > 5 * Second)
				break;
		}
	}
};

} // namespace

// Taric says each of his lines, "Here they come!" the last, while he stands drawn by his fire;
// the wolves come at once, and the notice that he joined waits for the field after them.
TEST_F(DemoJoinTalk, TaricSaysHisLastLineBeforeHeVanishesIntoTheParty)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	std::vector<Seen> lines;
	std::vector<std::string> notices;
	ASSERT_NO_FATAL_FAILURE(talkAndWatch("taric_npc", lines, notices));
	const CTextManager* texts = CTextManager::GetInstance();
	const std::string smoke = texts->GetStr(9205);
	bool said = false;
	for (const Seen& line : lines)
	{
		if (line.text == texts->GetStr(9201) || line.text == texts->GetStr(9203) || line.text == smoke)
		{
			EXPECT_TRUE(line.speakerDrawn) << "Taric is drawn while he says: " << line.text;
		}
		said = said || line.text == smoke;
	}
	EXPECT_TRUE(said) << "his last line shows";
	EXPECT_EQ(notices.end(), std::find(notices.begin(), notices.end(), texts->GetStr(9204)))
		<< "the notice that he joined waits for the field after the battle";
	EXPECT_NE(nullptr, State->m_PartySystem.GetPartyMember("taric")) << "he joined";
	EXPECT_EQ(PROC_BATTLE_PROG, State->m_chProcMode) << "the wolves attack after his line";
}
