// A glTF quad with two morph targets and two clips of weight animation (python3-made), imported
// by kvmodel: the engine plays the weights as numpy evaluates the file, blends the positions
// with them, and the target without normal offsets carries the base's normals.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "ModelSceneFixture.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/CSceneNodeAnimator.h"
#include "collada/resource/CMorphingMesh.h"
#include "scene/CMeshBuffer.h"
#include "scene/ITimelineController.h"

namespace
{
namespace kvmodelmorphimport {

using namespace pelune;
using namespace pelune::collada;

typedef core::vector3d<f32> v3;

//! The lines of the script's expected.txt, each as its words.
std::vector<std::vector<std::string> > expectedLines(const std::string& path)
{
	std::vector<std::vector<std::string> > lines;
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		// A blank line gives an empty entry, and SetUp reads the first word of each, so the
		// script's file must not contain one.
		lines.emplace_back();
		std::string w;
		while (words >> w)
			lines.back().push_back(w);
	}
	return lines;
}

// Returns copies, so they outlive the mapping. A missing stream or a failed mapping gives an empty
// vector, which is why callers check the size before indexing.
std::vector<v3> streamOf(const scene::CMeshBuffer& buffer, video::E_VERTEX_ATTRIBUTE attribute, u32 count)
{
	std::vector<v3> out;
	const video::SVertexStream* s = buffer.VertexStreams->getStream(attribute);
	const u8* p = s ? static_cast<const u8*>(s->mapBuffer<void>(video::EBRMA_READ)) : nullptr;
	if (!p)
		return out;
	for (u32 v = 0; v < count; ++v)
	{
		v3 value;
		// A stride of 0 stands for tightly packed vectors of 12 bytes: vertex 2 is then at byte
		// 24, while with a stride of 32 it is at byte 64.
		std::memcpy(&value, p + v * (s->Stride ? s->Stride : 12), 12);
		out.push_back(value);
	}
	s->unmapBuffer();
	return out;
}

// Unlike a suite-wide setup, this generates, imports and loads the model anew for each test, so a
// test may change weights and timeline freely.
class KvmodelMorphImport : public modeltest::ModelSceneFixture
{
protected:
	void SetUp() override
	{
		ModelSceneFixture::SetUp();
		// Set before the scene is loaded, and cleared in TearDown because it points into this
		// fixture.
		CAnimationStreamingManager::Instance = &Streaming;
		Folder = modeltest::onDisk(modeltest::ownName("morph_import"));
		ASSERT_EQ(0, modeltest::run("mkdir -p '" + Folder + "'"));
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_morph_weights.py '" + Folder + "'"));
		// Leak detection is switched off so that a leak report cannot turn a successful import
		// into a failing exit code.
		ASSERT_EQ(0, modeltest::run("ASAN_OPTIONS=detect_leaks=0 " + modeltest::kvmodel() + " import '" + Folder +
									"/morph_weights.gltf' '" + Folder + "/morph.xml'"));
		std::ifstream in(Folder + "/morph.xml");
		std::stringstream xml;
		xml << in.rdbuf();
		ASSERT_NE(loadScene("morph_import_model", xml.str()), nullptr);
		// The scene keeps the mesh; this pointer is only borrowed and is of no use once Root is
		// dropped.
		Mesh = dynamic_cast<CMorphingMesh*>(Root->getMorphingMesh("morph0"));
		ASSERT_NE(Mesh, nullptr);
		ASSERT_EQ(Mesh->getTargetCount(), 2u);
		// Lines are sorted by their first word. Those for weights and blends are grouped by clip
		// and time and keep their file order within a group; any other line but the size goes to
		// Facts.
		for (const std::vector<std::string>& l : expectedLines(Folder + "/expected.txt"))
			if (l[0] == "size")
				Size = std::stof(l[1]);
			else if (l[0] == "weights" || l[0] == "blend")
				Samples[l[1] + " " + l[2]].push_back(l);
			else
				Facts.push_back(l);
	}
	void TearDown() override
	{
		// The scene goes first, while the streaming manager is still in place. Root is then
		// cleared so that the base class finds no dropped scene.
		if (Root)
			Root->drop();
		Root = nullptr;
		CAnimationStreamingManager::Instance = nullptr;
		modeltest::removeModel(modeltest::ownName("morph_import_model"));
		modeltest::run("rm -rf '" + Folder + "'");
		ModelSceneFixture::TearDown();
	}
	// Looks only at the first animator of the root; null if there is none or it is of another
	// type.
	CSceneNodeAnimator* animator() const
	{
		return Root->getAnimators().empty() ? nullptr : dynamic_cast<CSceneNodeAnimator*>(Root->getAnimators().front());
	}

