// Morphing meshes on the null driver: normalized and relative blends of kvmodel-built
// targets into process buffers, and targets that are missing or too short.
#include <unistd.h>

#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "ModelSceneFixture.h"
#include "SceneFixtures.h"
#include "collada/resource/CMorphingMesh.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/CNullDriver.h"

namespace
{
namespace morphingmesh {

using namespace pelune;
using namespace pelune::collada;

// Three packed f32, 12 bytes, which is what blended() copies out of the stream for one vertex.
typedef core::vector3d<f32> v3;

//! Three vertices at height z (count of them given) as one triangle group.
std::string morphGeometryXml(const std::string& id, f32 z, int vertices = 3, const std::string& attributes = "")
{
	// At most three vertices can be asked for, since the corner table below has three entries. The
	// triangle 0 1 2 is written whatever the count, so a shorter geometry is fit as a morph target
	// but not as the source that is drawn.
	std::ostringstream out;
	out << "<SGeometry id=\"" << id << "\" " << attributes << "><mesh><SMesh streamCount=\"1\" boundingBox=\"0 0 "
		<< z << " 1 1 " << z << "\"><streams><SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\""
		<< 3 * vertices << "\"><values><blob type=\"f32\">";
	const f32 corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
	for (int v = 0; v < vertices; ++v)
		out << corners[v][0] << " " << corners[v][1] << " " << z << " ";
	out << "</blob></values></SStreamEntry></streams><buffers><SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 "
		   "-1 -1 -1 -1 -1 -1 -1 -1 -1\" lastVertex=\"2\" indexCount=\"3\"><indices><blob type=\"u16\">0 1 2</blob>"
		   "</indices></SMeshBuffer></buffers></SMesh></mesh></SGeometry>";
	return out.str();
}

//! Geometries 0 "base" (z 0), 1 "up" (z 2), 2 "short" (two vertices), 3 "absent" (not built);
//! the morph "m" of base over the targets given.
std::string morphXml(int method, const std::string& targets, const std::string& weights, int count)
{
	// The targets blob holds positions in this geometry list, so the order base, up, short, absent
	// is what gives the tests their numbers 0 to 3.
	std::ostringstream records;
	records << "<materials><SMaterial id=\"mat\" effect=\"-1\"/></materials><geometries>"
			<< morphGeometryXml("base", 0.0f) << morphGeometryXml("up", 2.0f) << morphGeometryXml("short", 4.0f, 2)
			<< morphGeometryXml("absent", 8.0f, 3, "notBuilt=\"1\"") << "</geometries>"
			<< "<controllers><SController kind=\"1\" id=\"m\"><data><SMorph source=\"#base\" method=\"" << method
			<< "\" targetCount=\"" << count << "\"><targets><blob type=\"s32\">" << targets
			<< "</blob></targets><weights><blob type=\"f32\">" << weights
			<< "</blob></weights></SMorph></data></SController></controllers>";
	// The node instances the controller "m" and not the base geometry; the url of a geometry
	// instance may name either kind of record.
	const std::string node =
		"<SNode id=\"n\" rotation=\"0 0 0 1\" scale=\"1 1 1\"><instances><SInstanceEntry kind=\"2\"><instance>"
		"<SInstanceGeometry url=\"#m\"><materialBindings><SInstanceMaterial material=\"0\"/></materialBindings>"
		"</SInstanceGeometry></instance></SInstanceEntry></instances></SNode>";
	return scenetest::modelXml(records.str(), node);
}

class MorphingMeshes : public modeltest::ModelSceneFixture
{
protected:
	CMorphingMesh* load(const std::string& name, const std::string& xml)
	{
		loadScene(name, xml);
		// Null covers a failed load as well as a mesh "m" of another type, so one assertion in the
		// test is enough.
		return Root ? dynamic_cast<CMorphingMesh*>(Root->getMorphingMesh("m")) : nullptr;
	}
	//! Morphs buffer 0 into a process buffer; the three positions.
	std::vector<v3> blended(CMorphingMesh& mesh)
	{
		// Stays empty when the stream cannot be mapped, which is why callers assert a size of
		// three before indexing.
		std::vector<v3> out;
		// EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
		// in a function that returns one.
		EXPECT_TRUE(mesh.onPrepareBufferForRendering(EPBS_RENDERING, Driver, 0) & EPBR_PROCESS_BUFFER);
		const video::SVertexStream* s = mesh.getMeshBuffer(0)->VertexStreams->getStream(video::EVA_POSITION);
		if (const u8* p = static_cast<const u8*>(s->mapBuffer<void>(video::EBRMA_READ)))
		{
			for (u32 v = 0; v < 3; ++v)
			{
				v3 value;
				// Vertices are stepped by the stream's stride, not by 12, so the copy holds for
				// interleaved output too.
				std::memcpy(&value, p + v * s->Stride, 12);
				out.push_back(value);
			}
			s->unmapBuffer();
		}
		// Released after the copy; the returned positions do not refer to the process buffer.
		mesh.releaseProcessBuffer(Driver, 0);
		return out;
	}

};

TEST_F(MorphingMeshes, WeightsBlendTheSourceAndTheTargets)
{
	// Source and up agree in x and y and differ in z, 0 against 2. Normalized 0.25 gives z = 0.75
	// * 0 + 0.25 * 2 = 0.5 and leaves y at 1. Relative 0.5 adds half of the target's full values:
	// z = 0 + 1 = 1 and y of the third vertex = 1 + 0.5 = 1.5.
	struct SCase
	{
		const char* What;
		int Method;
		f32 Weight;
		// Expected z of the first vertex, which shows the weight of the target.
		f32 Z;
		// Expected y of the third vertex, which tells a normalized blend (1) from a relative one
		// (above 1).
		f32 Y2;
	} cases[] = {
		{"normalized 0.25: 0.75 source + 0.25 target", 0, 0.25f, 0.5f, 1.0f},
		{"normalized 1: the target alone", 0, 1.0f, 2.0f, 1.0f},
		{"relative 0: the source copied", 1, 0.0f, 0.0f, 1.0f},
		{"relative 0.5: source + half the offsets", 1, 0.5f, 1.0f, 1.5f},
	};
	int n = 0;
	for (const SCase& c : cases)
	{
		std::ostringstream w;
		w << c.Weight;
		CMorphingMesh* mesh = load("blend" + std::to_string(n++), morphXml(c.Method, "1", w.str(), 1));
		ASSERT_NE(mesh, nullptr) << c.What;
		EXPECT_EQ(1u, mesh->getTargetCount());
		const std::vector<v3> p = blended(*mesh);
		ASSERT_EQ(3u, p.size()) << c.What;
		EXPECT_FLOAT_EQ(c.Z, p[0].Z) << c.What;
		EXPECT_FLOAT_EQ(c.Y2, p[2].Y) << c.What;
		EXPECT_EQ(nullptr, mesh->clone());
		// This case's scene is let go before the next load. Clearing the pointer matters because
		// load() takes a non-null Root for a loaded scene.
		Root->drop();
		Root = nullptr;
	}
}

TEST_F(MorphingMeshes, MissingAndShortTargetsAreLeftOut)
{
	// Targets: "absent" (not built: null), "short" (two of three vertices), then "up".
	CMorphingMesh* mesh = load("holes", morphXml(1, "3 2 1", "1 1 0.5", 3));
	ASSERT_NE(mesh, nullptr);
	// Left-out targets still count and keep their places, so weight indices go on matching the
	// targets list.
	EXPECT_EQ(3u, mesh->getTargetCount());
	const std::vector<v3> p = blended(*mesh);
	ASSERT_EQ(3u, p.size());
	// Up adds 0.5 * 2 = 1. Had the short target counted with its weight of 1, its height of 4
	// would have been added as well.
	EXPECT_FLOAT_EQ(1.0f, p[0].Z) << "only the source and half of up";
	EXPECT_FLOAT_EQ(1.5f, p[1].X) << "relative: up adds half its x";
	// Index 2 is up's place in the list "3 2 1". Index 9 is past the three targets and must change
	// nothing, so the source's z of 0 remains.
	mesh->setTargetWeight(2, 0.0f);
	mesh->setTargetWeight(9, 5.0f);
	EXPECT_FLOAT_EQ(0.0f, blended(*mesh)[0].Z);
}

TEST_F(MorphingMeshes, ANormalizedBlendGivesTheWeightsOfLeftOutTargetsToTheSource)
{
	// Up (z 2) at 0.25 beside a missing and a short target of 0.25 each: the source keeps
	// 0.75 and the mesh its size, whatever weight the left-out targets carry.
	struct SCase
	{
		const char* What;
		const char* Weights;
	} cases[] = {
		{"left-out targets weighted like up", "0.25 0.25 0.25"},
		{"left-out targets weighted to one", "0.5 0.5 0.25"},
	};
	int n = 0;
	for (const SCase& c : cases)
	{
		CMorphingMesh* mesh = load("normalized" + std::to_string(n++), morphXml(0, "3 2 1", c.Weights, 3));
		ASSERT_NE(mesh, nullptr) << c.What;
		const std::vector<v3> p = blended(*mesh);
		ASSERT_EQ(3u, p.size()) << c.What;
		EXPECT_FLOAT_EQ(0.5f, p[0].Z) << c.What;
		// Z cannot reveal the source's weight, because the source lies at z 0; x and y can. If
		// left-out weights were merely lost, the first case would give 0.25 + 0.25 = 0.5 here
		// instead of 1, and the second -0.25 + 0.25 = 0.
		EXPECT_FLOAT_EQ(1.0f, p[1].X) << c.What << ": the corner stays where source and up agree";
		EXPECT_FLOAT_EQ(1.0f, p[2].Y) << c.What;
		Root->drop();
		Root = nullptr;
	}
}

} // namespace morphingmesh
} // namespace
