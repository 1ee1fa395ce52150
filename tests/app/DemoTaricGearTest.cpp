// Taric joins on the ridge as a person meets him: his talk read to its end. He comes with the
// sling he fights with (his Sling Stone and his Stock Blow), and the equipment screen's weapon
// place shows it.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPlayer.h"
#include "menus/IScreenHost.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;

using demofield::DemoField;

namespace
{

class DemoTaricGear : public DemoField {};

} // namespace

TEST_F(DemoTaricGear, TaricJoinsWithHisSlingAndTheEquipmentScreenShowsIt)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(talkTo("taric_npc"));
	CPlayer* taric = State->m_PartySystem.GetPartyMember("taric");
	ASSERT_NE(nullptr, taric) << "he joined";
	IScreenHost screens;
	const int roster = State->m_PartySystem.GetCharIndex("taric");
	const CItem weapon = screens.wornItem(roster, 0);
	ASSERT_NE(0u, weapon.m_nID) << "the weapon place holds what he fights with";
	EXPECT_EQ("Sling", screens.itemName(weapon.m_nID));
	EXPECT_NE(0u, screens.wornItem(roster, 1).m_nID) << "and his leather armour";
	// The sling is his own: the others' weapon lists do not offer it.
	EXPECT_EQ(std::string("taric"), weapon.m_strOwner);
}
