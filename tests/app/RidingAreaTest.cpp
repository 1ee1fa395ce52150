// The levels and navigation groups where the mount may not be ridden, as the party member asks
// the game state before mounting.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CPlayer.h"

namespace
{

class RidingAreaMember : public CPlayer
{
public:
	explicit RidingAreaMember(int group) { m_nNaviGroup = group; }
};

class RidingArea : public ::testing::Test
{
protected:
	void SetUp() override
	{
		State.reset(new GameState());
		State->m_pApp = nullptr;
		State->SetRideImpossibleArea("desert", 3);
		State->SetRideImpossibleArea("desert", 5);
		State->SetRideImpossibleArea("desert", 3);
		State->SetRideImpossibleArea("ice_gorge", 1);
		State->SetRideImpossibleArea(nullptr, 2);
	}
	void TearDown() override
	{
		if (CPlayer::GetGameHooks() == State.get())
			CPlayer::SetGameHooks(nullptr);
		State.reset();
	}
	void enter(const char* level)
	{
		State->m_strLevelName = level;
		State->m_strCurrentLevel = level;
	}

	std::unique_ptr<GameState> State;
};

} // namespace

TEST_F(RidingArea, RidingIsRefusedOnlyInTheListedGroupsOfTheCurrentLevel)
{
	struct Case
	{
		const char* level;
		int group;
		bool enabled;
	} cases[] = {
		{"desert", 3, false},
		{"desert", 5, false},
		{"desert", 4, true},
		{"desert", 0, true},
		// The group is the low byte of the collision part.
		{"desert", 0x103, false},
		{"ice_gorge", 1, false},
		{"ice_gorge", 3, true},
		// A level without an entry allows riding everywhere.
		{"forest", 3, true},
		{"", 2, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.level << " group " << c.group);
		enter(c.level);
		RidingAreaMember member(c.group);
		EXPECT_EQ(c.enabled, State->CheckRideEnable(&member));
	}
	enter("desert");
	EXPECT_TRUE(State->CheckRideEnable(nullptr));
	ASSERT_EQ(2u, State->m_mapRideImpossible.size());
	EXPECT_EQ(2u, State->m_mapRideImpossible["desert"].size());
}

TEST_F(RidingArea, TheMemberAsksTheGameStateBeforeUsingTheMountAndEntriesOutliveTheLevel)
{
	CPlayer::SetGameHooks(State.get());
	RidingAreaMember onSand(4);
	RidingAreaMember inRuins(5);
	enter("desert");
	EXPECT_TRUE(onSand.CheckZaveraUseMap(true));
	EXPECT_FALSE(inRuins.CheckZaveraUseMap(true));
	// Another level, then back: the table is kept per level name.
	enter("forest");
	EXPECT_TRUE(inRuins.CheckZaveraUseMap(true));
	enter("desert");
	EXPECT_FALSE(inRuins.CheckZaveraUseMap(true));
}
