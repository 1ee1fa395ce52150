// The flow family's script functions against the walk level: start-up declarations, level
// changes, the world map, resources, riding areas and the guide arrow.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/data/VariableRes.h"
#include "game/world/CLevelLinkStruct.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviArrow.h"
#include "tests/app/GameGlueFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

// Runs short script chunks, and one whole script read from the fixture folder, then compares the
// game state and the shared singletons with what the calls should have left there. The level links
// are emptied around each test and the device capability is put back, since both outlive a single
// test. Resource names start with flow_ to keep them apart from other entries of the shared
// dictionary. The tests separate a call that is ignored, where run() is true or error() is empty,
// from one that stops the script, where error() returns a message.
std::string flowReadScript(const char* name)
{
	// A file that can't be opened gives an empty string, not a failure at this point.
	std::ifstream in(std::string(KV_SOURCE_DIR "/tests/fixtures/") + name);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

class GlueFlow : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// Done after the base set-up, so links registered during it are gone as well and a test
		// sees only its own.
		CLevelLinkStruct::GetInstance()->ReleaseAll();
		KeptCapability = VariableRes::s_DeviceCapability;
	}
	void TearDown() override
	{
		VariableRes::s_DeviceCapability = KeptCapability;
		CLevelLinkStruct::GetInstance()->ReleaseAll();
		GameGlueFixture::TearDown();
	}
	// A global's name is an expression too, so text() can read it; an unset one gives "nil".
	static std::string flowGlobal(const char* name) { return text(name); }

	pelune::s32 KeptCapability = 0;
};

TEST_F(GlueFlow, FamilyScriptDeclaresTheWorldAndNeverComesBackFromTheJump)
{
	// All three start at the opposite of the expected end values, so the checks at the bottom
	// prove that the jump wrote them.
	State->m_bLevelJump = true;
	State->m_bScriptJump = false;
	State->m_chNextProcMode = -1;
	ASSERT_NE(0u, start(flowReadScript("glue_flow.lua")));
	frames(1);
	EXPECT_EQ("nil", flowGlobal("glue_flow_level")) << "the script waits before the jump";
	// Enough frames to get the script past its wait and into the jump.
	frames(30);

	EXPECT_EQ("meadow", State->m_strStartMap);
	// Start quests keep the order of declaration, 12 before 7, while the riding areas below are a
	// sorted set.
	EXPECT_EQ((std::vector<pelune::u32>{12, 7}), State->m_vecStartQuest);
	EXPECT_EQ("3", flowGlobal("glue_flow_map"));
	const char* portal = CLevelLinkStruct::GetInstance()->FindNextPotal("meadow", "forest");
	EXPECT_STREQ("p_east", portal ? portal : "(none)");
	EXPECT_EQ((std::set<int>{4, 9}), State->m_mapRideImpossible["meadow"]);

	const _CResourceElement* tree = CResourceDic::GetInstance()->GetResource("flow_tree");
	ASSERT_NE(nullptr, tree);
	EXPECT_EQ("data/3d/tree.bdae", tree->firstFile);
	EXPECT_EQ("data/3d/tree_ani.bdae", tree->secondFile);
	EXPECT_EQ(120, tree->firstSetting);
	EXPECT_EQ(-40, tree->secondSetting);
	const std::vector<_CResourceElement>* lods = CResourceDic::GetInstance()->GetLODs("flow_tree");
	ASSERT_NE(nullptr, lods);
	// The script sets level 1 only, so level 0 is an empty filler and the list has two entries.
	ASSERT_EQ(2u, lods->size());
	EXPECT_EQ("", (*lods)[0].firstFile);
	EXPECT_EQ("flow_tree", (*lods)[1].name);
	EXPECT_EQ("data/3d/tree_lo.bdae", (*lods)[1].firstFile);

	ASSERT_NE(nullptr, State->m_pNaviArrow);
	EXPECT_EQ("chest1", State->m_pNaviArrow->m_strTargetName);
	EXPECT_TRUE(State->m_pNaviArrow->m_bVisible);

	EXPECT_EQ("forest", flowGlobal("glue_flow_level"));
	EXPECT_EQ("forest", State->m_strLevelName);
	EXPECT_EQ("ap", State->m_strNextStartPos);
	// The jump is a request: the names are already those of the target while the mode still says
	// that the old level is being left.
	EXPECT_EQ(PROC_LEVEL_LEAVING, State->m_chNextProcMode);
	EXPECT_TRUE(State->m_bScriptJump);
	EXPECT_FALSE(State->m_bLevelJump) << "a script jump keeps the party";
	// The script isn't resumed after the jump, so a global set by its next line must stay unset.
	EXPECT_EQ("nil", flowGlobal("glue_flow_after")) << "the line after JumpNextMap ran";
}

