/*
 * Checks how vertex attribute maps are stored for the passes of a material renderer. The slots run
 * through the passes in technique order, and a map can be reached by slot number or by technique
 * and pass. Reference counts are used to show who holds the renderer and the maps, and what
 * shallow and deep clones share.
 */
#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/IShader.h"

using namespace pelune;
using namespace pelune::video;
namespace mrm = detail::material_renderer_manager;

namespace
{
class MaterialVertexAttributeMap : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		// Techniques of 1, 3 and 2 passes: slots 0 | 1 2 3 | 4 5.
		static const mrm::SPassDesc passes[6] = {};
		// Each technique points at its first pass in the shared array: offsets 0, 1 and 4, the
		// same numbers as its first slot.
		static const mrm::STechniqueDesc techniques[3] = {{"a", 1, passes}, {"b", 3, passes + 1}, {"c", 2, passes + 4}};
		const mrm::STechniqueList list = {3, techniques};
		Renderer = CMaterialRenderer::allocate(Driver, 0, "test", list, 0, nullptr, 0, nullptr);
	}
	void TearDown() override
	{
		// The renderer was allocated for the fixture's driver, so it is released before the base
		// class tears down.
		Renderer.reset();
		NullDriverFixture::TearDown();
	}
	boost::intrusive_ptr<CMaterialRenderer> Renderer;
};
} // namespace

TEST_F(MaterialVertexAttributeMap, SlotsFollowTheRenderersPasses)
{
	ASSERT_TRUE(Renderer);
	EXPECT_EQ(6u, CMaterialVertexAttributeMap::totalMapCount(*Renderer));
	const s32 rendererRefs = Renderer->getReferenceCount();

	boost::intrusive_ptr<CMaterialVertexAttributeMap> empty = CMaterialVertexAttributeMap::allocate(Renderer);
	EXPECT_EQ(6u, empty->getMapCount());
	// One reference to the renderer for the whole object, not one for each slot.
	EXPECT_EQ(rendererRefs + 1, Renderer->getReferenceCount());
	for (u32 i = 0; i < 6; ++i)
		EXPECT_FALSE(empty->getMap(i));

	boost::intrusive_ptr<CVertexAttributeMap> map(new CVertexAttributeMap(boost::intrusive_ptr<const CVertexStreams>()));
	// Technique 1 starts at slot 1, so its pass 2 is slot 1 + 2 = 3.
	empty->set(1, 2, map);
	EXPECT_EQ(map, empty->getMap(3));
	EXPECT_EQ(map, empty->get(1, 2));
	// Technique 2 has just passes 0 and 1. Pass 2 would be slot 4 + 2 = 6, one past the end.
	EXPECT_FALSE(empty->get(2, 2));
	empty->set(2, 2, map); // no such pass: ignored
	// Held by the local pointer and by slot 3; the ignored call took no reference.
	EXPECT_EQ(2u, map->getReferenceCount());

	// A shallow clone shares the maps, a deep one copies them.
	boost::intrusive_ptr<CMaterialVertexAttributeMap> shallow = empty->clone(false);
	EXPECT_EQ(map, shallow->getMap(3));
	boost::intrusive_ptr<CMaterialVertexAttributeMap> deep = empty->clone(true);
	ASSERT_TRUE(deep->getMap(3));
	EXPECT_NE(map, deep->getMap(3));
	EXPECT_FALSE(deep->getMap(0));
	// The local pointer, the original and the shallow clone. The deep clone holds its own copy,
	// and its empty slots stay empty.
	EXPECT_EQ(3u, map->getReferenceCount());

	// From a stream set: an identity map in every slot.
	boost::intrusive_ptr<const CVertexStreams> streams = CVertexStreams::allocate(EVAM_COLOR0);
	boost::intrusive_ptr<CMaterialVertexAttributeMap> identity = CMaterialVertexAttributeMap::allocate(Renderer, streams);
	for (u32 i = 0; i < 6; ++i)
	{
		ASSERT_TRUE(identity->getMap(i));
		EXPECT_EQ(1, (*identity->getMap(i))[EVA_COLOR0]);
	}

	empty.reset();
	shallow.reset();
	deep.reset();
	identity.reset();
	// Just the local pointer is left, so the original and the shallow clone gave their references
	// back.
	EXPECT_EQ(1u, map->getReferenceCount());
	EXPECT_EQ(rendererRefs, Renderer->getReferenceCount());
}
