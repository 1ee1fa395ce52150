// The display list: depth order, adding, replacing, moving and removing children, the name
// index, the snapshot walks and drawing with clip masks.
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/display_list.h"
#include "swfrt/player/event_id.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/DisplayListRecorder.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

namespace
{

// Exercises a display list with probe characters that write what happens to them into a shared
// log. ListFixture loads a one-frame movie, hands out probes parented to its clip and owns the
// log; most tests then fill a display_list of their own and compare its text, the log or the
// captured log lines. For drawing, a DisplayRecorder has to be alive when display() runs, since
// probes reach it through the global render handler and add their names between its mask and blend
// calls. Matrix offsets and movie sizes are in twips, 20 to a pixel.
const char* const k_display_list_movie = "movie fws size 0,9600,0,6400 rate 30 frames 1\nshow\nend\n";

//! Records the events it gets and, when told, changes its list while it is advanced.
class ListProbe : public test::DrawProbe
{
public:
	// The log is borrowed: its owner keeps the vector alive for as long as the probe may get
	// events.
	ListProbe(player* p, character* parent, std::vector<std::string>* log) : test::DrawProbe(p, parent), m_log(log) {}

	// Adds an entry such as "b:onUnload" and returns false, so the probe reports every event as
	// not handled.
	bool on_event(const event_id& id) override
	{
		m_log->push_back(std::string(get_name().c_str()) + ":" + id.get_function_name().c_str());
		return false;
	}
	// Logs before running the hook, so whatever the hook causes stands after "advance a" in the
	// log.
	void advance(float) override
	{
		m_log->push_back(std::string("advance ") + get_name().c_str());
		if (m_on_advance)
			m_on_advance();
	}

	std::vector<std::string>* m_log;
	std::function<void()> m_on_advance;
};

//! A clip of a loaded movie to hang children on, and helpers to make them.
struct ListFixture
{
	// 9600 by 6400 twips make a stage of 480 by 320 pixels, the figures the frame tests calculate
	// with.
	test::LoadedMovie movie{"display_list", k_display_list_movie};
	std::vector<std::string> log;

	sprite_instance* clip() { return movie.clip(); }
	// The parent is the movie's clip even when a test puts the probe on a separate list. The
	// returned smart_ptr holds a reference, so a child can still be inspected after a list has
	// dropped it.
	smart_ptr<ListProbe> probe(const char* name)
	{
		smart_ptr<ListProbe> p(new (swf::MEMHINT_DEFAULT) ListProbe(movie.p.get_ptr(), clip(), &log));
		p->set_name(name);
		return p;
	}
};

// Gives depth:name in list order, so one comparison covers order, depths and names.
std::string listText(const display_list& list)
{
	std::string out;
	for (int i = 0; i < list.size(); ++i)
		out += (out.empty() ? "" : " ") + std::to_string(list.get_character(i)->get_depth()) + ":"
			+ list.get_character(i)->get_name().c_str();
	return out;
}

} // namespace

TEST(DisplayList, EqualDepthsPutTheNewestFirstAndReplacementRemovesTheOldWithItsEvents)
{
	ListFixture f;
	display_list list;
	smart_ptr<ListProbe> a = f.probe("a"), b = f.probe("b"), c = f.probe("c"), d = f.probe("d");
	list.add_display_object(a.get_ptr(), 7, false, nullptr, nullptr, nullptr, 0, 0);
	list.add_display_object(b.get_ptr(), 3, false, nullptr, nullptr, nullptr, 0, 0);
	list.add_display_object(c.get_ptr(), 7, false, nullptr, nullptr, nullptr, 0, 0);
	// c was added after a at the same depth and stands before it, which is also why the lookup by
	// depth 7 finds c.
	EXPECT_EQ("3:b 7:c 7:a", listText(list));
	EXPECT_EQ(c.get_ptr(), list.get_character_at_depth(7));
	// find_display_index tells where a depth would go: 8 is past the three children, so 3.
	// get_display_index wants an exact match and answers -1.
	EXPECT_EQ(3, list.find_display_index(8));
	EXPECT_EQ(-1, list.get_display_index(5));
	// true asks for replacement: b leaves depth 3, hears onKillFocus before onUnload and has its
	// depth put back to 0.
	list.add_display_object(d.get_ptr(), 3, true, nullptr, nullptr, nullptr, 0, 0);
	EXPECT_EQ("3:d 7:c 7:a", listText(list));
	EXPECT_EQ((std::vector<std::string>{"b:onKillFocus", "b:onUnload"}), f.log);
	EXPECT_EQ(0, b->get_depth());
	// clear unloads in list order, d, c, a, with the same pair of events for each child.
	list.clear();
	EXPECT_EQ(0, list.size());
	EXPECT_EQ((std::vector<std::string>{"b:onKillFocus", "b:onUnload", "d:onKillFocus", "d:onUnload", "c:onKillFocus",
				  "c:onUnload", "a:onKillFocus", "a:onUnload"}),
		f.log);
}

