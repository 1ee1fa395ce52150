// Node animations of a glTF file (python3-made: two clips on one node) imported by kvmodel
// play back on the engine's timeline as numpy evaluates the same keys.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "AnimationFixture.h"
#include "collada/animation/CAnimationTrackEx.h"
#include "scene/CEmptySceneNode.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// Each import test runs a Python script that writes a glTF file, converts it to XML with the
// kvmodel command line tool, loads that XML and samples its tracks. The samples are compared with
// the rows of expected.txt in the same folder. importFixture must run first, because it sets Dir,
// from which the tests read expected.txt and which TearDown deletes. The error test stands apart
// from the fixture and checks kvmodel's exit code and message for damaged files.
class KvmodelAnimationImport : public animtest::AnimationFixture
{
protected:
	void TearDown() override
	{
		// Dir stays empty when a test ends before importFixture, and then there is nothing to
		// delete.
		if (!Dir.empty())
			std::system(("rm -rf '" + Dir + "'").c_str());
		AnimationFixture::TearDown();
	}

	//! Runs the fixture script into a folder of its own and imports the glTF file it writes
	//! with kvmodel: the text form, empty when a step fails.
	std::string importFixture(const std::string& script, const std::string& model)
	{
		// The process id keeps test processes that run side by side out of each other's folders.
		Dir = std::string(KV_BINARY_DIR) + "/data/animtest/" + model + "_" + std::to_string(getpid());
		// Leak detection is off so that a leak report cannot turn a finished import into a
		// non-zero exit status, which counts as failure here.
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' ";
		// Each step needs the output of the one before, so the chain stops at the first non-zero
		// status.
		if (std::system(("mkdir -p '" + Dir + "'").c_str()) != 0 ||
			std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/" + script + " '" + Dir + "'").c_str()) != 0 ||
			std::system((kvmodel + "import '" + Dir + "/" + model + ".gltf' '" + Dir + "/imported.xml'").c_str()) != 0)
			return std::string();
		return animtest::fileText(Dir + "/imported.xml");
	}

	std::string Dir;
};

} // namespace

TEST_F(KvmodelAnimationImport, ClipsPlayOnOneTimelineAsNumpyEvaluatesThem)
{
	const std::string xml = importFixture("gltf_node_animation.py", "node_animation");
	ASSERT_FALSE(xml.empty());
	EXPECT_NE(std::string::npos, xml.find("<SAnimationClip id=\"walk\" start=\"0\" end=\"1000\""));
	// Clips share one timeline with a gap of 1 ms: walk ends at 1000, so wave starts at 1001 and
	// its 500 ms end at 1501.
	EXPECT_NE(std::string::npos, xml.find("<SAnimationClip id=\"wave\" start=\"1001\" end=\"1501\""));
	ASSERT_TRUE(load("imported_node_animation", xml));

	// The tracks in the order the importer writes them: translation, rotation, scale.
	std::ifstream expected(Dir + "/expected.txt");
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
		// A fresh node and hint for each row keep an earlier sample from hiding a value that was
		// not written.
		scene::CEmptySceneNode node;
		int hint = 0;
		acc.applyValue(ms, &node, nullptr, hint, true);
		const core::quaternion& q = node.getRotation();
		const f32 got[4] = {track == 0 ? node.getPosition().X : track == 1 ? q.X : node.getScale().X,
			track == 0 ? node.getPosition().Y : track == 1 ? q.Y : node.getScale().Y,
			track == 0 ? node.getPosition().Z : track == 1 ? q.Z : node.getScale().Z, track == 1 ? q.W : 0.0f};
		// Quaternions are compared by component, so q and -q count as different although they are
		// the same rotation.
		for (int c = 0; c < components; ++c)
			EXPECT_NEAR(got[c], want[c], 1e-4f) << kind << " at " << ms << " ms, component " << c;
		++checked;
	}
	// The loop also ends quietly on a missing or malformed file; only this count reveals it.
	EXPECT_EQ(checked, 13);
}

