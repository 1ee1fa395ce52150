// Animation blocks: the segment of the time played, the read-ahead chain, key data streamed
// from the model file (python3-made segments) and the byte-budgeted cache.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "AnimatorFixture.h"
#include "scene/ITimelineController.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

class AnimationStreaming : public animtest::AnimatorFixture
{
protected:
	void SetUp() override
	{
		// The capture starts once the fixture is up and ends after it is down, so messages logged
		// while the scene and blocks are released are captured too.
		AnimatorFixture::SetUp();
		Log.reset(new test::LogCapture());
	}
	void TearDown() override
	{
		AnimatorFixture::TearDown();
		Log.reset();
	}

	//! Two resident segments [0, 1000) and [1000, 2000] of node "a" moving 0 to 2000 on X.
	bool loadResident(const std::string& name, const std::string& clipRecords)
	{
		using namespace animtest;
		// The two segments meet at 1000, and time 1000 belongs to the second. Both hold their
		// vectors in the same order, times first, because one sampler reads vectors 0 and 1 of
		// whichever segment is played.
		const std::string segment0 = "<SAnimationSegment start=\"0\" end=\"1000\" dataCount=\"1\"><data><SAnimationData><vectors>" +
									 positionKeys(1000, 1000.0f) + "</vectors></SAnimationData></data></SAnimationSegment>";
		const std::string segment1 = "<SAnimationSegment start=\"1000\" end=\"2000\" dataCount=\"1\"><data><SAnimationData><vectors>" +
									 keys(2, "s32", "1000 2000") + keys(6, "f32", "1000 0 0 2000 0 0") +
									 "</vectors></SAnimationData></data></SAnimationSegment>";
		return load(name, "<bdae><SCollada version=\"0,0,0,773\" animationStart=\"0\" animationEnd=\"2000\"><animations>" +
							  positionAnimation("a-pos", "a", 0) + "</animations><segments><SSegmentList><segments>" +
							  segment0 + segment1 + "</segments></SSegmentList></segments>" + nodeScene(node("a")) +
							  clipRecords + "</SCollada></bdae>");
	}

