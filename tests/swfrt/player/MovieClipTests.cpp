// Movie clips: timelines and gotos, members and events, display lists, creation and picking.
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "swfrt/base/sprite_definition.h"
#include "swfrt/player/drawing_api.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/generic_character.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

namespace
{

//! A pen that keeps nothing: the clip's canvas bookkeeping without the renderer.
class NullPen : public character_def, public drawing_api
{
public:
	// One object is both the pen and the definition of the canvas character, so the canvas can
	// enter the display list with nothing to render.
	character_def* get_definition() override { return this; }
	void begin_fill(const rgba&) override {}
	void end_fill() override {}
	void set_line_style(uint16_t, const rgba&) override {}
	void clear_line_style() override {}
	void move_to(float, float) override {}
	void line_to(float, float) override {}
	void curve_to(float, float, float, float) override {}
};

// Factory for tests that care about the depth of a canvas or its place in the list, not about what
// is drawn.
drawing_api* makeNullPen(player*)
{
	return new (swf::MEMHINT_DEFAULT) NullPen();
}

//! An action list that appends text to the root's member "log".
std::string appendToLog(const std::string& text)
{
	// The name is pushed twice: GetVariable uses up the upper one to read the old text, and the
	// lower one is left for SetVariable. The digit is pushed as a string, so Add2 joins: "1" and
	// "3" give "13", not 4. The path "/:log" reaches the root from any clip.
	return "Push \"/:log\" \"/:log\"\nGetVariable\nPush \"" + text + "\"\nAdd2\nSetVariable";
}

//! Four frames, each logging its number, the first one stopping the timeline.
const std::string k_four_frames = "movie fws size 0,9600,0,6400 rate 30 frames 4\n"
								  "doaction\nPush \"log\" \"\"\nSetVariable\nStop\n"
	+ appendToLog("1") + "\nendactions\nplace2 depth 1 id 1 name a\nshow\n"
	+ "doaction\n" + appendToLog("2") + "\nendactions\nplace2 depth 2 id 1 name b\nshow\n"
	+ "label third\ndoaction\n" + appendToLog("3") + "\nendactions\nshow\n"
	+ "doaction\n" + appendToLog("4") + "\nendactions\nremove2 1\nshow\nend\n";

// One empty frame, enough for the places that need a clip with id 1.
const std::string k_clip_sprite = "sprite id 1\nshow\nendsprite\n";

// Leaves out the header of k_four_frames and puts the sprite first, since id 1 must be defined
// before a place tag uses it. The caller adds the header, and can slip further definitions in
// between.
std::string fourFrameMovie()
{
	return k_clip_sprite + k_four_frames.substr(k_four_frames.find('\n') + 1);
}

// Must come first in the text, and its frame count has to match the four show lines that follow.
std::string clipMovieHeader()
{
	return "movie fws size 0,9600,0,6400 rate 30 frames 4\n";
}

// Callback that lets a clip handle the mouse by its name alone, without any handler set.
bool nameHasBtn(character* clip)
{
	return std::string(clip->get_name().c_str()).find("btn") != std::string::npos;
}

} // namespace

// A goto changes the display list at once but leaves the target's actions for the next advance.
TEST(MovieClipTimeline, GotoAndStopForwardRunsTheTargetsActionsAtTheNextAdvance)
{
	test::LoadedMovie m("goto_forward", clipMovieHeader() + fourFrameMovie());
	m.frame();
	EXPECT_EQ("1", test::memberText(m.clip(), "log"));
	// Frame texts count from 1, so "3" means index 2.
	EXPECT_TRUE(m.clip()->goto_frame(kx_string("3")));
	// Frame 2 was run for its state only, frame 3 fully, and no action has run yet.
	EXPECT_EQ(2, m.clip()->get_current_frame());
	// b is placed by the skipped frame 2, so that frame's placements were applied on the way.
	EXPECT_EQ("1:a 2:b", test::displayList(m.clip()));
	EXPECT_EQ("1", test::memberText(m.clip(), "log"));
	EXPECT_EQ(character::STOP, m.clip()->get_play_state());
	m.frame();
	// The new digit is 3 and there is no 2: the actions of a frame that is jumped over are
	// dropped, not postponed.
	EXPECT_EQ("13", test::memberText(m.clip(), "log"));
	EXPECT_EQ(2, m.clip()->get_current_frame());
	// A goto to the frame the clip is on only stops it.
	EXPECT_FALSE(m.clip()->goto_frame(2));
	m.frame();
	EXPECT_EQ("13", test::memberText(m.clip(), "log"));
}