TEST_F(GlueFlow, SetGameStateRequestsOnlyStatesThatMakeSenseFromWhereTheGameIs)
{
	// Fractions are cut, so 9.7 asks for 9. The range has to be checked before the value is
	// narrowed: cut to 8 bits, both 300 and -212 would turn into 44.
	const struct
	{
		const char* argument;
		bool inGame;
		// The mode expected afterwards, where -1 means that the request was refused.
		int requested;
	} cases[] = {
		{"8", true, 8},
		{"9.7", true, 9},
		{"11", true, 11},
		{"4", true, 4},
		{"6", false, 6},
		// The start-up's states rerun the logo and the global loading over a live game.
		{"0", true, -1},
		{"2", true, -1},
		{"3", false, -1},
		// The world's states need a loaded level.
		{"8", false, -1},
		{"16", false, -1},
		{"300", true, -1},
		{"-212", true, -1},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.argument);
		// A new capture for each case, so a warning can't be left over from the one before.
		pelune::test::LogCapture log;
		State->m_chNextProcMode = -1;
		State->m_bInGame = c.inGame;
		// A refused state is no script error: the script goes on, and the warning is the only
		// sign.
		ASSERT_TRUE(run(std::string("KV.SetGameState(") + c.argument + ")"));
		EXPECT_EQ(c.requested, State->m_chNextProcMode);
		EXPECT_EQ(c.requested < 0, log.contains("KV.SetGameState", pelune::ELL_WARNING));
	}
	State->m_bInGame = false;
}

TEST_F(GlueFlow, RideImpossibleAreaTakesTheLeadingNumbersOnly)
{
	// Reading stops at the first argument that isn't a number, so 3, 'x', 4 records only 3. The
	// text '5' isn't converted, and fractions are cut toward zero: 2.9 gives 2 and -1.5 gives -1.
	const struct
	{
		const char* arguments;
		std::set<int> recorded;
	} cases[] = {
		{"'desert'", {}},
		{"'desert', 1, 2", {1, 2}},
		{"'desert', 3, 'x', 4", {3}},
		{"'desert', 2.9, -1.5", {2, -1}},
		{"'desert', '5'", {}},
	};
	for (const auto& c : cases)
	{
		// Emptied for each case, because all of them use the same map name.
		State->m_mapRideImpossible.clear();
		ASSERT_TRUE(run(std::string("KV.SetRideImpossibleMap(") + c.arguments + ")"));
		const auto found = State->m_mapRideImpossible.find("desert");
		// No entry and an empty set count as equal here, so a call without numbers may leave
		// either.
		EXPECT_EQ(c.recorded, found == State->m_mapRideImpossible.end() ? std::set<int>() : found->second)
			<< c.arguments;
	}
}

