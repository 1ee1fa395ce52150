// The player's library, pools and registrations, and the root's clock, viewport and input.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "swfrt/player/as_key.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/generic_character.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

namespace
{

// Ten frames at 30 per second make one period 1/30 second. The size is in twips, 20 to a pixel, so
// 9600 by 6400 is a stage of 480 by 320.
const char* const k_ten_frames = "movie fws size 0,9600,0,6400 rate 30 frames 10\n"
								 "show\nshow\nshow\nshow\nshow\nshow\nshow\nshow\nshow\nshow\nend\n";

int countOpened(const std::string& suffix)
{
	int n = 0;
	// The length is compared first because the unsigned subtraction would wrap for a path shorter
	// than the suffix. Each match adds 1 to the count.
	for (const std::string& path : test::openedPaths())
		n += path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
	return n;
}

std::string upperCased(std::string s)
{
	// toupper is undefined for negative values other than EOF, and a plain char may be negative,
	// hence the cast to unsigned char.
	for (char& c : s)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	return s;
}

} // namespace

TEST(PlayerLibrary, TheSamePathInAnotherCaseOpensTheFileOnce)
{
	test::LoadedMovie m("library_case", k_ten_frames);
	ASSERT_TRUE(m.r);
	// The list is cleared after the first load, so anything in it later was opened by the second
	// request.
	test::openedPaths().clear();
	// The directory keeps its case and its final slash; just the file name is changed to capitals.
	const std::string dir = m.path.substr(0, m.path.rfind('/') + 1);
	movie_def_impl* again = m.p->create_movie((dir + upperCased("library_case.swf")).c_str());
	EXPECT_EQ(m.r->get_movie_definition(), again);
	EXPECT_TRUE(test::openedPaths().empty());
	// With the cache switch off no ".gsc" file is ever asked for.
	EXPECT_EQ(0, countOpened(".gsc"));
}

TEST(PlayerLibrary, LoadFailuresAreLoggedAndLeaveThePlayerUsable)
{
	smart_ptr<player> p = test::makePlayer();
	test::LogLines log;
	// The opener is registered for the whole process and not per player, so it has to be put back
	// before the next load can reach a file.
	register_file_opener_callback(nullptr);
	EXPECT_FALSE(p->load_file("missing.swf"));
	ASSERT_FALSE(log.lines().empty());
	EXPECT_EQ("error: no file opener function; can't create movie.\tSee swfrt::register_file_opener_callback\n",
		log.lines().back());
	register_file_opener_callback(test::recordingOpener);
	EXPECT_FALSE(p->load_file("/nonexistent/missing.swf"));
	EXPECT_EQ("error: file opener can't open '/nonexistent/missing.swf'\n", log.lines().back());
}

TEST(PlayerLibrary, ADefinitionStillHeldAtTheEndIsReportedAsALeak)
{
	test::LoadedMovie m("library_leak", k_ten_frames);
	smart_ptr<movie_def_impl> held(m.r->get_movie_definition());
	// The root goes first so that its reference is not counted. What remains is the library's
	// reference and held, which gives the 2 in the report.
	m.r = nullptr;
	// The leak report goes to standard output and is written while the player is destroyed, so
	// capture has to start before the pointer is cleared.
	testing::internal::CaptureStdout();
	m.p = nullptr;
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, out.find("memory leaks is found out: on exit movie_definition_sub ref_count > 1\n"));
	EXPECT_NE(std::string::npos, out.find("ref_count = 2\n"));
}

TEST(PlayerLibrary, MoviesThatImportEachOtherStopAtTheMovieBeingRead)
{
	const std::string a = test::writeMovieText("import_a", "movie fws\nsprite id 1\nshow\nendsprite\n"
														  "export 1 a_clip\nimport import_b.swf 9 b_clip\nshow\nend\n");
	const std::string b = test::writeMovieText("import_b", "movie fws\nsprite id 1\nshow\nendsprite\n"
														  "export 1 b_clip\nimport import_a.swf 9 a_clip\nshow\nend\n");
	smart_ptr<player> p = test::makePlayer();
	register_file_opener_callback(test::recordingOpener);
	// The import tags give bare file names, which are resolved against this directory.
	p->set_workdir(a.substr(0, a.rfind('/') + 1).c_str());
	test::openedPaths().clear();
	const smart_ptr<root> r = p->load_file(a.c_str());
	ASSERT_TRUE(r);
	// Id 9 is where a places the clip imported from b, so finding it shows that the import was
	// completed despite the cycle.
	EXPECT_TRUE(r->get_movie_definition()->get_character_def(9));
	// a is read by the load and once more by b's import, whose own import of b stops there.
	EXPECT_EQ(2, countOpened("/import_a.swf"));
	EXPECT_EQ(1, countOpened("/import_b.swf"));
}

