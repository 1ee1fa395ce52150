// The characters and the field characters reach the game through the hosts the game state
// registers: its state, the party's kept records and the item table, the talk partner, the
// level, the leader and the shops.
#include <gtest/gtest.h>

#include <string>

#include "app/links/CharacterHosts.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/ICharacterHost.h"
#include "collada/animation/STriggeredEvent.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CNpcVendor.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

// Checks that characters and field characters reach game data through one shared CharacterHosts
// object, which serves both host interfaces. The fixture tests change the game state, the party or
// the leader, then read the result back through the host. The last test runs without the fixture
// and follows the registration itself as the game state is freed, made and freed again.
class CharacterHostsGame : public gluetest::GameGlueFixture
{
};

TEST_F(CharacterHostsGame, ACharacterReadsTheStateTheShadowSwitchAndALeftMembersWeapon)
{
	ASSERT_EQ(ICharacterHost::Get(), &CharacterHosts::Instance());
	// Two modes in a row, 11 then 9, show that the host reads the mode at each call and keeps no
	// copy.
	State->m_chProcMode = PROC_BATTLE_PROG;
	EXPECT_EQ(11, ICharacterHost::CurrentState());
	State->m_chProcMode = PROC_CINEMATIC;
	EXPECT_EQ(9, ICharacterHost::CurrentState());
	EXPECT_TRUE(ICharacterHost::BlobShadowEnabled());
	State->m_bBlobShadow = false;
	EXPECT_FALSE(ICharacterHost::BlobShadowEnabled());
	EXPECT_FALSE(ICharacterHost::RaceRunning());

	// lysty leaves with the armour first and the bow second: the bow is the weapon.
	ASSERT_TRUE(Second->AddItemToEquipment_Load(11001, 701));
	ASSERT_TRUE(Second->AddItemToEquipment_Load(12002, 700));
	State->DeletePartyMember("lysty");
	// The member has left the party, so the fixture's pointer is cleared before anything can use
	// it.
	Second = nullptr;
	const std::string bow = Singleton<CItemManager>::GetInstance()->GetItemName(12002);
	ASSERT_FALSE(bow.empty());
	// A name no item lookup gave, so the match below proves that SetCharWeapon wrote the bow's
	// name.
	Leader->m_strWeaponName = "none";
	Leader->SetCharWeapon("lysty");
	EXPECT_EQ(bow, Leader->m_strWeaponName);

	// A lookup that fails must return false and leave the caller's string as it was.
	std::string weapon = "kept";
	for (const char* member : {"zadozod", "nobody", ""})
	{
		EXPECT_FALSE(ICharacterHost::Get()->GetLeftMemberWeapon(member, weapon)) << member;
		EXPECT_EQ("kept", weapon) << member;
	}
	EXPECT_FALSE(ICharacterHost::Get()->GetLeftMemberWeapon(nullptr, weapon));
}

TEST_F(CharacterHostsGame, AFieldCharacterGetsItsShopTheLevelTheTalkPartnerAndTheLeadersFlag)
{
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	CNpcVendor* shop = wolf->InitVendor(4);
	ASSERT_NE(nullptr, shop);
	EXPECT_EQ(4u, shop->GetStoreSize());
	// A second call reuses the same shop and replaces its stock: 4 items become 2, not 6.
	EXPECT_EQ(shop, wolf->InitVendor(2));
	EXPECT_EQ(2u, shop->GetStoreSize());

	// This script function stores its arguments in a global, so the test can read which level and
	// sound name the event passed.
	ASSERT_TRUE(run("function NpcStepSound(level, name) glue_step = level .. '/' .. name end"));
	const pelune::collada::STriggeredEvent step{0, "sn_cloak_walk"};
	wolf->EventsCallback(step);
	frames(1);
	EXPECT_EQ("walkfield/sn_cloak_walk", text("glue_step"));

	CCharNPC::IFieldHost* host = CCharNPC::IFieldHost::Get();
	ASSERT_EQ(host, &CharacterHosts::Instance());
	EXPECT_EQ(nullptr, host->GetTalkPartner());
	State->m_pTalkNpc = wolf;
	EXPECT_EQ(static_cast<const IGameBase*>(wolf), host->GetTalkPartner());
	State->m_pTalkNpc = nullptr;
	EXPECT_FALSE(host->IsLeaderDisregarded());
	Leader->m_bDisregard = true;
	EXPECT_TRUE(host->IsLeaderDisregarded());
	Leader->m_bDisregard = false;
}

TEST(CharacterHosts, TheGameStateRegistersThemAndTakesThemBack)
{
	// Frees any state an earlier test left, so the checks start with no host registered.
	GameState::FreeInstance();
	EXPECT_EQ(nullptr, ICharacterHost::Get());
	EXPECT_EQ(nullptr, CCharNPC::IFieldHost::Get());
	GameState::GetInstance();
	EXPECT_EQ(ICharacterHost::Get(), &CharacterHosts::Instance());
	EXPECT_EQ(CCharNPC::IFieldHost::Get(), &CharacterHosts::Instance());
	GameState::FreeInstance();
	EXPECT_EQ(nullptr, ICharacterHost::Get());
	EXPECT_EQ(nullptr, CCharNPC::IFieldHost::Get());
	// A character made without a game keeps the defaults.
	EXPECT_EQ(0, ICharacterHost::CurrentState());
	EXPECT_TRUE(ICharacterHost::BlobShadowEnabled());
}

} // namespace
