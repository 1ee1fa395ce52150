#ifndef KV_TESTS_SUPPORT_MENUTESTSUPPORT_H
#define KV_TESTS_SUPPORT_MENUTESTSUPPORT_H

// Helpers of the menu screen tests: recording movies written as swfwrite text and compiled at
// test time, numbered text tables, the Flash layer started once per suite, the game's menu
// movies with their text fields and buttons, and the Mesa stage of the drawing tests.

#include <string>
#include <vector>

#include "menus/RenderFX.h"

//! A timeline function of the given number of parameters (p0, p1, ...) that appends
//! "name(p0,p1,...);" to the "calls" member of target ("_root" or "this").
std::string menuTestRecorder(const std::string& name, int params, const std::string& target = "_root");

//! The same with the parameters named: appends "name(a,b,...);" to target's "calls".
std::string menuTestRecorder(
	const std::string& name, const std::vector<std::string>& params, const std::string& target = "_root");

//! A one-frame movie text of the given stage size whose frame action runs actions, then sets
//! the root's "calls" to "" and stops.
std::string menuTestRecorderMovieText(const std::string& actions, const std::string& size = "0,20480,0,12000");

//! Writes text to <binary dir>/menus_fixtures/<pid>/<stem>.txt and compiles it with swfwrite
//! into <stem>.swf beside it; the movie's path, or "" when it could not be made.
std::string menuTestCompileMovie(const std::string& stem, const std::string& text);

//! A text table of count rows with ids "T<i>", keys "K<i>" and texts "t<i>", i from 0.
std::string menuTestNumberedTextTable(unsigned count);

//! Starts the Flash layer when no default context exists; true when this call started it.
inline bool menuTestStartFlash()
{
	if (RenderFX::s_default_context)
		return false;
	RenderFX::InitializationParameters parameters;
	RenderFX::Initialize(parameters);
	return true;
}

//! Finishes the Flash layer when menuTestStartFlash() started it, and clears the flag.
inline void menuTestFinishFlash(bool& started)
{
	if (started)
		RenderFX::Finalize();
	started = false;
}

#ifdef KV_ASSET_DIR

#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"

//! The path of one of the game's menu movies, by its name without ".swf".
inline std::string menuTestGameMovie(const std::string& name)
{
	return std::string(KV_ASSET_DIR) + "/data/swf/Menus/" + name + ".swf";
}

//! The text of the screen's text field at path, or "(no field)".
template <class Screen>
std::string menuTestFieldText(Screen& screen, const char* path)
{
	swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(screen.Find(path));
	return field ? field->get_text_value().c_str() : "(no field)";
}

//! A clip's member as a number (NaN for no clip or no such member).
inline double menuTestClipNumber(swfrt::character* clip, const char* member)
{
	swfrt::as_value value;
	if (clip)
		clip->get_member(swfrt::kx_stringi(member), &value);
	return value.to_number();
}

//! Whether the screen's clip at path exists and shows.
template <class Screen>
bool menuTestClipShown(Screen& screen, const char* path)
{
	swfrt::character* clip = screen.Find(path);
	return clip && clip->get_visible();
}

//! Runs the onRelease handler of the root's button; whether it ran.
template <class Screen>
bool menuTestPress(Screen& screen, const std::string& button)
{
	return screen.InvokeASCallback(("_root." + button).c_str(), "onRelease", nullptr, 0);
}

#endif // KV_ASSET_DIR

#ifdef KV_ASSET_DIR

// The headless GLES2 context with the Flash render handler on the game's driver, fonts from
// the game's Vera, run from the game's folder: the stage of the menu movie drawing tests.

#include <unistd.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/button_loaders.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/fonts/fontfile.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/shapes/shape_loaders.h"
#include "swfrt/render/text/text_loaders.h"
#include "tests/support/FlashOnMesa.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"

//! Sets up the Mesa context, the driver, the resource manager and the Flash loaders; the test
//! reads the drawn frame with readScreen() and its pixels with at().
class MenuMesaFixture : public pelune::test::FlashOnMesa
{
protected:
	static swfrt::kx_file* openFile(const char* path)
	{
		return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
	}

	static bool fontFile(const char*, bool, bool, char* out, int size)
	{
		std::strncpy(out, "Vera.ttf", static_cast<std::size_t>(size) - 1);
		return true;
	}

	void SetUp() override
	{
		FlashOnMesa::SetUp();
		if (!staged())
			return;
		ASSERT_EQ(0, ::chdir(pelune::test::runFolder().c_str()));
		SavedOpener = swfrt::get_file_opener_callback();
		swfrt::register_file_opener_callback(openFile);
		swfrt::register_fontfile_callback(fontFile);
		swfrt::ensure_loaders_registered();
		swfrt::register_shape_loaders();
		swfrt::register_font_loaders();
		swfrt::register_text_loaders();
		swfrt::register_button_loaders();
		swfrt::standard_method_map_init();
	}

	void releaseScene() override
	{
		swfrt::register_fontfile_callback(nullptr);
		swfrt::register_file_opener_callback(SavedOpener);
	}

	void readScreen()
	{
		Screen.assign(static_cast<std::size_t>(pelune::test::GLContext::Width) * pelune::test::GLContext::Height * 4, 0);
		glReadPixels(0, 0, pelune::test::GLContext::Width, pelune::test::GLContext::Height, GL_RGBA, GL_UNSIGNED_BYTE, Screen.data());
	}

	//! RGB of the screen pixel at (x, y), rows from the top, as read by readScreen.
	std::vector<int> at(int x, int y) const
	{
		const pelune::u8* px = &Screen[(static_cast<std::size_t>(pelune::test::GLContext::Height - 1 - y) * pelune::test::GLContext::Width + x) * 4];
		return {px[0], px[1], px[2]};
	}

	static bool near(const std::vector<int>& got, int r, int g, int b)
	{
		return std::abs(got[0] - r) <= 3 && std::abs(got[1] - g) <= 3 && std::abs(got[2] - b) <= 3;
	}

	swfrt::file_opener_function SavedOpener = nullptr;
	std::vector<pelune::u8> Screen;
};

#endif

#endif
