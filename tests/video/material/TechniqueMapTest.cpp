#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/io/IReadFile.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestShader.h"
#include "video/driver/SRenderState.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"

namespace
{
namespace techniquemap {

using namespace pelune;
using namespace pelune::video;

typedef IMaterialTechniqueMapsReader Reader;

//! Opens nothing, or builds a one-technique renderer named after the effect.
class CUrlSource : public IEffectSource
{
public:
	// Static because the opener is a plain function with no object behind it. Both fields
	// therefore outlive a test, and SetUp resets them.
	static int Opens;
	static bool Refuse;
	// Ignores the path and counts the call before looking at Refuse, so a refused open is counted
	// too. Nothing here keeps the new object, so it belongs to the caller.
	static IEffectSource* open(const char*, void*)
	{
		++Opens;
		return Refuse ? nullptr : new CUrlSource();
	}
	// Registers the renderer in the driver's own manager under the requested name, with calls
	// strictly nested: renderer, technique, pass. endMaterialRenderer() yields the id with which
	// get() fetches the result.
	boost::intrusive_ptr<CMaterialRenderer> constructEffect(IVideoDriver* driver, const char* name) override
	{
		CMaterialRendererManager* m = driver->getMaterialRendererManager();
		detail::renderpass::SRenderState state;
		m->beginMaterialRenderer(name, true);
		m->beginTechnique("lo", true);
		m->addRenderPass(test::TestShader::create(9, driver, {}), state);
		m->endTechnique(false, 0);
		return m->get(m->endMaterialRenderer());
	}
};
int CUrlSource::Opens = 0;
bool CUrlSource::Refuse = false;

// Renderers A (lo, hi), B (lo, mid, hi) and C (only): offsets 0, 2 and 5 in rows of 6.
class TechniqueMaps : public test::NullDriverFixture<>
{
protected:
	// The base SetUp has to run first because Driver comes from it. The order A, B, C matters as
	// well: a renderer's offset is the number of techniques registered before it, so another order
	// would change the expected rows.
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Manager = Driver->getMaterialRendererManager();
		A = addRenderer("A", {"lo", "hi"});
		B = addRenderer("B", {"lo", "mid", "hi"});
		C = addRenderer("C", {"only"});
		CUrlSource::Opens = 0;
		CUrlSource::Refuse = false;
		setEffectSourceOpener(&CUrlSource::open);
	}
	void TearDown() override
	{
		// The opener is global state. Left in place, it would serve effect files to tests that run
		// later in the same process.
		setEffectSourceOpener(nullptr);
		NullDriverFixture::TearDown();
	}

	// Techniques get their index from their place in the list, and that index is the value stored
	// in a row: in B, "hi" is 2.
	u16 addRenderer(const char* name, const std::vector<const char*>& techniques)
	{
		detail::renderpass::SRenderState state;
		Manager->beginMaterialRenderer(name, true);
		for (const char* t : techniques)
		{
			Manager->beginTechnique(t, true);
			Manager->addRenderPass(test::TestShader::create(1, Driver, {}), state);
			Manager->endTechnique(false, 0);
		}
		return Manager->endMaterialRenderer();
	}

	bool load(const std::string& body)
	{
		// The file reads straight from this buffer, so the text is kept in a member that outlives
		// the file object. For an empty document &Text[0] is still valid and points at the
		// terminating zero, with size 0.
		Text = body;
		io::IReadFile* file = io::createMemoryReadFile(&Text[0], static_cast<long>(Text.size()), "maps.xml", false);
		const bool loaded = Manager->loadMaterialTechniqueMaps(file);
		file->drop();
		return loaded;
	}

	static std::string maps(const std::string& inner)
	{
		return "<?xml version=\"1.0\"?>\n<PELUNETECHNIQUEMAPS>" + inner + "</PELUNETECHNIQUEMAPS>\n";
	}