TEST(PlayerPools, APooledSpriteRejoinsTheHeapOnceWhenTakenAgain)
{
	test::LoadedMovie m("pool_heap", k_ten_frames);
	sprite_instance* movie = m.clip();
	// The strong pointer is what separates this clip from the next one: a removed clip is pooled
	// once nobody else holds it.
	const smart_ptr<sprite_instance> child(movie->add_empty_movieclip("child", 16384));
	movie->remove_display_object(child.get_ptr());
	// Still held here: not pooled.
	EXPECT_EQ(0, m.p->get_pooled_sprite_count());
	weak_ptr<sprite_instance> second(movie->add_empty_movieclip("second", 16385));
	// The raw address is kept just for the comparison at the end, since the weak pointer reads
	// null as soon as the clip is pooled.
	sprite_instance* address = second.get_ptr();
	movie->remove_display_object("second");
	// Pooled: every weak link to it reads null.
	EXPECT_EQ(nullptr, second.get_ptr());
	EXPECT_EQ(1, m.p->get_pooled_sprite_count());
	// The collector drops the waiting clip from the heap; taking it adds it back once.
	const int heap = m.p->get_heap_size();
	m.p->set_as_garbage();
	// The movie has to be marked between the two calls. Otherwise it would keep the old generation
	// and be dropped from the heap together with the waiting clip.
	m.r->get_root_movie()->this_alive();
	m.p->clear_garbage();
	EXPECT_LT(m.p->get_heap_size(), heap);
	const int after_collection = m.p->get_heap_size();
	sprite_instance* again = movie->add_empty_movieclip("again", 16386);
	EXPECT_EQ(0, m.p->get_pooled_sprite_count());
	EXPECT_TRUE(again->is_in_heap());
	EXPECT_EQ(after_collection + 1, m.p->get_heap_size());
	// The same address shows that the pooled clip was reused and not a new one allocated. The heap
	// grew by exactly 1, so it was not entered twice.
	EXPECT_EQ(address, again);
}

TEST(PlayerPools, TextFieldsComeBackEmptyAndOtherCharactersAreNotPooled)
{
	test::LoadedMovie m("pool_text", k_ten_frames);
	sprite_instance* movie = m.clip();
	character* field = movie->create_text_field("label", 16384, 0, 0, 100, 20);
	field->set_member("text", as_value("hello"));
	movie->remove_display_object("label");
	character* again = movie->create_text_field("label2", 16384, 0, 0, 100, 20);
	// The field is reused although it held "hello", so its text must have been reset; otherwise
	// the next check would find the old content.
	EXPECT_EQ(field, again);
	EXPECT_EQ("", test::memberText(again, "text"));
	// A plain character is neither a clip, a text field nor a generic character.
	const smart_ptr<character> plain(new (swf::MEMHINT_DEFAULT) character(m.p.get_ptr(), movie, 7));
	m.p->notify_unused_instance(plain.get_ptr());
	EXPECT_EQ(0, m.p->get_pooled_sprite_count());
}

TEST(PlayerRoot, TheRootIsSeenWeaklyAndTheKeyObjectTakesKeys)
{
	test::LoadedMovie m("root_weak", k_ten_frames);
	EXPECT_EQ(m.r.get_ptr(), m.p->get_root());
	as_value key;
	m.p->get_global()->get_member("Key", &key);
	as_key* k = cast_to<as_key>(key.to_object());
	ASSERT_TRUE(k);
	m.p->notify_key_event(65, true);
	EXPECT_TRUE(k->is_key_down(65));
	// This destroys the root, since the player holds it weakly. The Key object hangs from the
	// global instead, so it still receives the release below.
	m.r = nullptr;
	EXPECT_EQ(nullptr, m.p->get_root());
	m.p->notify_key_event(65, false);
	EXPECT_FALSE(k->is_key_down(65));
	m.p->notify_key_event(300, true);
	// Neither the release of 65 nor the press of 300 replaces the last key: a release does not
	// count as a press, and code 300 is not recorded.
	EXPECT_EQ(65, k->get_last_key_pressed());
}

