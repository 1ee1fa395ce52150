// kvmodel import joins only vertices that agree in everything they carry: boxes that touch at
// their corners, written by the content's model writer, keep their own colour, their own
// second texture coordinates and their own joint, and the corners they share in every respect
// still come out as one vertex.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "ModelSceneFixture.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"
#include "scene/CMeshBuffer.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

std::string joinFolder() { return modeltest::onDisk(modeltest::ownName("vertexjoin")); }

//! A source's line of touching.expect: the vertex count and, where the sides differ in an
//! attribute, its value on each side.
struct SSides
{
	u32 Vertices = 0;
	std::vector<f32> Left, Right;
};

std::map<std::string, SSides> readSides()
{
	std::map<std::string, SSides> out;
	std::ifstream in(joinFolder() + "/touching.expect");
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string name, word;
		SSides sides;
		words >> name >> word >> sides.Vertices;
		std::vector<f32>* side = nullptr;
		while (words >> word)
			if (word == "left" || word == "right")
				side = word == "left" ? &sides.Left : &sides.Right;
			else if (side)
				side->push_back(std::stof(word));
		out[name] = sides;
	}
	return out;
}

//! Imports and builds a source of the fixture's folder; its name as the engine names it.
std::string joinImported(const std::string& source)
{
	const std::string xml = joinFolder() + "/" + source + ".xml";
	const std::string bdae = joinFolder() + "/" + source + ".bdae";
	if (modeltest::runKvmodel("import '" + joinFolder() + "/" + source + "' '" + xml + "'") != 0 ||
		modeltest::runKvmodel("build '" + xml + "' '" + bdae + "'") != 0)
		return "";
	return modeltest::enginePath(modeltest::ownName("vertexjoin") + "/" + source + ".bdae");
}

//! The first mesh of a built file as the engine's records hold it.
struct SReadMesh
{
	u32 Vertices = 0;
	std::vector<f32> Positions;
	std::vector<f32> Attribute;
	u32 Components = 0;
	std::vector<u32> Indices;
};

bool readMesh(const std::string& path, s8 attributeSlot, SReadMesh& out)
{
	CColladaDatabase db(path.c_str(), &CColladaDatabase::DefaultFactory);
	const SGeometry* g = db.getFile() ? db.getGeometry("mesh0") : nullptr;
	const SMesh* mesh = g ? db.get(g->Mesh) : nullptr;
	const SMeshBuffer* buffer = mesh ? db.get(mesh->Buffers) : nullptr;
	if (!buffer)
		return false;
	const res::File& data = db.getFile()->getData();
	const SStreamEntry* streams =
		data.getArray(core::ROffset<SStreamEntry>{mesh->Streams.Value}, static_cast<u32>(mesh->StreamCount));
	auto stream = [&](s8 slot, std::vector<f32>& values, u32& components) {
		const s8 at = buffer->StreamIndex[slot];
		if (!streams || at < 0 || at >= mesh->StreamCount)
			return false;
		const f32* v = data.getArray(core::ROffset<f32>{streams[at].Values.Value}, streams[at].ValueCount);
		if (!v)
			return false;
		values.assign(v, v + streams[at].ValueCount);
		components = streams[at].ComponentCount;
		return true;
	};
	u32 three = 0;
	if (!stream(ESI_POSITION, out.Positions, three) || three != 3 || !stream(attributeSlot, out.Attribute, out.Components))
		return false;
	out.Vertices = static_cast<u32>(out.Positions.size() / 3);
	const u16* indices = data.getArray(core::ROffset<u16>{buffer->Indices.Value}, buffer->IndexCount);
	if (!indices || buffer->getIndexSize() != 2)
		return false;
	out.Indices.assign(indices, indices + buffer->IndexCount);
	return true;
}

class KvmodelVertexJoin : public modeltest::ModelSceneFixture
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/touching_boxes.py '" +
									joinFolder() + "'"));
	}
	static void TearDownTestSuite() { modeltest::run("rm -rf '" + joinFolder() + "'"); }
};

} // namespace

