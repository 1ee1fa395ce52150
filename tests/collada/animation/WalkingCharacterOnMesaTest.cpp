// A walking character (python3-made glTF, two clips) imported by kvmodel plays its walk, then
// cross-fades into its run through two animator sets and a blender, then runs, drawn on the
// headless GLES2 context (the three frames are kept in the build tree); its node transforms at
// fixed clocks equal numpy's evaluation of the keys.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "collada/animation/CAnimationSet.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/CSceneNodeAnimatorBlender.h"
#include "collada/animation/CSceneNodeAnimatorSet.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/ITimelineController.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/texture/CImage.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

std::string walkerFolder() { return test::ownName("walker"); }
// The tools and the stream below need this full path, while the engine loads the same folder by
// the relative name from walkerFolder.
std::string walkerOnDisk(const std::string& name) { return test::runFolder() + "/data/" + walkerFolder() + "/" + name; }

int walkerRun(const std::string& command) { return std::system(command.c_str()); }

class WalkingCharacterOnMesa : public test::RunFolderOnMesa
{
protected:
	// Runs once for the suite. The steps depend on each other: the script writes the glTF, the
	// import turns it into XML and the build makes the .bdae that the test loads. A failing step
	// ends the setup there.
	static void SetUpTestSuite()
	{
		// The variable applies to the kvmodel process alone and turns off its leak check, so that
		// a leak report cannot change the exit status tested below.
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		ASSERT_EQ(0, walkerRun("mkdir -p '" + walkerOnDisk("") + "'"));
		ASSERT_EQ(0, walkerRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_walker.py '" + walkerOnDisk("") + "'"));
		ASSERT_EQ(0, walkerRun(kvmodel + " import '" + walkerOnDisk("walker.gltf") + "' '" + walkerOnDisk("walker.xml") + "'"));
		ASSERT_EQ(0, walkerRun(kvmodel + " build '" + walkerOnDisk("walker.xml") + "' '" + walkerOnDisk("walker.bdae") + "'"));
	}
	static void TearDownTestSuite() { walkerRun("rm -rf '" + walkerOnDisk("") + "'"); }
	void SetUp() override
	{
		RunFolderOnMesa::SetUp();
		// The streaming manager is installed after the base class has set up, and just when
		// staged() holds.
		if (staged())
			CAnimationStreamingManager::Instance = &Streaming;
	}
	void releaseScene() override
	{
		// The scene goes before Set because its animators were built on Set. Both pointers are
		// still null if the test ended early. The instance is cleared last, as it points to a
		// member of this fixture.
		if (Scene)
			Scene->drop();
		if (Set)
			Set->drop();
		CAnimationStreamingManager::Instance = nullptr;
	}
	boost::intrusive_ptr<video::CImage> frame()
	{
		Driver->beginScene();
		Driver->setClearColor(video::SColor(255, 0, 0, 0));
		// In OpenGL ES a depth clear is subject to the depth mask. With the mask left off by an
		// earlier draw, old depth values would survive and hide parts of the new frame.
		Driver->setDepthMask(true);
		Driver->clearBuffers(3);
		Scene->drawAll();
		Driver->endScene();
		return Driver->createScreenShot();
	}
	static int litPixels(const video::CImage& image)
	{
		// Samples every second column and row, so a count of 100 stands for roughly 400 pixels of
		// the frame. A pixel is lit when its first channel is above 128.
		int lit = 0;
		for (s32 y = 0; y < test::GLContext::Height; y += 2)
			for (s32 x = 0; x < test::GLContext::Width; x += 2)
				lit += test::framePixel(image, x, y)[0] > 128;
		return lit;
	}
	static int changedPixels(const video::CImage& a, const video::CImage& b)
	{
		int changed = 0;
		// Counts samples that are lit in one frame and dark in the other. A change of shade that
		// does not cross 128 is not counted.
		for (s32 y = 0; y < test::GLContext::Height; y += 2)
			for (s32 x = 0; x < test::GLContext::Width; x += 2)
				changed += (test::framePixel(a, x, y)[0] > 128) != (test::framePixel(b, x, y)[0] > 128);
		return changed;
	}

	CAnimationStreamingManager Streaming;
	scene::CSceneManager* Scene = nullptr;
	CAnimationSet* Set = nullptr;
};

} // namespace

