/*
 * Checks the allocation functions, the logger and precompute_cached_data. LogRecorder replaces the
 * process-wide log callback so that tests can compare messages, and its destructor puts
 * standard_logger back. The precompute tests drive a FakeMovie, whose first fields script its
 * behaviour and whose other fields record what was done to it. Switches and callbacks outlive a
 * test, so each test that changes them resets them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "swfrt/base/allocator.h"
#include "swfrt/base/log.h"
#include "swfrt/base/precompute_cached_data.h"
#include "swfrt/base/precompute_target.h"
#include "tests/swfrt/base/TestHeap.h"

using namespace swfrt;
using swfrt::test::AllocationFailure;
using swfrt::test::TestHeap;

namespace
{

struct Line
{
	bool error;
	std::string text;
};

// Global because the log callback is a plain function with no context argument.
std::vector<Line> s_lines;

void record(bool error, const char* text)
{
	s_lines.push_back(Line{error, text});
}

//! Installs the recording callback for its lifetime.
struct LogRecorder
{
	LogRecorder()
	{
		// Lines from an earlier recorder would otherwise upset the counts and indexes that tests
		// check.
		s_lines.clear();
		register_log_callback(record);
	}
	~LogRecorder() { register_log_callback(standard_logger); }
};

//! A scripted movie: one frame a step, wrapping after the last (or back to 0 after
//! loop_back_at); with stop_on_every_frame it stops instead and never moves.
class FakeMovie : public precompute_target
{
public:
	int frame_count = 1;
	bool can_create = true;
	bool stop_on_every_frame = false;
	// -1 matches no frame, so there is no loop back by default.
	int loop_back_at = -1;

	int frame = 0;
	bool stopped = false;
	int displays = 0;
	int gotos = 0;
	bool suspended = false;
	bool restored = false;
	bool dropped = false;

	void suspend_handlers() override { suspended = true; }
	void restore_handlers() override { restored = true; }
	bool create_instance() override { return can_create; }
	void drop_instance() override { dropped = true; }
	int get_frame_count() const override { return frame_count; }
	int get_current_frame() const override { return frame; }
	bool is_stopped() const override { return stopped; }
	void advance(float) override
	{
		if (stop_on_every_frame)
		{
			stopped = true;
			return;
		}
		// With 6 frames, frame 5 wraps to (5 + 1) % 6 = 0. A loop back also lands on 0, but from
		// an earlier frame. The frame count must not be zero.
		frame = frame == loop_back_at ? 0 : (frame + 1) % frame_count;
	}
	void display() override { ++displays; }
	void goto_frame(int f) override
	{
		// Counted even when the frame doesn't change, so that attempts to move a stuck movie can
		// be counted.
		++gotos;
		if (!stop_on_every_frame)
			frame = f;
	}
	void play() override { stopped = false; }
};

} // namespace

TEST(SwfAllocation, ReallocCopiesTheSmallerSizeAndFreesTheOldBlock)
{
	const long before = TestHeap::liveBlocks();
	unsigned char* block = static_cast<unsigned char*>(malloc_internal(8, swf::MEMHINT_DEFAULT));
	ASSERT_NE(nullptr, block);
	std::memcpy(block, "ABCDEFGH", 8);

	// The new size comes before the old one, which the caller must supply because it bounds the
	// copy.
	unsigned char* larger = static_cast<unsigned char*>(realloc_internal(block, 16, 8, swf::MEMHINT_DEFAULT));
	ASSERT_NE(nullptr, larger);
	EXPECT_EQ(0, std::memcmp(larger, "ABCDEFGH", 8));
	for (int i = 8; i < 16; ++i)
		EXPECT_EQ(+TestHeap::k_fill, +larger[i]) << "the rest is as the hook gave it";

	larger[2] = 'x';
	unsigned char* smaller = static_cast<unsigned char*>(realloc_internal(larger, 3, 16, swf::MEMHINT_DEFAULT));
	ASSERT_NE(nullptr, smaller);
	EXPECT_EQ(0, std::memcmp(smaller, "ABx", 3));
	EXPECT_EQ(before + 1, TestHeap::liveBlocks()) << "old blocks are freed, never grown in place";
	free_internal(smaller, 3);
	EXPECT_EQ(before, TestHeap::liveBlocks());
}

TEST(SwfAllocation, NullFromTheHookIsLoggedAndKeepsTheOldBlock)
{
	LogRecorder recorder;
	void* block = malloc_internal(4, swf::MEMHINT_DEFAULT);
	{
		AllocationFailure failure;
		EXPECT_EQ(nullptr, malloc_internal(32, swf::MEMHINT_DEFAULT, __FILE__, __LINE__));
		EXPECT_EQ(nullptr, realloc_internal(block, 64, 4, swf::MEMHINT_DEFAULT));
		// This form of new gives null instead of throwing, and no element is constructed.
		EXPECT_EQ(nullptr, new (swf::MEMHINT_DEFAULT) int[4]);
	}
	// One line for each of the three failed calls.
	ASSERT_EQ(3u, s_lines.size());
	EXPECT_TRUE(s_lines[0].error);
	EXPECT_EQ("error: out of memory allocating 32 bytes\n", s_lines[0].text);
	// The failed realloc did not free the block, so it is still owned here, with its old size of
	// 4.
	free_internal(block, 4);
	destructp<int>(nullptr);
}

TEST(SwfLogging, StandardLoggerWritesTextUnformatted)
{
	testing::internal::CaptureStdout();
	// The text goes through formatting once, as an argument. If the logger took it as a format
	// again, %d would read an argument that isn't there.
	log_msg("%s", "100%d done\n");
	standard_logger(false, "50% and %s\n");
	EXPECT_EQ("100%d done\n50% and %s\n", testing::internal::GetCapturedStdout());

	testing::internal::CaptureStderr();
	log_error("bad tag %d\n", 7);
	EXPECT_EQ("bad tag 7\n", testing::internal::GetCapturedStderr());
}

TEST(SwfLogging, CallbackGetsAtMost499BytesAndNullSilencesLogging)
{
	{
		LogRecorder recorder;
		// The 700 characters are cut to 499 before the callback sees them.
		log_msg("%s", std::string(700, 'y').c_str());
		log_error("x=%d\n", 3);
		ASSERT_EQ(2u, s_lines.size());
		EXPECT_EQ(std::string(499, 'y'), s_lines[0].text);
		EXPECT_FALSE(s_lines[0].error);
		EXPECT_TRUE(s_lines[1].error);
		EXPECT_EQ("x=3\n", s_lines[1].text);
	}
	register_log_callback(nullptr);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	log_msg("silent\n");
	log_error("silent\n");
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	EXPECT_EQ("", testing::internal::GetCapturedStderr());
	register_log_callback(standard_logger);
}

TEST(SwfLogging, VerbositySwitchesStartOffAndCanBeSet)
{
	EXPECT_FALSE(get_verbose_parse());
	EXPECT_FALSE(get_verbose_debug());
	EXPECT_FALSE(get_verbose_action());
	EXPECT_FALSE(get_verbose_dlist());
	set_verbose_parse(true);
	set_verbose_action(true);
	set_verbose_dlist(true);
	EXPECT_TRUE(get_verbose_parse() && get_verbose_action() && get_verbose_dlist());
	// The switches are shared by the whole process, so they are turned off again for later tests.
	set_verbose_parse(false);
	set_verbose_action(false);
	set_verbose_dlist(false);
}

TEST(SwfPrecomputeCachedData, OneFrameMovieIsDisplayedOnce)
{
	FakeMovie movie;
	precompute_cached_data(movie);
	EXPECT_EQ(1, movie.displays);
	EXPECT_TRUE(movie.suspended && movie.restored && movie.dropped);
}

TEST(SwfPrecomputeCachedData, MovieStoppedOnEveryFrameIsKickedAtMost11Times)
{
	FakeMovie movie;
	movie.frame_count = 100;
	movie.stop_on_every_frame = true;
	precompute_cached_data(movie);
	// The movie never leaves frame 0, so without a limit on the kicks the run would not end.
	EXPECT_EQ(11, movie.gotos);
	EXPECT_EQ(11, movie.displays);
	EXPECT_TRUE(movie.restored);
}

TEST(SwfPrecomputeCachedData, LoopBackJumpsPastTheFrameItCameFrom)
{
	LogRecorder recorder;
	FakeMovie movie;
	movie.frame_count = 6;
	movie.loop_back_at = 3;
	precompute_cached_data(movie);
	// Landing on frame 3 would lead straight back to 0, so ending on 5 with a single message shows
	// that the jump went beyond it. The message names the frame the movie came from.
	EXPECT_EQ(5, movie.frame);
	ASSERT_EQ(1u, s_lines.size());
	EXPECT_EQ("loop back; jumping to frame 3\n", s_lines[0].text);
}

TEST(SwfPrecomputeCachedData, FailedInstanceIsLoggedAndHandlersComeBack)
{
	LogRecorder recorder;
	FakeMovie movie;
	movie.can_create = false;
	precompute_cached_data(movie);
	EXPECT_EQ(0, movie.displays);
	EXPECT_TRUE(movie.restored);
	// No instance was made, so there is none to drop, but the handlers were already suspended and
	// must be restored on this path too.
	EXPECT_FALSE(movie.dropped);
	ASSERT_EQ(1u, s_lines.size());
	EXPECT_EQ("error: precompute_cached_data can't create instance of movie\n", s_lines[0].text);
}