TEST(DisplayList, TheAddedChildPointsAtTheTagsValuesAndAMoveRepointsIt)
{
	ListFixture f;
	display_list list;
	matrix placed;
	placed.m_[0][2] = 100;
	matrix moved;
	moved.m_[0][2] = 300;
	cxform faded;
	faded.m_[3][0] = 0.5f;
	smart_ptr<ListProbe> a = f.probe("a");
	list.add_display_object(a.get_ptr(), 5, false, &faded, &placed, nullptr, 0.25f, 0);
	// Addresses are compared, not values: the child refers to the caller's matrix and cxform,
	// which therefore have to outlive that use.
	EXPECT_EQ(&placed, &a->get_matrix());
	EXPECT_EQ(&faded, &a->get_cxform());
	EXPECT_FLOAT_EQ(0.25f, a->get_ratio());
	// A script moves it; the next move tag puts it back on the tag's matrix.
	a->set_member("_x", as_value(40));
	// 40 pixels are 800 twips. The write lands in a matrix of the child's own, so placed keeps its
	// 100.
	EXPECT_FLOAT_EQ(800, a->get_matrix().m_[0][2]);
	EXPECT_FLOAT_EQ(100, placed.m_[0][2]);
	list.move_display_object(5, nullptr, &moved, nullptr, 0.5f, 9);
	EXPECT_EQ(&moved, &a->get_matrix());
	EXPECT_FLOAT_EQ(300, a->get_world_matrix().m_[0][2]);
	// A null transform in the move keeps the current one, so the cxform is still faded.
	EXPECT_EQ(&faded, &a->get_cxform());
	EXPECT_FLOAT_EQ(0.5f, a->get_ratio());
	// The 9 passed last to the move does not become the clip depth, which stays at the 0 given
	// when the child was added.
	EXPECT_EQ(0, a->get_clip_depth());
}

TEST(DisplayList, ReplacingWithoutTransformsInheritsSharedValuesAndCopiesPrivateOnes)
{
	ListFixture f;
	display_list list;
	matrix placed;
	placed.m_[1][2] = 60;
	smart_ptr<ListProbe> a = f.probe("a"), b = f.probe("b"), c = f.probe("c"), d = f.probe("d");
	list.add_display_object(a.get_ptr(), 5, false, nullptr, &placed, nullptr, 0, 0);
	list.replace_display_object(b.get_ptr(), 5, nullptr, nullptr, nullptr, 0, 0);
	EXPECT_EQ("5:b", listText(list));
	// b takes over the very pointer a used, because that matrix was shared and not a's own.
	EXPECT_EQ(&placed, &b->get_matrix());
	// A scripted position lived in the old child: the new one gets an equal private copy.
	b->set_member("_y", as_value(7));
	list.replace_display_object(c.get_ptr(), 5, nullptr, nullptr, nullptr, 0, 0);
	EXPECT_TRUE(c->has_own_matrix());
	EXPECT_FLOAT_EQ(140, c->get_matrix().m_[1][2]);
	EXPECT_NE(&b->get_matrix(), &c->get_matrix());
	// A free depth with a deeper child: its transform is copied and nothing is removed.
	list.replace_display_object(d.get_ptr(), 2, nullptr, nullptr, nullptr, 0, 0);
	EXPECT_EQ("2:d 5:c", listText(list));
	EXPECT_FLOAT_EQ(140, d->get_matrix().m_[1][2]);
	// c is not in the log: placing d at the free depth 2 copied from c without unloading it.
	EXPECT_EQ((std::vector<std::string>{"a:onKillFocus", "a:onUnload", "b:onKillFocus", "b:onUnload"}), f.log);
}

