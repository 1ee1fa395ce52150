// What the collector and the teardown cut and free, and how deep scripts may nest clips.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/weak_ptr.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

//! A movie of one frame whose DoAction is the given action list.
std::string actionFrame(const std::string& actions)
{
	return "movie fws size 0,9600,0,6400 rate 30 frames 1\ndoaction\n" + actions + "\nendactions\nshow\nend\n";
}

TEST(Collector, AClipThatItsTransformHoldsIsFreedWithItsMovie)
{
	// this.transform.owner = this;
	const std::string movie = actionFrame(
		"Push \"this\"\nGetVariable\nPush \"transform\"\nGetMember\nPush \"owner\" \"this\"\nGetVariable\nSetMember");
	// The first run also fills what the process keeps (the tag-loader table, texts interned
	// once a player is gone): count after it.
	{
		test::LoadedMovie first("transform_owner_first", movie);
		first.frame();
	}
	const long before = test::liveBlocks();
	{
		test::LoadedMovie m("transform_owner", movie);
		ASSERT_NE(nullptr, m.clip());
		m.frame();
		ASSERT_EQ(m.clip(), test::member(test::member(m.clip(), "transform").to_object(), "owner").to_object());
	}
	EXPECT_EQ(before, test::liveBlocks());
}

//! N objects of p in a ring linked both ways, referenced by nothing else; weak links to them.
std::vector<weak_ptr<as_object> > makeRing(player* p, int n)
{
	std::vector<smart_ptr<as_object> > ring;
	for (int i = 0; i < n; ++i)
		ring.push_back(test::makeObject(p));
	for (int i = 0; i < n; ++i)
	{
		ring[i]->set_member("next", as_value(ring[(i + 1) % n].get_ptr()));
		ring[i]->set_member("prev", as_value(ring[(i + n - 1) % n].get_ptr()));
	}
	return std::vector<weak_ptr<as_object> >(ring.begin(), ring.end());
}

bool allFreed(const std::vector<weak_ptr<as_object> >& seen)
{
	for (const weak_ptr<as_object>& w : seen)
		if (w.get_ptr())
			return false;
	return true;
}

TEST(Collector, CuttingARingVisitsEachObjectOnce)
{
	// Each pass visits what the ring holds once, not once for every object it starts from.
	const struct
	{
		const char* pass;
		int (*run)(player* p);
	} passes[] = {
		{"collection", [](player* p) { p->set_as_garbage(); return p->clear_garbage(); }},
		{"teardown", [](player* p) { return p->clear_heap(); }},
	};
	for (const auto& pass : passes)
	{
		std::vector<int> visits;
		for (int n : {300, 600})
		{
			smart_ptr<player> p = test::makePlayer();
			// What the player's own objects cost the pass, measured on a player without the ring.
			smart_ptr<player> bare = test::makePlayer();
			const int own = pass.run(bare.get_ptr());
			const std::vector<weak_ptr<as_object> > ring = makeRing(p.get_ptr(), n);
			visits.push_back(pass.run(p.get_ptr()) - own);
			EXPECT_TRUE(allFreed(ring)) << pass.pass << " of " << n;
		}
		EXPECT_EQ(300, visits[0]) << pass.pass;
		EXPECT_EQ(600, visits[1]) << pass.pass;
	}
}

TEST(Collector, ACollectionCutsOnlyTheLinksThatCloseACycle)
{
	// kept is unmarked but held here. The walk from child (the later object) cuts the link that
	// leads back to it; what lies beyond the cycle stays.
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_object> kept = test::makeObject(p.get_ptr());
	smart_ptr<as_object> child = test::makeObject(p.get_ptr());
	kept->set_member("child", as_value(child.get_ptr()));
	child->set_member("parent", as_value(kept.get_ptr()));
	smart_ptr<as_object> leaf = test::makeObject(p.get_ptr());
	child->set_member("leaf", as_value(leaf.get_ptr()));
	p->set_as_garbage();
	p->clear_garbage();
	EXPECT_TRUE(test::member(kept.get_ptr(), "child").is_undefined());
	EXPECT_EQ(kept.get_ptr(), test::member(child.get_ptr(), "parent").to_object());
	EXPECT_EQ(leaf.get_ptr(), test::member(child.get_ptr(), "leaf").to_object());
}

