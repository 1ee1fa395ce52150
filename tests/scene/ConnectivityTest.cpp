// Faces and edges of an indexed buffer, the merge of equal positions, and the file form
// with its refusals.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/ByteReader.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/IReadFile.h"
#include "scene/CMeshConnectivity.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
namespace connectivity {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;

// Searched for in the captured log, so the spelling has to match the logged message exactly.
const char* const ConnectivityThirdFace = "Edge Warning : An edge have more than 2 faces, it might gives unexpected results.";

class Connectivity : public test::NullDriverFixture<>
{
protected:
	boost::intrusive_ptr<const CMeshBuffer> buffer(const std::vector<v3>& p, const std::vector<u16>& i)
	{
		return test::makeTriangleBuffer(Driver, p, i);
	}
	//! Two triangles (0, 1, 2) and (2, 1, 3) sharing the edge (1, 2).
	boost::intrusive_ptr<const CMeshBuffer> twoTriangles()
	{
		return buffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(1, 1, 0)}, {0, 1, 2, 2, 1, 3});
	}
	// Copies the bytes out before the memory file goes out of scope, and checks that save()
	// returns the number of bytes it wrote.
	static std::vector<u8> saved(const CMeshConnectivity& c)
	{
		io::CMemoryWriteFile file;
		const s32 written = c.save(&file);
		EXPECT_EQ(static_cast<s32>(file.getBufferSize()), written);
		return std::vector<u8>(file.getBuffer(), file.getBuffer() + file.getBufferSize());
	}
	// The vector owns the memory that the file reads, so the file is dropped before the vector
	// goes away. Returns what load() returns: the bytes read, or -1 for a refused file.
	static s32 load(CMeshConnectivity& c, std::vector<u8> bytes)
	{
		io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), "c.con", false);
		const s32 read = c.load(file);
		file->drop();
		return read;
	}
	void SetUp() override
	{
		test::NullDriverFixture<>::SetUp();
		// Created after the base setup and released before the base teardown, so nothing logged
		// before it exists can disturb a test that counts errors.
		Log.reset(new test::LogCapture());
	}
	void TearDown() override
	{
		Log.reset();
		test::NullDriverFixture<>::TearDown();
	}
	std::unique_ptr<test::LogCapture> Log;
};

TEST_F(Connectivity, OneTriangleHasThreeEdgesOfOneFace)
{
	CMeshConnectivity c(buffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0)}, {0, 1, 2}));
	c.creatEdgeList(false);
	ASSERT_EQ(3u, c.getEdges().size());
	// Edges come in the order the triangle is walked, each with its smaller index first: the
	// closing edge from 2 to 0 is stored as (0, 2).
	const u16 expected[3][2] = {{0, 1}, {1, 2}, {0, 2}};
	for (u32 i = 0; i < 3; ++i)
	{
		EXPECT_EQ(expected[i][0], c.getEdges()[i].First);
		EXPECT_EQ(expected[i][1], c.getEdges()[i].Second);
		EXPECT_EQ(1, c.getEdges()[i].FaceCount);
		EXPECT_EQ(0u, c.getEdges()[i].Faces[0]);
	}
}

