// The display character base: its display properties, shared and private transforms, the lazy
// world transforms, recycling, display callbacks and the display of bitmap characters.
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/bitmap_character.h"
#include "swfrt/player/generic_character.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/DisplayListRecorder.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

namespace
{

// The size is in twips, 20 to the pixel, which makes a stage of 480 x 320 pixels.
const char* const k_character_movie = "movie fws size 0,9600,0,6400 rate 30 frames 1\nshow\nend\n";

//! Counts how often its world matrix is recomputed.
class CountingProbe : public test::DrawProbe
{
public:
	using test::DrawProbe::DrawProbe;
	// Counts the call and still runs the base version, so the matrix stays correct while the test
	// watches how often it is rebuilt.
	void update_world_matrix() override
	{
		++m_updates;
		character::update_world_matrix();
	}
	int m_updates = 0;
};

//! A clip of a loaded movie and a bitmap character 35.7 x 10 pixels placed in it as "shape".
struct CharacterFixture
{
	test::LoadedMovie movie{"display_character", k_character_movie};
	smart_ptr<bitmap_character> bitmap;
	smart_ptr<generic_character> shape;

	CharacterFixture()
	{
		// In twips: 714 / 20 = 35.7 and 200 / 20 = 10. The fractional width lets the size tests
		// tell truncation from rounding.
		const rect bound(0, 714, 0, 200);
		bitmap = new (swf::MEMHINT_DEFAULT) bitmap_character(nullptr, &bound);
		shape = movie.p->create_generic_character(bitmap.get_ptr(), movie.clip(), 5);
		movie.clip()->replace_display_object(shape.get_ptr(), "shape", 16384, nullptr, nullptr, nullptr, 0, 0);
	}
	// Reads through the script member, so conversions such as pixels, percent and truncation are
	// part of what is tested.
	double number(const char* name) const { return test::member(shape.get_ptr(), name).to_number(); }
	void set(const char* name, double value) const { shape->set_member(name, as_value(value)); }
};

} // namespace

TEST(DisplayCharacterProperties, AFreshCharacterReadsTheIdentityValues)
{
	test::LoadedMovie movie("display_fresh", k_character_movie);
	const smart_ptr<character> ch(new (swf::MEMHINT_DEFAULT) character(movie.p.get_ptr()));
	const struct
	{
		const char* name;
		const char* text;
	} reads[] = {{"_x", "0"}, {"_y", "0"}, {"_xscale", "100"}, {"_yscale", "100"}, {"_alpha", "100"},
		{"_rotation", "0"}, {"_visible", "true"}, {"_name", ""}, {"_target", "/"}, {"_width", "0"},
		{"_droptarget", "/_root"}, {"_url", "swfrt"}, {"_highquality", "true"}, {"_focusrect", "false"},
		{"_soundbuftime", "0"}, {"_parent", "null"}};
	for (const auto& r : reads)
		EXPECT_EQ(r.text, test::memberText(ch.get_ptr(), r.name)) << r.name;
	// The addresses are compared, not the values: an untouched character refers to the shared
	// identity objects and has no transform of its own until something is written.
	EXPECT_EQ(&matrix::identity, &ch->get_matrix());
	EXPECT_EQ(&cxform::identity, &ch->get_cxform());
	EXPECT_EQ(ch.get_ptr(), test::member(ch.get_ptr(), "_this").to_object());
}