// A jump in either direction must leave the display list that playing up to that frame would have
// given.
TEST(MovieClipTimeline, GoingBackUndoesFramesAndLabelsAndCallsFindFrames)
{
	test::LoadedMovie m("goto_back", clipMovieHeader() + fourFrameMovie());
	m.frame();
	ASSERT_TRUE(m.clip()->goto_frame(3));
	// The last frame removes depth 1, so only b from frame 2 is left.
	EXPECT_EQ("2:b", test::displayList(m.clip()));
	// Going back brings a back and takes away b, which is not placed until frame 2.
	ASSERT_TRUE(m.clip()->goto_frame(0));
	EXPECT_EQ("1:a", test::displayList(m.clip()));
	// The label is written "third" in the movie; the lookup ignores case.
	EXPECT_TRUE(m.clip()->goto_labeled_frame("THIRD"));
	EXPECT_EQ(2, m.clip()->get_current_frame());
	// call runs a frame's actions at once, by number in either form.
	m.clip()->set_member("log", as_value(""));
	// Here both the text and the number count from 1. "42" shows that each call ran immediately
	// and in this order, as no frame is advanced in between.
	m.clip()->call_frame_actions(as_value("4"));
	m.clip()->call_frame_actions(as_value(2));
	EXPECT_EQ("42", test::memberText(m.clip(), "log"));
	test::LogLines log;
	m.clip()->call_frame_actions(as_value("nowhere"));
	EXPECT_EQ("error: call_frame('nowhere') -- unknown frame\n", log.lines().back());
}

// Two frames that send each other the playhead would never finish a single advance, so the player
// has to cut the chain.
TEST(MovieClipTimeline, GotosThatBounceForEverStopAfterTwelveRuns)
{
	// Frame 2 goes to 3 and 3 back to 2, both through gotoAndPlay.
	const std::string text = clipMovieHeader() + "doaction\nStop\nendactions\nshow\n"
		+ "doaction\nPush \"/:n\" \"/:n\"\nGetVariable\nIncrement\nSetVariable\nPush 2\nGotoFrame2 play\nendactions\nshow\n"
		+ "doaction\nPush 1\nGotoFrame2 play\nendactions\nshow\nshow\nend\n";
	test::LoadedMovie m("goto_loop", text);
	m.frame();
	// Set up front so that Increment starts from a number. The index in the goto below counts from
	// 0 and means frame 2, where the bouncing starts.
	m.clip()->set_member("n", as_value(0));
	m.clip()->goto_frame(1);
	test::LogLines log;
	m.frame();
	ASSERT_FALSE(log.lines().empty());
	EXPECT_EQ("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)", log.lines().back());
	// Of the twelve runs every other one is frame 2, the only frame that counts, which makes 6.
	EXPECT_EQ("6", test::memberText(m.clip(), "n"));
}