TEST_F(GlueFlow, GuideArrowTargetPositionForgetsTheName)
{
	CNaviArrow* arrow = State->m_pNaviArrow;
	ASSERT_NE(nullptr, arrow);
	ASSERT_TRUE(run("KV.SetNaviTargetName('wolf1')"));
	EXPECT_EQ("wolf1", arrow->m_strTargetName);
	ASSERT_TRUE(run("KV.SetNaviTarget(10, -20, 30.5)"));
	// A position replaces the named target, so the arrow can't be left with both.
	EXPECT_EQ("", arrow->m_strTargetName);
	EXPECT_EQ(pelune::core::vector3df(10, -20, 30.5f), arrow->m_vTargetPos);

	ASSERT_TRUE(run("KV.SetNaviVisible(0.5)"));
	EXPECT_TRUE(arrow->m_bVisible) << "a flag is any non-zero number";
	ASSERT_TRUE(run("KV.SetNaviVisible(0)"));
	EXPECT_FALSE(arrow->m_bVisible);

	// Without an arrow (before the first level) the calls do nothing.
	State->m_pNaviArrow = nullptr;
	EXPECT_TRUE(run("KV.SetNaviVisible(1) KV.SetNaviTarget(1, 2, 3) KV.SetNaviTargetName('chest1')"));
	// Put back before the fixture is torn down, which also lets the next check look at the real
	// arrow.
	State->m_pNaviArrow = arrow;
	// Still empty, so the name 'chest1' given while there was no arrow wasn't kept for later.
	EXPECT_EQ("", arrow->m_strTargetName);
}

TEST_F(GlueFlow, ResourcesKeepTheFirstEntryAndBoundsCutTo16Bits)
{
	CResourceDic* dic = CResourceDic::GetInstance();
	// The second path for the same name is ignored without an error, unlike a detail level, which
	// is replaced.
	ASSERT_TRUE(run("KV.SetResourcePath('flow_rock', 'a.bdae', 'a2.bdae') KV.SetResourcePath('flow_rock', 'b.bdae', '')"));
	ASSERT_NE(nullptr, dic->GetResource("flow_rock"));
	EXPECT_EQ("a.bdae", dic->GetResource("flow_rock")->firstFile);
	EXPECT_EQ("a2.bdae", dic->GetResource("flow_rock")->secondFile);

	ASSERT_TRUE(run("KV.SetResourceBound('flow_rock', 70000, -70000)"));
	// 70000 - 65536 = 4464, and -70000 + 65536 = -4464: the bounds wrap and aren't clamped.
	EXPECT_EQ(4464, dic->GetResource("flow_rock")->firstSetting);
	EXPECT_EQ(-4464, dic->GetResource("flow_rock")->secondSetting);

	ASSERT_TRUE(run("KV.SetResourceBound('flow_nothing', 5, 6)"));
	EXPECT_EQ(nullptr, dic->GetResource("flow_nothing")) << "a bound makes no entry";
}

TEST_F(GlueFlow, DetailLevelsArePaddedUpToTheIndexAndWildIndicesRefused)
{
	CResourceDic* dic = CResourceDic::GetInstance();
	// Index 2 on a new name makes three entries, with 0 and 1 as empty fillers.
	ASSERT_TRUE(run("KV.SetCharLOD('flow_lod', 2, 'c.bdae', 'c2.bdae') KV.SetCharLOD('flow_lod', 2, 'd.bdae', '')"));
	const std::vector<_CResourceElement>* lods = dic->GetLODs("flow_lod");
	ASSERT_NE(nullptr, lods);
	ASSERT_EQ(3u, lods->size());
	EXPECT_EQ("", (*lods)[0].firstFile);
	EXPECT_EQ("", (*lods)[1].firstFile);
	EXPECT_EQ("d.bdae", (*lods)[2].firstFile) << "a set index is replaced";

	// The list is padded up to the index: a wild index would ask for gigabytes.
	for (const char* index : {"4000000000", "1e9", "256"})
	{
		// Each index is tried on an existing list and on a new name, since a refusal must neither
		// grow the first nor create the second.
		ASSERT_TRUE(run(std::string("KV.SetCharLOD('flow_lod', ") + index + ", 'e.bdae', '') KV.SetCharLOD('flow_wild', " +
			index + ", 'e.bdae', '')"))
			<< index;
		EXPECT_EQ(3u, lods->size()) << index;
		EXPECT_EQ(nullptr, dic->GetLODs("flow_wild")) << index;
	}
	// 255 is the highest index accepted, which makes a list of 256 entries; 256 itself was refused
	// above.
	ASSERT_TRUE(run("KV.SetCharLOD('flow_wild', 255, 'f.bdae', '')"));
	ASSERT_NE(nullptr, dic->GetLODs("flow_wild"));
	EXPECT_EQ(256u, dic->GetLODs("flow_wild")->size());
}