TEST_F(Connectivity, TwoTrianglesShareAnEdgeAndMakeA112ByteFile)
{
	CMeshConnectivity c(twoTriangles());
	c.creatEdgeList(false);
	// Two triangles have six sides; (1, 2) and (2, 1) are the same edge, which leaves five.
	ASSERT_EQ(5u, c.getEdges().size());
	EXPECT_EQ(1, c.getEdges()[1].First);
	EXPECT_EQ(2, c.getEdges()[1].Second);
	EXPECT_EQ(2, c.getEdges()[1].FaceCount);
	EXPECT_EQ(1u, c.getEdges()[1].Faces[1]);

	const std::vector<u8> file = saved(c);
	// 12 bytes of header (vertex, index and edge counts), 5 edges of 16 bytes, 4 for the face
	// count at offset 92, 2 faces of three 16-bit indices and a 4-byte end marker: 12 + 80 + 4 +
	// 12 + 4 = 112.
	ASSERT_EQ(112u, file.size());
	EXPECT_EQ(4u, core::readLE32(&file[0]));
	EXPECT_EQ(6u, core::readLE32(&file[4]));
	EXPECT_EQ(5u, core::readLE32(&file[8]));
	EXPECT_EQ(2u, core::readLE32(&file[12 + 80]));
	EXPECT_EQ(CMeshConnectivity::EndMarker, core::readLE32(&file[108]));
	// Filler bytes and the unused face slot of a one-face edge are written as zero.
	for (u32 e = 0; e < 5; ++e)
	{
		// Within a record the two vertices come first, then the faces at 4 and 8, the face count
		// at 12 and two filler bytes at 14.
		const u8* record = &file[12 + 16 * e];
		EXPECT_EQ(0, record[14]) << e;
		EXPECT_EQ(0, record[15]) << e;
		if (core::readLE16(record + 12) == 1)
		{
			EXPECT_EQ(0u, core::readLE32(record + 8)) << e;
		}
	}

	CMeshConnectivity back(twoTriangles());
	EXPECT_EQ(112, load(back, file));
	ASSERT_EQ(5u, back.getEdges().size());
	ASSERT_EQ(2u, back.getFaceCount());
	EXPECT_EQ(3, back.getFaces()[1].Vertices[2]);
	EXPECT_EQ(2, back.getEdges()[1].FaceCount);
}

TEST_F(Connectivity, SavingWritesZerosWhereALoadedFileHeldFillerAndUnusedFaceSlots)
{
	CMeshConnectivity c(twoTriangles());
	c.creatEdgeList(false);
	const std::vector<u8> clean = saved(c);
	// A file from elsewhere with every filler byte and every unused face slot set.
	std::vector<u8> dirty = clean;
	for (u32 e = 0; e < 5; ++e)
	{
		u8* record = &dirty[12 + 16 * e];
		record[14] = record[15] = 0xAB;
		// Only the shared edge has two faces, so the second face slot is overwritten in the other
		// four records.
		if (core::readLE16(record + 12) == 1)
			core::writeLE32(record + 8, 0xCDCDCDCDu);
	}
	CMeshConnectivity back(twoTriangles());
	ASSERT_EQ(112, load(back, dirty));
	EXPECT_EQ(clean, saved(back)) << "only the meaningful values come back";
}

TEST_F(Connectivity, MergingJoinsTrianglesThatMeetOnlyThroughDuplicatedVertices)
{
	// The second triangle repeats the positions of vertices 1 and 2 as 3 and 4; -0 equals +0.
	const std::vector<v3> p = {v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(1, -0.0f, 0), v3(0, 1, 0), v3(1, 1, 0)};
	// Vertices 4 and 3 lie where 2 and 1 do, so the second triangle (4, 3, 5) becomes (2, 1, 5)
	// when merged and shares the edge (1, 2). Without the merge the two triangles keep 3 + 3 = 6
	// edges. Positions must be compared as numbers, since the bytes of -0 and +0 differ.
	const std::vector<u16> i = {0, 1, 2, 4, 3, 5};
	CMeshConnectivity plain(buffer(p, i));
	plain.creatEdgeList(false);
	EXPECT_EQ(6u, plain.getEdges().size());
	CMeshConnectivity merged(buffer(p, i));
	merged.creatEdgeList(true);
	EXPECT_EQ(5u, merged.getEdges().size());
	EXPECT_EQ(2, merged.getFaces()[1].Vertices[0]);
	EXPECT_EQ(1, merged.getFaces()[1].Vertices[1]);
	EXPECT_EQ(5, merged.getFaces()[1].Vertices[2]);
}

