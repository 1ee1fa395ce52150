// Node animations of a glTF file (python3-made: two clips on one node) imported by kvmodel
// play back on the engine's timeline as numpy evaluates the same keys.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "AnimationFixture.h"
#include "collada/animation/CAnimationTrackEx.h"
#include "scene/CEmptySceneNode.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

class KvmodelAnimationImport : public animtest::AnimationFixture
{
};

} // namespace

TEST_F(KvmodelAnimationImport, ClipsPlayOnOneTimelineAsNumpyEvaluatesThem)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/data/animtest/gltf_" + std::to_string(getpid());
	ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
	ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_node_animation.py '" + dir + "'").c_str()));
	const std::string import = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' import '" + dir +
		"/node_animation.gltf' '" + dir + "/imported.xml'";
	ASSERT_EQ(0, std::system(import.c_str()));
	const std::string xml = animtest::fileText(dir + "/imported.xml");
	EXPECT_NE(std::string::npos, xml.find("<SAnimationClip id=\"walk\" start=\"0\" end=\"1000\""));
	EXPECT_NE(std::string::npos, xml.find("<SAnimationClip id=\"wave\" start=\"1001\" end=\"1501\""));
	ASSERT_TRUE(load("imported_node_animation", xml));

	// The tracks in the order the importer writes them: translation, rotation, scale.
	std::ifstream expected(dir + "/expected.txt");
	std::string kind;
	int ms = 0;
	int checked = 0;
	while (expected >> kind >> ms)
	{
		const int track = kind == "translation" ? 0 : kind == "rotation" ? 1 : 2;
		const int components = kind == "rotation" ? 4 : 3;
		f32 want[4] = {0, 0, 0, 0};
		for (int c = 0; c < components; ++c)
			expected >> want[c];
		const SAnimationAccessor acc = accessor(track);
		ASSERT_NE(acc.getAnimator(), nullptr) << kind;
		scene::CEmptySceneNode node;
		int hint = 0;
		acc.applyValue(ms, &node, nullptr, hint, true);
		const core::quaternion& q = node.getRotation();
		const f32 got[4] = {track == 0 ? node.getPosition().X : track == 1 ? q.X : node.getScale().X,
			track == 0 ? node.getPosition().Y : track == 1 ? q.Y : node.getScale().Y,
			track == 0 ? node.getPosition().Z : track == 1 ? q.Z : node.getScale().Z, track == 1 ? q.W : 0.0f};
		for (int c = 0; c < components; ++c)
			EXPECT_NEAR(got[c], want[c], 1e-4f) << kind << " at " << ms << " ms, component " << c;
		++checked;
	}
	EXPECT_EQ(checked, 13);
	std::system(("rm -rf '" + dir + "'").c_str());
}
