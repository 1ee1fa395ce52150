// Meshes from model files that kvmodel writes: an interleaved mesh from the text form and a
// split mesh that kvmodel imports from an OBJ file through Assimp, read through the model
// file cache's own resource file and slot table.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "collada/resource/CResFile.h"
#include "collada/resource/CMeshBufferBuilder.h"
#include "collada/resource/SBufferConfig.h"
#include "collada/resource/SCollada.h"
#include "core/io/IReadFile.h"
#include "scene/CMesh.h"
#include "scene/CMeshBuffer.h"
#include "scene/TResourceImage.h"
#include "tests/support/DriverFixture.h"

using namespace pelune;
using scene::CMesh;
using scene::CMeshBuffer;

namespace
{

// Builds model files by running the kvmodel tool as a child process, then reads them back and
// checks the mesh buffers made from them. Each test writes a source text, has kvmodel turn it into
// a .bdae file, loads that file and builds one mesh from its buffer records. The work files lie in
// one folder under the build directory, which SetUp creates. The loaded records belong to the
// fixture's resource file, so it stays open until TearDown.
std::string fixture(const std::string& name) { return std::string(KV_BINARY_DIR) + "/data/scenetest/" + name; }

// Returns the status from std::system, where 0 means success. Leak detection is off because a leak
// report from AddressSanitizer would turn a good run into a non-zero status. Callers put the
// quotes around their own paths.
int kvmodel(const std::string& arguments)
{
	const std::string command =
		"ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' " + arguments + " > /dev/null";
	return std::system(command.c_str());
}

void writeText(const std::string& path, const std::string& text)
{
	// The stream closes when the function returns, so the text is on disk before kvmodel starts.
	std::ofstream out(path);
	out << text;
}

// Four vertices of eight s16 values, 16 bytes each: the position in bytes 0 to 5, filler up to
// byte 11, then four colour bytes at 12. A position is decoded as raw value times scale plus
// offset, while the colour has an empty quantisation entry and stays as it is. The first buffer
// uses both streams; the second is a line that uses the position only.
const char* InterleavedModel = R"(<bdae>
  <SCollada version="0,0,0,773" upAxis="1">
    <geometries>
      <SGeometry id="crate">
        <mesh><SMesh singleStream="1" streamCount="4">
          <streams><SSingleStream stride="16">
            <offsets><blob type="u32">0 12</blob></offsets>
            <valueTypes><blob type="u32">2 1</blob></valueTypes>
            <componentCounts><blob type="u32">3 4</blob></componentCounts>
            <quantisation>
              <SQuantisationRef><record><SQuantisation scale="0.01 0.01 0.01" offset="-5 0 5"/></record></SQuantisationRef>
              <SQuantisationRef/>
            </quantisation>
            <data><blob type="s16">0 0 0 0 0 0 -1 -1  1000 1000 1000 0 0 0 255 255  1000 0 0 0 0 0 0 0  0 1000 0 0 0 0 0 0</blob></data>
          </SSingleStream></streams>
          <buffers>
            <SMeshBuffer streamIndex="0 -1 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1" lastVertex="3" indexCount="6"><indices><blob type="u16">0 1 2 0 2 3</blob></indices></SMeshBuffer>
            <SMeshBuffer primitiveType="2" streamIndex="0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1" firstVertex="2" lastVertex="3" indexCount="2"><indices><blob type="u16">2 3</blob></indices></SMeshBuffer>
          </buffers>
        </SMesh></mesh>
      </SGeometry>
    </geometries>
  </SCollada>
</bdae>
)";

// Two faces of a box from (-1, -2, -3) to (4, 5, 6), with texture coordinates and normals.
const char* BoxObj = R"(v -1 -2 -3
v 4 -2 -3
v 4 5 -3
v -1 5 -3
v -1 -2 6
v 4 -2 6
v 4 5 6
v -1 5 6
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 -1
vn 0 0 1
f 1/1/1 3/3/1 2/2/1
f 1/1/1 4/4/1 3/3/1
f 5/1/2 6/2/2 7/3/2
f 5/1/2 7/3/2 8/4/2
)";

class ModelMesh : public pelune::test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		// The empty name gives the folder itself, and -p makes it no error when the folder is
		// already there from an earlier run.
		std::system(("mkdir -p '" + fixture("") + "'").c_str());
	}
	void TearDown() override
	{
		// Still null when a test stopped before load, for example because kvmodel failed.
		if (File)
			File->drop();
		NullDriverFixture::TearDown();
	}

	//! The mesh of the first geometry of a built file.
	const collada::SMesh* load(const std::string& bdae)
	{
		io::IReadFile* read = io::createReadFile(bdae.c_str());
		// ASSERT macros need a function that returns void, so the null case is reported here and
		// then left by hand.
		EXPECT_NE(nullptr, read) << bdae;
		if (!read)
			return nullptr;
		File = new collada::CResFile(bdae.c_str(), read, false);
		read->drop();
		EXPECT_TRUE(File->isAccepted()) << bdae;
		const collada::SCollada* root = File->getRoot();
		const collada::SGeometry* g = root ? File->getArray(root->Geometries) : nullptr;
		// A missing root or geometry array ends in null, which the callers assert on. Otherwise
		// the record is valid for as long as File is.
		return g ? File->get(g[0].Mesh) : nullptr;
	}

	//! Every buffer of the mesh in one CMesh, its box recalculated.
	boost::intrusive_ptr<CMesh> meshOf(const collada::SMesh& m)
	{
		// The image is a local wrapper around File. What must last between builds, such as the
		// shared vertex buffer, is kept with the file and not in this object.
		scene::TResourceImage<collada::CResFile> image(*File);
		const collada::SBufferConfig config = {video::EBU_STATIC, 0, 0};
		boost::intrusive_ptr<CMesh> mesh(new CMesh());
		for (s32 i = 0; i < m.BufferCount; ++i)
		{
			boost::intrusive_ptr<CMeshBuffer> mb = collada::CMeshBufferBuilder::build(Driver, image, m, static_cast<u32>(i), config, config);
			EXPECT_TRUE(mb) << i;
			// Only geometry is checked here, so the buffers get neither a material nor attribute
			// maps.
			mesh->addMeshBuffer(mb, nullptr, nullptr);
		}
		mesh->recalculateBoundingBox();
		return mesh;
	}

	collada::CResFile* File = nullptr;
};

} // namespace