TEST_F(Connectivity, AThirdFaceOnAnEdgeIsLoggedOnceAndIgnored)
{
	const std::vector<v3> p = {v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(0, -1, 0), v3(0, 0, 1)};
	// All three triangles use the edge (0, 1). It keeps faces 0 and 1, the first two to arrive,
	// and face 2 causes the single error.
	CMeshConnectivity c(buffer(p, {0, 1, 2, 1, 0, 3, 0, 1, 4}));
	c.creatEdgeList(false);
	EXPECT_TRUE(Log->contains(ConnectivityThirdFace, ELL_ERROR));
	EXPECT_EQ(1u, Log->count(ELL_ERROR));
	EXPECT_EQ(2, c.getEdges()[0].FaceCount);
	EXPECT_EQ(1u, c.getEdges()[0].Faces[1]);
}

TEST_F(Connectivity, TrailingIndicesMakeNoFace)
{
	const std::vector<v3> p = {v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(1, 1, 0)};
	// Seven indices make 7 / 3 = 2 faces; the last index is left over.
	CMeshConnectivity c(buffer(p, {0, 1, 2, 2, 1, 3, 0}));
	c.creatEdgeList(false);
	EXPECT_EQ(2u, c.getFaceCount());
}

TEST_F(Connectivity, ADamagedEndMarkerIsLoggedButTheRecordsStay)
{
	CMeshConnectivity c(twoTriangles());
	c.creatEdgeList(false);
	std::vector<u8> file = saved(c);
	// Byte 110 lies inside the marker at 108, and flipping all its bits is certain to change the
	// value. Unlike the refused files, this one still reports its full size.
	file[110] ^= 0xFF;
	CMeshConnectivity back(twoTriangles());
	EXPECT_EQ(112, load(back, file));
	EXPECT_TRUE(Log->contains("Mesh Connectivity load : error loading the file..."));
	EXPECT_EQ(5u, back.getEdges().size());
}

TEST_F(Connectivity, LoadRefusesFilesThatDoNotFitTheFileOrTheMesh)
{
	CMeshConnectivity c(twoTriangles());
	c.creatEdgeList(false);
	const std::vector<u8> good = saved(c);
	struct SCase
	{
		const char* Name;
		u32 Offset;
		u32 Value;
	};
	// Each case overwrites four bytes of a good file at Offset. An edge count of 0xF0000000 times
	// 16 bytes is 0 in 32 bits, so a size check done in 32 bits would let it through. 0x0000FFFF
	// at 96 sets the first vertex of face 0 to 65535 and the second to 0.
	const SCase cases[] = {
		{"vertex count of another mesh", 0, 5},
		{"edge count past the file", 8, 0x0FFFFFFF},
		{"edge count that wraps", 8, 0xF0000000u},
		{"edge vertex past the mesh", 12, 9},
		{"edge face past the faces", 12 + 16 + 4, 7},
		{"face count past the file", 92, 1000},
		{"face vertex past the mesh", 96, 0x0000FFFF},
	};
	for (const SCase& k : cases)
	{
		std::vector<u8> bad = good;
		core::writeLE32(&bad[k.Offset], k.Value);
		CMeshConnectivity back(twoTriangles());
		// Built beforehand so that the checks below show a refused load leaving the existing edges
		// and faces in place.
		back.creatEdgeList(false);
		EXPECT_EQ(-1, load(back, bad)) << k.Name;
		EXPECT_EQ(5u, back.getEdges().size()) << k.Name;
		EXPECT_EQ(2u, back.getFaceCount()) << k.Name;
	}
	// Fifty bytes hold the header, two whole edge records and 6 bytes of a third.
	std::vector<u8> shortFile(good.begin(), good.begin() + 50);
	CMeshConnectivity back(twoTriangles());
	EXPECT_EQ(-1, load(back, shortFile));
	EXPECT_TRUE(back.getEdges().empty());
}

} // namespace connectivity
} // namespace