TEST(DisplayList, MovesAndRemovalsOfAbsentChildrenAreLoggedAndIgnored)
{
	ListFixture f;
	display_list list;
	test::LogLines log;
	matrix m;
	list.move_display_object(5, nullptr, &m, nullptr, 0, 0);
	smart_ptr<ListProbe> a = f.probe("a");
	list.add_display_object(a.get_ptr(), 5, false, nullptr, nullptr, nullptr, 0, 0);
	list.move_display_object(4, nullptr, &m, nullptr, 0, 0);
	// Depth 6 lies beyond the last child. This move and the removal at 6 add no log line, unlike
	// the move at depth 4, which lies before a child.
	list.move_display_object(6, nullptr, &m, nullptr, 0, 0);
	list.remove_display_object(5, 99);
	list.remove_display_object(6, -1);
	EXPECT_EQ("5:a", listText(list));
	EXPECT_EQ((std::vector<std::string>{"error: move_display_object() -- no objects on display list\n",
				  "error: move_display_object() -- no object at depth 4\n",
				  "remove_display_object: no character at depth 5 with id 99\n"}),
		log.lines());
	// 7 is the character id DrawProbe gives itself, so this removal matches where id 99 did not.
	list.remove_display_object(5, 7);
	EXPECT_EQ(0, list.size());
}

TEST(DisplayList, TheHighestDepthNeverAnswersBelowTheFirstScriptDepth)
{
	ListFixture f;
	display_list list;
	// The answer is the larger of 16384 and one more than the deepest child: depth 3 leaves it at
	// 16384, depth 20000 gives 20001.
	EXPECT_EQ(16384, list.get_highest_depth());
	smart_ptr<ListProbe> a = f.probe("a"), b = f.probe("b");
	list.add_display_object(a.get_ptr(), 3, false, nullptr, nullptr, nullptr, 0, 0);
	EXPECT_EQ(16384, list.get_highest_depth());
	list.add_display_object(b.get_ptr(), 20000, false, nullptr, nullptr, nullptr, 0, 0);
	EXPECT_EQ(20001, list.get_highest_depth());
}

TEST(DisplayList, SwappingAndChangingDepthKeepTheListSorted)
{
	ListFixture f;
	display_list list;
	smart_ptr<ListProbe> a = f.probe("a"), b = f.probe("b"), c = f.probe("c");
	list.add_display_object(a.get_ptr(), 1, false, nullptr, nullptr, nullptr, 0, 0);
	list.add_display_object(b.get_ptr(), 2, false, nullptr, nullptr, nullptr, 0, 0);
	list.add_display_object(c.get_ptr(), 3, false, nullptr, nullptr, nullptr, 0, 0);
	// a moves from depth 1 to 3 and lands before c, as a newly added child of equal depth would.
	list.change_character_depth(a.get_ptr(), 3);
	EXPECT_EQ("2:b 3:a 3:c", listText(list));
	// Setting the depths directly leaves the list out of order, 3:b 2:a 3:c. swap_characters then
	// exchanges the two places, so it relies on the depths having been set first.
	b->set_depth(3);
	a->set_depth(2);
	list.swap_characters(a.get_ptr(), b.get_ptr());
	EXPECT_EQ("2:a 3:b 3:c", listText(list));
}