//! Actions that run `c = c.<call>` 100 times from c = _root, then store c._target in t.
std::string nestingScript(const std::string& call)
{
	return "Push \"c\" \"_root\"\nGetVariable\nSetVariable\nPush \"i\" 0\nSetVariable\n"
		   "loop:\nPush \"i\"\nGetVariable\nPush 100\nLess2\nNot\nIf done\n"
		   "Push \"c\"\n"
		+ call
		+ "\nSetVariable\n"
		  "Push \"i\" \"i\"\nGetVariable\nIncrement\nSetVariable\nJump loop\n"
		  "done:\nPush \"t\" \"c\"\nGetVariable\nPush \"_target\"\nGetMember\nSetVariable";
}

TEST(ClipNesting, ScriptsNestClipsNoDeeperThanTheTimelineMay)
{
	const struct
	{
		const char* how;
		const char* sprites;
		const char* call;
	} cases[] = {
		{"createEmptyMovieClip", "",
			"Push 1 \"x\" 2 \"c\"\nGetVariable\nPush \"createEmptyMovieClip\"\nCallMethod"},
		{"attachMovie", "sprite id 1\nshow\nendsprite\nexport 1 kid\n",
			"Push 1 \"x\" \"kid\" 3 \"c\"\nGetVariable\nPush \"attachMovie\"\nCallMethod"},
	};
	for (const auto& c : cases)
	{
		test::LogLines log;
		test::LoadedMovie m(std::string("nesting_") + c.how,
			"movie fws size 0,9600,0,6400 rate 30 frames 1\n" + std::string(c.sprites) + "doaction\n"
				+ nestingScript(c.call) + "\nendactions\nshow\nend\n");
		ASSERT_NE(nullptr, m.clip()) << c.how;
		m.frame();
		int depth = 0;
		sprite_instance* deepest = m.clip();
		while (sprite_instance* next = cast_to<sprite_instance>(test::member(deepest, "x").to_object()))
		{
			deepest = next;
			++depth;
		}
		EXPECT_EQ(64, depth) << c.how;
		std::string path;
		for (int i = 0; i < 64; ++i)
			path += "/x";
		EXPECT_EQ(path, test::memberText(deepest, "_target")) << c.how;
		int refused = 0;
		for (const std::string& line : log.lines())
			refused += line.find("placed 64 deep") != std::string::npos;
		EXPECT_EQ(1, refused) << c.how;
	}
}

TEST(ClipNesting, ADuplicateOfTheDeepestClipTakesItsPlaceButNotItsDeeperChildren)
{
	test::LogLines log;
	test::LoadedMovie m("nesting_duplicate", actionFrame(nestingScript(
		"Push 1 \"x\" 2 \"c\"\nGetVariable\nPush \"createEmptyMovieClip\"\nCallMethod")));
	ASSERT_NE(nullptr, m.clip());
	m.frame();
	sprite_instance* deepest = m.clip();
	while (sprite_instance* next = cast_to<sprite_instance>(test::member(deepest, "x").to_object()))
		deepest = next;
	const as_value copy = test::callMember(deepest, "duplicateMovieClip", {as_value("y"), as_value(2)}, m.p.get_ptr());
	ASSERT_NE(nullptr, cast_to<sprite_instance>(copy.to_object()));
	EXPECT_EQ("y", test::memberText(copy.to_object(), "_name"));
	EXPECT_TRUE(test::callMember(deepest, "createEmptyMovieClip", {as_value("z"), as_value(1)}, m.p.get_ptr()).to_object() == nullptr);
}

} // namespace
} // namespace swfrt