TEST_F(ModelMesh, InterleavedMeshFromTheTextForm)
{
	writeText(fixture("crate.xml"), InterleavedModel);
	ASSERT_EQ(0, kvmodel("build '" + fixture("crate.xml") + "' '" + fixture("crate.bdae") + "'"));
	const collada::SMesh* m = load(fixture("crate.bdae"));
	ASSERT_NE(nullptr, m);
	ASSERT_EQ(1u, m->SingleStream);
	boost::intrusive_ptr<CMesh> mesh = meshOf(*m);
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	const core::aabbox3d<f32>& box = mesh->getBoundingBox();
	// Raw positions run from 0 to 1000 on each axis. For X that gives 0 · 0.01 - 5 = -5 and 1000 ·
	// 0.01 - 5 = 5; Y runs from 0 to 10 and Z from 5 to 15. The tolerance is there because 0.01
	// has no exact binary form.
	EXPECT_NEAR(-5.0f, box.MinEdge.X, 1e-5);
	EXPECT_NEAR(0.0f, box.MinEdge.Y, 1e-5);
	EXPECT_NEAR(5.0f, box.MinEdge.Z, 1e-5);
	EXPECT_NEAR(5.0f, box.MaxEdge.X, 1e-5);
	EXPECT_NEAR(10.0f, box.MaxEdge.Y, 1e-5);
	EXPECT_NEAR(15.0f, box.MaxEdge.Z, 1e-5);

	boost::intrusive_ptr<CMeshBuffer> first = mesh->getMeshBuffer(0);
	boost::intrusive_ptr<CMeshBuffer> lines = mesh->getMeshBuffer(1);
	const video::CVertexStreams& vs = *first->VertexStreams;
	// Two bits for two streams: bit 0 for the position and bit 18 for the colour.
	EXPECT_EQ(0x40001u, vs.getAttributeMask());
	EXPECT_EQ(4u, vs.getVertexCount());
	const video::SVertexStream& colour = vs.getStreams()[1];
	EXPECT_EQ(video::EVA_COLOR0, colour.Attribute);
	EXPECT_EQ(12u, colour.Offset);
	EXPECT_EQ(16, colour.Stride);
	EXPECT_EQ(video::EVAVT_UBYTE, colour.ValueType);
	// 4 vertices · 16 bytes. The colour stream points at the whole interleaved block, not at a
	// part of its own.
	EXPECT_EQ(64u, colour.Buffer->getSize());
	// One shared vertex buffer for both records, kept in the file's slot table.
	EXPECT_EQ(vs.getStreams()[0].Buffer, lines->VertexStreams->getStreams()[0].Buffer);
	EXPECT_EQ(video::EPT_LINES, lines->PrimitiveStream.PrimitiveType);
	EXPECT_EQ(2u, lines->PrimitiveStream.VertexStart);
	// The record's lastVertex of 3 is inclusive, while VertexEnd is one past the last vertex.
	EXPECT_EQ(4u, lines->PrimitiveStream.VertexEnd);
}

TEST_F(ModelMesh, SplitMeshImportedFromAnObjFile)
{
	writeText(fixture("box.obj"), BoxObj);
	// Two runs are needed: import turns the OBJ into the text form, and build turns that into the
	// binary file.
	ASSERT_EQ(0, kvmodel("import '" + fixture("box.obj") + "' '" + fixture("box.xml") + "'"));
	ASSERT_EQ(0, kvmodel("build '" + fixture("box.xml") + "' '" + fixture("box.bdae") + "'"));
	const collada::SMesh* m = load(fixture("box.bdae"));
	ASSERT_NE(nullptr, m);
	// Zero marks the split layout, the counterpart of the interleaved one in the test above.
	ASSERT_EQ(0u, m->SingleStream);
	boost::intrusive_ptr<CMesh> mesh = meshOf(*m);
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	// The two faces touch all eight corners, so the box has its full depth from -3 to 6. The
	// corners are small whole numbers, so an exact comparison works.
	EXPECT_EQ(core::aabbox3d<f32>(-1, -2, -3, 4, 5, 6), mesh->getBoundingBox());
	boost::intrusive_ptr<CMeshBuffer> mb = mesh->getMeshBuffer(0);
	// Three bits are set, for the position, the normal and the texture coordinates.
	EXPECT_EQ(0x20003u, mb->VertexStreams->getAttributeMask());
	// Four triangles of 3 indices each, with both faces in one buffer.
	EXPECT_EQ(12u, mb->PrimitiveStream.IndexCount);
	EXPECT_EQ(video::EPT_TRIANGLES, mb->PrimitiveStream.PrimitiveType);
	EXPECT_EQ(video::EIT_16BIT, mb->PrimitiveStream.IndexType);
	EXPECT_EQ(4u, mb->PrimitiveStream.getPrimitiveCount());
}
