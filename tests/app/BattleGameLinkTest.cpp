// The game's side of the battle: the encounter rules of battle loading and the links from
// the battle HUD, the race and the actors to the battle manager, the race manager and the
// game state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/links/BattleGameLink.h"
#include "app/state/GameState.h"
#include "app/links/ScreenLinks.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "menus/UI_Battle.h"
#include "menus/UI_Race.h"

using pelune::core::vector3df;

// Runs a table of positions and facings through EncounterType. The cases together show the rule:
// facings that are opposite or at right angles give a normal encounter, and when both look roughly
// the same way, the side that has the other in front of it gets the first turn.
TEST(BattleGameLinkRules, EncounterTypeFromPositionsAndFacings)
{
	// Makes {r, r, 0} a unit vector at 45 degrees, so its facing still agrees with {0, 1, 0} (dot
	// product about 0.71) without being parallel to it.
	const float r = 1.0f / std::sqrt(2.0f);
	struct Case
	{
		const char* what;
		vector3df leaderPos, leaderDir, monsterPos, monsterDir;
		GameCommon::ENCOUNT_TYPE type;
	};
	// The last two rows are the subtle ones. In "same way", the leader-to-monster offset (200,
	// -100) gives -100 along the leader's facing, and the way back gives about -71 along the
	// monster's, so neither sees the other ahead and nobody is first. In "heights and tilts", the
	// full 3D facings would oppose each other (10 - 27 = -17), while in the ground plane they
	// agree (+10) and the monster lies ahead of the leader.
	const Case cases[] = {
		{"face to face", {0, 0, 0}, {0, 1, 0}, {0, 100, 0}, {0, -1, 0}, GameCommon::ENCOUNT_NORMAL},
		{"opposite facings, monster behind", {0, 0, 0}, {0, 1, 0}, {0, -100, 0}, {0, -1, 0},
			GameCommon::ENCOUNT_NORMAL},
		{"perpendicular facings", {0, 0, 0}, {0, 1, 0}, {0, -100, 0}, {1, 0, 0}, GameCommon::ENCOUNT_NORMAL},
		{"monster comes from behind", {0, 0, 0}, {0, 1, 0}, {0, -100, 0}, {0, 1, 0},
			GameCommon::ENCOUNT_ENEMY_FIRST},
		{"leader comes from behind", {0, -100, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0},
			GameCommon::ENCOUNT_PARTY_FIRST},
		{"side by side counts for the monster", {0, 0, 0}, {0, 1, 0}, {100, 0, 0}, {0, 1, 0},
			GameCommon::ENCOUNT_ENEMY_FIRST},
		{"same way, each ahead of the other's side", {0, 0, 0}, {0, 1, 0}, {200, -100, 0}, {r, r, 0},
			GameCommon::ENCOUNT_NORMAL},
		{"heights and tilts do not count", {0, -100, 500}, {0, 2, -3}, {0, 0, -40}, {0, 5, 9},
			GameCommon::ENCOUNT_PARTY_FIRST},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.type, BattleGameLink::EncounterType(c.leaderPos, c.leaderDir, c.monsterPos, c.monsterDir))
			<< c.what;
}

TEST(BattleGameLinkRules, EnemyNamesOfAFieldMonster)
{
	CCharNPC villager;
	// Starts with a leftover entry so the test can tell that the list is emptied even when the
	// call returns false.
	std::vector<std::string> names = {"stale"};
	EXPECT_FALSE(BattleGameLink::EncounterEnemyNames(villager, names)) << "no encounter data";
	EXPECT_TRUE(names.empty());

	CCharNPC monster;
	monster.m_pBattleNPCInfo = new GameCommon::CNPCBattleInfo::_tBattleNPCInfo();
	monster.m_pBattleNPCInfo->strMonsterType = "wolf";
	ASSERT_TRUE(BattleGameLink::EncounterEnemyNames(monster, names));
	EXPECT_EQ(std::vector<std::string>{"wolf"}, names) << "an empty list brings the monster itself";

	// Four names with a repeat: only the first three are taken, the second "bat" stays, and the
	// "wolf" from the previous call must be replaced, not added to.
	monster.m_pBattleNPCInfo->vecMonsterNames = {"bat", "rat", "bat", "ogre"};
	ASSERT_TRUE(BattleGameLink::EncounterEnemyNames(monster, names));
	EXPECT_EQ((std::vector<std::string>{"bat", "rat", "bat"}), names);
}

TEST(BattleGameLinkRules, PartyNamesComeFromTheFirstThreePositions)
{
	CPartySystem party;
	for (const char* key : {"lysty", "taric", "shira", "edmund"})
		party.AddPartyMembers(key, new CPlayer());
	// A gap in the second position is skipped; the fourth member stays out.
	CPlayer* gap = party.m_pPartyOrder[1];
	// Empties the second slot while the member is kept in gap. The limit counts positions, not
	// members found, so "edmund" in the fourth does not move up to fill the hole.
	party.m_pPartyOrder[1] = nullptr;
	EXPECT_EQ((std::vector<std::string>{"lysty", "shira"}), BattleGameLink::BattlePartyNames(party));
	// Puts the member back so that ReleaseAll finds the party order as AddPartyMembers left it.
	party.m_pPartyOrder[1] = gap;
	party.ReleaseAll();
	EXPECT_TRUE(BattleGameLink::BattlePartyNames(party).empty());
}

