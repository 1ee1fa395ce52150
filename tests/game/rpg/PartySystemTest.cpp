/*
 * Checks how a party gains, loses and reorders members, and when it lets go of them. Three things
 * have to agree after a change: the map by key, the order array with the leader in position 0, and
 * the leader pointer. Members are reference counted, and the test members write their key to Gone
 * when destroyed, which shows when the last reference went. A roster index is fixed per name and
 * is not a position in the order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"

namespace
{

//! A member that notes its destruction, so the party's references can be counted.
class PartyTestMember : public CPlayer
{
public:
	PartyTestMember(const std::string& key, std::vector<std::string>& gone) : m_Gone(gone) { m_Name = key; }
	~PartyTestMember() override { m_Gone.push_back(m_Name); }

private:
	std::vector<std::string>& m_Gone;
};

class PartyRoster : public ::testing::Test
{
protected:
	// Gone is declared after Party and so is destroyed before it. Releasing the members here lets
	// their destructors write to Gone while it still exists.
	void TearDown() override { Party.ReleaseAll(); }

	// The new member's one reference passes to the party, so the pointer returned must not be
	// followed once the party has deleted the member.
	CPlayer* join(const char* key)
	{
		CPlayer* member = new PartyTestMember(key, Gone);
		Party.AddPartyMembers(key, member);
		return member;
	}

	// Copies all eight positions, so a comparison also catches a stale pointer behind the last
	// member.
	std::vector<CPlayer*> order() const { return std::vector<CPlayer*>(Party.m_pPartyOrder, Party.m_pPartyOrder + 8); }

	CPartySystem Party;
	std::vector<std::string> Gone;
};

TEST_F(PartyRoster, TheRosterNamesAndIndicesAreFixed)
{
	const char* names[] = {"zadozod", "lysty", "taric", "shira", "edmund", "cyborg", "fox_master", "reinherz"};
	for (unsigned i = 0; i < 8; ++i)
	{
		EXPECT_STREQ(names[i], Party.GetCharName(i));
		EXPECT_EQ(int(i), Party.GetCharIndex(names[i]));
	}
	EXPECT_STREQ("", Party.GetCharName(8));
	EXPECT_EQ(-1, Party.GetCharIndex("astrian"));
	EXPECT_EQ(-1, Party.GetCharIndex(""));
	EXPECT_EQ(-1, Party.GetCharIndex(nullptr));
	EXPECT_EQ(nullptr, Party.m_pLeader);
	EXPECT_EQ(std::vector<CPlayer*>(8, nullptr), order());
}

TEST_F(PartyRoster, MembersJoinInOrderAndTheFirstLeads)
{
	CPlayer* lysty = join("lysty");
	EXPECT_EQ(lysty, Party.m_pLeader);
	EXPECT_EQ(lysty, Party.m_pPartyOrder[0]);
	CPlayer* shira = join("shira");
	CPlayer* second = new PartyTestMember("shira", Gone);
	Party.AddPartyMembers("shira", second);
	EXPECT_EQ(shira, Party.GetPartyMember("shira")) << "a key present keeps its first member";
	// The party kept its first shira and took no reference to this one, so the test has to release
	// it.
	second->Release();
	EXPECT_EQ(lysty, Party.m_pLeader);
	EXPECT_EQ(shira, Party.m_pPartyOrder[1]);
	EXPECT_EQ(nullptr, Party.m_pPartyOrder[2]);
	// The 3 is shira's roster index; her position in the order is 1.
	EXPECT_EQ(shira, Party.GetPartyMember(3u));
	EXPECT_EQ(nullptr, Party.GetPartyMember(0u)) << "zadozod is not in the party";
	EXPECT_EQ(nullptr, Party.GetPartyMember(8u));
	EXPECT_EQ(nullptr, Party.GetPartyMember("reinherz"));
	EXPECT_EQ(nullptr, Party.GetPartyMember(static_cast<const char*>(nullptr)));
}

TEST_F(PartyRoster, DeletingTheLeaderPromotesTheNextAndReleasesIt)
{
	CPlayer* zadozod = join("zadozod");
	CPlayer* lysty = join("lysty");
	CPlayer* taric = join("taric");
	Party.DeletePartyMembers("zadozod");
	EXPECT_EQ(std::vector<std::string>{"zadozod"}, Gone) << "the party held the only reference";
	EXPECT_EQ(lysty, Party.m_pLeader);
	EXPECT_EQ(lysty, Party.m_pPartyOrder[0]);
	EXPECT_EQ(taric, Party.m_pPartyOrder[1]);
	EXPECT_EQ(nullptr, Party.m_pPartyOrder[2]);
	EXPECT_EQ(nullptr, Party.GetPartyMember("zadozod"));
	static_cast<void>(zadozod);

	Party.DeletePartyMembers("zadozod");
	EXPECT_EQ(1u, Gone.size()) << "a key not present changes nothing";

	CPlayer* shira = join("shira");
	// taric leaves position 1, and shira moves up from position 2.
	Party.DeletePartyMembers("taric");
	EXPECT_EQ(lysty, Party.m_pLeader) << "a member behind the leader leaves the leader alone";
	EXPECT_EQ(shira, Party.m_pPartyOrder[1]) << "the gap closes";
	EXPECT_EQ(nullptr, Party.m_pPartyOrder[2]);

	Party.DeletePartyMembers("lysty");
	Party.DeletePartyMembers("shira");
	EXPECT_EQ(nullptr, Party.m_pLeader);
	EXPECT_TRUE(Party.m_mapMember.empty());
	EXPECT_EQ((std::vector<std::string>{"zadozod", "taric", "lysty", "shira"}), Gone);
}

TEST_F(PartyRoster, TheLeaderSwapsIntoPositionZeroAndCollides)
{
	// A braced list is evaluated from left to right, so the members join in this order and zadozod
	// leads.
	CPlayer* members[4] = {join("zadozod"), join("lysty"), join("taric"), join("shira")};
	for (CPlayer* m : members)
		m->m_nFlags = 7;
	// Positions 0 and 3 trade places and the middle stays as it was, so zadozod ends up at 3 and
	// is not pushed to 1.
	Party.SetLeader("shira", false);
	EXPECT_EQ(members[3], Party.m_pLeader);
	EXPECT_EQ((std::vector<CPlayer*>{members[3], members[1], members[2], members[0], nullptr, nullptr, nullptr,
				  nullptr}),
		order());
	EXPECT_EQ(29, members[3]->m_nFlags);
	EXPECT_EQ(7, members[0]->m_nFlags) << "not exclusive: the others keep their flags";

	Party.SetLeader("shira", true);
	EXPECT_EQ(members[3], Party.m_pPartyOrder[0]) << "the leader again: no position changes";
	EXPECT_EQ(members[0], Party.m_pPartyOrder[3]);
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(0, members[i]->m_nFlags) << i;

	Party.SetLeader("edmund", true);
	EXPECT_EQ(members[3], Party.m_pLeader) << "a key not in the party changes nothing";
}

TEST_F(PartyRoster, ReleaseAllEmptiesThePartyButKeepsTheRoster)
{
	join("cyborg");
	join("edmund");
	Party.ReleaseAll();
	EXPECT_EQ(2u, Gone.size());
	EXPECT_EQ(nullptr, Party.m_pLeader);
	EXPECT_TRUE(Party.m_mapMember.empty());
	EXPECT_EQ(std::vector<CPlayer*>(8, nullptr), order());
	EXPECT_EQ(5, Party.GetCharIndex("cyborg"));
	join("cyborg");
	EXPECT_EQ(Party.GetPartyMember("cyborg"), Party.m_pLeader);
}

} // namespace