TEST_F(WalkingCharacterOnMesa, WalksThenCrossFadesIntoItsRunAsNumpyEvaluatesIt)
{
	const std::string path = walkerFolder() + "/walker.bdae";
	Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
	CRootSceneNode* root = CColladaDatabase::constructScene(Driver, path.c_str(), false, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(root, nullptr) << Log->text();
	Scene->getRootSceneNode()->addChild(root);
	// The parent now holds its own reference, so the one from construction is given back. The
	// pointer stays usable for as long as the scene keeps the node.
	root->drop();
	scene::CCameraSceneNode* camera =
		new scene::CCameraSceneNode(-1, core::vector3d<f32>(7.0f, 0.8f, 1.5f), core::vector3d<f32>(0.0f, 0.5f, 1.5f), false);
	Scene->getRootSceneNode()->addChild(camera);
	Scene->setActiveCamera(camera);
	camera->drop();

	Set = new CAnimationSet();
	ASSERT_EQ(Set->addAnimationLibrary(path.c_str()), 0);
	// Compiling comes after the library is added and before the animator sets are made from it.
	Set->compile();
	ASSERT_EQ(Set->getAnimatedTrackCount(), 3u) << "the hips' position and the legs' rotations";
	// Both sets share the same tracks, but each has its own timeline, so walk and run can be at
	// different times.
	CSceneNodeAnimatorSet* walking = new CSceneNodeAnimatorSet(Set);
	CSceneNodeAnimatorSet* running = new CSceneNodeAnimatorSet(Set);
	ASSERT_EQ(walking->setAnimationClip("walk"), 0);
	ASSERT_EQ(running->setAnimationClip("run"), 1);
	CSceneNodeAnimatorBlender* blender = new CSceneNodeAnimatorBlender();
	blender->addAnimator(walking);
	blender->addAnimator(running);
	// The blender keeps both alive from here on. The plain pointers are still used in the loop to
	// read the playing times.
	walking->drop();
	running->drop();
	// Compiled once both animators are in, and before the first weight or clock is set.
	blender->compile(nullptr);
	root->addAnimator(blender);
	blender->drop();

	std::ifstream expected(walkerOnDisk("expected.txt"));
	std::string word;
	int clocks = 0;
	boost::intrusive_ptr<video::CImage> first;
	boost::intrusive_ptr<video::CImage> faded;
	boost::intrusive_ptr<video::CImage> ran;
	// A record is the word "clock", the clock, two weights and two playing times, then three
	// nodes, each with a name, three position and four rotation numbers.
	while (expected >> word)
	{
		ASSERT_EQ(word, "clock");
		int clock = 0, walkMs = 0, runMs = 0;
		f32 walkWeight = 0, runWeight = 0;
		expected >> clock >> walkWeight >> runWeight >> walkMs >> runMs;
		// Weights go in before animating, as they decide both the mix and which timelines advance
		// at this clock.
		blender->setWeight(0, walkWeight);
		blender->setWeight(1, runWeight);
		blender->animateNode(root, static_cast<u32>(clock));
		// The playing times numpy was given: only animators with a weight advance.
		if (walkWeight != 0.0f)
		{
			EXPECT_EQ(walking->getTimelineCtrl()->getCurrentTime(), walkMs) << "clock " << clock;
		}
		if (runWeight != 0.0f)
		{
			EXPECT_EQ(running->getTimelineCtrl()->getCurrentTime(), runMs) << "clock " << clock;
		}
		for (int n = 0; n < 3; ++n)
		{
			std::string name;
			f32 want[7];
			expected >> name;
			for (f32& v : want)
				expected >> v;
			scene::ISceneNode* node = root->getSceneNodeFromUID(name.c_str());
			ASSERT_NE(node, nullptr) << name;
			const core::vector3d<f32>& p = node->getPosition();
			const core::quaternion& q = node->getRotation();
			// q and -q are the same rotation, so the sign is chosen by the dot product. For a
			// wanted (0, 0, 0, 1), a result of (0, 0, 0, -1) has the dot product -1 and is negated
			// before comparing.
			const f32 sign = q.X * want[3] + q.Y * want[4] + q.Z * want[5] + q.W * want[6] < 0.0f ? -1.0f : 1.0f;
			const f32 got[7] = {p.X, p.Y, p.Z, sign * q.X, sign * q.Y, sign * q.Z, sign * q.W};
			for (int c = 0; c < 7; ++c)
				EXPECT_NEAR(got[c], want[c], 1e-4f) << name << " at clock " << clock << ", component " << c;
		}
		if (clock == 0 || clock == 1500 || clock == 1750)
		{
			// Animating changed the nodes' relative transforms. The absolute ones are brought up
			// to date before the frame is drawn.
			root->updateAbsolutePosition(true);
			(clock == 0 ? first : clock == 1500 ? faded : ran) = frame();
		}
		++clocks;
	}
	// Without this count a missing or empty expected.txt would skip the loop and pass every check
	// in it.
	EXPECT_EQ(clocks, 7);
	// A frame stays null if its clock did not occur in the file. The test has to stop here, since
	// the pointers are dereferenced below.
	ASSERT_NE(first, nullptr);
	ASSERT_NE(faded, nullptr);
	ASSERT_NE(ran, nullptr);
	EXPECT_GT(litPixels(*first), 100) << "the character is drawn";
	EXPECT_GT(changedPixels(*first, *faded), 100) << "and it has moved";
	EXPECT_GT(changedPixels(*faded, *ran), 100) << "and moves on in its run";
	// The walk, the cross-fade and the run, kept in the build tree for a person to look at.
	EXPECT_TRUE(test::keepFrame(first, "walker_walk.png"));
	EXPECT_TRUE(test::keepFrame(faded, "walker_faded.png"));
	EXPECT_TRUE(test::keepFrame(ran, "walker_run.png"));
}
