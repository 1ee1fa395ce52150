/*
 * Checks how an index count becomes a primitive count for each primitive type, and that the enum
 * name tables line up with their enums. One stream object is reused for the whole count table and
 * then for two larger counts. The second test looks up names by enum value and expects a null
 * entry at the count value.
 */
#include <gtest/gtest.h>

#include "video/driver/CPrimitiveStream.h"
#include "video/driver/EMaterialTypes.h"

using namespace pelune;
using namespace pelune::video;

TEST(PrimitiveStream, PrimitiveCounts)
{
	// Index counts 0 to 5 per primitive type.
	const u32 expected[EPT_COUNT + 1][6] = {
		/* Points         */ {0, 1, 2, 3, 4, 5},
		/* Line Strip     */ {0, 0, 1, 2, 3, 4},
		/* Line Loop      */ {0, 1, 2, 3, 4, 5},
		/* Lines          */ {0, 0, 1, 1, 2, 2},
		/* Triangle Strip */ {0, 0, 0, 1, 2, 3},
		/* Triangle Fan   */ {0, 0, 0, 1, 2, 3},
		/* Triangles      */ {0, 0, 0, 1, 1, 1},
		/* Quad Strip     */ {0, 0, 0, 0, 1, 1},
		/* Quads          */ {0, 0, 0, 0, 1, 1},
		/* unknown        */ {0, 0, 0, 0, 0, 0},
	};
	CPrimitiveStream p;
	// Runs one step past the last real type, so EPT_COUNT itself must yield 0 primitives.
	for (u32 type = 0; type <= EPT_COUNT; ++type)
		for (u32 n = 0; n < 6; ++n)
		{
			p.PrimitiveType = static_cast<u16>(type);
			p.IndexCount = n;
			EXPECT_EQ(expected[type][n], p.getPrimitiveCount()) << "type " << type << " indices " << n;
		}
	// The first quad of a strip takes four indices and each further one two: (6 - 2) / 2 = 2.
	p.PrimitiveType = EPT_QUAD_STRIP;
	p.IndexCount = 6;
	EXPECT_EQ(2u, p.getPrimitiveCount());
	p.PrimitiveType = EPT_LINE_STRIP;
	// The largest index count must give one line fewer, without wrapping around.
	p.IndexCount = 0xffffffffu;
	EXPECT_EQ(0xfffffffeu, p.getPrimitiveCount());
}

TEST(PrimitiveStream, NameTables)
{
	// The null pointer is there for its type, which selects the overload.
	const char* const* primitives = getStringsInternal(static_cast<E_PRIMITIVE_TYPE*>(nullptr));
	EXPECT_STREQ("Triangle Fan", primitives[EPT_TRIANGLE_FAN]);
	EXPECT_STREQ("Quads", primitives[EPT_QUADS]);
	EXPECT_EQ(nullptr, primitives[EPT_COUNT]);
	const char* const* indices = getStringsInternal(static_cast<E_INDEX_TYPE*>(nullptr));
	EXPECT_STREQ("u32", indices[EIT_32BIT]);
	EXPECT_EQ(4u, getIndexTypeSize(EIT_32BIT));
	EXPECT_EQ(0u, getIndexTypeSize(EIT_COUNT));
	const char* const* materials = getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr));
	EXPECT_STREQ("**** TODO ****", materials[EMT_TODO]);
	EXPECT_STREQ("Force Commit Texture", materials[EMT_FORCE_COMMIT_TEXTURE]);
	EXPECT_EQ(nullptr, materials[EMT_COUNT]);
}