// A clip with one frame and no handler has nothing to do, so it drops out of the advance until
// onEnterFrame is defined.
TEST(MovieClipTimeline, AStillClipStopsAdvancingUntilItGetsAnEnterFrameHandler)
{
	test::LoadedMovie m("still_clip", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* a = m.find("a");
	ASSERT_TRUE(a);
	// a was placed by the frame before; this further advance lets it find out that it is still.
	m.frame();
	EXPECT_FALSE(a->get_needs_advance());
	// Lower case is an ordinary member; the exact name switches the handler on.
	a->set_member("onenterframe", as_value(1));
	EXPECT_FALSE(a->get_needs_advance());
	// Running the buffer in a's environment defines the function there, so the handler becomes a
	// member of a just as if its own script had declared it.
	action_buffer counter = test::assemble("enter_frame_counter",
		"DefineFunction \"onEnterFrame\"\nPush \"ticks\" \"ticks\"\nGetVariable\nIncrement\nSetVariable\nEndFunction");
	// The counter needs a number to start from before Increment touches it.
	a->set_member("ticks", as_value(0));
	counter.execute(a->get_environment());
	EXPECT_TRUE(a->get_needs_advance());
	m.frame();
	m.frame();
	// One tick for each of the two frames run since the handler was set.
	EXPECT_EQ("2", test::memberText(a, "ticks"));
}

// Fixes the order of lookup: a child comes before a variable of the same name, while a variable
// comes before the built-in frame numbers and methods.
TEST(MovieClipMembers, ChildrenShadowVariablesAndFrameNumbersCanBeShadowed)
{
	test::LoadedMovie m("members_shadow", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* movie = m.clip();
	// The variable "A" and the child "a" are the same name when case is ignored, and reading it
	// must give the child.
	movie->set_member("A", as_value("variable"));
	EXPECT_EQ(m.find("a"), test::member(movie, "a").to_object());
	// The script value counts from 1, the player's own index from 0.
	EXPECT_EQ("1", test::memberText(movie, "_currentframe"));
	EXPECT_EQ("4", test::memberText(movie, "_totalframes"));
	// Stores an ordinary member that hides the built-in value; the playhead does not move, as the
	// index below shows.
	movie->set_member("_currentframe", as_value(7));
	EXPECT_EQ("7", test::memberText(movie, "_currentframe"));
	EXPECT_EQ(0, movie->get_current_frame());
	// A member named like a method replaces it.
	EXPECT_TRUE(test::member(movie, "play").is_function());
	movie->set_member("play", as_value(5));
	EXPECT_EQ("5", test::memberText(movie, "play"));
}

// Three things decide: a handler member, the callback's answer for the name, and whether the clip
// and its parents are enabled.
TEST(MovieClipMembers, MouseHandlingFollowsHandlersNamesAndEnabledParents)
{
	test::LoadedMovie m("members_mouse", clipMovieHeader() + fourFrameMovie());
	// The callback is shared by all sprites, so the test removes it at the end.
	register_sprite_can_handle_mouse_event_callback(nameHasBtn);
	sprite_instance* movie = m.clip();
	sprite_instance* parent = movie->add_empty_movieclip("panel", 16384);
	sprite_instance* ok = parent->add_empty_movieclip("btn_ok", 16384);
	sprite_instance* plain = parent->add_empty_movieclip("ok", 16385);
	EXPECT_TRUE(ok->can_handle_mouse_event());
	EXPECT_FALSE(plain->can_handle_mouse_event());
	// Mouse handlers are recognised in any case, unlike onEnterFrame, which needs its exact
	// spelling.
	plain->set_member("onPRESS", as_value(1));
	EXPECT_TRUE(plain->can_handle_mouse_event());
	// Setting the handler to undefined does not take the ability away again.
	plain->set_member("onPress", as_value());
	EXPECT_TRUE(plain->can_handle_mouse_event());
	// Disabling the parent outweighs both the name callback and the handler of the children.
	parent->set_member("enabled", as_value(false));
	EXPECT_FALSE(ok->is_enabled());
	EXPECT_FALSE(ok->can_handle_mouse_event());
	EXPECT_FALSE(plain->can_handle_mouse_event());
	register_sprite_can_handle_mouse_event_callback(nullptr);
}

// An event calls the member function of the matching name and passes on the event's arguments.
TEST(MovieClipMembers, EventHandlersGetTheirArgumentsAndLeaveTheStackAsFound)
{
	test::LoadedMovie m("members_event", clipMovieHeader() + fourFrameMovie());
	sprite_instance* movie = m.clip();
	action_buffer handler = test::assemble("two_argument_handler",
		"DefineFunction \"onData\" params a,b\nPush \"got\" \"a\"\nGetVariable\nPush \"b\"\nGetVariable\nAdd2\n"
		"SetVariable\nEndFunction");
	handler.execute(movie->get_environment());
	array<as_value> args;
	args.push_back(as_value("x"));
	args.push_back(as_value("y"));
	event_id ev(event_id::DATA);
	// The event only points at the array, so args must live until on_event() has returned.
	ev.m_args = &args;
	const int depth = movie->get_environment()->stack_size();
	EXPECT_TRUE(movie->on_event(ev));
	// "xy" also proves the order: the first argument landed in a and the second in b.
	EXPECT_EQ("xy", test::memberText(movie, "got"));
	// Arguments and result must be gone from the stack, or each event would make it grow.
	EXPECT_EQ(depth, movie->get_environment()->stack_size());
	// No handler is defined for this event, and the return value says so.
	EXPECT_FALSE(movie->on_event(event_id(event_id::UNLOAD)));
}

// The names are pushed on the environment's stack, so bottom(0) is the first one listed.
TEST(MovieClipMembers, EnumerationListsOwnMembersThenNamedChildren)
{
	test::LoadedMovie m("members_enumerate", clipMovieHeader() + fourFrameMovie());
	sprite_instance* panel = m.clip()->add_empty_movieclip("panel", 16384);
	panel->set_member("v", as_value(1));
	panel->add_empty_movieclip("kid", 16384);
	set_drawing_api_factory(makeNullPen);
	// Adds a child without a name. The count of 2 below shows that it is left out of the
	// enumeration.
	panel->get_canvas();
	as_environment env(m.p.get_ptr());
	panel->enumerate(&env);
	ASSERT_EQ(2, env.stack_size());
	EXPECT_EQ("v", test::text(env.bottom(0)));
	EXPECT_EQ("kid", test::text(env.bottom(1)));
}

// Texts go in and come out through dotted paths, which reach into child clips.
TEST(MovieClipMembers, VariablesByPathAndTextsTheCallerKeeps)
{
	test::LoadedMovie m("members_variables", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* movie = m.clip();
	movie->set_variable("a.title", "first");
	movie->set_variable("subtitle", L"zw\u00e9i");
	movie->set_variable("count", "3");
	// Not a text: get_variable() answers with an empty string for it, the same as for a name that
	// does not exist.
	m.find("a")->set_member("n", as_value(5));
	// Two results held at once keep their own texts.
	const kx_string first = m.r->get_variable("a.title");
	const kx_string second = m.r->get_variable("subtitle");
	EXPECT_STREQ("first", first.c_str());
	EXPECT_STREQ("zw\xc3\xa9i", second.c_str());
	EXPECT_STREQ("", movie->get_variable("a.n").c_str());
	EXPECT_STREQ("", movie->get_variable("nowhere").c_str());
	test::LogLines log;
	movie->set_variable(nullptr, "x");
	EXPECT_EQ("error: NULL path_to_var passed to set_variable()\n", log.lines().back());
	// The cast picks the narrow overload; a bare nullptr would fit the wide one equally well and
	// not compile.
	movie->set_variable("p", static_cast<const char*>(nullptr));
	EXPECT_EQ("error: NULL passed to set_variable('p', NULL)\n", log.lines().back());
}

// A place tag for the same id, name and depth must not build a new clip, or the script's own
// members would be lost.
TEST(MovieClipDisplayList, PlacingTheSameIdAndNameAgainMovesTheClip)
{
	test::LoadedMovie m("place_again", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* a = m.find("a");
	a->set_member("kept", as_value("yes"));
	matrix moved;
	// The matrix is in twips: 400 / 20 makes the 20 pixels read from _x.
	moved.m_[0][2] = 400;
	const array<swf_event*> none;
	m.clip()->add_display_object(1, "a", none, 1, true, nullptr, &moved, nullptr, 0, 0);
	EXPECT_EQ(a, m.find("a"));
	EXPECT_EQ("yes", test::memberText(a, "kept"));
	EXPECT_EQ("20", test::memberText(a, "_x"));
	test::LogLines log;
	// An id that no definition has is logged, and the movie goes on.
	m.clip()->add_display_object(99, "x", none, 3, true, nullptr, nullptr, nullptr, 0, 0);
	EXPECT_EQ("sprite::add_display_object(): unknown cid = 99\n", log.lines().back());
}

// Covers the depth chosen for a canvas, the units of a text field and where a clone ends up.
TEST(MovieClipDisplayList, CanvasTextFieldsAndClonesTakeTheirDepths)
{
	test::LoadedMovie m("creation", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* empty = m.clip()->add_empty_movieclip("empty", 16384);
	set_drawing_api_factory(makeNullPen);
	ASSERT_TRUE(empty->get_canvas());
	// Without children the canvas takes 16384, which scripts see as depth 0.
	EXPECT_EQ("16384:", test::displayList(empty));
	sprite_instance* busy = m.clip()->add_empty_movieclip("busy", 16385);
	busy->add_empty_movieclip("deep", 20000);
	busy->get_canvas();
	// With a child at 20000 it goes one higher, so drawings lie above the children.
	EXPECT_EQ("20000:deep 20001:", test::displayList(busy));
	character* field = busy->create_text_field("label", 100, 10, 5, 50, 20);
	// Position is passed in pixels and kept in twips: 10 * 20 = 200 and 5 * 20 = 100.
	EXPECT_FLOAT_EQ(200, field->get_matrix().m_[0][2]);
	EXPECT_FLOAT_EQ(100, field->get_matrix().m_[1][2]);
	test::LogLines log;
	EXPECT_EQ(nullptr, m.clip()->clone_display_object("copy", 5));
	EXPECT_EQ("can't clone _root\n", log.lines().back());
	busy->set_member("note", as_value("n"));
	character* copy = busy->clone_display_object("copy", 16390);
	ASSERT_TRUE(copy);
	EXPECT_EQ("n", test::memberText(copy, "note"));
	// The clone is a sibling, not a child: it is found in the root's list, beside busy, and
	// carries a copy of its members.
	EXPECT_EQ(copy, m.clip()->get_display_list().get_character_at_depth(16390));
}

// A script can use what the first frame sets up right after attaching, with no advance in between.
TEST(MovieClipDisplayList, AttachedClipsHaveRunTheirFirstFrame)
{
	test::LoadedMovie m("attach", clipMovieHeader() + "sprite id 2\ndoaction\nPush \"ran\" 1\nSetVariable\nendactions\nshow\n"
												   "endsprite\nexport 2 Panel\n"
		+ fourFrameMovie());
	m.frame();
	// The movie exports the symbol as "Panel", so the lookup ignores case.
	sprite_instance* panel = m.clip()->attach_movie("panel", "p", 16400);
	ASSERT_TRUE(panel);
	EXPECT_EQ("1", test::memberText(panel, "ran"));
	EXPECT_EQ(nullptr, m.clip()->attach_movie("NotThere", "q", 16401));
}

// The search goes from the highest depth down and skips what is invisible.
TEST(MovieClipPicking, HitzoneStopsTheSearchAndHandlersDecideTheEntity)
{
	test::LoadedMovie m("picking", clipMovieHeader() + fourFrameMovie());
	sprite_instance* panel = m.clip()->add_empty_movieclip("panel", 16384);
	test::TestBox* low = test::addBox(panel, "low", 1, true);
	test::TestBox* zone = test::addBox(panel, "hitzone", 2, false);
	test::addBox(panel, "top", 3, true)->set_visible(false);
	// The invisible top box is skipped; the hit zone ends the search before the handling box.
	EXPECT_EQ(zone, panel->get_topmost_mouse_entity(50, 50));
	EXPECT_EQ(nullptr, panel->get_topmost_mouse_entity(500, 500));
	// Under another name the box is an ordinary one that doesn't handle the mouse, so the search
	// goes on to low.
	zone->set_name("zone");
	EXPECT_EQ(low, panel->get_topmost_mouse_entity(50, 50));
	// A clip that handles the mouse itself answers for a handling entity below it.
	panel->set_member("onRelease", as_value(1));
	EXPECT_EQ(panel, panel->get_topmost_mouse_entity(50, 50));
	// The boxes have no bounds of their own: the panel's bound is empty and holds no point.
	EXPECT_FALSE(panel->hit_test(50, 50, false));
	rect bound;
	m.clip()->add_empty_movieclip("empty", 16390)->get_bound(&bound);
	// A bound that holds nothing has its minimum above its maximum, so adding a first point would
	// make it valid and no point lies inside.
	EXPECT_GT(bound.m_x_min, bound.m_x_max);
}

// The inner mode 5 is ignored while the outer 3 is in force, so the leaf is drawn once and sees 3.
TEST(MovieClipDisplayList, NestedBlendModesDrawWithTheOuterOne)
{
	test::LoadedMovie m("blend", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* outer = m.clip()->add_empty_movieclip("outer", 16384);
	sprite_instance* inner = outer->add_empty_movieclip("inner", 16384);
	test::TestBox* leaf = test::addBox(inner, "leaf", 1, false);
	effect fx;
	fx.m_blend_mode = 3;
	outer->set_effect(fx);
	fx.m_blend_mode = 5;
	inner->set_effect(fx);
	m.r->display();
	EXPECT_EQ(std::vector<int>{3}, leaf->m_blend_modes_seen);
	// Each mode pushed while drawing has to be popped again, or it would colour the next frame.
	EXPECT_TRUE(m.p->get_blend_mode_stack().empty());
}

// Events written on a place tag end up as ordinary members such as onEnterFrame, so scripts can
// read them.
TEST(MovieClipDisplayList, ClipEventsOfAPlaceTagBecomeHandlerFunctions)
{
	test::LoadedMovie m("clip_events", clipMovieHeader() + k_clip_sprite + R"(doaction
Push "frames" 0
SetVariable
endactions
place2 depth 1 id 1 name a clipactions
event Load
Push "/:loaded" "yes"
SetVariable
endactions
event EnterFrame,Press
Push "/:frames" "/:frames"
GetVariable
Increment
SetVariable
endactions
endplace
show
show
show
show
end
)");
	m.frame();
	sprite_instance* a = m.find("a");
	ASSERT_TRUE(a);
	EXPECT_TRUE(test::member(a, "onEnterFrame").is_function());
	// One block lists both events, and both members hold the same function object.
	EXPECT_EQ(test::member(a, "onEnterFrame").to_object(), test::member(a, "onPress").to_object());
	EXPECT_TRUE(a->can_handle_mouse_event());
	EXPECT_EQ("yes", test::memberText(m.clip(), "loaded"));
	m.frame();
	m.frame();
	// Two more advances raise the count from 0 to 2.
	EXPECT_EQ("2", test::memberText(m.clip(), "frames"));
	// Press runs the shared function as well, so it adds to the same counter.
	a->on_event(event_id(event_id::PRESS));
	EXPECT_EQ("3", test::memberText(m.clip(), "frames"));
}

// The drag state must not keep a removed clip alive or in reach.
TEST(MovieClipDrag, ARemovedDraggedClipIsNoLongerFollowed)
{
	test::LoadedMovie m("drag_weak", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* clip = m.clip()->add_empty_movieclip("dragged", 16384);
	m.r->start_drag(clip, true, false, rect(0, 1, 0, 1));
	m.r->notify_mouse_state(10, 20, 0);
	m.frame();
	// The clip was started at 0 and has followed the mouse to x = 10.
	EXPECT_EQ("10", test::memberText(clip, "_x"));
	m.clip()->remove_display_object(clip);
	// Takes the depth of the removed clip, to show that the drag is not passed on to whatever sits
	// there now.
	m.clip()->add_empty_movieclip("other", 16384);
	EXPECT_EQ(nullptr, m.r->get_drag_state().m_character.get_ptr());
	// The advance must cope with a drag whose clip is gone.
	m.frame();
}

// The number of values popped depends on a flag: when it is set, four bounds lie below it.
TEST(MovieClipDrag, StartDragActionTakesThreeOrSevenValues)
{
	test::LoadedMovie m("drag_action", clipMovieHeader() + fourFrameMovie());
	m.frame();
	sprite_instance* movie = m.clip();
	// 99 is a marker that must survive. StartDrag takes the target and the two values below it,
	// and the 0 says there are no bounds.
	action_buffer unbounded = test::assemble("drag_unbounded", "Push 99 0 false \"a\"\nStartDrag");
	unbounded.execute(movie->get_environment());
	EXPECT_EQ(1, movie->get_environment()->stack_size());
	EXPECT_EQ(m.find("a"), m.r->get_drag_state().m_character.get_ptr());
	// Drops the marker, so the next count again starts from an empty stack.
	movie->get_environment()->drop(1);
	// Seven values this time: the target, two flags and four bounds. EndDrag takes none and clears
	// the dragged clip.
	action_buffer bounded = test::assemble("drag_bounded", "Push 99 4 3 2 1 true true \"a\"\nStartDrag\nEndDrag");
	bounded.execute(movie->get_environment());
	EXPECT_EQ(1, movie->get_environment()->stack_size());
	EXPECT_EQ(nullptr, m.r->get_drag_state().m_character.get_ptr());
}

} // namespace swfrt