TEST(RootClock, CatchUpRunsEveryWholePeriodInSinglePrecision)
{
	test::LoadedMovie m("clock_catch_up", k_ten_frames);
	struct Case
	{
		float dt;
		bool catch_up;
		int frames;
		float remainder;
	};
	// 0.1 - 2/30 falls just below 1/30 in floats: two frames, not three, and nearly a period kept.
	const Case cases[] = {{0.11f, true, 3, 0.01f}, {0.11f, false, 1, 0.01f}, {0.1f, true, 2, 1.0f / 30}};
	// The first advance does one-time work and has its own clock rule, so it is spent before the
	// cases are measured.
	m.r->advance(0.0f, false);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.dt) + (c.catch_up ? " with catch-up" : ""));
		// Rewinding leaves room in the ten-frame movie for the three frames of the longest case,
		// so the difference in frame numbers stays a true count.
		m.clip()->goto_frame(0);
		m.clip()->set_play_state(character::PLAY);
		m.r->advance(0.0f, false);
		// The remainder is cleared after the zero advance so that c.dt is the only time on the
		// clock.
		m.r->set_time_remainder(0.0f);
		const int before = m.clip()->get_current_frame();
		// For 0.11, three periods use 0.1 and leave 0.01. Without catch-up one frame runs, yet the
		// remainder is also 0.01: the other two whole periods are discarded, not saved for the
		// next call.
		m.r->advance(c.dt, c.catch_up);
		EXPECT_EQ(c.frames, m.clip()->get_current_frame() - before);
		EXPECT_NEAR(c.remainder, m.r->get_time_remainder(), 0.001f);
		EXPECT_LT(m.r->get_time_remainder(), 1.0f / 30);
	}
}

TEST(RootClock, TheFirstAdvanceRunsOneFrameSendsOnLoadOnceAndCollects)
{
	// The script defines the handler and then sets "loads" to 0. A result of 1 therefore means
	// that onLoad ran after the first frame's actions, and once.
	test::LoadedMovie m("clock_first", "movie fws size 0,9600,0,6400 rate 30 frames 2\ndoaction\n"
										"DefineFunction \"onLoad\"\nPush \"loads\" \"loads\"\nGetVariable\nIncrement\n"
										"SetVariable\nEndFunction\nPush \"loads\" 0\nSetVariable\nendactions\nshow\nshow\nend\n");
	const uint32_t generation = m.p->get_garbage_generation();
	m.r->advance(0.016f, false);
	EXPECT_TRUE(m.r->is_loaded());
	EXPECT_EQ("1", test::memberText(m.clip(), "loads"));
	EXPECT_EQ(generation + 1, m.p->get_garbage_generation());
	// The clock starts with a full second added, so even 0.016 is enough for a frame. One period
	// is taken from 1.016, the whole periods left over are dropped, and about 0.016 remains.
	EXPECT_FLOAT_EQ(std::fmod(1.016f - 1.0f / 30, 1.0f / 30), m.r->get_time_remainder());
	// Together with the remainder this is more than one period, so another frame runs, and onLoad
	// must not be sent again.
	m.r->advance(0.04f, false);
	EXPECT_EQ("1", test::memberText(m.clip(), "loads"));
}

TEST(RootViewport, CoverAndFitKeepOneScaleCentredAndPublishOnce)
{
	test::LoadedMovie m("viewport", k_ten_frames);
	int x0, y0, w, h;
	// Cover takes the larger of 1024/480 = 2.133 and 600/320 = 1.875. The height becomes about
	// 682.7, stored as 682, and half of the excess over 600 puts the top at -41.
	m.r->set_display_bounds(0, 0, 1024, 600, SCALE_COVER);
	m.r->get_display_bounds(&x0, &y0, &w, &h);
	EXPECT_EQ(0, x0);
	EXPECT_EQ(-41, y0);
	EXPECT_EQ(1024, w);
	EXPECT_EQ(682, h);
	// Fit takes the smaller scale, 1.875. The height fills the 600, and the width of about 900 is
	// centred with (1024 - 900) / 2 = 62 on the left.
	m.r->set_display_bounds(0, 0, 1024, 600, SCALE_FIT);
	m.r->get_display_bounds(&x0, &y0, &w, &h);
	EXPECT_EQ(62, x0);
	EXPECT_EQ(899, w);
	EXPECT_EQ(600, h);
	as_value first;
	m.p->get_global()->get_member("Viewport", &first);
	ASSERT_TRUE(first.to_object());
	m.r->set_display_bounds(0, 0, 1024, 600, SCALE_FIT);
	as_value second;
	m.p->get_global()->get_member("Viewport", &second);
	// The first value still holds its object, so a newly made one could not have the same address.
	// Equality means that repeating unchanged bounds published nothing.
	EXPECT_EQ(first.to_object(), second.to_object());
	point corner(62 + 899, 600);
	// The point is converted in place. The left edge is taken off before scaling, so the lower
	// right corner of the viewport maps to the stage size, 480 by 320.
	m.r->screen_to_logical(corner);
	EXPECT_NEAR(480.0f, corner.m_x, 0.01f);
	EXPECT_NEAR(320.0f, corner.m_y, 0.01f);
}