TEST(DisplayList, TheNameIndexKeepsTheFirstOfANameAndLosesOnlyItsOwnEntry)
{
	ListFixture f;
	display_list list;
	smart_ptr<ListProbe> first = f.probe("a"), second = f.probe("A");
	list.add_display_object(first.get_ptr(), 1, false, nullptr, nullptr, nullptr, 0, 0);
	list.add_display_object(second.get_ptr(), 2, false, nullptr, nullptr, nullptr, 0, 0);
	// The lookup ending in _i ignores case and finds the first child; the exact lookup tells "A"
	// from "a" and finds the second.
	EXPECT_EQ(first.get_ptr(), list.get_character_by_name_i("A"));
	EXPECT_EQ(second.get_ptr(), list.get_character_by_name("A"));
	// Both names share one index entry, so removing second must leave it alone while it belongs to
	// first.
	list.remove_display_object(second.get_ptr());
	EXPECT_EQ(first.get_ptr(), list.get_character_by_name_i("a"));
	// When the first goes, a remaining child of the name takes the entry.
	smart_ptr<ListProbe> third = f.probe("A");
	list.add_display_object(third.get_ptr(), 3, false, nullptr, nullptr, nullptr, 0, 0);
	list.remove_display_object(first.get_ptr());
	EXPECT_EQ(third.get_ptr(), list.get_character_by_name_i("a"));
	list.remove_display_object(third.get_ptr());
	EXPECT_EQ(nullptr, list.get_character_by_name_i("a"));
}

TEST(DisplayList, RenamingAListedChildMovesItsIndexEntry)
{
	ListFixture f;
	sprite_instance* clip = f.clip();
	smart_ptr<ListProbe> a = f.probe("a");
	// The child is put on the clip's own list, which can be reached from it through its parent; a
	// separate local list has no such link.
	clip->replace_display_object(a.get_ptr(), "a", 16384, nullptr, nullptr, nullptr, 0, 0);
	const display_list& list = clip->get_display_list();
	a->set_member("_name", as_value("renamed"));
	EXPECT_EQ(nullptr, list.get_character_by_name_i("a"));
	EXPECT_EQ(a.get_ptr(), list.get_character_by_name_i("RENAMED"));
	// A clip's members find children through the index.
	as_value found;
	EXPECT_TRUE(clip->get_member("Renamed", &found));
	EXPECT_EQ(a.get_ptr(), found.to_object());
	// Removed and released, the child leaves no entry that could still reach it.
	clip->remove_display_object(a.get_ptr());
	a = nullptr;
	EXPECT_EQ(nullptr, list.get_character_by_name_i("renamed"));
	EXPECT_FALSE(clip->get_member("renamed", nullptr));
}

TEST(DisplayList, AdvanceWalksTheChildrenListedWhenItBegan)
{
	ListFixture f;
	display_list list;
	smart_ptr<ListProbe> a = f.probe("a"), b = f.probe("b"), late = f.probe("late");
	list.add_display_object(a.get_ptr(), 1, false, nullptr, nullptr, nullptr, 0, 0);
	list.add_display_object(b.get_ptr(), 2, false, nullptr, nullptr, nullptr, 0, 0);
	// The hook changes the list in the middle of the walk: b is removed before its turn and late
	// is added behind it.
	a->m_on_advance = [&] {
		list.remove_display_object(b.get_ptr());
		list.add_display_object(late.get_ptr(), 3, false, nullptr, nullptr, nullptr, 0, 0);
	};
	f.log.clear();
	list.advance(0.1f);
	// b is advanced although it was just unloaded, and late waits for the next advance, because
	// the walk covers a snapshot taken at the start.
	EXPECT_EQ((std::vector<std::string>{"advance a", "b:onKillFocus", "b:onUnload", "advance b"}), f.log);
	a->m_on_advance = nullptr;
	f.log.clear();
	list.advance(0.1f);
	EXPECT_EQ((std::vector<std::string>{"advance a", "advance late"}), f.log);
}

