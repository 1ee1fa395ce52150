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

TEST(Collector, AMillionLongListIsMarkedAndCutWithoutDeepeningTheStack)
{
	// Each object has the one made before it for its prototype, the first has the last, and the
	// global object holds the last. A walk that recursed once per link would overflow the stack long before
	// the end, marking while the global holds the list as well as cutting once it no longer does.
	const int k_length = 1000000;
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<player> bare = test::makePlayer();
	bare->set_as_garbage();
	const int own = bare->clear_garbage();
	weak_ptr<as_object> first;
	{
		smart_ptr<as_object> tail = test::makeObject(p.get_ptr());
		first = tail.get_ptr();
		smart_ptr<as_object> head = tail;
		for (int i = 1; i < k_length; ++i)
		{
			smart_ptr<as_object> next = test::makeObject(p.get_ptr());
			next->set_proto(head.get_ptr());
			head = next;
		}
		tail->set_proto(head.get_ptr());
		p->get_global()->set_member("list", as_value(head.get_ptr()));
	}
	p->set_as_garbage();
	EXPECT_EQ(own, p->clear_garbage()) << "the whole list is marked";
	ASSERT_NE(nullptr, first.get_ptr());
	p->get_global()->set_member("list", as_value());
	p->set_as_garbage();
	EXPECT_LE(k_length, p->clear_garbage());
	EXPECT_EQ(nullptr, first.get_ptr());
}

//! A movie of two frames running the given action lists.
std::string twoFrames(const std::string& first, const std::string& second)
{
	return "movie fws size 0,9600,0,6400 rate 30 frames 2\ndoaction\n" + first + "\nendactions\nshow\ndoaction\n"
		+ second + "\nendactions\nshow\nend\n";
}

TEST(Collector, WatchesAndPropertiesThatHoldTheMovieGoWithIt)
{
	const struct
	{
		const char* what;
		const char* actions;
	} cases[] = {
		// this.watch("x", function(a, b, c, d) { return c; }, this);
		{"watch", "Push \"this\"\nGetVariable\nDefineFunction \"\" params a,b,c,d\nPush \"c\"\nGetVariable\nReturn\n"
				  "EndFunction\nPush \"x\" 3 \"this\"\nGetVariable\nPush \"watch\"\nCallMethod\nPop"},
		// f = function() { return 1; }; f.owner = this; this.addProperty("p", f, null);
		{"addProperty", "DefineFunction \"f\"\nPush 1\nReturn\nEndFunction\n"
						"Push \"f\"\nGetVariable\nPush \"owner\" \"this\"\nGetVariable\nSetMember\n"
						"Push null \"f\"\nGetVariable\nPush \"p\" 3 \"this\"\nGetVariable\nPush \"addProperty\"\n"
						"CallMethod\nPop"},
	};
	for (const auto& c : cases)
	{
		const std::string movie = actionFrame(c.actions);
		{
			test::LoadedMovie first(std::string("holds_movie_first_") + c.what, movie);
			first.frame();
		}
		const long before = test::liveBlocks();
		{
			test::LoadedMovie m(std::string("holds_movie_") + c.what, movie);
			ASSERT_NE(nullptr, m.clip()) << c.what;
			m.frame();
		}
		EXPECT_EQ(before, test::liveBlocks()) << c.what;
	}
}

TEST(Collector, WhatRegistersWatchesAndTimersHoldSurvivesACollection)
{
	// data = {}; data.self = data; kept only by a register, a watch's user value or a timer's
	// argument once its name is deleted. The second frame checks data.self === data.
	const std::string make_data = "Push \"data\" 0\nInitObject\nSetVariable\n"
								  "Push \"data\"\nGetVariable\nPush \"self\" \"data\"\nGetVariable\nSetMember\n";
	const std::string drop_data = "\nPush \"data\"\nDelete2\nPop";
	// _root.seen = d.self === d, d being the function's fourth parameter or its first.
	const std::string check_param =
		"Push \"_root\"\nGetVariable\nPush \"seen\" \"d\"\nGetVariable\nPush \"self\"\nGetMember\n"
		"Push \"d\"\nGetVariable\nStrictEquals\nSetMember\n";
	const struct
	{
		const char* what;
		std::string first;
		std::string second;
	} cases[] = {
		{"register", make_data + "Push \"data\"\nGetVariable\nStoreRegister 1\nPop" + drop_data,
			"Push \"seen\" r:1 \"self\"\nGetMember\nPush r:1\nStrictEquals\nSetVariable"},
		{"watch",
			make_data + "Push \"data\"\nGetVariable\nDefineFunction \"\" params n,o,v,d\n" + check_param
				+ "Push \"v\"\nGetVariable\nReturn\nEndFunction\nPush \"x\" 3 \"this\"\nGetVariable\n"
				  "Push \"watch\"\nCallMethod\nPop"
				+ drop_data,
			"Push \"x\" 1\nSetVariable"},
		{"interval",
			make_data + "Push \"data\"\nGetVariable\nPush 1\nDefineFunction \"\" params d\n" + check_param
				+ "EndFunction\nPush 3 \"setInterval\"\nCallFunction\nPop" + drop_data,
			""},
	};
	for (const auto& c : cases)
	{
		test::LoadedMovie m(std::string("collected_holders_") + c.what, twoFrames(c.first, c.second));
		ASSERT_NE(nullptr, m.clip()) << c.what;
		m.frame();
		EXPECT_TRUE(test::member(m.clip(), "data").is_undefined()) << c.what;
		m.r->collect_garbage();
		m.frame();
		EXPECT_EQ("true", test::memberText(m.clip(), "seen")) << c.what;
	}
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