TEST(RootState, FlashVariablesBackgroundAlphaAndFrameRate)
{
	test::LoadedMovie m("root_state", k_ten_frames);
	m.r->set_flash_vars("a=1,b=two");
	EXPECT_EQ("1", test::memberText(m.clip(), "a"));
	EXPECT_EQ("two", test::memberText(m.clip(), "b"));
	// Pairs are separated by commas, and an entry without an equals sign creates no variable.
	m.r->set_flash_vars("nothing");
	EXPECT_EQ("undefined", test::memberText(m.clip(), "nothing"));
	const struct
	{
		// Alpha is clamped to 0 through 1 and scaled to a byte: 0.5 gives 127.5, stored as 128,
		// while 2 and -1 end at 255 and 0.
		float alpha;
		int stored;
	} alphas[] = {{0.5f, 128}, {2.0f, 255}, {-1.0f, 0}};
	for (const auto& a : alphas)
	{
		m.r->set_background_alpha(a.alpha);
		EXPECT_EQ(a.stored, m.r->get_background_color().m_a);
	}
	// A rate of 200 is refused outright and not clamped, so the movie's own 30 stays in force.
	m.r->set_frame_rate(200.0f);
	EXPECT_FLOAT_EQ(30.0f, m.r->get_frame_rate());
	m.r->set_frame_rate(60.0f);
	EXPECT_FLOAT_EQ(60.0f, m.r->get_frame_rate());
}

TEST(RootMouse, PressAndReleaseOverAButtonOrOutsideIt)
{
	test::LoadedMovie m("root_mouse", k_ten_frames);
	sprite_instance* button = m.clip()->add_empty_movieclip("b", 16384);
	for (const char* handler : {"onPress", "onRelease", "onRelease_Outside"})
	{
		// Each handler appends its own name to "events", so one string records which handlers ran
		// and in what order.
		const std::string code = std::string("Push \"events\" \"events\"\nGetVariable\nPush \"") + handler
			+ "\"\nAdd2\nSetVariable";
		// The unnamed function is left on the stack. SetVariable wants the name below the value,
		// so "f" is pushed after it and StackSwap puts the two in order.
		action_buffer ab = test::assemble(std::string("mouse_") + handler,
			"DefineFunction2 \"\" regs 1\n" + code + "\nEndFunction\nPush \"f\"\nStackSwap\nSetVariable");
		// Running in the button's environment makes "f" a member of the button, from where it is
		// stored under the handler's name.
		ab.execute(button->get_environment());
		as_value f;
		button->get_member("f", &f);
		button->set_member(handler, f);
	}
	button->set_member("events", as_value(""));
	// One state object serves all the steps, because a press or release is recognised by comparing
	// with what the previous step left in it.
	mouse_button_state ms;
	const auto step = [&](character* topmost, bool down) {
		ms.m_topmost_entity = topmost;
		ms.m_mouse_button_state_current = down;
		m.r->generate_mouse_button_events(&ms);
	};
	step(button, true);
	step(button, false);
	EXPECT_EQ("onPressonRelease", test::memberText(button, "events"));
	button->set_member("events", as_value(""));
	step(button, true);
	// The pointer leaves while the button is held, which adds no event here. The release then
	// comes with nothing under the pointer, yet goes to the clip that took the press, as
	// onRelease_Outside.
	step(nullptr, true);
	step(nullptr, false);
	EXPECT_EQ("onPressonRelease_Outside", test::memberText(button, "events"));
}

} // namespace swfrt
