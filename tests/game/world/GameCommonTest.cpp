/*
 * Exercises the GameCommon helpers on small hand-built data. The tree walks and the fog switches
 * accept any node type with the right getters, so a plain struct serves as the node and the order
 * of visits is read back as a string of names. File names are tried with and without a live
 * Application, because its presence and its flag change the answer. Ground angles are compared at
 * fixed points and then swept once round the circle. The fog tests take real materials from the
 * renderer manager of a null driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "app/Application.h"
#include "game/world/GameCommon.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/ERenderStates.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;

namespace
{

//! The least node the helpers walk: children, an optional property record, materials.
struct FakeNode
{
	explicit FakeNode(const char* name, bool tagged = false) : Name(name), Tagged(tagged) {}

	// The parent owns the new child. The returned pointer is borrowed and stays good while
	// Children grows, since only the unique_ptrs move.
	FakeNode* add(const char* name, bool tagged = false)
	{
		Children.emplace_back(new FakeNode(name, tagged));
		return Children.back().get();
	}
	const std::vector<std::unique_ptr<FakeNode>>& getChildren() const { return Children; }
	// The node's own address serves as the non-null answer; no property record lies behind it.
	const void* getUserProperty() const { return Tagged ? this : nullptr; }
	u32 getMaterialCount() const { return static_cast<u32>(Materials.size()); }
	const boost::intrusive_ptr<video::CMaterial>& getMaterial(u32 i) const { return Materials[i]; }

	std::string Name;
	bool Tagged;
	std::vector<std::unique_ptr<FakeNode>> Children;
	std::vector<boost::intrusive_ptr<video::CMaterial>> Materials;
};

std::string names(const std::vector<FakeNode*>& nodes)
{
	std::string s;
	for (const FakeNode* n : nodes)
		s += (s.empty() ? "" : " ") + n->Name;
	return s;
}

// Answers false on every visit: a walk that took the answer as a stop signal would end at the
// root.
bool visitAndRefuse(FakeNode* node, void* data)
{
	static_cast<std::vector<FakeNode*>*>(data)->push_back(node);
	return false;
}

TEST(SceneTreeWalks, CallRecursivelyVisitsParentsBeforeChildrenWhateverTheCallbackAnswers)
{
	FakeNode root("root");
	FakeNode* a = root.add("a");
	// add returns the child, so a11 hangs below a1 and not beside it.
	a->add("a1")->add("a11");
	root.add("b");
	std::vector<FakeNode*> seen;
	GameCommon::CallRecursively(&visitAndRefuse, &seen, &root);
	EXPECT_EQ("root a a1 a11 b", names(seen));
}

TEST(SceneTreeWalks, TaggedNodesComeLastChildFirstAndStopTheWalkUnlessFull)
{
	FakeNode root("root");
	root.add("first", true)->add("under_first", true);
	root.add("plain")->add("grandchild", true);
	root.add("last", true);
	// Three stale entries go in, so the walk has to empty the list before filling it.
	std::vector<FakeNode*> out(3, &root);
	GameCommon::FindHasUserPropertyNodes(&root, out);
	// The plain walk stops at a tagged node, so under_first is missing, while the untagged "plain"
	// is passed through to its grandchild.
	EXPECT_EQ("last grandchild first", names(out));
	GameCommon::FindHasUserPropertyNodes_FullRecursive(&root, out);
	EXPECT_EQ("last grandchild first under_first", names(out));

	FakeNode taggedRoot("top", true);
	taggedRoot.add("inner", true);
	GameCommon::FindHasUserPropertyNodes(&taggedRoot, out);
	// The root is tested as well; being tagged, it ends the plain walk before inner.
	EXPECT_EQ("top", names(out));
	GameCommon::FindHasUserPropertyNodes_FullRecursive(&taggedRoot, out);
	EXPECT_EQ("top inner", names(out));
	// The list still holds two names here, so a null root must empty it and not merely return.
	GameCommon::FindHasUserPropertyNodes(static_cast<FakeNode*>(nullptr), out);
	EXPECT_TRUE(out.empty());
}

TEST(GameFileNames, FontsAlwaysAndOtherPathsOnlyWithoutTheEngineFileSystemLoseTheirFolder)
{
	const char* font = "data/fonts/title.ttf";
	const char* table = "data/odsbinary/CHAR.she";
	EXPECT_STREQ("title.ttf", GameCommon::getFileName(font));
	EXPECT_STREQ("CHAR.she", GameCommon::getFileName(table));
	{
		// The inner scope ends the Application's life before the last check below.
		Application app;
		EXPECT_STREQ("TITLE.TTF", GameCommon::getFileName("fonts/TITLE.TTF"));
		EXPECT_STREQ("title.ttf", GameCommon::getFileName(font));
		// Compares the pointers, not the text: a path that keeps its folder comes back as the very
		// pointer passed in.
		EXPECT_EQ(table, GameCommon::getFileName(table));
		// Names shorter than ".ttf" must come back whole, without a look before their start.
		EXPECT_STREQ("tf", GameCommon::getFileName("tf"));
		EXPECT_STREQ("", GameCommon::getFileName(""));
		// With the flag off, the result is the same as with no Application at all.
		app.m_bEngineFileSystem = 0;
		EXPECT_STREQ("CHAR.she", GameCommon::getFileName(table));
	}
	EXPECT_STREQ("plain.she", GameCommon::getFileName("plain.she"));
}

TEST(GroundAngles, AxesAndQuartersFollowTheGamesSteps)
{
	EXPECT_FLOAT_EQ(0.0f, GameCommon::getRadianFromVec2(1, 0));
	// The angle grows from +x towards -y, so -y is a quarter turn and +y three quarters.
	EXPECT_FLOAT_EQ(1.570796f, GameCommon::getRadianFromVec2(0, -1));
	EXPECT_FLOAT_EQ(3.141592f, GameCommon::getRadianFromVec2(-1, 0));
	EXPECT_FLOAT_EQ(4.712388f, GameCommon::getRadianFromVec2(0, 1));
	// Length does not matter: (2, -2) lies halfway through the first quarter, 1.570796 / 2 =
	// 0.785398.
	EXPECT_NEAR(0.785398f, GameCommon::getRadianFromVec2(2, -2), 1e-5f);
	EXPECT_NEAR(5.497787f, GameCommon::getRadianFromVec2(3, 3), 1e-5f);
	// The zero vector has no direction; it must give exactly 0 and not a NaN.
	EXPECT_EQ(0.0f, GameCommon::getRadianFromVec2(0, 0));
}

TEST(GroundAngles, GrowContinuouslyOnceAroundTheCircle)
{
	float previous = GameCommon::getRadianFromVec2(1, 0);
	// One step is 2 pi / 3600, about 0.001745, so the bound of 0.0025 leaves room for rounding but
	// catches a jump where two quarters meet.
	for (int i = 1; i < 3600; ++i)
	{
		// Clockwise in x, y: +x, -y, -x, +y.
		const double a = -2.0 * M_PI * i / 3600.0;
		const float angle = GameCommon::getRadianFromVec2(static_cast<float>(std::cos(a) * 7.0),
			static_cast<float>(std::sin(a) * 7.0));
		// Fatal, because a NaN kept as the previous angle would fail the following comparisons
		// too.
		ASSERT_FALSE(std::isnan(angle)) << i;
		EXPECT_GT(angle, previous) << i;
		EXPECT_LT(angle - previous, 0.0025f) << i;
		previous = angle;
	}
	EXPECT_LT(previous, 6.2831854f);
}

class MaterialFog : public test::NullDriverFixture<>
{
protected:
	// Makes a renderer with the given number of identical one-pass techniques and a material on it
	// that starts at the given technique.
	boost::intrusive_ptr<video::CMaterial> material(u8 techniques, u8 technique, bool additive = false)
	{
		video::detail::material_renderer_manager::SPassDesc pass;
		if (additive)
		{
			pass.RenderState.BlendFactorSrc = video::EBF_ONE;
			pass.RenderState.BlendFactorDest = video::EBF_ONE;
		}
		std::vector<video::detail::material_renderer_manager::STechniqueDesc> list(techniques, {"T", 1, &pass});
		video::detail::material_renderer_manager::STechniqueList techniqueList = {techniques, list.data()};
		// The running number gives each renderer of a test its own name.
		const std::string name = "fog" + std::to_string(++Renderers);
		video::CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		const u16 id = manager->addMaterialRenderer(name.c_str(), techniqueList, 0, nullptr, 0, nullptr);
		boost::intrusive_ptr<video::CMaterial> m = video::CMaterial::allocate(manager->get(id));
		m->setBaseTechnique(technique);
		return m;
	}
	int Renderers = 0;
};

TEST_F(MaterialFog, SwitchesTheFogBitWithinTheRenderersTechniquesAndSparesAdditiveBlending)
{
	FakeNode root("root");
	root.Materials = {material(1, 0), material(4, 2), material(4, 0, true), material(2, 0)};
	FakeNode* child = root.add("child");
	child->Materials = {material(4, 0)};

	GameCommon::_CallEnableMaterialFog(&root, nullptr);
	// Fog is the lowest bit of the technique. With one technique, 0 would become 1, which is out
	// of range, so it stays; 2 of 4 becomes 3, and 0 of 2 becomes 1.
	EXPECT_EQ(0, root.Materials[0]->getTechnique());
	EXPECT_EQ(3, root.Materials[1]->getTechnique());
	EXPECT_EQ(0, root.Materials[2]->getTechnique());
	EXPECT_EQ(1, root.Materials[3]->getTechnique());
	// The callback treats only the node it is given; children need CallRecursively.
	EXPECT_EQ(0, child->Materials[0]->getTechnique());

	GameCommon::CallRecursively(&GameCommon::_CallDisableMaterialFog<FakeNode>, nullptr, &root);
	EXPECT_EQ(2, root.Materials[1]->getTechnique());
	EXPECT_EQ(0, root.Materials[3]->getTechnique());
	root.Materials[2]->setBaseTechnique(3);
	GameCommon::CallRecursively(&GameCommon::_CallEnableMaterialFog<FakeNode>, nullptr, &root);
	EXPECT_EQ(1, child->Materials[0]->getTechnique());
	EXPECT_EQ(3, root.Materials[2]->getTechnique());
}

} // namespace