	CAnimationStreamingManager Streaming;
	std::string Folder;
	CMorphingMesh* Mesh = nullptr;
	// Scales the position tolerance, so that the check is equally strict for a small and a large
	// model.
	f32 Size = 0;
	// The order within a group counts: the weights line prepares the blended buffer that the blend
	// lines after it read.
	std::map<std::string, std::vector<std::vector<std::string> > > Samples;
	std::vector<std::vector<std::string> > Facts;
};

TEST_F(KvmodelMorphImport, TheAnimatorPlaysEachClipsWeightsAndTheMeshBlendsWithThem)
{
	CSceneNodeAnimator* a = animator();
	ASSERT_NE(a, nullptr);
	int checked = 0;
	for (const auto& sample : Samples)
	{
		// The key is split at its first space: "Open 250" is the clip "Open" at 250 ms from its
		// start.
		const std::string clip = sample.first.substr(0, sample.first.find(' '));
		const int local = std::stoi(sample.first.substr(clip.size() + 1));
		scene::ITimelineController* t = a->getTimelineCtrl();
		ASSERT_GE(t->setClip(clip.c_str()), 0) << clip;
		// Clips lie one after another on a single timeline, so the local time is added to the
		// clip's start: 100 ms into "Wink", which starts at 1001, is 1101.
		t->jumpTo(t->getCurrentClipStart() + local);
		a->animateNode(Root, 0);
		// Makes sure that animateNode(), called with time 0, has left the timeline where the jump
		// put it.
		ASSERT_EQ(t->getCurrentTime(), t->getCurrentClipStart() + local) << sample.first;
		for (const std::vector<std::string>& l : sample.second)
		{
			if (l[0] == "weights")
			{
				EXPECT_NEAR(*Mesh->getTargetWeightAddress(0), std::stof(l[3]), 1e-5f) << sample.first;
				EXPECT_NEAR(*Mesh->getTargetWeightAddress(1), std::stof(l[4]), 1e-5f) << sample.first;
				// Blends the positions with the weights just checked, so it has to come after
				// animateNode() and before any position is read.
				ASSERT_TRUE(Mesh->onPrepareBufferForRendering(EPBS_RENDERING, Driver, 0) & EPBR_PROCESS_BUFFER);
				continue;
			}
			const std::vector<v3> blended = streamOf(*Mesh->getMeshBuffer(0), video::EVA_POSITION, 4);
			ASSERT_EQ(blended.size(), 4u);
			const v3& got = blended[std::stoul(l[3])];
			const f32 want[3] = {std::stof(l[4]), std::stof(l[5]), std::stof(l[6])};
			const f32 have[3] = {got.X, got.Y, got.Z};
			for (int c = 0; c < 3; ++c)
				EXPECT_NEAR(have[c], want[c], 1e-4f * Size) << sample.first << " vertex " << l[3] << " axis " << c;
			++checked;
		}
		// Gives back the buffer prepared for this sample before the next one prepares its own.
		Mesh->releaseProcessBuffer(Driver, 0);
	}
	// Counts the compared blend lines, since a short or empty file of expected values would
	// otherwise pass.
	EXPECT_EQ(checked, 40);
}

TEST_F(KvmodelMorphImport, ATargetWithoutNormalOffsetsCarriesTheBaseNormals)
{
	CColladaDatabase db(modeltest::enginePath(modeltest::ownName("morph_import_model") + ".bdae").c_str(),
		&CColladaDatabase::DefaultFactory);
	ASSERT_NE(db.getFile(), nullptr);
	// Opens the target as a geometry of its own, so its streams are read as stored and not after
	// blending.
	const boost::intrusive_ptr<IMesh> target1 = db.constructGeometry(Driver, "mesh0_target1");
	ASSERT_NE(target1, nullptr);
	ASSERT_GT(target1->getMeshBufferCount(), 0u);
	const scene::CMeshBuffer& buffer = *target1->getMeshBuffer(0);
	const std::vector<v3> normals = streamOf(buffer, video::EVA_NORMAL, 4);
	const std::vector<v3> positions = streamOf(buffer, video::EVA_POSITION, 4);
	ASSERT_EQ(normals.size(), 4u) << "the target has a normal stream";
	ASSERT_EQ(positions.size(), 4u);
	int checked = 0;
	for (const std::vector<std::string>& l : Facts)
	{
		// The two kinds of line differ by one word: "normal" is followed by the vertex and three
		// components, "target" by the target number first. So the vertex is word 1 or 2, and the
		// components start at word 2 or 3.
		const bool normal = l[0] == "normal";
		if (!normal && !(l[0] == "target" && l[1] == "1"))
			continue;
		const std::size_t v = std::stoul(l[normal ? 1 : 2]);
		const v3& got = normal ? normals[v] : positions[v];
		const std::size_t at = normal ? 2 : 3;
		EXPECT_NEAR(got.X, std::stof(l[at]), 1e-6f) << l[0] << " " << v;
		EXPECT_NEAR(got.Y, std::stof(l[at + 1]), 1e-6f) << l[0] << " " << v;
		EXPECT_NEAR(got.Z, std::stof(l[at + 2]), 1e-6f) << l[0] << " " << v;
		++checked;
	}
	// Four normals and four positions of target 1.
	EXPECT_EQ(checked, 8);
}

TEST_F(KvmodelMorphImport, DumpListsTheMorphWeightTracks)
{
	const std::string dumped = Folder + "/dumped.xml";
	// Dumps the built binary and not the imported XML, so the names and times have to have
	// survived the build.
	ASSERT_EQ(0, modeltest::run("ASAN_OPTIONS=detect_leaks=0 " + modeltest::kvmodel() + " dump '" +
								modeltest::onDisk(modeltest::ownName("morph_import_model")) + ".bdae' '" + dumped + "'"));
	std::ifstream in(dumped);
	std::stringstream text;
	text << in.rdbuf();
	// The second clip starts 1 ms after the first one ends, so no time belongs to both: "Open"
	// covers 0 to 1000 and "Wink" the 500 ms from 1001.
	for (const char* line : {"<!-- clip \"Open\" 0 to 1000 ms -->", "<!-- clip \"Wink\" 1001 to 1501 ms -->",
			 "<!-- track \"morph0-weight0\": morph-target 0 weight of \"morph0\", linear -->",
			 "<!-- track \"morph0-weight1\": morph-target 1 weight of \"morph0\", linear -->"})
		EXPECT_NE(std::string::npos, text.str().find(line)) << line;
}

} // namespace kvmodelmorphimport
} // namespace