TEST(DisplayCharacterProperties, WritesFollowTheTableAndNonFiniteNumbersBecomeZero)
{
	CharacterFixture f;
	const double inf = std::numeric_limits<double>::infinity();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	f.set("_x", 12.5);
	// Scripts give pixels and the matrix holds twips: 12.5 * 20 = 250.
	EXPECT_FLOAT_EQ(250, f.shape->get_matrix().m_[0][2]);
	f.set("_y", inf);
	EXPECT_EQ(0, f.number("_y"));
	// The position was 12.5 before, so reading 0 shows that NaN is stored as 0 and not ignored.
	f.set("_x", nan);
	EXPECT_EQ(0, f.number("_x"));
	f.set("_alpha", nan);
	EXPECT_EQ(0, f.number("_alpha"));
	f.set("_alpha", 50);
	EXPECT_FLOAT_EQ(0.5f, f.shape->get_cxform().m_[3][0]);
	EXPECT_TRUE(f.shape->has_own_cxform());
	f.set("_rotation", 90);
	// Rotation and scale are worked out from the matrix when read, so they come back with rounding
	// error and need a tolerance.
	EXPECT_NEAR(90, f.number("_rotation"), 1e-3);
	f.set("_rotation", 0);
	f.set("_xscale", 200);
	f.set("_yscale", 50);
	EXPECT_NEAR(200, f.number("_xscale"), 1e-3);
	EXPECT_NEAR(50, f.number("_yscale"), 1e-3);
	f.set("_visible", 0);
	EXPECT_FALSE(f.shape->get_visible());
	// The write is accepted but has no effect.
	f.set("_highquality", 0);
	EXPECT_EQ("true", test::memberText(f.shape.get_ptr(), "_highquality"));
	// Display properties never become members of their own.
	EXPECT_FALSE(f.shape->as_object::get_member(kx_stringi("_x"), nullptr));
}

TEST(DisplayCharacterProperties, SizesTruncateAndWritesOfNoSizeChangeNothing)
{
	CharacterFixture f;
	// The true width is 35.7 pixels, and reading it drops the fraction.
	EXPECT_EQ(35, f.number("_width"));
	EXPECT_EQ(10, f.number("_height"));
	// A copy is needed, because get_matrix returns a reference that would follow later changes.
	const matrix before = f.shape->get_matrix();
	for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()})
	{
		f.set("_width", bad);
		f.set("_height", bad);
	}
	for (int i = 0; i < 2; ++i)
		for (int j = 0; j < 3; ++j)
			EXPECT_EQ(before.m_[i][j], f.shape->get_matrix().m_[i][j]);
	// The scale comes from the full width, 71.4 / 35.7 = 2. Using the truncated 35 would give
	// about 204 percent.
	f.set("_width", 71.4);
	EXPECT_NEAR(200, f.number("_xscale"), 1e-2);
	f.set("_height", 5);
	EXPECT_NEAR(50, f.number("_yscale"), 1e-2);
	// Nothing to scale from: a character without a size keeps its scale.
	const smart_ptr<character> empty(new (swf::MEMHINT_DEFAULT) character(f.movie.p.get_ptr()));
	empty->set_member("_width", as_value(50));
	empty->set_member("_height", as_value(50));
	EXPECT_EQ("100", test::memberText(empty.get_ptr(), "_xscale"));
	EXPECT_EQ("100", test::memberText(empty.get_ptr(), "_yscale"));
}

TEST(DisplayCharacterProperties, MirroringShowsInTheXScaleAndSurvivesScaling)
{
	CharacterFixture f;
	matrix mirrored;
	// A negative x factor mirrors the shape, and it has to show as a negative _xscale.
	mirrored.m_[0][0] = -1;
	f.shape->set_matrix(mirrored);
	EXPECT_NEAR(-100, f.number("_xscale"), 1e-3);
	// Changing one axis must not lose the sign of the other.
	f.set("_yscale", 300);
	EXPECT_NEAR(-100, f.number("_xscale"), 1e-3);
	EXPECT_NEAR(300, f.number("_yscale"), 1e-3);
	// The size doubles while the mirroring stays, hence -200. The width itself reads as positive,
	// 71.4 cut to 71.
	f.set("_width", 71.4);
	EXPECT_NEAR(-200, f.number("_xscale"), 1e-2);
	EXPECT_EQ(71, f.number("_width"));
}

