// A menu-like movie runs end to end: timelines, a nested sprite, a label, a registered class
// and clips made by script, through load_file and the root's frame clock.
#include <string>

#include <gtest/gtest.h>

#include "swfrt/player/event_id.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

namespace
{

// Three frames: a two-frame spinner placed at depth 1 with a frame counter, a class registered
// for the exported "Item" by DoInitAction, and frame 1's DoAction making an empty clip, an
// attached Item and a duplicate of it; frame 2 adds "second", frame 3 removes the spinner.
const char* const k_scenario = R"(movie fws version 8 size 0,9600,0,6400 rate 30 frames 3
sprite id 1 frames 2
doaction
Push "spins" 1
SetVariable
endactions
show
doaction
Push "spins" "spins"
GetVariable
Push 1
Add2
SetVariable
endactions
show
endsprite
sprite id 2 frames 1
show
endsprite
export 2 Item
doinitaction 2
DefineFunction2 "ItemClass" regs 2 flags PreloadThis
Push r:1 "kind" "item"
SetMember
EndFunction
Push "ItemClass"
GetVariable
Push "Item" 2 "Object"
GetVariable
Push "registerClass"
CallMethod
Pop
endactions
place2 depth 1 id 1 name spinner
label start
doaction
Push 10 "holder" 2 "this"
GetVariable
Push "createEmptyMovieClip"
CallMethod
Pop
Push 20 "item1" "Item" 3 "this"
GetVariable
Push "attachMovie"
CallMethod
Pop
Push 21 "item2" 2 "item1"
GetVariable
Push "duplicateMovieClip"
CallMethod
Pop
endactions
show
place2 depth 5 id 2 name second
show
remove2 1
show
end
)";

const char* const k_frame_one = "1:spinner 16394:holder 16404:item1 16405:item2";

} // namespace

TEST(ScenarioMovie, DisplayListsFollowTheTimelineAndTheScriptsThroughAWrap)
{
	test::LoadedMovie m("scenario_lists", k_scenario);
	ASSERT_TRUE(m.clip());
	// Loading runs the first frame's tags: the spinner is placed, the actions wait.
	EXPECT_EQ("1:spinner", test::displayList(m.clip()));
	m.frame();
	EXPECT_EQ(0, m.clip()->get_current_frame());
	EXPECT_EQ(k_frame_one, test::displayList(m.clip()));
	EXPECT_EQ("item", test::memberText(m.find("item1"), "kind"));
	EXPECT_EQ("item", test::memberText(m.find("item2"), "kind"));
	m.frame();
	EXPECT_EQ("1:spinner 5:second 16394:holder 16404:item1 16405:item2", test::displayList(m.clip()));
	m.frame();
	EXPECT_EQ("5:second 16394:holder 16404:item1 16405:item2", test::displayList(m.clip()));
	// Back at frame 1 only the depths frame 1 places survive, and its script runs again.
	m.frame();
	EXPECT_EQ(0, m.clip()->get_current_frame());
	EXPECT_TRUE(m.clip()->has_looped());
	EXPECT_EQ(k_frame_one, test::displayList(m.clip()));
	EXPECT_EQ(0, m.clip()->get_frameid_from_label("START"));
}

TEST(ScenarioMovie, HundredAdvancesKeepTheStateAndFreeEverything)
{
	// The handler names and the result text are made once for the process, not by this test.
	event_id(event_id::PRESS).get_function_name();
	const long before = test::liveBlocks();
	{
		test::LoadedMovie m("scenario_hundred", k_scenario);
		ASSERT_TRUE(m.clip());
		for (int i = 0; i < 100; ++i)
			m.frame();
		// 100 frames: 33 whole loops and the first frame of the 34th.
		EXPECT_EQ(0, m.clip()->get_current_frame());
		EXPECT_EQ(k_frame_one, test::displayList(m.clip()));
		EXPECT_EQ("item", test::memberText(m.find("item2"), "kind"));
		// The spinner placed anew at each loop (a pooled clip taken again) starts afresh.
		EXPECT_EQ("1", test::memberText(m.find("spinner"), "spins"));
		EXPECT_GT(m.p->get_pooled_sprite_count(), 0);
	}
	EXPECT_EQ(before, test::liveBlocks());
}

} // namespace swfrt
