// The level link graph and the navigation groups: the next portal towards another level and
// the links to pass towards a named object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"
#include "game/world/CLevelLinkStruct.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPotal.h"

namespace
{

std::string nextPotal(CLevelLinkStruct& links, const char* from, const char* to)
{
	const char* p = links.FindNextPotal(from, to);
	return p ? p : "(null)";
}

} // namespace

TEST(LevelLinks, TheNextPortalFollowsTheRegisteredLinks)
{
	CLevelLinkStruct links;
	links.RegLevelLink("L1", "p1", "L2", "q1");
	links.RegLevelLink("L2", "q2", "L3", "r1");
	EXPECT_EQ(nextPotal(links, "L1", "L3"), "p1");
	// No portal of L2 leads back to L1.
	EXPECT_EQ(nextPotal(links, "L2", "L1"), "(null)");
	EXPECT_EQ(nextPotal(links, "L1", "L1"), "(null)");
	EXPECT_EQ(nextPotal(links, "L1", "nowhere"), "(null)");
	// Every target level exists, with no links of its own.
	ASSERT_NE(links.GetLevelInfo("L3"), nullptr);
	EXPECT_TRUE(links.GetLevelInfo("L3")->m_mapPotal.empty());
	// A registration after a search is seen by the next one.
	EXPECT_FALSE(links.m_bDirty);
	links.RegLevelLink("L2", "q3", "L1", "p1");
	EXPECT_TRUE(links.m_bDirty);
	EXPECT_EQ(nextPotal(links, "L2", "L1"), "q3");
	links.RegLevelLink("L4", "self", "L4", "self");
	EXPECT_EQ(nextPotal(links, "L4", "L4"), "self");
}

TEST(LevelLinks, ARepeatedPortalKeepsItsLastTargetAndTiesKeepTheFirstStep)
{
	CLevelLinkStruct links;
	links.RegLevelLink("A", "door", "B", "x");
	links.RegLevelLink("A", "door", "C", "y");
	EXPECT_EQ(links.GetLevelInfo("A")->m_mapPotal.at("door").first, "C");
	EXPECT_EQ(nextPotal(links, "A", "B"), "(null)");
	// E and W both lead on to T through one level each: equal counts keep E.
	links.RegLevelLink("S", "E", "e", "1");
	links.RegLevelLink("S", "W", "w", "1");
	links.RegLevelLink("e", "2", "T", "1");
	links.RegLevelLink("w", "2", "T", "1");
	EXPECT_EQ(nextPotal(links, "S", "T"), "E");
	links.ReleaseAll();
	EXPECT_EQ(links.GetLevelInfo("S"), nullptr);
}

namespace
{

class NaviGroups : public leveltest::LevelScene
{
protected:
	void TearDown() override
	{
		Navi.ClearAll();
		for (CMapObject* o : Objects)
			o->Release();
		LevelScene::TearDown();
	}
	CNaviGroupLinker* linker(int a, int b)
	{
		CNaviGroupLinker* l = new CNaviGroupLinker();
		l->m_nGroup1 = a;
		l->m_nGroup2 = b;
		l->SetRegistBaseName(l->GetLinkName().c_str());
		Objects.push_back(l);
		Navi.RegisterGroupLinker(l);
		return l;
	}
	//! An object registered in its group.
	void place(const char* name, int group)
	{
		CMapObject* o = new CMapObject();
		o->SetRegistBaseName(name);
		Objects.push_back(o);
		Navi.RegisterGroup(group, name);
	}
	CPotal* potal(const char* name, int group, const char* exit)
	{
		CPotal* p = new CPotal();
		p->SetRegistBaseName(name);
		p->m_strExit = exit;
		Objects.push_back(p);
		Navi.RegisterGroup(group, name);
		return p;
	}
	std::vector<std::string> path(int start, const char* target, bool expect = true)
	{
		std::vector<std::string> out;
		EXPECT_EQ(Navi.GetPath(start, target, &out), expect) << target;
		return out;
	}

	CNaviGroupManager Navi;
	std::vector<CMapObject*> Objects;
};

typedef std::vector<std::string> Names;

} // namespace

TEST_F(NaviGroups, APathOfLinkersLeadsAlongTheChain)
{
	linker(1, 2);
	linker(2, 3);
	place("goal", 3);
	Navi.ReProcessingNave();
	EXPECT_EQ(path(1, "goal"), (Names{"gl_node_1_2", "gl_node_2_3", "goal"}));
	EXPECT_EQ(path(3, "goal"), (Names{"goal"}));
	// Linkers go both ways.
	place("start", 1);
	EXPECT_EQ(path(3, "start"), (Names{"gl_node_2_3", "gl_node_1_2", "start"}));
	EXPECT_STREQ(Navi.GetNextPotalName(1, "goal"), "gl_node_1_2");
	EXPECT_STREQ(Navi.GetNextPotalName("start", "goal"), "gl_node_1_2");
	EXPECT_STREQ(Navi.GetNextPotalName(3, "goal"), "goal");
	// Unknown targets and group 0.
	EXPECT_TRUE(path(1, "nobody", false).empty());
	EXPECT_TRUE(path(0, "goal", false).empty());
	EXPECT_EQ(Navi.GetNextPotalName(0, "goal"), nullptr);
}

TEST_F(NaviGroups, PortalLinksGoOneWay)
{
	place("exit_marker", 4);
	place("far_thing", 4);
	place("near_thing", 1);
	potal("door", 1, "exit_marker");
	Navi.ReProcessingNave();
	EXPECT_EQ(path(1, "far_thing"), (Names{"door", "far_thing"}));
	// Nothing links 4 back to 1: true, and nothing appended.
	EXPECT_TRUE(path(4, "near_thing").empty());
}

TEST_F(NaviGroups, TwoDirectLinksAreBothNamedAndTheFirstRegistrationWins)
{
	place("goal", 2);
	potal("a_door", 1, "goal");
	potal("b_door", 1, "goal");
	place("goal", 5);
	EXPECT_EQ(Navi.FindGroup("goal"), 2);
	Navi.ReProcessingNave();
	EXPECT_EQ(path(1, "goal"), (Names{"a_door", "b_door", "goal"}));
	// Processing again adds nothing.
	Navi.ReProcessingNave();
	EXPECT_EQ(Navi.GetGroup(1)->m_mapLink.size(), 2u);
	Navi.ClearAll();
	EXPECT_EQ(Navi.GetGroup(1), nullptr);
}