TEST(DisplayCharacterProperties, TargetPathsNameEveryLevelAndAScriptMemberShadowsThem)
{
	CharacterFixture f;
	sprite_instance* a = f.movie.clip()->add_empty_movieclip("a", 16390);
	sprite_instance* unnamed = a->add_empty_movieclip("", 16384);
	EXPECT_EQ("/a", test::memberText(a, "_target"));
	EXPECT_EQ("/a/noname", test::memberText(unnamed, "_target"));
	EXPECT_EQ("/shape", test::memberText(f.shape.get_ptr(), "_target"));
	// The script's value replaces the computed path of this clip, and the paths of its children
	// are then built on it.
	a->set_member("_target", as_value("mine"));
	EXPECT_EQ("mine", test::memberText(a, "_target"));
	EXPECT_EQ("mine/noname", test::memberText(unnamed, "_target"));
}

TEST(DisplayCharacterTransforms, AGrandchildsWorldMatrixFollowsItsClipAndIsComputedOnce)
{
	CharacterFixture f;
	sprite_instance* outer = f.movie.clip()->add_empty_movieclip("outer", 16390);
	sprite_instance* inner = outer->add_empty_movieclip("inner", 16384);
	const smart_ptr<CountingProbe> leaf(new (swf::MEMHINT_DEFAULT) CountingProbe(f.movie.p.get_ptr(), inner));
	inner->replace_display_object(leaf.get_ptr(), "leaf", 16384, nullptr, nullptr, nullptr, 0, 0);
	matrix at;
	at.m_[0][2] = 100;
	inner->set_matrix(at);
	// This first read also leaves a computed world matrix behind, which the change to outer, two
	// levels up, must make stale.
	EXPECT_FLOAT_EQ(100, leaf->get_world_matrix().m_[0][2]);
	matrix scaled;
	scaled.m_[0][0] = 2;
	scaled.m_[0][2] = 30;
	outer->set_matrix(scaled);
	// Reset after the first read, so the count covers only the two reads that follow. They must
	// share a single update.
	leaf->m_updates = 0;
	// The inner offset is scaled by the outer clip and then moved by it: 100 * 2 + 30 = 230.
	EXPECT_FLOAT_EQ(230, leaf->get_world_matrix().m_[0][2]);
	EXPECT_FLOAT_EQ(2, leaf->get_world_matrix().m_[0][0]);
	EXPECT_EQ(1, leaf->m_updates);
	cxform half;
	half.m_[3][0] = 0.5f;
	outer->set_cxform(half);
	inner->set_cxform(half);
	// Alpha multiplies down the chain: 0.5 * 0.5 = 0.25.
	EXPECT_FLOAT_EQ(0.25f, leaf->get_world_cxform().m_[3][0]);
}

TEST(DisplayCharacterLifecycle, RecycledCharactersReadIdentityEvenWithAnOldPrivateRecord)
{
	CharacterFixture f;
	// These writes give the shape its own transforms first, so recycle has something to hide.
	f.set("_x", 40);
	f.set("_alpha", 20);
	f.shape->set_member("_name", as_value("old"));
	f.shape->set_display_callback([](const render_state&, void*) {}, nullptr);
	f.shape->recycle(f.movie.clip(), 9);
	EXPECT_EQ(9, f.shape->get_id());
	EXPECT_EQ(&matrix::identity, &f.shape->get_matrix());
	EXPECT_EQ(&cxform::identity, &f.shape->get_cxform());
	EXPECT_EQ(0, f.number("_x"));
	EXPECT_EQ(100, f.number("_alpha"));
	EXPECT_EQ("", test::memberText(f.shape.get_ptr(), "_name"));
	// Unlike the name and the transforms, the display callback outlives recycling.
	EXPECT_TRUE(f.shape->has_display_callback());
}

namespace
{

// Filled in by the display callback, which receives it through its user pointer.
struct CallbackSeen
{
	character* ch = nullptr;
	float x = 0;
	int calls = 0;
};

} // namespace