TEST_F(KvmodelVertexJoin, EachFaceOfTouchingShapesKeepsItsOwnSidesValues)
{
	const std::map<std::string, SSides> expected = readSides();
	const struct
	{
		const char* source;
		s8 slot;
	} cases[] = {{"two_colours.gltf", ESI_COLOR0}, {"one_colour.gltf", ESI_COLOR0}, {"second_uv.gltf", ESI_TEXCOORD0 + 1}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.source);
		ASSERT_EQ(1u, expected.count(c.source));
		const SSides& sides = expected.at(c.source);
		const std::string path = joinImported(c.source);
		ASSERT_FALSE(path.empty());
		SReadMesh mesh;
		ASSERT_TRUE(readMesh(path, c.slot, mesh));
		ASSERT_EQ(sides.Left.size(), mesh.Components);
		ASSERT_EQ(mesh.Attribute.size(), mesh.Vertices * mesh.Components);
		EXPECT_EQ(sides.Vertices, mesh.Vertices) << "corners that agree in everything are one vertex";
		ASSERT_FALSE(mesh.Indices.empty());
		ASSERT_EQ(0u, mesh.Indices.size() % 3);
		for (std::size_t t = 0; t < mesh.Indices.size(); t += 3)
		{
			f32 middle = 0;
			for (u32 k = 0; k < 3; ++k)
			{
				ASSERT_LT(mesh.Indices[t + k], mesh.Vertices);
				middle += mesh.Positions[3 * mesh.Indices[t + k]] / 3.0f;
			}
			// The faces where the shapes touch lie at x 0, those of both sides: such a one has
			// either side's value, the same at its three corners.
			const f32* first = &mesh.Attribute[mesh.Components * mesh.Indices[t]];
			const bool left = middle < 0 || (middle == 0 && std::equal(sides.Left.begin(), sides.Left.end(), first));
			const std::vector<f32>& own = left ? sides.Left : sides.Right;
			for (u32 k = 0; k < 3; ++k)
				for (u32 i = 0; i < mesh.Components; ++i)
					EXPECT_FLOAT_EQ(own[i], mesh.Attribute[mesh.Components * mesh.Indices[t + k] + i])
						<< "triangle " << t / 3 << " (middle at x " << middle << ") corner " << k << " component " << i;
		}
	}
}

TEST_F(KvmodelVertexJoin, ABoxOnItsOwnJointMovesWholeWithIt)
{
	const std::string path = joinImported("two_bones.gltf");
	ASSERT_FALSE(path.empty());
	Root = CColladaDatabase::constructScene(Driver, path.c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(Root, nullptr);
	scene::ISceneNode* right = Root->getSceneNodeFromUID("right");
	ASSERT_NE(right, nullptr);
	const core::vector3df lift(0, 0, 100);
	right->setPosition(right->getPosition() + lift);
	Root->updateAbsolutePosition(true);
	CSkinnedMesh* mesh = nullptr;
	std::vector<scene::ISceneNode*> open = {Root};
	while (!open.empty() && !mesh)
	{
		scene::ISceneNode* n = open.back();
		open.pop_back();
		if (CSkinnedMeshSceneNode* s = dynamic_cast<CSkinnedMeshSceneNode*>(n))
			mesh = dynamic_cast<CSkinnedMesh*>(s->getColladaMesh());
		for (scene::ISceneNode* child : n->getChildren())
			open.push_back(child);
	}
	ASSERT_NE(mesh, nullptr);
	mesh->onAnimate(0);
	ASSERT_TRUE(mesh->onPrepareBufferForRendering(EPBS_RENDERING, Driver, 0) & EPBR_PROCESS_BUFFER);
	const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(0);
	const u32 vertices = buffer->PrimitiveStream.VertexEnd;
	EXPECT_EQ(16u, vertices) << "each box keeps its eight corners";
	const video::SVertexStream* s = buffer->VertexStreams->getStream(video::EVA_POSITION);
	const u8* p = static_cast<const u8*>(s->mapBuffer<void>(video::EBRMA_READ));
	ASSERT_NE(p, nullptr);
	// At rest the left box spans x -50..0 and the right one 0..50, both z -25..25: lifting the
	// right joint lifts all of its box's corners, those in the left box's places too, and leaves
	// the left box where it was.
	u32 lifted = 0, resting = 0;
	for (u32 v = 0; v < vertices; ++v)
	{
		f32 xyz[3];
		std::memcpy(xyz, p + v * s->Stride, 12);
		const bool up = xyz[2] > 50.0f;
		(up ? lifted : resting) += 1;
		const f32 x0 = up ? 0.0f : -50.0f, z0 = up ? 75.0f : -25.0f;
		EXPECT_TRUE(xyz[0] > x0 - 1e-3f && xyz[0] < x0 + 50.0f + 1e-3f && xyz[2] > z0 - 1e-3f && xyz[2] < z0 + 50.0f + 1e-3f)
			<< "vertex " << v << " at x " << xyz[0] << " z " << xyz[2];
	}
	s->unmapBuffer();
	mesh->releaseProcessBuffer(Driver, 0);
	EXPECT_EQ(8u, lifted);
	EXPECT_EQ(8u, resting);
}