namespace
{

struct MaskCase
{
	const char* name;
	//! name@depth or name@depth/clip for a mask; name! is fully transparent.
	std::vector<std::string> children;
	// What the recorder's text must be: renderer calls and probe names in drawing order.
	const char* calls;
};

// A clip depth includes its own depth, so with m@5/10 the child at 10 is masked and the unmask
// comes before the one at 11. In the nested case i@7/10 closes before d at 15 and o@5/20 before e
// at 25.
const MaskCase k_mask_cases[] = {
	{"a mask covers the depths up to its clip depth", {"m@5/10", "c@6", "d@10", "e@11"},
		"mask m endmask c d unmask e"},
	{"the list end ends the mask", {"m@5/10", "c@6"}, "mask m endmask c unmask"},
	{"a transparent mask is not submitted", {"m!@5/10", "c@6"}, "c"},
	{"an inner mask ends before the outer one", {"o@5/20", "i@7/10", "c@8", "d@15", "e@25"},
		"mask o endmask mask i endmask c unmask d unmask e"},
	{"masks open at the end are all closed", {"o@5/20", "i@7/30", "c@8"}, "mask o endmask mask i endmask c unmask unmask"},
};

} // namespace

TEST(DisplayListMasks, EveryCaseDrawsThroughTheMasksInForce)
{
	ListFixture f;
	for (const MaskCase& mc : k_mask_cases)
	{
		SCOPED_TRACE(mc.name);
		display_list list;
		std::vector<smart_ptr<ListProbe> > held;
		for (const std::string& spec : mc.children)
		{
			const std::size_t at = spec.find('@');
			const std::size_t slash = spec.find('/');
			std::string name = spec.substr(0, at);
			const bool transparent = name.back() == '!';
			if (transparent)
				name.pop_back();
			smart_ptr<ListProbe> p = f.probe(name.c_str());
			// With no slash the count is far larger than the text, so substr takes the rest: "c@6"
			// gives depth 6 and clip depth 0, an ordinary child. "m!@5/10" gives a transparent m
			// with depth 5 and clip depth 10.
			const int depth = std::stoi(spec.substr(at + 1, slash - at - 1));
			const int clip = slash == std::string::npos ? 0 : std::stoi(spec.substr(slash + 1));
			list.add_display_object(p.get_ptr(), depth, false, nullptr, nullptr, nullptr, 0, clip);
			if (transparent)
			{
				cxform hidden;
				hidden.m_[3][0] = 0;
				p->set_cxform(hidden);
			}
			held.push_back(p);
		}
		// Created once the list is filled, so it records display() alone, and it is gone before
		// the next case installs another.
		test::DisplayRecorder recorder;
		list.display();
		EXPECT_EQ(mc.calls, recorder.text());
	}
}

TEST(DisplayListMasks, TheBlendModeInForceComesBackAfterAMask)
{
	ListFixture f;
	display_list list;
	smart_ptr<ListProbe> m = f.probe("m"), c = f.probe("c");
	list.add_display_object(m.get_ptr(), 1, false, nullptr, nullptr, nullptr, 0, 2);
	list.add_display_object(c.get_ptr(), 2, false, nullptr, nullptr, nullptr, 0, 0);
	test::DisplayRecorder recorder;
	// The mask at depth 1 covers c at depth 2, so mode 3 has to be issued again between endmask
	// and c. The stack belongs to the player, hence the matching pop.
	f.movie.p->get_blend_mode_stack().push_back(3);
	list.display();
	f.movie.p->get_blend_mode_stack().pop_back();
	EXPECT_EQ("mask m endmask blend 3 c unmask", recorder.text());
}