namespace
{

//! Takes the link's registrations down again, leaving foreign ones alone.
class BattleGameLinkRegistry : public ::testing::Test
{
protected:
	// The registrations, the game state and the current battle manager are global, so they are
	// reset here even when an assertion ends a test early; otherwise the next test would inherit
	// them.
	void TearDown() override
	{
		BattleGameLink::Unregister();
		GameState::FreeInstance();
		CBattleManager::SetCurrent(nullptr);
	}
};

} // namespace

TEST_F(BattleGameLinkRegistry, RegisterReachesEveryInterfaceAndUnregisterOnlyItsOwn)
{
	BattleGameLink::Register();
	BattleGameLink* link = &BattleGameLink::Instance();
	EXPECT_EQ(link, IBattleSound::Get());
	EXPECT_EQ(link, IRaceGame::Get());
	EXPECT_EQ(link, IBattleEventsSink::Get());
	EXPECT_EQ(link, UI_Battle::getBattle());
	// The race HUD reaches the link through the game's screen host.
	EXPECT_EQ(link->getHandlingSense(), ScreenLinks::Instance().getHandlingSense());

	class OtherSink : public IBattleEventsSink
	{
	public:
		bool IsInBattle() const override { return true; }
		void EventsCallback(const pelune::collada::STriggeredEvent&) override {}
	} other;
	// Takes over the events slot alone; the link still holds the others, so Unregister has to
	// compare each slot with itself before clearing it.
	IBattleEventsSink::Register(&other);
	BattleGameLink::Unregister();
	EXPECT_EQ(&other, IBattleEventsSink::Get());
	EXPECT_EQ(nullptr, IBattleSound::Get());
	EXPECT_EQ(nullptr, UI_Battle::getBattle());
	EXPECT_EQ(0.0f, ScreenLinks::Instance().getHandlingSense());
	// The stub lives on this function's stack and TearDown's Unregister leaves foreign sinks in
	// place, so the slot must be cleared here or it would dangle.
	IBattleEventsSink::Register(nullptr);
}

TEST_F(BattleGameLinkRegistry, WithoutTargetsEveryCallDoesNothing)
{
	// Drops both targets first, so the result does not depend on which tests ran earlier. The void
	// calls below pass simply by returning; the others must give neutral values.
	GameState::FreeInstance();
	CBattleManager::SetCurrent(nullptr);
	BattleGameLink& link = BattleGameLink::Instance();
	link.OnBattleCommand(1, {2, 3});
	link.SelectedTarget({0, 7, -1});
	link.SelectTargetList(3, 1);
	link.SetPause(true, false);
	link.SetBattleWin();
	link.RunAwayCancel();
	EXPECT_FALSE(link.IsPause());
	EXPECT_FALSE(link.IsExistLimitBreakSkill());
	EXPECT_TRUE(link.GetFighters(true).empty());
	EXPECT_FALSE(link.getFullPartyControlMode());
	EXPECT_FALSE(link.IsInBattle());
	EXPECT_EQ("", link.GetMusicName());
	EXPECT_EQ(-1, link.GetSoundMapID("Sound_into_battle"));
	link.PlayBeatName("Sound_into_battle", false, false);
	link.Stop(3, true);
	EXPECT_EQ(0.0f, link.GetRaceSpeed());
	vector3df where(1, 2, 3);
	EXPECT_FALSE(link.GetFieldCharacterPosition(where));
	// With no game state to correct the height, the position comes back unchanged.
	EXPECT_EQ(vector3df(4, 5, 6), link.GetSaftyZPos(vector3df(4, 5, 6)));
	link.DisplayTime(1, 2, 3);
}

TEST_F(BattleGameLinkRegistry, RaceValuesLiveInTheGameState)
{
	GameState* state = GameState::GetInstance();
	// The static IRaceGame calls below reach the game state through the registered link, so this
	// has to come first.
	BattleGameLink::Register();
	IRaceGame::SetSpeed(12.5f);
	EXPECT_FLOAT_EQ(12.5f, state->m_fRaceSpeed);
	IRaceGame::GuideTargetChanged();
	EXPECT_TRUE(state->m_bNaviRefresh);
	IRaceGame::Get()->SetRaceWinCount(4);
	EXPECT_EQ(4u, state->m_nRaceWinCount);
	// The best times the race writes are the ones the save game keeps.
	IRaceGame::BestTimes()[{"plain1", 2}] = 61000;
	// Reading the value from the game state's own map shows that BestTimes hands out that map and
	// not a copy. The extra parentheses keep the commas in the braces from splitting the macro's
	// arguments.
	EXPECT_EQ(61000, (state->m_mapRaceBestTime[{"plain1", 2}]));

	CPlayer* leader = new CPlayer();
	leader->SetPos(vector3df(3, 4, 5));
	state->m_pFieldCharacter = leader;
	vector3df where;
	ASSERT_TRUE(IRaceGame::Get()->GetFieldCharacterPosition(where));
	EXPECT_EQ(vector3df(3, 4, 5), where);
	// Detaches the leader before its release, so TearDown does not free a game state that still
	// points at a dead player.
	state->m_pFieldCharacter = nullptr;
	leader->Release();

	state->m_chProcMode = PROC_BATTLE_PROG;
	EXPECT_TRUE(IBattleEventsSink::Get()->IsInBattle());
	state->m_chProcMode = PROC_BATTLE_END;
	EXPECT_FALSE(IBattleEventsSink::Get()->IsInBattle());
}
