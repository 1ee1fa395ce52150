// The talk lists the NPC scripts fill: one growing array of (speaker, text) pairs and a range of
// it per NPC.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "app/state/GameState.h"

namespace
{

class TalkListTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		GameState::FreeInstance();
		App.reset(new Application());
		State = GameState::GetInstance();
	}

	void TearDown() override
	{
		GameState::FreeInstance();
		App.reset();
	}

	//! What the script function "SetNormalTalkList" does for one NPC: append its pairs, then
	//! store first * 10000 + last.
	void scriptTalkList(unsigned npc, const std::vector<std::pair<unsigned, unsigned>>& pairs)
	{
		const unsigned first = static_cast<unsigned>(State->m_pTalkList.size());
		for (const auto& pair : pairs)
			State->Set_TalkList(pair.first, pair.second);
		State->Set_NpcTalkList(npc, first * 10000 + first + static_cast<unsigned>(pairs.size()) - 1);
	}

	std::unique_ptr<Application> App;
	GameState* State = nullptr;
};

} // namespace

TEST_F(TalkListTest, EachNpcGetsItsOwnRangeOfTheSharedArray)
{
	scriptTalkList(7, {{100, 200}, {101, 201}, {102, 202}});
	scriptTalkList(12, {{300, 400}, {301, 401}});
	EXPECT_EQ(0u, State->GetNpcTalkStart(7));
	EXPECT_EQ(2u, State->GetNpcTalkEnd(7));
	EXPECT_EQ(3u, State->GetNpcTalkStart(12));
	EXPECT_EQ(4u, State->GetNpcTalkEnd(12));
	EXPECT_EQ(102u, State->Get_TalkList_Name(2));
	EXPECT_EQ(202u, State->Get_TalkList_Text(2));
	EXPECT_EQ(300u, State->Get_TalkList_Name(3));
	EXPECT_EQ(401u, State->Get_TalkList_Text(4));

	// A second list for an NPC replaces its range; the array keeps growing.
	scriptTalkList(7, {{500, 600}});
	EXPECT_EQ(5u, State->GetNpcTalkStart(7));
	EXPECT_EQ(5u, State->GetNpcTalkEnd(7));
	EXPECT_EQ(3u, State->GetNpcTalkStart(12));
}

TEST_F(TalkListTest, RangesPastTenThousandEntriesStayExact)
{
	for (unsigned i = 0; i < 10001; ++i)
		State->Set_TalkList(1, i);
	State->Set_NpcTalkList(9, 10001, 10003);
	for (unsigned i = 0; i < 3; ++i)
		State->Set_TalkList(2000 + i, 3000 + i);
	EXPECT_EQ(10001u, State->GetNpcTalkStart(9));
	EXPECT_EQ(10003u, State->GetNpcTalkEnd(9));
	EXPECT_EQ(2002u, State->Get_TalkList_Name(State->GetNpcTalkEnd(9)));
	EXPECT_EQ(3000u, State->Get_TalkList_Text(State->GetNpcTalkStart(9)));
}

TEST_F(TalkListTest, UnknownNpcsAndIndicesFindNothing)
{
	State->Set_TalkList(5, 6);
	EXPECT_EQ(0u, State->GetNpcTalkStart(99));
	EXPECT_EQ(0u, State->GetNpcTalkEnd(99));
	EXPECT_EQ(0u, State->Get_TalkList_Name(1));
	EXPECT_EQ(0u, State->Get_TalkList_Text(1000000));
}
