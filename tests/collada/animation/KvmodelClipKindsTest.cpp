// A glTF file of two clips with step, linear and cubic keys (python3-made) imported by kvmodel,
// built and played by the engine: each clip on its own, and the two cross-faded, put the
// nodes where numpy's evaluation of the file puts them.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AnimatorFixture.h"
#include "collada/animation/CSceneNodeAnimatorBlender.h"
#include "scene/ITimelineController.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

struct SPose
{
	std::string Label;
	std::string Local;
	f32 Weights[2] = {0, 0};
	std::map<std::string, std::vector<f64> > Rows;
};

class KvmodelClipKinds : public animtest::AnimatorFixture
{
protected:
	void SetUp() override
	{
		AnimatorFixture::SetUp();
		Dir = std::string(KV_BINARY_DIR) + "/data/animtest/clip_kinds_" + std::to_string(getpid());
		ASSERT_EQ(0, std::system(("mkdir -p '" + Dir + "'").c_str()));
		ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_clip_kinds.py '" + Dir + "'").c_str()));
		const std::string import = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' import '" +
			Dir + "/clip_kinds.gltf' '" + Dir + "/imported.xml'";
		ASSERT_EQ(0, std::system(import.c_str()));
		Xml = animtest::fileText(Dir + "/imported.xml");
		ASSERT_TRUE(load("clip_kinds", Xml));
		Root = Db.constructScene(Driver, false);
		ASSERT_NE(Root, nullptr);
		readExpected();
	}
	void TearDown() override
	{
		std::system(("rm -rf '" + Dir + "'").c_str());
		AnimatorFixture::TearDown();
	}

	void readExpected()
	{
		std::ifstream in(Dir + "/expected.txt");
		std::string word;
		while (in >> word)
		{
			if (word == "size")
			{
				in >> Size;
				continue;
			}
			std::string label, local, node;
			f32 w0 = 0, w1 = 0;
			in >> label >> local >> w0 >> w1 >> node;
			if (Poses.empty() || Poses.back().Label != label || Poses.back().Local != local)
			{
				Poses.push_back(SPose());
				Poses.back().Label = label;
				Poses.back().Local = local;
				Poses.back().Weights[0] = w0;
				Poses.back().Weights[1] = w1;
			}
			std::vector<f64>& row = Poses.back().Rows[node];
			row.resize(12);
			for (f64& v : row)
				in >> v;
		}
	}

	//! Sets the animator's clip and its time within it; false when the timeline cannot say it.
	static bool play(CSceneNodeAnimator* animator, const char* clip, int local)
	{
		scene::ITimelineController* t = animator->getTimelineCtrl();
		if (t->setClip(clip) < 0)
			return false;
		t->jumpTo(t->getCurrentClipStart() + local);
		return true;
	}

	//! The world positions of the origin and of the model's size along each axis of every
	//! node, against numpy's matrices, within 1e-4 of the model's size.
	void expectPose(const SPose& pose)
	{
		Root->updateAbsolutePosition(true);
		for (const auto& entry : pose.Rows)
		{
			scene::ISceneNode* node = Root->getSceneNodeFromUID(entry.first.c_str());
			ASSERT_NE(node, nullptr) << entry.first;
			const core::CMatrix4<f32>& m = node->getAbsoluteTransformation();
			const f64* r = entry.second.data();
			for (int p = 0; p < 4; ++p)
			{
				const core::vector3d<f32> in(p == 1 ? Size : 0.0f, p == 2 ? Size : 0.0f, p == 3 ? Size : 0.0f);
				core::vector3d<f32> got;
				m.transformVect(got, in);
				const f64 want[3] = {r[0] * in.X + r[1] * in.Y + r[2] * in.Z + r[3],
					r[4] * in.X + r[5] * in.Y + r[6] * in.Z + r[7], r[8] * in.X + r[9] * in.Y + r[10] * in.Z + r[11]};
				const f32 have[3] = {got.X, got.Y, got.Z};
				for (int c = 0; c < 3; ++c)
					EXPECT_NEAR(have[c], want[c], 1e-4 * Size)
						<< pose.Label << " at " << pose.Local << " ms, node " << entry.first << ", point " << p << ", axis " << c;
			}
		}
	}

	std::string Dir;
	std::string Xml;
	f32 Size = 0;
	std::vector<SPose> Poses;
};

} // namespace