TEST_F(KvmodelAnimationImport, ClipsKeepTheFilesTimesAndItsCurveAtEveryMillisecond)
{
	const std::string xml = importFixture("gltf_clip_times.py", "clip_times");
	ASSERT_FALSE(xml.empty());
	ASSERT_TRUE(load("imported_clip_times", xml));
	// The tracks in the order the importer writes them: the translation, then the scale.
	ASSERT_LT(xml.find("\"mover-translation\""), xml.find("\"mover-scale\""));

	std::ifstream expected(Dir + "/expected.txt");
	std::string kind;
	f32 size = 0;
	int checked = 0, misses = 0;
	// A row is a size, a clip with its range, or a time with three values. The size has to come
	// before the samples, since their tolerance is a fraction of it.
	while (expected >> kind)
	{
		if (kind == "size")
		{
			expected >> size;
			continue;
		}
		if (kind == "clip")
		{
			std::string name, start, end;
			// The times stay text because they are matched literally against the XML attributes.
			expected >> name >> start >> end;
			EXPECT_NE(std::string::npos,
					  xml.find("<SAnimationClip id=\"" + name + "\" start=\"" + start + "\" end=\"" + end + "\""))
				<< name << " runs from the file's time 0 to its last key";
			continue;
		}
		int ms = 0;
		f32 want[3];
		expected >> ms >> want[0] >> want[1] >> want[2];
		const bool translation = kind == "translation";
		scene::CEmptySceneNode node;
		int hint = 0;
		accessor(translation ? 0 : 1).applyValue(ms, &node, nullptr, hint, true);
		const core::vector3d<f32> got = translation ? node.getPosition() : node.getScale();
		const f32 have[3] = {got.X, got.Y, got.Z};
		// Every miss is counted, but only the first five are printed. With a size of 200 the
		// tolerance would be 0.02.
		for (int c = 0; c < 3; ++c)
			if (std::fabs(have[c] - want[c]) > 1e-4f * size && ++misses <= 5)
				ADD_FAILURE() << kind << " at " << ms << " ms, component " << c << ": " << have[c] << ", the file gives "
							  << want[c];
		++checked;
	}
	EXPECT_EQ(0, misses) << "values off the file's curve by more than 1e-4 of the model's size";
	// This makes 9004 rows over the two tracks; a range of 0 to 2500 ms, for example, has 2501
	// whole milliseconds with both ends.
	EXPECT_EQ(checked, 2 * (2501 + 2001));
}

TEST(KvmodelAnimationImportErrors, BrokenAnimationDataIsRefusedWithAMessage)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/data/animtest/broken_" + std::to_string(getpid());
	ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
	ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_broken_animations.py '" + dir + "'").c_str()));
	const auto import = [&](const std::string& name) {
		const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' import '" + dir +
			"/" + name + ".gltf' '" + dir + "/out.xml' 2> '" + dir + "/err.txt'";
		const int status = std::system(command.c_str());
		// The -1 marks a command that did not exit normally, so it matches neither 0 nor 1. The
		// error file is rewritten on each run and holds only the current messages.
		return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, animtest::fileText(dir + "/err.txt"));
	};
	EXPECT_EQ(import("sound").first, 0) << "the file the others are made from imports";
	// Says is only a part of the expected message, so the tool may put file names or other details
	// around it.
	const struct
	{
		const char* Name;
		const char* Says;
	} cases[] = {
		{"bad_json", "kvmodel: JSON: "},
		{"past_view", "accessor 1 lies outside its buffer view"},
		{"past_buffer", "accessor 1 lies outside its buffer view"},
		{"outside_folder", "lies outside the model's folder"},
		{"no_sampler", "a channel names no sampler"},
		{"no_node", "a channel targets no node"},
		{"descending", "are not ascending"},
		{"wrong_count", "does not match its input"},
		{"sparse", "sparse without its indices and values"},
		{"weights_without_targets", "do not match its morph targets"},
		{"unknown_kind", "unknown interpolation \"BOUNCY\""},
	};
	for (const auto& c : cases)
	{
		const std::pair<int, std::string> result = import(c.Name);
		EXPECT_EQ(result.first, 1) << c.Name << ": a failure, not a crash: " << result.second;
		EXPECT_NE(result.second.find(c.Says), std::string::npos) << c.Name << ": " << result.second;
	}
	// There is no TearDown for a plain TEST, so the folder is removed here. The loop uses EXPECT,
	// which lets the run get this far after a mismatch.
	std::system(("rm -rf '" + dir + "'").c_str());
}
