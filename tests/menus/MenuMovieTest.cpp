// The screen movies the build writes into the asset folder, loaded through the Flash player:
// the functions the screens call, the "btn" clips with their labels, the text fields, and what
// the functions and buttons do.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/button_loaders.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/shapes/shape_loaders.h"
#include "swfrt/render/text/text_loaders.h"
#include "tests/support/FscommandRecorder.h"

namespace
{

// Runs the built screen movies without drawing them: the fixture opens a file from disk, runs its
// first frame, and the tests then call the movie's functions and button handlers as a screen
// would. Results are read back from the character tree by dotted path, and from the recorder that
// collects the movie's fscommands. The file opener is shared by all players, so it is swapped in
// before a load and put back after each test. Root and Player must be set by a successful load
// before the lookup helpers are used.
swfrt::kx_file* menuMovieOpen(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

//! One built screen movie, loaded by a player of its own, its first frame run.
class MenuMovie : public ::testing::Test
{
protected:
	// The old opener is saved before it is replaced, as TearDown has to restore it. The recorder
	// and the tag loaders are in place before a test loads its movie.
	void SetUp() override
	{
		SavedOpener = swfrt::get_file_opener_callback();
		swfrt::register_file_opener_callback(menuMovieOpen);
		Recorder.reset(new pelune::test::FscommandRecorder(false));
		swfrt::ensure_loaders_registered();
		swfrt::register_shape_loaders();
		swfrt::register_font_loaders();
		swfrt::register_text_loaders();
		swfrt::register_button_loaders();
		swfrt::standard_method_map_init();
	}

	// Runs after a failed ASSERT in the test body too, so the opener is restored either way. The
	// root is let go before its player, and both before the recorder.
	void TearDown() override
	{
		Root = nullptr;
		Player = nullptr;
		swfrt::register_file_opener_callback(SavedOpener);
		Recorder.reset();
	}

	//! Loads the game's "data/swf/Menus/<file>" from the asset folder and runs its first frame.
	bool load(const std::string& file) { return loadPath(std::string(KV_ASSET_DIR) + "/data/swf/Menus/" + file); }

	// Returns false when the file does not load or its root movie is not a sprite. The order of
	// the test matters: movie() goes through Root, so Root is checked first, and frame() runs
	// after both.
	bool loadPath(const std::string& path)
	{
		Player = new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr);
		Root = Player->load_file(path.c_str());
		if (!Root || !movie())
			return false;
		frame();
		return true;
	}

	// Advances by one frame's worth of time at the movie's own rate; at 25 frames a second that
	// would be 0.04 seconds.
	void frame() { Root->advance(1.0f / Root->get_frame_rate(), false); }

	swfrt::sprite_instance* movie() const { return swfrt::cast_to<swfrt::sprite_instance>(Root->get_root_movie()); }

	// The path is taken from the root movie, with dots between nested clips, as in
	// "touch_btn.label_txt".
	swfrt::character* find(const char* path) const
	{
		return swfrt::cast_to<swfrt::character>(movie()->find_target(path));
	}

	swfrt::sprite_instance* clip(const char* path) const { return swfrt::cast_to<swfrt::sprite_instance>(find(path)); }

	swfrt::edit_text_character* field(const char* path) const
	{
		return swfrt::cast_to<swfrt::edit_text_character>(find(path));
	}

	// The member must exist and hold a function; a variable of the same name gives false.
	bool isFunction(const char* name) const
	{
		swfrt::as_value v;
		return movie()->get_member(name, &v) && v.is_function();
	}

	//! Names of the characters under the clip whose names hold "btn", depth first.
	static void buttonsUnder(swfrt::sprite_instance* clip, std::vector<std::string>& out)
	{
		const swfrt::display_list& list = clip->get_display_list();
		for (int i = 0; i < list.size(); ++i)
		{
			swfrt::character* c = list.get_character(i);
			if (std::string(c->get_name().c_str()).find("btn") != std::string::npos)
				out.push_back(c->get_name().c_str());
			// Goes into each sprite, whether its own name matched or not, so a button nested in a
			// plain panel is found. A matching clip is listed before the ones inside it.
			if (swfrt::sprite_instance* inner = swfrt::cast_to<swfrt::sprite_instance>(c))
				buttonsUnder(inner, out);
		}
	}

	void call(const char* name, const std::vector<swfrt::as_value>& args)
	{
		Root->call_method(name, args.data(), static_cast<int>(args.size()));
	}

	swfrt::smart_ptr<swfrt::player> Player;
	swfrt::smart_ptr<swfrt::root> Root;
	swfrt::file_opener_function SavedOpener = nullptr;
	//! The fscommands the movie sent.
	std::unique_ptr<pelune::test::FscommandRecorder> Recorder;
};

// What one movie must offer. The functions, fields and clips have to be present, while the buttons
// are the whole list in display order. They are std::string so that comparing the vectors compares
// text and not pointers.
struct MenuMovieContract
{
	const char* file;
	std::vector<const char*> functions;
	std::vector<std::string> buttons;
	std::vector<const char*> fields;
	std::vector<const char*> clips;
};

} // namespace