TEST_F(KvmodelClipKinds, TheFileKeepsItsClipsAndItsKeyKinds)
{
	// Walk on its own range, Idle after it on the same timeline with its own length: each from
	// the file's time 0 to its last key.
	EXPECT_NE(std::string::npos, Xml.find("<SAnimationClip id=\"Walk\" start=\"0\" end=\"1000\""));
	EXPECT_NE(std::string::npos, Xml.find("<SAnimationClip id=\"Idle\" start=\"1001\" end=\"3501\""));
	// The root's rotation is step wherever it is animated; the arm's is step in Walk and
	// linear in Idle, so one linear track; the cubic scale is resampled into linear keys.
	const struct
	{
		const char* Id;
		const char* Kind;
	} tracks[] = {{"root-translation", "interpolation=\"1\""}, {"root-rotation", "interpolation=\"0\""},
		{"arm-rotation", "interpolation=\"1\""}, {"hand-scale", "interpolation=\"1\""}};
	for (const auto& t : tracks)
	{
		const std::size_t at = Xml.find(std::string("<SAnimation id=\"") + t.Id + "\"");
		ASSERT_NE(std::string::npos, at) << t.Id;
		EXPECT_EQ(Xml.find(t.Kind, at), Xml.find("interpolation=", at)) << t.Id;
	}
}

TEST_F(KvmodelClipKinds, EachClipPlaysAsNumpyEvaluatesTheFile)
{
	CSceneNodeAnimator* animator = Db.constructAnimator();
	ASSERT_NE(animator, nullptr);
	Root->addAnimator(animator);
	animator->drop();
	int checked = 0;
	for (const SPose& pose : Poses)
	{
		if (pose.Label == "Fade")
			continue;
		const int local = std::atoi(pose.Local.c_str());
		ASSERT_TRUE(play(animator, pose.Label.c_str(), local)) << pose.Label;
		animator->animateNode(Root, 0);
		ASSERT_EQ(animator->getTimelineCtrl()->getCurrentTime(), animator->getTimelineCtrl()->getCurrentClipStart() + local)
			<< pose.Label << " " << local;
		expectPose(pose);
		++checked;
	}
	EXPECT_EQ(checked, 23);
}

TEST_F(KvmodelClipKinds, CrossFadingTheClipsGivesTheNormalizedBlend)
{
	CSceneNodeAnimator* walk = Db.constructAnimator();
	CSceneNodeAnimator* idle = Db.constructAnimator();
	ASSERT_NE(walk, nullptr);
	ASSERT_NE(idle, nullptr);
	CSceneNodeAnimatorBlender* blender = new CSceneNodeAnimatorBlender();
	blender->addAnimator(walk);
	blender->addAnimator(idle);
	walk->drop();
	idle->drop();
	blender->compile(nullptr);
	Root->addAnimator(blender);
	blender->drop();
	int checked = 0;
	for (const SPose& pose : Poses)
	{
		if (pose.Label != "Fade")
			continue;
		const std::size_t comma = pose.Local.find(',');
		const int walkMs = std::atoi(pose.Local.substr(0, comma).c_str());
		const int idleMs = std::atoi(pose.Local.substr(comma + 1).c_str());
		ASSERT_TRUE(play(walk, "Walk", walkMs));
		ASSERT_TRUE(play(idle, "Idle", idleMs));
		blender->setWeight(0, pose.Weights[0]);
		blender->setWeight(1, pose.Weights[1]);
		blender->animateNode(Root, 0);
		expectPose(pose);
		++checked;
	}
	EXPECT_EQ(checked, 3);
}

TEST_F(KvmodelClipKinds, DumpListsEachClipsRangeAndEachTracksKind)
{
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' ";
	ASSERT_EQ(0, std::system((kvmodel + "build '" + Dir + "/imported.xml' '" + Dir + "/once.bdae'").c_str()));
	ASSERT_EQ(0, std::system((kvmodel + "dump '" + Dir + "/once.bdae' '" + Dir + "/dumped.xml'").c_str()));
	const std::string dumped = animtest::fileText(Dir + "/dumped.xml");
	for (const char* line : {"<!-- clip \"Walk\" 0 to 1000 ms -->", "<!-- clip \"Idle\" 1001 to 3501 ms -->",
			 "<!-- track \"root-translation\": position of \"root\", linear -->",
			 "<!-- track \"root-rotation\": rotation of \"root\", step -->",
			 "<!-- track \"arm-rotation\": rotation of \"arm\", linear -->",
			 "<!-- track \"hand-scale\": scale of \"hand\", linear -->"})
		EXPECT_NE(std::string::npos, dumped.find(line)) << line;
	// The listing is comments only: the dump still builds the same bytes.
	ASSERT_EQ(0, std::system((kvmodel + "build '" + Dir + "/dumped.xml' '" + Dir + "/twice.bdae'").c_str()));
	EXPECT_EQ(0, std::system(("cmp -s '" + Dir + "/once.bdae' '" + Dir + "/twice.bdae'").c_str()));
}