TEST(DisplayListFrames, TheRootHandsTheVisibleFrameOfItsBoundsToTheRenderer)
{
	test::DisplayRecorder recorder;
	ListFixture f;
	root* r = f.movie.r.get_ptr();
	r->set_background_color(rgba(1, 2, 3, 255));
	r->set_display_viewport(0, 0, 1024, 600);
	r->set_display_bounds(0, 0, 1024, 600, SCALE_FIT);
	// The recorder was installed before the movie was loaded, so what the setup recorded is
	// dropped here.
	recorder.Calls.clear();
	r->display();
	EXPECT_EQ("blend 0 nocontext begin end nocontext", recorder.text());
	EXPECT_EQ((std::vector<int>{0, 0, 1024, 600}), recorder.Viewport);
	ASSERT_EQ(4u, recorder.Frame.size());
	// Fitting 480 x 320 into 1024 x 600 truncates the width to 899 pixels, from x 62.
	EXPECT_NEAR(-1240 / (899.0 / 480), recorder.Frame[0], 0.01);
	// 62 pixels at a scale of 899 / 480 are about 662 twips, so the visible frame runs from about
	// -662 to 10273, the movie's 9600 plus a bar at both sides.
	EXPECT_NEAR(9600 * 1024 / 899.0 - 1240 / (899.0 / 480), recorder.Frame[1], 0.01);
	EXPECT_NEAR(0, recorder.Frame[2], 0.01);
	EXPECT_NEAR(6400, recorder.Frame[3], 0.01);
	EXPECT_EQ(3, recorder.Background.m_b);
	point centre(512, 300);
	r->screen_to_logical(centre);
	// Screen x 512 is 450 pixels into the picture, about 240.3 in the movie; y is 300 / 1.875 =
	// 160.
	EXPECT_NEAR(450 / (899.0 / 480), centre.m_x, 1e-3);
	EXPECT_NEAR(160, centre.m_y, 1e-3);
}

TEST(DisplayListFrames, ASidewaysRendererSwapsTheScreenAxes)
{
	test::DisplayRecorder recorder;
	recorder.Orientation = ORIENTATION_LEFT;
	ListFixture f;
	root* r = f.movie.r.get_ptr();
	r->set_display_viewport(0, 0, 1024, 600);
	// The screen's 1024 pixels now run along the movie's height of 320, which gives 3.2, and its
	// 600 along the width of 480.
	EXPECT_FLOAT_EQ(3.2f, r->get_pixel_scale());
	point corner(1024, 0), other(0, 600);
	r->screen_to_logical(corner);
	r->screen_to_logical(other);
	EXPECT_NEAR(0, corner.m_x, 1e-3);
	EXPECT_NEAR(320, corner.m_y, 1e-3);
	EXPECT_NEAR(480, other.m_x, 1e-3);
	EXPECT_NEAR(0, other.m_y, 1e-3);
}

TEST(DisplayListFrames, TheCursorShowsWhetherTheActiveEntityTakesTheMouse)
{
	test::DisplayRecorder recorder;
	ListFixture f;
	test::TestBox* box = test::addBox(f.clip(), "box", 16384, true);
	mouse_button_state ms;
	ms.m_topmost_entity = box;
	// The same state goes in twice and carries over between the calls: the box does not count as
	// active in the first, giving cursor 0, and does in the second, giving cursor 1.
	f.movie.r->generate_mouse_button_events(&ms);
	f.movie.r->generate_mouse_button_events(&ms);
	EXPECT_EQ("cursor 0 cursor 1", recorder.text());
}

TEST(DisplayList, ASpriteThatPlacesItselfStopsNesting)
{
	test::LogLines log;
	test::LoadedMovie m("display_self_place", "movie fws size 0,9600,0,6400 rate 30 frames 1\n"
		"sprite id 1\nplace2 depth 1 id 1 name again\nshow\nendsprite\nplace2 depth 1 id 1 name first\nshow\nend\n");
	ASSERT_NE(nullptr, m.clip());
	m.frame();
	int depth = 0;
	// Follows the single child of each clip downwards; an empty list or a child that is no sprite
	// ends the walk. It counts 64 parents, so the nesting is cut off there instead of recursing
	// without end.
	for (sprite_instance* c = m.clip(); c && c->get_display_list().size() == 1;
		 c = cast_to<sprite_instance>(c->get_display_list().get_character(0)))
		++depth;
	EXPECT_EQ(64, depth);
	bool refused = false;
	for (const std::string& line : log.lines())
		refused = refused || line.find("placed 64 deep") != std::string::npos;
	EXPECT_TRUE(refused);
}

} // namespace swfrt