TEST_F(MenuMovie, EachScreenMovieHoldsItsFunctionsButtonsAndFields)
{
	const MenuMovieContract contracts[] = {
		{"splash_ipad.swf", {"init", "enableTouch", "hideTouchScreen"}, {"touch_btn"}, {"title_txt", "touch_btn.label_txt"},
			{}},
		{"transition.swf", {"showAni", "hideAni", "showAni2", "hideAni2"}, {}, {}, {"fade0_mc", "fade1_mc"}},
		{"dialog_debug.swf", {"setText"}, {}, {"debug_mc.debug_txt"}, {"debug_mc"}}};
	for (const MenuMovieContract& c : contracts)
	{
		SCOPED_TRACE(c.file);
		ASSERT_TRUE(load(c.file));
		// A pixel is 20 twips, the unit of SWF sizes: 1024 * 20 = 20480 and 600 * 20 = 12000.
		EXPECT_EQ(20480.0f, Root->get_movie_width() * 20.0f) << "1024 pixels wide";
		EXPECT_EQ(12000.0f, Root->get_movie_height() * 20.0f) << "600 pixels high";
		for (const char* f : c.functions)
			EXPECT_TRUE(isFunction(f)) << f;
		std::vector<std::string> buttons;
		buttonsUnder(movie(), buttons);
		// An empty expected list also proves something: the movie has no clip with "btn" in its
		// name.
		EXPECT_EQ(c.buttons, buttons);
		for (const char* f : c.fields)
			EXPECT_NE(nullptr, field(f)) << f;
		for (const char* name : c.clips)
			EXPECT_NE(nullptr, clip(name)) << name;
		// loadPath replaces Player before Root, so without this the old root would outlive its
		// player during the next load.
		Root = nullptr;
		Player = nullptr;
	}
}

TEST_F(MenuMovie, SplashButtonCarriesTheButtonLabelsAndSendsItsClickSound)
{
	ASSERT_TRUE(load("splash_ipad.swf"));
	swfrt::sprite_instance* button = clip("touch_btn");
	ASSERT_NE(nullptr, button);
	for (const char* label : {"focus_in", "focus_out", "pressed", "released"})
		EXPECT_TRUE(button->goto_labeled_frame(swfrt::kx_stringi(label))) << label;
	// The counterpart to the loop above: the call does report a missing label, so its true results
	// mean something.
	EXPECT_FALSE(button->goto_labeled_frame(swfrt::kx_stringi("no_such_label")));

	button->call_method("onRelease", static_cast<const swfrt::as_value*>(nullptr), 0);
	// Exactly one command in total, so neither the first frame nor the jumps between labels sent
	// any. It is an ASSERT because the next lines index the list.
	ASSERT_EQ(1u, Recorder->Sent.size());
	EXPECT_EQ("20000", Recorder->Sent[0].first);
	EXPECT_EQ("UI_Confirm.wav", Recorder->Sent[0].second);
}

TEST_F(MenuMovie, SplashPromptShowsItsTextOnlyOnceTouchIsEnabled)
{
	ASSERT_TRUE(load("splash_ipad.swf"));
	swfrt::edit_text_character* title = field("title_txt");
	ASSERT_NE(nullptr, title);
	EXPECT_STREQ("KESTREL VOW", title->get_text_value().c_str());
	swfrt::sprite_instance* button = clip("touch_btn");
	ASSERT_NE(nullptr, button);
	EXPECT_FALSE(button->get_visible()) << "hidden from the start";

	// init fills in the prompt's text but leaves the button hidden and disabled until enableTouch.
	call("init", {swfrt::as_value("Touch the screen")});
	EXPECT_STREQ("Touch the screen", field("touch_btn.label_txt")->get_text_value().c_str());
	EXPECT_FALSE(button->get_visible());
	EXPECT_FALSE(button->is_enabled());
	call("enableTouch", {});
	EXPECT_TRUE(button->get_visible());
	EXPECT_TRUE(button->is_enabled());
	call("hideTouchScreen", {});
	EXPECT_FALSE(button->get_visible());
	EXPECT_FALSE(button->is_enabled());
}