	// Gives an empty vector when the map has no row for the group, which lets tests compare a
	// missing row like any other. The bytes are widened to int so that a failure prints numbers,
	// not characters.
	std::vector<int> row(const char* map, const char* group = "default") const
	{
		const u8* r = Manager->getTechniqueMapRow(Manager->getNameID(map, Reader::EMG_MAP),
												  Manager->getNameID(group, Reader::EMG_GROUP));
		return r ? std::vector<int>(r, r + Manager->getTechniqueMapRowSize()) : std::vector<int>();
	}

	CMaterialRendererManager* Manager = nullptr;
	u16 A = 0, B = 0, C = 0;
	std::string Text;
};

// Keeps error level lines only, so messages of other levels do not disturb the exact comparisons.
std::vector<std::string> errorLines(const test::LogCapture& log)
{
	std::vector<std::string> lines;
	for (const auto& line : log.lines())
		if (line.Level == ELL_ERROR)
			lines.push_back(line.Text);
	return lines;
}

TEST_F(TechniqueMaps, EveryMessageIsExactAndOnlyAMissingRootOrEmptyDocumentFails)
{
	// One document with the result of load() and the complete, ordered list of its errors. A
	// misplaced or incomplete element costs a message but the load still returns true. One element
	// can give two messages, as a renderer with neither url nor ref does.
	struct SCase
	{
		const char* name;
		std::string xml;
		bool result;
		std::vector<std::string> messages;
	};
	// Opens a map and its default group, the scope in which a renderer's rules act on a row. Here
	// the name hides the fixture's row() method.
	const std::string row = "<map id=\"m\"><group ref=\"default\">";
	const std::string end = "</group></map>";
	const std::vector<SCase> cases = {
		{"wrong root", "<?xml version=\"1.0\"?><OTHERMAPS><map id=\"m\"/></OTHERMAPS>", false,
		 {"technique maps: not a Pelune Technique Maps file"}},
		{"empty document", "", false, {"technique maps: empty document"}},
		{"default group after a map", maps("<map id=\"m\"/><default_group id=\"d\"/>"), true,
		 {"technique maps: default_group: misplaced default_group"}},
		{"second default group", maps("<default_group id=\"d\"/><default_group id=\"e\"/>"), true,
		 {"technique maps: default_group: misplaced default_group"}},
		{"map in a map", maps("<map id=\"a\"><map id=\"b\"/></map>"), true,
		 {"technique maps: map: presence in wrong scope"}},
		{"map without id", maps("<map/>"), true, {"technique maps: map: missing id attribute"}},
		{"group with empty id", maps("<group id=\"\"/>"), true, {"technique maps: group: empty id attribute"}},
		{"group reference without ref", maps("<map id=\"m\"><group/></map>"), true,
		 {"technique maps: group: missing ref attribute"}},
		{"map reference with empty ref", maps("<group id=\"g\"><map ref=\"\"/></group>"), true,
		 {"technique maps: map: empty ref attribute"}},
		{"renderer without url or ref", maps(row + "<renderer/>" + end), true,
		 {"technique maps: renderer: missing ref attribute", "technique maps: renderer: missing url or ref attribute"}},
		{"renderer with empty ref", maps(row + "<renderer ref=\"\"/>" + end), true,
		 {"technique maps: renderer: empty ref attribute", "technique maps: renderer: missing url or ref attribute"}},
		{"unknown renderer", maps(row + "<renderer ref=\"Nope\"/>" + end), true,
		 {"technique maps: renderer: renderer not found"}},
		{"renderer in a renderer", maps(row + "<renderer ref=\"A\"><renderer ref=\"B\"/></renderer>" + end), true,
		 {"technique maps: renderer: presence in wrong scope"}},
		{"unopenable effect file", maps(row + "<renderer url=\"fx.bdae#Fx\"/>" + end), true,
		 {"technique maps: renderer: effect file not found: fx.bdae"}},
		{"rule outside a renderer", maps(row + "<rule from=\"lo\" to=\"hi\"/>" + end), true,
		 {"technique maps: rule: presence in wrong scope"}},
		{"rule outside a row", maps("<renderer ref=\"A\"><rule from=\"lo\" to=\"hi\"/></renderer>"), true,
		 {"technique maps: rule: presence in wrong scope"}},
		{"rule without from", maps(row + "<renderer ref=\"A\"><rule to=\"hi\"/></renderer>" + end), true,
		 {"technique maps: rule: missing rule attribute: from"}},
		{"rule without to", maps(row + "<renderer ref=\"A\"><rule from=\"lo\"/></renderer>" + end), true,
		 {"technique maps: rule: missing rule attribute: to"}},
		{"rule with a technique the renderer lacks",
		 maps(row + "<renderer ref=\"A\"><rule from=\"mid\" to=\"hi\"/></renderer>" + end), true,
		 {"technique maps: rule: unknown technique name: mid in renderer A"}},
	};
	for (const SCase& c : cases)
	{
		// Makes the opener return null, which the case with "fx.bdae#Fx" needs to get its "effect
		// file not found" message.
		CUrlSource::Refuse = true;
		// A fresh capture for each case; a shared one would carry earlier messages into later
		// comparisons.
		test::LogCapture log;
		EXPECT_EQ(c.result, load(c.xml)) << c.name;
		EXPECT_EQ(c.messages, errorLines(log)) << c.name;
	}
}

// Without a map there is nothing to keep: the load succeeds, but even the group names cannot be
// looked up afterwards.
TEST_F(TechniqueMaps, GroupsAloneGiveNoRowsAndTrue)
{
	ASSERT_TRUE(load(maps("<group id=\"g\"/><group id=\"h\"/>")));
	EXPECT_EQ(-1, Manager->getNameID("g", Reader::EMG_GROUP));
	EXPECT_EQ(nullptr, Manager->getTechniqueMapRow(0, 0));
	EXPECT_FALSE(Manager->activateTechniqueMap("g"));
}

// A map with no groups inside still gets one row, in which each technique stands for itself: 0, 1
// for A, then 0, 1, 2 for B, then 0 for C. The default_group element renames that group, so
// "default" is no longer known.
TEST_F(TechniqueMaps, TopLevelMapIsTheIdentityRowOfItsDefaultGroup)
{
	ASSERT_TRUE(load(maps("<default_group id=\"base\"/><map id=\"high\"/>")));
	EXPECT_EQ(6u, Manager->getTechniqueMapRowSize());
	EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 2, 0}), row("high", "base"));
	EXPECT_EQ(0, Manager->getNameID("base", Reader::EMG_GROUP));
	EXPECT_EQ(-1, Manager->getNameID("default", Reader::EMG_GROUP));
	EXPECT_STREQ("high", Manager->getTechniqueMapName(0, Reader::EMG_MAP));
	EXPECT_EQ(0, Manager->getProperties(A).TechniqueMapOffset);
	EXPECT_EQ(2, Manager->getProperties(B).TechniqueMapOffset);
	EXPECT_EQ(5, Manager->getProperties(C).TechniqueMapOffset);
}