TEST_F(GlueFlow, VisibleMapObjectSwitchesTheMapObjectsOnly)
{
	CMapObject* chest = object<CMapObject>("chest1");
	ASSERT_NE(nullptr, chest);
	ASSERT_NE(nullptr, chest->GetMeshNode());
	CCharacter* wolf = object<CCharacter>("wolf1");
	pelune::scene::ISceneNode* wolfMesh = wolf ? wolf->GetMeshNode() : nullptr;
	// The wolf's visibility is recorded, not assumed, because the test only asks that it doesn't
	// change. Without a mesh this part is left out.
	const bool wolfShown = wolfMesh && wolfMesh->isVisible();

	ASSERT_TRUE(run("KV.SetVisibleMapObject(0)"));
	EXPECT_FALSE(chest->GetMeshNode()->isVisible());
	if (wolfMesh)
	{
		EXPECT_EQ(wolfShown, wolfMesh->isVisible());
	}
	ASSERT_TRUE(run("KV.SetVisibleMapObject(1)"));
	EXPECT_TRUE(chest->GetMeshNode()->isVisible());
}

TEST_F(GlueFlow, EnvironmentEffectOnlyOnCapableDevices)
{
	// The name is registered first, so the empty list below is due to the device capability and
	// not to an unknown resource.
	resource("flow_spark", "data/3d/effect/spark.bdae");
	VariableRes::s_DeviceCapability = 0;
	State->m_vecRandomEnvEffect.clear();
	ASSERT_TRUE(run("KV.AddEnvEffect('flow_spark', 1000, 3000)"));
	EXPECT_TRUE(State->m_vecRandomEnvEffect.empty());

	VariableRes::s_DeviceCapability = 2;
	ASSERT_TRUE(run("KV.AddEnvEffect('flow_spark', 1000, 3000)"));
	ASSERT_EQ(1u, State->m_vecRandomEnvEffect.size());
	// The effect stores the file path found under the name, not the name itself.
	EXPECT_EQ("data/3d/effect/spark.bdae", State->m_vecRandomEnvEffect[0].strPath);
	EXPECT_EQ(1000u, State->m_vecRandomEnvEffect[0].uMinInterval);
	EXPECT_EQ(3000u, State->m_vecRandomEnvEffect[0].uMaxInterval);
}

TEST_F(GlueFlow, UnknownNamesAndFilesAnswerDefaults)
{
	// Counted before the calls, so objects that came from the missing scene would show as a
	// difference.
	const std::size_t objects = CBaseObjectIndex::GetInstance()->m_vecObjects.size();
	for (const char* chunk : {"KV.AddLevelProperty('lvl/flow_missing.bdae')", "KV.SetPostEffect('flow_none')",
			 "KV.AddEnvEffect('flow_none', 1, 2)", "KV.SetNaviTargetName('flow_none')"})
		EXPECT_EQ("", error(chunk)) << chunk;
	EXPECT_EQ(objects, CBaseObjectIndex::GetInstance()->m_vecObjects.size()) << "no objects from a missing scene";
	// An unknown map reads as state 0, and the level name is still that of the loaded level.
	EXPECT_EQ("0", text("KV.GetMapState('flow_nowhere')"));
	EXPECT_EQ("walkfield", text("KV.GetLevelName()"));
}

TEST_F(GlueFlow, MissingArgumentsAreScriptErrors)
{
	// Most of these lack their last argument, and the bound gets a text in place of a number. For
	// the riding areas only the map name is required; the numbers after it may be left out.
	for (const char* chunk : {"KV.SetNextMap('forest')", "KV.RegLevelLink('a', 'b', 'c')", "KV.SetMapState('m')",
			 "KV.SetCharLOD('n', 1, 'f')", "KV.SetResourceBound('n', 'x', 1)", "KV.SetNaviTarget(1, 2)",
			 "KV.SetRideImpossibleMap()"})
		EXPECT_NE("", error(chunk)) << chunk;
}

} // namespace
