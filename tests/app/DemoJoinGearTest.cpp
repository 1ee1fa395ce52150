// A member who joins in the demo's field, as the player meets her: the quest that opens her talk
// done, a tap on TALK, the talk read to its end. She comes in her own gear, and what she wears
// is what the equipment screen lists, by the name of the weapon she swings.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestProc.h"
#include "menus/IScreenHost.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;

using demofield::DemoField;

namespace
{

class DemoJoinGear : public DemoField {};

} // namespace

TEST_F(DemoJoinGear, LystyJoinsHoldingHerMaceAndTheEquipmentScreenListsIt)
{
	Leader->m_bDisregard = true;
	// The clearing's wolf beaten: her talk offers to come along.
	CQuestProc::GetInstance()->DoQuestCompleteForce(41);
	ASSERT_NO_FATAL_FAILURE(talkTo("lysty_npc"));
	CPlayer* lysty = State->m_PartySystem.GetPartyMember("lysty");
	ASSERT_NE(nullptr, lysty) << "she joined";
	ASSERT_NE(nullptr, lysty->m_pEquipment);
	EXPECT_EQ(12003u, lysty->GetEquipmentItem_UI(0).m_nID) << "her oak mace";

	IScreenHost screens;
	const int roster = State->m_PartySystem.GetCharIndex("lysty");
	const CItem weapon = screens.wornItem(roster, 0);
	EXPECT_EQ(12003u, weapon.m_nID) << "the screen's weapon slot holds it";
	EXPECT_EQ("Oak Mace", screens.itemName(weapon.m_nID));
	EXPECT_GT(lysty->GetAbility().MagicAttack, lysty->GetDefaultAbility().MagicAttack) << "and it counts";
}

// The name on the equipment screen is the weapon the member's own record swings (its blows'
// swoosh), as her memory line and her skill "Mace Blow" call it.
TEST_F(DemoJoinGear, EachMembersWeaponIsNamedForTheWeaponTheySwing)
{
	Leader->m_bDisregard = true;
	CQuestProc::GetInstance()->DoQuestCompleteForce(41);
	ASSERT_NO_FATAL_FAILURE(talkTo("lysty_npc"));
	IScreenHost screens;
	for (const char* member : {"zadozod", "lysty"})
	{
		SCOPED_TRACE(member);
		ASSERT_NE(nullptr, State->m_PartySystem.GetPartyMember(member));
		const std::string kind = CCharacterManager::GetInstance()->m_mapCharInfo.at(member).SwooshSound;
		ASSERT_FALSE(kind.empty());
		const CItem weapon = screens.wornItem(State->m_PartySystem.GetCharIndex(member), 0);
		ASSERT_NE(0u, weapon.m_nID) << "a weapon is worn";
		std::string name = screens.itemName(weapon.m_nID);
		for (char& c : name)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		EXPECT_NE(std::string::npos, name.find(kind)) << "\"" << name << "\" swung as a " << kind;
	}
}

// An accessory's figures are shares of the wearer's own: the ridge charm's come out as whole
// points on the party of the demo, as its text and its price promise.
TEST_F(DemoJoinGear, TheRidgeCharmShowsFiguresOfItsOwnOnTheLeader)
{
	IScreenHost screens;
	const int roster = State->m_PartySystem.GetCharIndex(Leader->m_Name.c_str());
	const CItem charm = screens.absoluteItem(roster, 13001, 0);
	ASSERT_EQ(13001u, charm.m_nID);
	EXPECT_GT(charm.m_Stat.Defence, 0);
	EXPECT_GT(charm.m_Stat.MagicDefence, 0);
}