	//! The python3-made streamed model, its offsets fixed after a first build.
	bool loadStreamed(const std::string& name, bool bad = false)
	{
		// The script's files go into a folder of this process: test processes run side by side.
		const std::string own = name + "_" + std::to_string(getpid());
		const std::string dir = std::string(KV_BINARY_DIR) + "/data/animtest/" + own + "/";
		Path = dir + own + ".bdae";
		const std::string script = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/anim_streamed.py '" + dir + "' ";
		const std::string build = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel' build '" + dir +
								  "streamed.xml' '" + Path + "'";
		std::system(("mkdir -p '" + dir + "'").c_str());
		// The first pass builds with offset 0 merely to learn the size of the file. The second
		// puts in the real offset and builds again, which works as long as the new number does not
		// change the file's length.
		if (std::system((script + "0").c_str()) != 0 || std::system(build.c_str()) != 0)
			return false;
		struct stat st = {};
		std::ifstream trailing(dir + "trailing.txt");
		long size = 0;
		if (stat(Path.c_str(), &st) != 0 || !(trailing >> size))
			return false;
		// The streamed bytes are at the end of the file, so they start at file size minus their
		// own size: 5000 bytes with 800 trailing give 4200. The bad flag goes only to this second
		// run.
		const std::string args = std::to_string(st.st_size - size) + (bad ? " bad" : "");
		if (std::system((script + args).c_str()) != 0 || std::system(build.c_str()) != 0)
			return false;
		Db = CColladaDatabase(("animtest/" + own + "/" + own + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
		return Db.getFile() != nullptr;
	}
	// X equals the time in milliseconds in these models, so a position of 500 means that time 500
	// is shown.
	f32 x() const { return Root->getSceneNodeFromUID("a")->getPosition().X; }

	std::unique_ptr<test::LogCapture> Log;
	std::string Path;
};

} // namespace

TEST_F(AnimationStreaming, BlocksPrepareTheNextSegmentAndTheClipEndChainsBackToItsStart)
{
	// The clips are numbered in this order: 0 is "all" and 1 is "inner". The search keys below
	// select them by that number, followed by a time.
	ASSERT_TRUE(loadResident("stream_chain", animtest::clips(animtest::clip("all", 0, 2000) + animtest::clip("inner", 100, 900))));
	const SAnimationBlockSearchKey at500 = {&Db, 0, 500};
	boost::intrusive_ptr<CAnimationBlock> held;
	Streaming->getAnimationBlock(at500, held);
	ASSERT_NE(held, nullptr);
	EXPECT_EQ(held->getSegment()->Start, 0);
	ASSERT_NE(held->getNext(), nullptr) << "the first user prepares the read-ahead";
	EXPECT_EQ(held->getNext()->getSegment()->Start, 1000) << "the block of 1001";
	EXPECT_EQ(held->getNext()->getPrevious(), held.get());
	EXPECT_NE(held->getData(), nullptr);

	const SAnimationBlockSearchKey at1500 = {&Db, 0, 1500};
	// A plain pointer holds no reference, so it does not keep the block in the registry when the
	// two smart pointers are reset at the end.
	CAnimationBlock* first = held.get();
	Streaming->getAnimationBlock(at1500, held);
	EXPECT_EQ(held.get(), first->getNext()) << "found along the chain";
	EXPECT_EQ(held->getNext(), first) << "at the clip end: the block of the clip start";

	const SAnimationBlockSearchKey inner = {&Db, 1, 500};
	boost::intrusive_ptr<CAnimationBlock> innerBlock;
	Streaming->getAnimationBlock(inner, innerBlock);
	ASSERT_NE(innerBlock, nullptr);
	EXPECT_EQ(innerBlock->getNext(), innerBlock.get()) << "a clip inside one segment is its own next";
	// Both holders must let go before the registry is checked. A block that is its own next must
	// not keep itself alive.
	innerBlock.reset();
	held.reset();
	EXPECT_TRUE(Streaming->getRegistry().empty()) << "nobody uses a block any more";
}

TEST_F(AnimationStreaming, TwoAnimatorsPlayingOneClipShareItsBlocks)
{
	ASSERT_TRUE(loadResident("stream_shared", ""));
	CSceneNodeAnimator* one = Db.constructAnimator();
	CSceneNodeAnimator* two = Db.constructAnimator();
	ASSERT_NE(one, nullptr);
	ASSERT_NE(two, nullptr);
	// Equal pointers show that the second animator got the block already registered and did not
	// load its own copy.
	EXPECT_EQ(one->getAnimationData(300), two->getAnimationData(300));
	EXPECT_EQ(Streaming->getRegistry().size(), 2u) << "one block and its read-ahead";
	one->drop();
	two->drop();
	EXPECT_TRUE(Streaming->getRegistry().empty());
}

TEST_F(AnimationStreaming, StreamedKeysAreReadFromTheFileWhenPlayedAndFreedAfterwards)
{
	ASSERT_TRUE(loadStreamed("stream_file")) << Log->text();
	ASSERT_NE(Db.getFile()->getFullPath(), nullptr) << "the loader names the file of removable data";
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr);
	// The first update sets the starting point and the second moves the clip on by 500 ms.
	animator->animateNode(nullptr, 0);
	animator->animateNode(nullptr, 500);
	EXPECT_NEAR(x(), 500.0f, 1e-3f) << Log->text();
	animator->animateNode(nullptr, 1500);
	EXPECT_NEAR(x(), 1500.0f, 1e-3f) << Log->text();
	EXPECT_LE(Streaming->getRegistry().size(), 2u) << "the block played and its read-ahead";
	EXPECT_TRUE(Streaming->getCache().empty()) << "budget 0 caches nothing";
	// Dropping the scene releases its animator and with it the blocks in use. Root is cleared so
	// that nothing follows the pointer afterwards.
	Root->drop();
	Root = nullptr;
	EXPECT_TRUE(Streaming->getRegistry().empty());
}

