/*
 * Checks how the material renderer manager builds its built-in types on demand through a
 * registered effect source opener. A fake source takes the place of the effects file: its static
 * open function logs each call and can refuse, and constructEffect begins and ends a one-pass
 * renderer in the manager itself. The fixture resets the fake's static state and registers the
 * opener before each test, then unregisters it. The tests compare open counts, ids and the
 * manager's size, so a needless open or a rebuilt type shows up as a wrong number.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestShader.h"
#include "video/driver/SRenderState.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"

namespace
{
namespace builtintypes {

using namespace pelune;
using namespace pelune::video;

//! Builds any effect as one technique of one test-shader pass, except the names it is told
//! to lack; counts how often it is opened.
class CFakeEffectSource : public IEffectSource
{
public:
	// Static because the manager makes a fresh source on each open; a test can reach only what
	// outlives those objects.
	static int Opens;
	static std::vector<std::string> Paths;
	static std::set<std::string> Missing;
	static bool Refuse;

	static IEffectSource* open(const char* path, void*)
	{
		// Counted before the refusal, so an open that returns null is still seen as an attempt.
		++Opens;
		Paths.push_back(path);
		return Refuse ? nullptr : new CFakeEffectSource();
	}

	boost::intrusive_ptr<CMaterialRenderer> constructEffect(IVideoDriver* driver, const char* name) override
	{
		// Returns before anything is begun, so the manager is not left inside a half-built
		// renderer.
		if (Missing.count(name))
			return nullptr;
		CMaterialRendererManager* m = driver->getMaterialRendererManager();
		detail::renderpass::SRenderState state;
		m->beginMaterialRenderer(name, true);
		m->beginTechnique("main", true);
		m->addRenderPass(test::TestShader::create(1, driver, {}), state);
		m->endTechnique(false, 0);
		return m->get(m->endMaterialRenderer());
	}
};

int CFakeEffectSource::Opens = 0;
std::vector<std::string> CFakeEffectSource::Paths;
std::set<std::string> CFakeEffectSource::Missing;
bool CFakeEffectSource::Refuse = false;

class BuiltInTypes : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Manager = Driver->getMaterialRendererManager();
		CFakeEffectSource::Opens = 0;
		CFakeEffectSource::Paths.clear();
		CFakeEffectSource::Missing.clear();
		CFakeEffectSource::Refuse = false;
		setEffectSourceOpener(&CFakeEffectSource::open);
	}
	void TearDown() override
	{
		// The opener is registered through a free function, not on the Driver, so it would stay
		// set for later tests if it were not cleared here.
		setEffectSourceOpener(nullptr);
		NullDriverFixture::TearDown();
	}

	CMaterialRendererManager* Manager = nullptr;
};

// The null pointer only selects the overload for this enum. The type is used as an index and must
// be below EMT_COUNT.
const char* typeName(u32 type)
{
	return getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr))[type];
}

TEST_F(BuiltInTypes, FirstRequestBuildsTheSixteenRealTypesFromOneOpenAndTheNextOpensNothing)
{
	const u16 id = Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, id);
	EXPECT_EQ(1, CFakeEffectSource::Opens);
	EXPECT_EQ(std::vector<std::string>{"./DefaultEffects.bdae"}, CFakeEffectSource::Paths);
	// One request for one type builds the whole set. EMT_TODO has a place in the enum but gets no
	// renderer, so the loop expects 0xFFFF for it.
	EXPECT_EQ(16u, Manager->size());
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		const u16 built = Manager->getBuiltInId(static_cast<E_MATERIAL_TYPE>(t));
		if (t == EMT_TODO)
		{
			EXPECT_EQ(0xFFFF, built);
			continue;
		}
		ASSERT_NE(0xFFFF, built) << typeName(t);
		EXPECT_STREQ(typeName(t), Manager->get(built)->getName());
		EXPECT_EQ(t, Manager->getProperties(built).BuiltInType);
	}
	EXPECT_EQ(Manager->getBuiltInId(EMT_UNLIT_TEXTURED_NO_DEPTH),
			  Manager->createMaterialRenderer(EMT_UNLIT_TEXTURED_NO_DEPTH));
	// Neither value names a real type; both are turned down without another open, as the last
	// count shows.
	EXPECT_EQ(0xFFFF, Manager->createMaterialRenderer(EMT_TODO));
	EXPECT_EQ(0xFFFF, Manager->createMaterialRenderer(EMT_COUNT));
	EXPECT_EQ(1, CFakeEffectSource::Opens);
}

TEST_F(BuiltInTypes, RemovedTypeIsRebuiltUnderANewIdWithOneMoreOpen)
{
	Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED);
	const u16 old = Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
	// Take a lower id so that the freed one is not simply handed out again.
	const u16 before = Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED);
	ASSERT_TRUE(Manager->remove(before));
	ASSERT_TRUE(Manager->remove(old));
	EXPECT_EQ(0xFFFF, Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH));
	detail::renderpass::SRenderState state;
	Manager->beginMaterialRenderer("squatter", true);
	Manager->beginTechnique("t", true);
	Manager->addRenderPass(test::TestShader::create(2, Driver, {}), state);
	Manager->endTechnique(false, 0);
	// The new renderer gets the lower of the two freed ids, leaving one free id for the two types
	// still to be rebuilt.
	ASSERT_EQ(before, Manager->endMaterialRenderer());

	const u16 rebuilt = Manager->createMaterialRenderer(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, rebuilt);
	EXPECT_NE(old, rebuilt);
	EXPECT_STREQ("Unlit Textured Blend No Depth", Manager->get(rebuilt)->getName());
	EXPECT_EQ(2, CFakeEffectSource::Opens);
	// Type 0 was missing too and came back in the same build.
	EXPECT_NE(0xFFFF, Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED));
	// 16 built, less 2 removed, plus the squatter, plus the 2 rebuilt makes 17.
	EXPECT_EQ(17u, Manager->size());
}

TEST_F(BuiltInTypes, EffectsThatYieldNoRendererStayMissingAndAreRetriedOnTheNextRequest)
{
	CFakeEffectSource::Missing = {"Unlit Cube Map No Depth"};
	EXPECT_NE(0xFFFF, Manager->createMaterialRenderer(EMT_UNLIT_TEXTURED_BLEND));
	EXPECT_EQ(0xFFFF, Manager->getBuiltInId(EMT_UNLIT_CUBE_MAP_NO_DEPTH));
	EXPECT_FALSE(Manager->createMaterialInstance(EMT_UNLIT_CUBE_MAP_NO_DEPTH));
	// The first open served the request for the blend type and the second the failed instance.
	// Asking for the id in between opens nothing.
	EXPECT_EQ(2, CFakeEffectSource::Opens);
	CFakeEffectSource::Missing.clear();
	EXPECT_TRUE(Manager->createMaterialInstance(EMT_UNLIT_CUBE_MAP_NO_DEPTH));
	EXPECT_EQ(3, CFakeEffectSource::Opens);
	// Still 16 after three opens: the types already present are not built a second time.
	EXPECT_EQ(16u, Manager->size());
}

TEST_F(BuiltInTypes, NoOpenerOrAnUnopenableFileLogsAndBuildsNothing)
{
	{
		setEffectSourceOpener(nullptr);
		// Each block has its own capture, so the second message cannot be satisfied by the first
		// block's log.
		test::LogCapture log;
		EXPECT_EQ(0xFFFF, Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED));
		EXPECT_TRUE(log.contains("built-in material types: no effect source opener is registered", ELL_ERROR));
	}
	{
		setEffectSourceOpener(&CFakeEffectSource::open);
		CFakeEffectSource::Refuse = true;
		test::LogCapture log;
		EXPECT_EQ(0xFFFF, Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED));
		EXPECT_TRUE(log.contains("built-in material types: cannot open ./DefaultEffects.bdae", ELL_ERROR));
	}
	EXPECT_EQ(0u, Manager->size());
}

} // namespace builtintypes
} // namespace