TEST_F(TechniqueMaps, WildcardRendererRuleChangesOnlyRenderersWithBothTechniques)
{
	ASSERT_TRUE(load(maps("<map id=\"high\"><group ref=\"default\"><renderer ref=\"*\">"
						  "<rule from=\"lo\" to=\"hi\"/><rule from=\"only\" to=\"hi\"/>"
						  "</renderer></group></map>")));
	// A has lo at 0 and hi at 1, so its first entry becomes 1. B has hi at 2, so its first entry
	// becomes 2. C has no "lo", and no renderer has both "only" and "hi", so the second rule
	// changes nothing and C keeps 0.
	EXPECT_EQ((std::vector<int>{1, 1, 2, 1, 2, 0}), row("high"));
}

TEST_F(TechniqueMaps, EveryTechniqueRuleThroughAMapWildcardReachesOnlyExistingRows)
{
	ASSERT_TRUE(load(maps("<map id=\"m1\"><group ref=\"g\"/></map><map id=\"m2\"/>"
						  "<map id=\"*\"><group ref=\"default\"><renderer ref=\"B\"><rule from=\"*\" to=\"mid\"/>"
						  "</renderer></group></map>")));
	// The rule sends all three techniques of B to "mid", index 1, while A and C keep their own
	// indices. Both maps have a default row, so both are changed.
	EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 1, 0}), row("m1"));
	EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 1, 0}), row("m2"));
	// The wildcard map names only the default group, so m1's row for "g" stays the identity. It
	// creates no rows either: m2 never mentioned "g" and still has none.
	EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 2, 0}), row("m1", "g"));
	EXPECT_EQ(std::vector<int>(), row("m2", "g"));
}