TEST_F(AnimationStreaming, AFileCutShortFailsTheReadAndTheNextReadTriesAgain)
{
	ASSERT_TRUE(loadStreamed("stream_cut")) << Log->text();
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr);
	const std::string whole = Path + ".whole";
	// The file is cut after loading, when the records are in memory but the keys are not yet read.
	// The copy allows the same path to be made whole again later.
	ASSERT_EQ(0, std::system(("cp '" + Path + "' '" + whole + "' && truncate -s -60 '" + Path + "'").c_str()));
	animator->animateNode(nullptr, 0);
	animator->animateNode(nullptr, 500);
	EXPECT_EQ(animator->getAnimationData(500), nullptr) << "nothing read is used";
	EXPECT_EQ(x(), 0.0f);
	EXPECT_TRUE(Log->contains("Streamed animation segment could not be read or does not hold its keys", ELL_WARNING));

	// Restored under the same path, because the loaded database goes on reading from the file it
	// was loaded from.
	ASSERT_EQ(0, std::system(("cp '" + whole + "' '" + Path + "' && rm '" + whole + "'").c_str()));
	animator->animateNode(nullptr, 1500);
	EXPECT_NEAR(x(), 1500.0f, 1e-3f) << "the whole file again";
	// The update after a jump shows the jump's own time: X is 400, not 500, although the clock
	// passed in went from 1500 to 1600.
	animator->getTimelineCtrl()->jumpTo(400);
	animator->animateNode(nullptr, 1600);
	EXPECT_NEAR(x(), 400.0f, 1e-3f) << "the segment that failed is read again";
}

TEST_F(AnimationStreaming, KeysPointingPastTheirSegmentAreRefused)
{
	ASSERT_TRUE(loadStreamed("stream_bad", true)) << Log->text();
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr);
	animator->animateNode(nullptr, 0);
	animator->animateNode(nullptr, 500);
	EXPECT_NEAR(x(), 500.0f, 1e-3f) << "the first segment is sound";
	animator->animateNode(nullptr, 1500);
	// A refused segment leaves the node where the last good one put it, so X stays 500 and does
	// not go back to 0.
	EXPECT_NEAR(x(), 500.0f, 1e-3f) << "the second is not played";
	EXPECT_TRUE(Log->contains("Streamed animation segment could not be read or does not hold its keys", ELL_WARNING));
}

TEST_F(AnimationStreaming, TheCacheKeepsStreamedDataWithinItsBudgetAndReleasesItsResource)
{
	ASSERT_TRUE(loadStreamed("stream_cache")) << Log->text();
	// Search keys hold the address of a database. This copy keeps both the address and the
	// resource in place when loadResident() below replaces Db.
	const CColladaDatabase cached = Db;
	Streaming->setCacheBudget(10);
	{
		// The scope ends the use of the block: inside it the data cannot be evicted, and after it
		// release() can free it.
		boost::intrusive_ptr<CAnimationBlock> block;
		Streaming->getAnimationBlock({&cached, SAnimationBlockSearchKey::DefaultClip, 500}, block);
		ASSERT_NE(block, nullptr);
		ASSERT_NE(block->getData(), nullptr) << Log->text();
	}
	EXPECT_TRUE(Log->contains("AnimationStreamingManager : Memory usage exceed maximum cache size", ELL_WARNING))
		<< "a segment larger than the budget while every entry is in use";
	// 1 << 20 is 1048576 bytes, room for both segments. Releasing afterwards clears what the first
	// part left, so the count of 2 below comes from the next request alone.
	Streaming->setCacheBudget(1 << 20);
	Streaming->release(&cached);
	EXPECT_TRUE(Streaming->getCache().empty());
	EXPECT_EQ(Streaming->getCacheUsage(), 0);
	{
		boost::intrusive_ptr<CAnimationBlock> block;
		Streaming->getAnimationBlock({&cached, SAnimationBlockSearchKey::DefaultClip, 500}, block);
		ASSERT_NE(block, nullptr);
	}
	// The blocks are gone while their data remains: the registry follows users, the cache follows
	// its budget.
	EXPECT_TRUE(Streaming->getRegistry().empty());
	ASSERT_EQ(Streaming->getCache().size(), 2u) << "the block's data and its read-ahead's stay cached";
	EXPECT_GT(Streaming->getCacheUsage(), 0);

	ASSERT_TRUE(loadResident("stream_other", ""));
	const CColladaDatabase other = Db;
	Streaming->release(&other);
	EXPECT_EQ(Streaming->getCache().size(), 2u) << "another resource's entries stay";
	Streaming->release(&cached);
	EXPECT_TRUE(Streaming->getCache().empty());
	EXPECT_EQ(Streaming->getCacheUsage(), 0);
}