TEST(DisplayCharacterDisplay, BitmapsDrawWithTheirWorldValuesAndCallbacksAreBracketed)
{
	CharacterFixture f;
	test::DisplayRecorder recorder;
	CallbackSeen seen;
	f.set("_x", 5);
	f.set("_alpha", 50);
	f.shape->set_display_callback(
		[](const render_state& state, void* user) {
			CallbackSeen* s = static_cast<CallbackSeen*>(user);
			s->ch = state.m_character;
			s->x = state.m_world_matrix.m_[0][2];
			++s->calls;
			// Adds an entry to the recorder's own list, so its place between the callback brackets
			// can be checked.
			static_cast<test::DisplayRecorder*>(s_render_handler)->Calls.push_back("game");
		},
		&seen);
	f.movie.r->display();
	// The bitmap is drawn before the callback runs, and both lie inside the same begin and end.
	EXPECT_EQ("blend 0 nocontext begin bitmap callback game endcallback end nocontext", recorder.text());
	EXPECT_FLOAT_EQ(714, recorder.LastCoords.m_x_max);
	// Five pixels are 100 twips, and half alpha becomes 127, the 127.5 being cut and not rounded.
	EXPECT_FLOAT_EQ(100, recorder.LastMatrix.m_[0][2]);
	EXPECT_EQ(127, recorder.LastColor.m_a);
	EXPECT_EQ(f.shape.get_ptr(), seen.ch);
	EXPECT_FLOAT_EQ(100, seen.x);
	EXPECT_EQ(1, seen.calls);
	// The hit test works in twips as well: the shape starts at x = 100, so 110 falls on it and 90
	// misses.
	EXPECT_EQ(f.shape.get_ptr(), f.movie.clip()->get_topmost_mouse_entity(110, 10));
	EXPECT_EQ(nullptr, f.movie.clip()->get_topmost_mouse_entity(90, 10));
}

namespace
{

//! A mesh that says the touch falls on (30, 40) and remembers who left it.
class FakeSceneLink : public character_scene_link
{
public:
	void get_world_mouse(float* x, float* y) override
	{
		*x = 30;
		*y = 40;
	}
	void remove_character(character* ch) override { removed.push_back(ch); }
	std::vector<character*> removed;
};

} // namespace

TEST(DisplayCharacterSceneNodes, ACharacterOnAMeshTakesTheTouchFromItAndIsDrawnByIt)
{
	// Declared before the fixture so that it is destroyed after it, since the clip is handed its
	// address.
	FakeSceneLink link;
	CharacterFixture f;
	sprite_instance* clip = f.movie.clip()->add_empty_movieclip("onmesh", 16390);
	const smart_ptr<test::DrawProbe> leaf(new (swf::MEMHINT_DEFAULT) test::DrawProbe(f.movie.p.get_ptr(), clip));
	clip->replace_display_object(leaf.get_ptr(), "leaf", 16384, nullptr, nullptr, nullptr, 0, 0);
	leaf->set_member("_x", as_value(10));
	// The link goes on the clip, but the leaf inside it must use it too. The mesh reports (30, 40)
	// and the leaf sits at x = 10, which leaves 20 and 40.
	clip->set_scene_link(&link);
	EXPECT_EQ(20, test::member(leaf.get_ptr(), "_xmouse").to_number());
	EXPECT_EQ(40, test::member(leaf.get_ptr(), "_ymouse").to_number());
	test::DisplayRecorder recorder;
	// Nothing is recorded while the link is set, because drawing is then left to the mesh.
	clip->display();
	EXPECT_EQ("", recorder.text());
	// Detaching clears the link, tells it once which character left, and brings back ordinary
	// drawing.
	clip->detach_scene_node();
	EXPECT_EQ(nullptr, clip->get_scene_link());
	clip->display();
	EXPECT_EQ("leaf", recorder.text());
	EXPECT_EQ(std::vector<character*>{clip}, link.removed);
}

} // namespace swfrt