TEST_F(TechniqueMaps, NestedRendererIsIgnoredWithItsRulesUntilItEnds)
{
	test::LogCapture log;
	ASSERT_TRUE(load(maps("<map id=\"m\"><group ref=\"default\"><renderer ref=\"A\">"
						  "<renderer ref=\"B\"><rule from=\"lo\" to=\"hi\"/></renderer>"
						  "<rule from=\"lo\" to=\"hi\"/></renderer>"
						  "<renderer ref=\"C\"><rule from=\"only\" to=\"only\"/></renderer></group></map>")));
	// Two messages for one nested renderer and two lo to hi rules: only one of the rules is
	// reported.
	EXPECT_EQ((std::vector<std::string>{"technique maps: renderer: presence in wrong scope",
										"technique maps: rule: presence in wrong scope"}),
			  errorLines(log));
	// Neither of those rules has an effect, or the first entry of A would be 1 or that of B would
	// be 2. The later rule for C maps "only" to itself, so it shows just by raising no error.
	EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 2, 0}), row("m"));
}

TEST_F(TechniqueMaps, UrlRendererIsTheRegisteredOneOrBuiltFromItsFile)
{
	test::LogCapture log;
	ASSERT_TRUE(load(maps("<map id=\"m\"><group ref=\"default\">"
						  "<renderer url=\"other.bdae#B\"><rule from=\"lo\" to=\"hi\"/></renderer>"
						  "<renderer url=\"fx.bdae#Fx\"/></group></map>")));
	// Two url renderers but one open: the name after '#' is looked up first, and B is already
	// registered, so "other.bdae" is not opened.
	EXPECT_EQ(1, CUrlSource::Opens);
	EXPECT_NE(0xFFFF, Manager->getId("Fx"));
	EXPECT_TRUE(errorLines(log).empty());
	// The rule reached the registered B, whose first entry is now 2. The row still has 6 entries
	// although Fx brought another technique.
	EXPECT_EQ((std::vector<int>{0, 1, 2, 1, 2, 0}), row("m"));
}

TEST_F(TechniqueMaps, MaterialsDrawTheTechniqueOfTheActiveMapRowOfTheirGroup)
{
	ASSERT_TRUE(load(maps("<group id=\"far\"/><map id=\"high\"><group ref=\"default\"><renderer ref=\"B\">"
						  "<rule from=\"lo\" to=\"hi\"/></renderer></group></map>")));
	// Registered after the load, so the rows have no entries for it. It keeps technique 0 under
	// the active map even though it has "lo" and "hi".
	const u16 late = addRenderer("Late", {"lo", "hi"});
	boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(Manager->get(B));
	boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(Manager->get(A));
	boost::intrusive_ptr<CMaterial> l = CMaterial::allocate(Manager->get(late));
	EXPECT_EQ(0, b->getTechnique());
	ASSERT_TRUE(Manager->activateTechniqueMap("high"));
	// An unknown name is refused and leaves "high" active, as the technique 2 of b shows next.
	EXPECT_FALSE(Manager->activateTechniqueMap("low"));
	EXPECT_EQ(2, b->getTechnique());
	EXPECT_EQ(0, a->getTechnique());
	EXPECT_EQ(0, l->getTechnique());
	// The group "far" has no row in the map: the base technique stays.
	b->setTechniqueMapGroup(static_cast<u8>(Manager->getNameID("far", Reader::EMG_GROUP)));
	EXPECT_EQ(0, b->getTechnique());
	// With the group still "far" the technique would be 0 in either case. Leaving that group first
	// makes the last check depend on the deactivation.
	b->setTechniqueMapGroup(0);
	Manager->deactivateTechniqueMaps();
	EXPECT_EQ(0, b->getTechnique());
}

} // namespace techniquemap
} // namespace