TEST_F(MenuMovie, TransitionLayersFadeInTurnAndHideOnlyWhenShown)
{
	ASSERT_TRUE(load("transition.swf"));
	swfrt::sprite_instance* layer0 = clip("fade0_mc");
	swfrt::sprite_instance* layer1 = clip("fade1_mc");
	ASSERT_TRUE(layer0 && layer1);
	// Reads the alpha multiplier of the layer's "fill" clip, from 0 for clear to 1 for opaque. A
	// missing clip gives -1, which matches neither value the test expects.
	auto alpha = [](swfrt::sprite_instance* layer) {
		swfrt::character* fill = swfrt::cast_to<swfrt::character>(layer->find_target("fill"));
		return fill ? fill->get_cxform().m_[3][0] : -1.0f;
	};
	EXPECT_EQ(0, layer0->get_current_frame());
	EXPECT_FLOAT_EQ(0.0f, alpha(layer0));

	call("hideAni", {});
	EXPECT_EQ(0, layer0->get_current_frame()) << "a layer at rest does not play its hide animation";

	call("showAni", {});
	// Twelve frames are enough for the fade to end; the layer has stopped by then.
	for (int i = 0; i < 12; ++i)
		frame();
	EXPECT_FLOAT_EQ(1.0f, alpha(layer0)) << "layer 0 faded in";
	EXPECT_EQ(swfrt::character::STOP, layer0->get_play_state());

	call("showAni2", {});
	// No frame runs between the call and this check, so showAni2 itself must reset layer 0.
	EXPECT_EQ(0, layer0->get_current_frame()) << "showing layer 1 puts layer 0 to rest";
	for (int i = 0; i < 12; ++i)
		frame();
	EXPECT_FLOAT_EQ(1.0f, alpha(layer1));

	call("hideAni2", {});
	for (int i = 0; i < 12; ++i)
		frame();
	EXPECT_FLOAT_EQ(0.0f, alpha(layer1)) << "layer 1 faded out";
	// After hiding, the layer is back on frame 0 and stopped, the same frame it rested on at the
	// start.
	EXPECT_EQ(0, layer1->get_current_frame());
	EXPECT_EQ(swfrt::character::STOP, layer1->get_play_state());
}

TEST_F(MenuMovie, DebugTextTakesItsFiveArgumentsInOrder)
{
	ASSERT_TRUE(load("dialog_debug.swf"));
	swfrt::sprite_instance* panel = clip("debug_mc");
	ASSERT_NE(nullptr, panel);
	// The second argument is the text, trailing space included, and the third and fourth become
	// the panel's _x and _y, here 10 and 30.
	call("setText", {swfrt::as_value(0), swfrt::as_value("1,1 6,1 "), swfrt::as_value(10), swfrt::as_value(30),
						swfrt::as_value(true)});
	EXPECT_STREQ("1,1 6,1 ", field("debug_mc.debug_txt")->get_text_value().c_str());
	swfrt::as_value x, y;
	ASSERT_TRUE(panel->get_member("_x", &x) && panel->get_member("_y", &y));
	EXPECT_EQ(10.0, x.to_number());
	EXPECT_EQ(30.0, y.to_number());
	EXPECT_TRUE(panel->get_visible());
	call("setText", {swfrt::as_value(0), swfrt::as_value("next"), swfrt::as_value(10), swfrt::as_value(30),
						swfrt::as_value(false)});
	EXPECT_TRUE(panel->get_visible()) << "a shown overlay stays shown with the new text";
	EXPECT_STREQ("next", field("debug_mc.debug_txt")->get_text_value().c_str());
}

TEST_F(MenuMovie, SharedButtonsSendTheirSoundAndThenTheirCommand)
{
	// A movie of the shared parts alone, as another screen would write it.
	const std::string dir = std::string(KV_BINARY_DIR) + "/menu_movie_fixtures/" + std::to_string(::getpid());
	ASSERT_EQ(0, std::system(("mkdir -p " + dir).c_str()));
	// The stream is a temporary, closed at the end of this statement, so the script is fully
	// written before swfwrite reads it.
	std::ofstream(dir + "/buttons.txt") << "include " KV_SOURCE_DIR "/content/menus/shared/frame.txt\n"
										   "use menu_movie\n"
										   "use menu_button 100 1 \"ok_btn\" 0 0 100 40 label= \"OK\" command=7 args= \"2|5\"\n"
										   "use menu_button 110 2 \"back_btn\" 0 50 100 40 sound=UI_Back.wav\n"
										   "show\nend\n";
	const std::string command =
		std::string(KV_BINARY_DIR) + "/swfwrite " + dir + "/buttons.txt " + dir + "/buttons.swf";
	ASSERT_EQ(0, std::system(command.c_str()));
	ASSERT_TRUE(loadPath(dir + "/buttons.swf"));
	EXPECT_STREQ("OK", field("ok_btn.label_txt")->get_text_value().c_str());

	// ok_btn names no sound and gets UI_Confirm.wav, followed by its command 7 with "2|5".
	// back_btn names its own sound and has no command, so one entry is expected.
	const struct
	{
		const char* button;
		std::vector<std::pair<std::string, std::string>> sent;
	} cases[] = {{"ok_btn", {{"20000", "UI_Confirm.wav"}, {"7", "2|5"}}}, {"back_btn", {{"20000", "UI_Back.wav"}}}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.button);
		// Both buttons share one recorder; without the clear, ok_btn's two entries would stand
		// before back_btn's.
		Recorder->Sent.clear();
		swfrt::sprite_instance* button = clip(c.button);
		ASSERT_NE(nullptr, button);
		button->call_method("onRelease", static_cast<const swfrt::as_value*>(nullptr), 0);
		// Compares the whole list, so a missing, extra or reordered command fails.
		EXPECT_EQ(c.sent, Recorder->Sent);
	}
}
