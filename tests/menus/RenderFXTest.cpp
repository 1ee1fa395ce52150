// The Flash movie host over a movie written by swfwrite: timeline functions, "btn" clips with
// every button label, a clip without labels, nested named and unnamed clips, a text field and
// a second frame that places one more clip.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "menus/RenderFX.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "video/driver/CNullDriver.h"
#include "video/texture/CTextureManager.h"

namespace
{

// 480 x 320 pixels at 24 frames a second. Sprite 2 is a button clip 100 x 50 pixels with the
// labels at frames 1 to 7 ("released" plays one frame on to a stop); sprite 3 a 100 x 50 clip
// without labels.
const char* const kRenderFxMovie = R"(movie fws version 8 size 0,9600,0,6400 rate 24 frames 2
shape id 1 type 1 rect 0,2000,0,1000 fill 0,0,255 edges 2000,0;0,1000;-2000,0;0,-1000
sprite id 2 frames 8
place2 depth 1 id 1
doaction
Stop
endactions
show
label focus_in
doaction
Stop
endactions
show
label focus_out
doaction
Stop
endactions
show
label pressed
doaction
Stop
endactions
show
label released
show
doaction
Stop
endactions
show
label clicked
doaction
Stop
endactions
show
label disabled
doaction
Stop
endactions
show
endsprite
sprite id 3 frames 1
place2 depth 1 id 1
show
endsprite
sprite id 5 frames 1
place2 depth 1 id 3 name deep
place2 depth 2 id 3 name item
show
endsprite
sprite id 4 frames 1
place2 depth 1 id 5
place2 depth 2 id 3 name item
show
endsprite
sprite id 6 frames 1
place2 depth 1 id 2 name btnInside
show
endsprite
sprite id 7 frames 1
place2 depth 1 id 3 name box
show
endsprite
edittext id 10 rect 0,2000,0,400 height 240 text "hello"
lossless id 20 format 5 width 2 height 2 alpha pixels FF0000FF,00FF00FF,0000FFFF,FFFFFFFF
export 20 bmp
doaction
DefineFunction "setCalled" params v
Push "_root"
GetVariable
Push "called"
Push "v"
GetVariable
SetMember
EndFunction
DefineFunction "whoAmI"
Push "_root"
GetVariable
Push "who"
Push "this"
GetVariable
Push "_name"
GetMember
SetMember
EndFunction
DefineFunction "renameItem"
Push "_root"
GetVariable
Push "panel"
GetMember
Push "item"
GetMember
Push "_name"
Push "gone"
SetMember
EndFunction
DefineFunction "langIdx" params v
Push "_root"
GetVariable
Push "lang"
Push "v"
GetVariable
Push 1
Push "NativeGetLangIndex"
CallFunction
SetMember
EndFunction
DefineFunction "renameAndTell"
Push "_root"
GetVariable
Push "panel"
GetMember
Push "item"
GetMember
Push "_name"
Push "gone"
SetMember
GetURL "FSCommand:find" "panel.item"
EndFunction
DefineFunction "sendCommand"
GetURL "FSCommand:20000" "click.wav"
EndFunction
DefineFunction "installHandlers"
Push "_root"
GetVariable
Push "btnA"
GetMember
Push "onRelease"
DefineFunction ""
Push "_root"
GetVariable
Push "releaseCount"
Push "_root"
GetVariable
Push "releaseCount"
GetMember
Push 1
Add2
SetMember
EndFunction
SetMember
EndFunction
Push "releaseCount"
Push 0
SetVariable
endactions
place2 depth 1 id 2 name btnA matrix 1000,1000
place2 depth 2 id 3 name btnPlain matrix 4000,1000
place2 depth 3 id 2 name btnUnder matrix 1000,3000
place2 depth 4 id 2 name btnDisabled matrix 1000,3000
place2 depth 5 id 4 name panel matrix 6000,4000
place2 depth 6 id 6 name hiddenBox matrix 0,5000
place2 depth 7 id 6 name offBox matrix 2000,5000
place2 depth 8 id 10 name label matrix 6000,200
place2 depth 10 id 7 name boxes matrix 8000,200
show
place2 depth 9 id 3 name late matrix 8000,5400
doaction
Stop
endactions
show
)";

// Writes the movie text, has swfwrite compile it and returns the path of the result, or an empty
// string when the tool fails.
std::string renderFxMoviePath()
{
	// The path is kept for the whole process, so the tool runs once for the many loads. A failure
	// is not kept, and the next call tries again.
	static std::string path;
	if (!path.empty())
		return path;
	// The process id keeps test processes running side by side from overwriting one another's
	// files.
	const std::string base = std::string(KV_BINARY_DIR) + "/menus_renderfx_" + std::to_string(getpid());
	// The stream is a temporary that closes at the end of this statement, so the text is
	// completely on disk before swfwrite opens it.
	std::ofstream(base + ".txt") << kRenderFxMovie;
	const std::string command = std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf";
	if (std::system(command.c_str()) != 0)
		return "";
	path = base + ".swf";
	return path;
}

// A copy of what an event said, readable after the event itself is gone. A null name is stored as
// an empty string.
struct RenderFxSeen
{
	int type;
	std::string name;
};

//! Records every event; can mark one type handled or refuse one type.
class RenderFxRecorder : public RenderFX::EventListener
{
public:
	void OnEvent(RenderFX::Event& event) override
	{
		seen.push_back({event.type, event.name ? event.name : ""});
		// Marking the event handled happens after it is recorded, so a handled event still shows
		// up in seen.
		if (event.type == handleType)
			event.handled = true;
	}
	void OnFSCommand(const char* command, const char* args) override
	{
		// Command and argument are joined by a bar so that one string comparison checks both.
		commands.push_back(std::string(command) + "|" + args);
		// The lookup runs inside the callback, while the script that sent the command is still
		// under way. That is the moment at which a stale cached answer would show.
		if (host && std::string(command) == "find")
			found.push_back(host->Find(args));
	}
	// A refused type is turned down before delivery, so it leaves no entry in seen.
	bool CanHandleEvent(RenderFX::Event& event) override { return event.type != refuseType; }

	std::vector<int> types() const
	{
		std::vector<int> out;
		for (const RenderFxSeen& s : seen)
			out.push_back(s.type);
		return out;
	}

	std::vector<RenderFxSeen> seen;
	std::vector<std::string> commands;
	//! With a host, the command "find" looks its argument up in the host.
	RenderFX* host = nullptr;
	std::vector<swfrt::character*> found;
	// -1 stands for no type in both fields; tests put it back to switch the behaviour off.
	int handleType = -1;
	int refuseType = -1;
};

class RenderFxTest : public ::testing::Test
{
protected:
	// The order matters: the driver has to exist before Initialize receives it, and the movie is
	// loaded with a null context, which means the default one that Initialize makes.
	void SetUp() override
	{
		pelune::init();
		Driver = pelune::video::createNullDriver(nullptr);
		RenderFX::InitializationParameters parameters;
		parameters.videoDriver = Driver;
		RenderFX::Initialize(parameters);
		const std::string path = renderFxMoviePath();
		ASSERT_FALSE(path.empty());
		ASSERT_TRUE(Fx.Load(path.c_str(), nullptr));
		// The viewport has the movie's own size, so touch coordinates in the tests are movie
		// pixels without any scaling.
		Fx.SetViewport(0, 0, 480, 320);
		Fx.SetEventListener(&Recorder);
		// The first update runs the first frame's scripts, as the menu manager's does.
		frame();
	}
	// Undoes SetUp backwards: the movie goes before the context it runs in, and the driver after
	// the host that draws with it.
	void TearDown() override
	{
		Fx.Unload();
		RenderFX::Finalize();
		Driver->drop();
		pelune::exit();
	}

	// Gives null both for a missing character and for one that is not a clip, which makes the
	// static cast below valid.
	swfrt::sprite_instance* clip(const char* path)
	{
		swfrt::character* ch = Fx.Find(path);
		return ch && ch->is(swfrt::AS_SPRITE) ? static_cast<swfrt::sprite_instance*>(ch) : nullptr;
	}
	// Spells out an undefined member, so a test can tell it from a member holding an empty text.
	std::string rootMember(const char* name)
	{
		swfrt::as_value value;
		Fx.GetFlashRoot()->get_member(swfrt::kx_stringi(name), &value);
		swfrt::kx_string buffer;
		return value.is_undefined() ? "undefined" : value.to_string(buffer).c_str();
	}
	// State 1 is a finger down and 0 a finger up. Sending the same state again with a new position
	// is a move.
	void touch(float x, float y, int state, int controller = 0)
	{
		RenderFX::Cursor cursor;
		cursor.x = x;
		cursor.y = y;
		cursor.state = state;
		Fx.UpdateCursor(cursor, controller);
	}
	//! One movie frame.
	void frame() { Fx.Update(42, false); }

	pelune::video::IVideoDriver* Driver = nullptr;
	RenderFX Fx;
	RenderFxRecorder Recorder;
};

TEST_F(RenderFxTest, FindWalksLevelsThenTheRootAndItsTargetPath)
{
	swfrt::sprite_instance* panel = clip("panel");
	ASSERT_NE(panel, nullptr);
	swfrt::character* shallowItem = panel->get_display_list().get_character_by_name("item");
	// The clip at depth 1 of the panel has no name, so it has to be fetched by its place in the
	// list. It holds "deep" and a second "item".
	swfrt::sprite_instance* holder = static_cast<swfrt::sprite_instance*>(panel->get_display_list().get_character(0));
	ASSERT_TRUE(holder->get_name().empty());
	swfrt::character* deep = holder->get_display_list().get_character_by_name("deep");
	ASSERT_NE(shallowItem, nullptr);
	ASSERT_NE(deep, nullptr);

	// Names in a path may skip unnamed clips, and the search goes level by level: the panel's own
	// "item" wins over the one inside the holder, although the holder sits at the lower depth.
	const struct
	{
		const char* path;
		swfrt::character* expected;
	} cases[] = {
		{"panel.deep", deep},          // through an unnamed clip
		{"panel.item", shallowItem},   // the shallower of two
		{"item", shallowItem},
		{"_root", Fx.GetFlashRoot()},  // no character of that name: the target path
		{"nosuch", nullptr},
		{"panel.nosuch", nullptr},
		{"btnPlain.deep", nullptr},
	};
	for (const auto& c : cases)
		EXPECT_EQ(Fx.Find(c.path), c.expected) << c.path;
	EXPECT_EQ(Fx.Find(nullptr), nullptr);
	// An explicit null context gives null even for a name that exists; it does not fall back to
	// the root.
	EXPECT_EQ(Fx.Find("item", nullptr), nullptr);
	EXPECT_EQ(Fx.Find(nullptr, panel), nullptr);

	// Outside the context, inside the root movie: the second search.
	Fx.SetContext(panel);
	// "btnA" lies outside the panel, so the answer can come just from the root search, and it must
	// be the same character.
	EXPECT_EQ(Fx.Find("btnA"), Fx.Find("btnA", Fx.GetFlashRoot()));
	EXPECT_NE(Fx.Find("btnA"), nullptr);
	EXPECT_EQ(Fx.Find("deep"), deep);
}

TEST_F(RenderFxTest, CachedFindAnswersFollowDisplayListChanges)
{
	swfrt::sprite_instance* panel = clip("panel");
	swfrt::character* shallowItem = panel->get_display_list().get_character_by_name("item");
	swfrt::sprite_instance* holder = static_cast<swfrt::sprite_instance*>(panel->get_display_list().get_character(0));
	swfrt::character* deepItem = holder->get_display_list().get_character_by_name("item");
	ASSERT_NE(deepItem, shallowItem);

	// Asked twice so that the second answer can come from the cache. The same is done below with
	// "late", since a miss can be remembered too.
	EXPECT_EQ(Fx.Find("panel.item"), shallowItem);
	EXPECT_EQ(Fx.Find("panel.item"), shallowItem);
	EXPECT_EQ(Fx.Find("late"), nullptr);
	EXPECT_EQ(Fx.Find("late"), nullptr);

	// A script renames the shallow one: the deeper one answers now.
	EXPECT_TRUE(Fx.InvokeASCallback("_root", "renameItem", nullptr, 0));
	EXPECT_EQ(shallowItem->get_name(), "gone");
	EXPECT_EQ(Fx.Find("panel.item"), deepItem);
	EXPECT_EQ(Fx.Find("panel.gone"), shallowItem);

	// A listener looking up during the script that changed the tree sees the change.
	ASSERT_TRUE(Fx.Load(renderFxMoviePath().c_str(), nullptr));
	frame();
	panel = clip("panel");
	shallowItem = panel->get_display_list().get_character_by_name("item");
	holder = static_cast<swfrt::sprite_instance*>(panel->get_display_list().get_character(0));
	deepItem = holder->get_display_list().get_character_by_name("item");
	EXPECT_EQ(Fx.Find("panel.item"), shallowItem);
	// From here the recorder answers the "find" command with a lookup of its own. The script
	// renames the item first and sends the command second.
	Recorder.host = &Fx;
	EXPECT_TRUE(Fx.InvokeASCallback("_root", "renameAndTell", nullptr, 0));
	ASSERT_EQ(Recorder.found.size(), 1u);
	// The lookup made in the middle of the script already skips the renamed item and reaches the
	// deeper one.
	EXPECT_EQ(Recorder.found[0], deepItem);

	// The movie's second frame places "late".
	frame();
	EXPECT_NE(Fx.Find("late"), nullptr);

	// Direct changes from code are announced.
	deepItem->set_name("renamed");
	Fx.InvalidateFindCache();
	// Nothing below the panel is called "item" any more: the script renamed the shallow one to
	// "gone" and this test the deep one.
	EXPECT_EQ(Fx.Find("panel.item"), nullptr);
	EXPECT_EQ(Fx.Find("panel.renamed"), deepItem);

	// A new context is searched afresh.
	Fx.SetContext(holder);
	EXPECT_EQ(Fx.Find("deep"), holder->get_display_list().get_character_by_name("deep"));
}

TEST_F(RenderFxTest, InvokeCallsTimelineFunctionsAndAnswersTrueForMissingOnes)
{
	swfrt::as_value args[1] = {swfrt::as_value(7)};
	// The function copies its argument into a root member, which shows that both the call and the
	// argument arrived.
	EXPECT_TRUE(Fx.InvokeASCallback("_root", "setCalled", args, 1));
	EXPECT_EQ(rootMember("called"), "7");

	// A missing function still answers true and changes nothing. A false answer is kept for a
	// missing character, as checked below.
	EXPECT_TRUE(Fx.InvokeASCallback("_root", "noSuchFunction", nullptr, 0));
	EXPECT_EQ(rootMember("called"), "7");

	// A text field: the function of its parent clip, with the field as this.
	swfrt::character* label = Fx.Find("label");
	ASSERT_NE(label, nullptr);
	ASSERT_TRUE(label->is(swfrt::AS_EDIT_TEXT));
	// A text field has no timeline of its own, so the function is found in the root. It writes the
	// name of its this object, which proves that the field, not the root, was passed.
	EXPECT_TRUE(Fx.InvokeASCallback(label, "whoAmI", nullptr, 0));
	EXPECT_EQ(rootMember("who"), "label");

	EXPECT_FALSE(Fx.InvokeASCallback("nosuch", "setCalled", args, 1));
	// The cast picks the overload that takes a character; a bare null would fit the one that takes
	// a path as well.
	EXPECT_FALSE(Fx.InvokeASCallback(static_cast<swfrt::character*>(nullptr), "setCalled", args, 1));

	Fx.SetMember("_root", "called", "text");
	EXPECT_EQ(rootMember("called"), "text");
	Fx.SetMember("_root", "called", 12);
	EXPECT_EQ(rootMember("called"), "12");
}

TEST_F(RenderFxTest, FindCharactersHonoursVisibleEnabledAndNamedFlags)
{
	// Sprite 6 stands in the movie twice, each time with a "btnInside". Hiding one holder and
	// disabling the other makes the two flags tell them apart.
	Fx.Find("hiddenBox")->set_visible(false);
	Fx.SetEnabled(Fx.Find("offBox"), false);

	auto names = [this](const char* pattern, int flags) {
		std::string out;
		RenderFX::CharacterIterator& found = Fx.FindCharacters(Fx.GetFlashRoot(), pattern, flags);
		for (int i = 0; i < found.size(); ++i)
			out += std::string(found[i]->get_name().c_str()) + " ";
		return out;
	};
	// Bit 1 asks for visible and bit 2 for enabled characters. Both look at the parents: with 3
	// neither inner button is listed, with 1 the one in the disabled box is, with 0 both are.
	EXPECT_EQ(names("btn", 3), "btnA btnPlain btnUnder btnDisabled ");
	EXPECT_EQ(names("btn", 1), "btnA btnPlain btnUnder btnDisabled btnInside ");
	EXPECT_EQ(names("btn", 0), "btnA btnPlain btnUnder btnDisabled btnInside btnInside ");
	// The pattern may match anywhere in a name and respects case, so "boxes" and "box" are left
	// out.
	EXPECT_EQ(names("Box", 0), "hiddenBox offBox ");
	// Flag 4 leaves out the unnamed clip (and the shapes) that flag 0 lists.
	RenderFX::CharacterIterator& all = Fx.FindCharacters(Fx.Find("panel"), nullptr, 0);
	// The count is copied at once because the search returns a reference, and the next search may
	// fill the same object.
	const int allCount = all.size();
	RenderFX::CharacterIterator& named = Fx.FindCharacters(Fx.Find("panel"), nullptr, 4);
	EXPECT_EQ(named.size(), 4); // panel, deep, item, item
	EXPECT_GT(allCount, named.size());
}

TEST_F(RenderFxTest, InitializeTwiceMakesNothingNew)
{
	swfrt::player_context* context = RenderFX::s_default_context;
	swfrt::render_handler* handler = swfrt::s_render_handler;
	ASSERT_NE(context, nullptr);
	ASSERT_NE(handler, nullptr);
	RenderFX::InitializationParameters again;
	again.videoDriver = Driver;
	// The fixture's movie is already running in the default context, so a second call must keep
	// both the context and the render handler.
	RenderFX::Initialize(again);
	EXPECT_EQ(RenderFX::s_default_context, context);
	EXPECT_EQ(swfrt::s_render_handler, handler);
}

TEST_F(RenderFxTest, ContextsHoldTheirGlyphSourcesAndOutliveTheirMovies)
{
	// Both sizes zero for one cache, and one of two sizes zero for the other: either way no
	// texture cache is made, though the glyph sources themselves exist.
	RenderFX::InitializationParameters parameters;
	parameters.videoDriver = Driver;
	parameters.glyphTextureCacheWidth = 0;
	parameters.glyphTextureCacheHeight = 0;
	parameters.bitmapGlyphTextureCacheWidth = 64;
	parameters.bitmapGlyphTextureCacheHeight = 0;
	swfrt::player_context* context = RenderFX::CreateContext(parameters);
	ASSERT_NE(context, nullptr);
	EXPECT_EQ(context->get_video_driver(), Driver);
	const swfrt::glyph_sources sources = swfrt::get_glyph_sources(context);
	ASSERT_NE(sources.m_freetype, nullptr);
	ASSERT_NE(sources.m_bitmap, nullptr);
	EXPECT_EQ(sources.m_freetype->get_texture_cache(), nullptr);
	EXPECT_EQ(sources.m_bitmap->get_texture_cache(), nullptr); // one size only: no cache

	// Destroyed while a movie still runs in it: the movie unloads safely afterwards.
	RenderFX movie;
	// This movie gets the new context explicitly, unlike the fixture's movie, which runs in the
	// default one.
	ASSERT_TRUE(movie.Load(renderFxMoviePath().c_str(), context));
	EXPECT_EQ(movie.GetPlayer()->get_context(), context);
	RenderFX::DestroyContext(context);
	// The pointer serves here as a mere key: once the context is destroyed, no glyph sources are
	// found under it.
	EXPECT_EQ(swfrt::get_glyph_sources(context).m_freetype, nullptr);
	// Updating and unloading after the context was destroyed must both work, since a movie can
	// outlast its context.
	movie.Update(42, false);
	movie.Unload();
	RenderFX::DestroyContext(nullptr);

	const swfrt::glyph_sources defaults = swfrt::get_glyph_sources(RenderFX::s_default_context);
	ASSERT_NE(defaults.m_freetype, nullptr);
	EXPECT_NE(defaults.m_freetype->get_texture_cache(), nullptr); // 1024 x 1024 by default
	EXPECT_EQ(defaults.m_bitmap->get_texture_cache(), nullptr);
}

TEST_F(RenderFxTest, LoadSetsTheWorkDirectoryOnlyForPathsWithASeparator)
{
	const std::string path = renderFxMoviePath();
	// The folder keeps its closing slash: rfind gives the slash's position, and one more character
	// is taken.
	const std::string folder = path.substr(0, path.rfind('/') + 1);
	EXPECT_EQ(std::string(Fx.GetPlayer()->get_workdir()), folder);
	EXPECT_EQ(std::string(Fx.GetFileName()), path);

	RenderFX other;
	// A bare file name has no folder to take, so the work directory stays empty. The player exists
	// even though the load failed, while root and context are null.
	EXPECT_FALSE(other.Load("no_such_movie_here.swf", nullptr));
	EXPECT_EQ(std::string(other.GetPlayer()->get_workdir()), "");
	EXPECT_EQ(other.GetRoot(), nullptr);
	EXPECT_EQ(other.GetContext(), nullptr);
	// Nothing needs the missing root.
	other.Update(42, true);
	other.Render();
	// Without a root no character is found, so the call answers false.
	EXPECT_FALSE(other.InvokeASCallback("_root", "setCalled", nullptr, 0));
	touch(0, 0, 0);
	RenderFX::Cursor cursor;
	cursor.state = 1;
	other.UpdateCursor(cursor, 0);
}

TEST_F(RenderFxTest, FsCommandsReachTheListener)
{
	// From the movie, through the player's callback and the player's host.
	EXPECT_TRUE(Fx.InvokeASCallback("_root", "sendCommand", nullptr, 0));
	ASSERT_EQ(Recorder.commands.size(), 1u);
	EXPECT_EQ(Recorder.commands[0], "20000|click.wav");
	// Injected by the game.
	Fx.FSCommand("8", "back");
	ASSERT_EQ(Recorder.commands.size(), 2u);
	EXPECT_EQ(Recorder.commands[1], "8|back");
	// Without a listener both ways of sending a command run through silently, and the count stays
	// at two.
	Fx.SetEventListener(nullptr);
	Fx.FSCommand("1", "");
	Fx.InvokeASCallback("_root", "sendCommand", nullptr, 0);
	EXPECT_EQ(Recorder.commands.size(), 2u);
}

// Touches.

TEST_F(RenderFxTest, TouchSequencesGiveTheirEvents)
{
	using R = RenderFX;
	struct Step
	{
		float x, y;
		int state;
	};
	// In movie pixels btnA covers 50 to 150 by 50 to 100 and btnPlain starts at x 200. btnUnder
	// and btnDisabled share one place at (50, 150), and (400, 300) is empty in the first frame. A
	// tap on btnA ends without EVENT_CLICKED because its "released" animation is still to play;
	// btnPlain has no labels, so its click comes at once.
	const struct
	{
		const char* name;
		int behavior;
		std::vector<Step> steps;
		std::vector<int> events;
		const char* focusAfter;
	} cases[] = {
		{"tap", 0, {{100, 75, 1}, {100, 75, 0}},
			{R::EVENT_FOCUS_IN, R::EVENT_ROLL_OVER, R::EVENT_DRAG_OVER, R::EVENT_PRESS, R::EVENT_RELEASE}, "btnA"},
		{"tap without labels", 0, {{250, 75, 1}, {250, 75, 0}},
			{R::EVENT_FOCUS_IN, R::EVENT_ROLL_OVER, R::EVENT_DRAG_OVER, R::EVENT_PRESS, R::EVENT_RELEASE,
				R::EVENT_CLICKED},
			"btnPlain"},
		{"slide off", 0, {{100, 75, 1}, {400, 300, 1}, {400, 300, 0}},
			{R::EVENT_FOCUS_IN, R::EVENT_ROLL_OVER, R::EVENT_DRAG_OVER, R::EVENT_PRESS, R::EVENT_DRAG_OUT,
				R::EVENT_DRAG, R::EVENT_RELEASE_OUTSIDE, R::EVENT_FOCUS_OUT},
			nullptr},
		{"hold", 0, {{100, 75, 1}, {100, 75, 1}, {100, 75, 1}},
			{R::EVENT_FOCUS_IN, R::EVENT_ROLL_OVER, R::EVENT_DRAG_OVER, R::EVENT_PRESS}, "btnA"},
		{"empty press", 0, {{400, 300, 1}, {400, 300, 0}}, {}, nullptr},
		{"no animations", R::INPUT_NO_ANIMATIONS, {{100, 75, 1}, {100, 75, 0}},
			{R::EVENT_ROLL_OVER, R::EVENT_DRAG_OVER, R::EVENT_PRESS, R::EVENT_RELEASE, R::EVENT_CLICKED}, "btnA"},
		{"disabled button", 0, {{100, 175, 1}},
			{R::EVENT_FOCUS_IN, R::EVENT_ROLL_OVER, R::EVENT_DRAG_OVER, R::EVENT_PRESS}, "btnUnder"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A fresh load for each row puts clips, frames and enabled states back to their start.
		ASSERT_TRUE(Fx.Load(renderFxMoviePath().c_str(), nullptr));
		Fx.SetViewport(0, 0, 480, 320);
		frame();
		Fx.SetInputBehavior(c.behavior);
		// btnDisabled lies on top of btnUnder. Once disabled it must let the touch through to the
		// button below.
		Fx.SetEnabled(Fx.Find("btnDisabled"), false);
		// The "hold" row ends with the finger down. This lifts it over an empty spot, and the
		// events that may cause are cleared before the row's own steps.
		touch(0, 0, 0);
		Recorder.seen.clear();
		for (const Step& s : c.steps)
			touch(s.x, s.y, s.state);
		EXPECT_EQ(Recorder.types(), c.events);
		swfrt::character* focus = Fx.GetController(0)->focus.get_ptr();
		// A null focusAfter means the focus is gone, as after sliding off the button and letting
		// go.
		EXPECT_EQ(focus, c.focusAfter ? Fx.Find(c.focusAfter) : nullptr);
		// The row that ends without focus but with events started on btnA, hence the fallback
		// name.
		for (const RenderFxSeen& s : Recorder.seen)
			EXPECT_EQ(s.name, c.focusAfter ? c.focusAfter : "btnA");
	}
}

TEST_F(RenderFxTest, TapPlaysTheLabelsAndClicksWhenTheReleaseAnimationStops)
{
	swfrt::sprite_instance* button = clip("btnA");
	ASSERT_NE(button, nullptr);
	// Frame numbers are taken from the labels, so the test doesn't depend on where they stand in
	// the movie text.
	const int pressedFrame = button->get_frameid_from_label(swfrt::kx_stringi("pressed"));
	const int releasedFrame = button->get_frameid_from_label(swfrt::kx_stringi("released"));

	touch(100, 75, 1);
	// The press jumps to its label at once, without waiting for the next update.
	EXPECT_EQ(button->get_current_frame(), pressedFrame);
	EXPECT_TRUE(Fx.getEventResult());
	touch(100, 75, 0);
	EXPECT_EQ(button->get_current_frame(), releasedFrame);
	EXPECT_FALSE(Fx.getEventResult());
	// The button is remembered while "released" plays, because the click is due when that
	// animation stops and not when the finger lifts.
	EXPECT_EQ(Fx.GetController(0)->pendingClick.get_ptr(), button);
	Recorder.seen.clear();

	// One frame takes the clip from "released" to the frame with the stop, and the same update
	// sends the click.
	frame();
	EXPECT_EQ(Recorder.types(), std::vector<int>{RenderFX::EVENT_CLICKED});
	EXPECT_EQ(Fx.GetController(0)->pendingClick.get_ptr(), nullptr);
	// The pending click was cleared when it was sent, so another frame doesn't send it a second
	// time.
	frame();
	EXPECT_EQ(Recorder.seen.size(), 1u);
}

TEST_F(RenderFxTest, HandlersRunUnlessTheListenerHandledTheEvent)
{
	swfrt::sprite_instance* button = clip("btnA");
	ASSERT_NE(button, nullptr);
	// Gives btnA an onRelease function that adds one to releaseCount, which makes each run of the
	// handler countable.
	ASSERT_TRUE(Fx.InvokeASCallback("_root", "installHandlers", nullptr, 0));
	touch(100, 75, 1);
	touch(100, 75, 0);
	EXPECT_EQ(rootMember("releaseCount"), "1");

	// A handled release runs no handler; a handled press leaves the result alone.
	Recorder.handleType = RenderFX::EVENT_RELEASE;
	touch(100, 75, 1);
	touch(100, 75, 0);
	EXPECT_EQ(rootMember("releaseCount"), "1");
	Recorder.handleType = RenderFX::EVENT_PRESS;
	// A press normally sets the result to true. Starting from false shows that a handled press
	// leaves it untouched.
	Fx.setEventResult(false);
	touch(100, 75, 1);
	EXPECT_FALSE(Fx.getEventResult());
	// Handled or not, the press is still tracked, so a later release can be matched to its button.
	EXPECT_EQ(Fx.GetController(0)->pressed.get_ptr(), button);

	// A refused release: no animation, no release, no click.
	Recorder.handleType = -1;
	Recorder.refuseType = RenderFX::EVENT_RELEASE;
	// The frame is noted before the release, since a refusal must also keep the "released"
	// animation from starting.
	const int frameBefore = button->get_current_frame();
	Recorder.seen.clear();
	touch(100, 75, 0);
	EXPECT_TRUE(Recorder.seen.empty());
	EXPECT_EQ(button->get_current_frame(), frameBefore);
	EXPECT_EQ(rootMember("releaseCount"), "1");

	// A refused focus leaves no focus.
	Recorder.refuseType = RenderFX::EVENT_FOCUS_IN;
	// The focus left by the earlier taps has to go first, or the null check below would prove
	// nothing about the refusal.
	Fx.ResetFocus(0);
	Fx.SetFocus("btnPlain", 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), nullptr);
}

TEST_F(RenderFxTest, ControllersOutsideTheRangeChangeNothing)
{
	// 4 is just past the end of the range. None of these indexes may reach a controller, and none
	// may be quietly turned into controller 0, which the checks after the loop confirm.
	for (int controller : {4, -1, 100})
	{
		touch(100, 75, 1, controller);
		EXPECT_EQ(Fx.GetController(controller), nullptr);
	}
	EXPECT_TRUE(Recorder.seen.empty());
	EXPECT_EQ(Fx.GetController(0)->state, 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), nullptr);
	// The other calls that take a controller index must ignore a bad one in the same way.
	Fx.SetFocus("btnA", 4);
	Fx.SetFocus("btnA", -1);
	Fx.ResetFocus(7);
	Fx.UpdateInput(2, -1);
	Fx.SetControllerEnabled(9, false);
	EXPECT_TRUE(Recorder.seen.empty());

	// A disabled controller copies the cursor but sends nothing.
	Fx.SetControllerEnabled(1, false);
	touch(100, 75, 1, 1);
	EXPECT_EQ(Fx.GetController(1)->state, 1);
	EXPECT_TRUE(Recorder.seen.empty());
}

TEST_F(RenderFxTest, KeyFocusMovesToTheNearestButtonPenalisingTheCrossAxis)
{
	// btnA at (50, 50), btnPlain at (200, 50), btnUnder at (50, 150); the disabled and the
	// hidden buttons are no candidates.
	Fx.SetEnabled(Fx.Find("btnDisabled"), false);
	Fx.SetEnabled(Fx.Find("offBox"), false);
	Fx.Find("hiddenBox")->set_visible(false);
	Fx.SetFocus("btnA", 0);
	Fx.UpdateInput(RenderFX::INPUT_DOWN, 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), Fx.Find("btnUnder"));
	Fx.UpdateInput(RenderFX::INPUT_RIGHT, 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), Fx.Find("btnPlain"));
	// btnA and btnUnder both lie 150 pixels to the left, but btnUnder is also 100 lower, so the
	// button in the same row wins.
	Fx.UpdateInput(RenderFX::INPUT_LEFT, 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), Fx.Find("btnA"));
	// Nothing above: the focus stays; activation plays "clicked" and completes in Update.
	Fx.UpdateInput(RenderFX::INPUT_UP, 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), Fx.Find("btnA"));
	Recorder.seen.clear();
	// The key itself is reported at once as an input event. The click waits for the "clicked"
	// animation, just as a tap waits for "released".
	Fx.UpdateInput(RenderFX::INPUT_ACTIVATE, 0);
	EXPECT_EQ(Recorder.types(), std::vector<int>{RenderFX::EVENT_INPUT});
	EXPECT_EQ(Fx.GetController(0)->pendingClick.get_ptr(), Fx.Find("btnA"));
	frame();
	EXPECT_EQ(Recorder.types(), (std::vector<int>{RenderFX::EVENT_INPUT, RenderFX::EVENT_CLICKED}));

	// A diagonal neighbour nearer in plain distance loses to the one straight below (or to the
	// right): the cross axis counts ten times.
	Fx.SetEnabled(Fx.Find("btnDisabled"), true);
	// Seen from btnA this is 75 right and 75 down, about 106 away, while the straight neighbours
	// are 150 away. With the cross axis counted ten times, those 75 pixels sideways weigh 750, so
	// it loses in both directions.
	Fx.SetPosition("btnDisabled", 125, 125);
	Fx.SetPosition("btnUnder", 50, 200);
	Fx.UpdateInput(RenderFX::INPUT_DOWN, 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), Fx.Find("btnUnder"));
	Fx.SetFocus("btnA", 0);
	Fx.UpdateInput(RenderFX::INPUT_RIGHT, 0);
	EXPECT_EQ(Fx.GetController(0)->focus.get_ptr(), Fx.Find("btnPlain"));
}

// Character operations.

TEST_F(RenderFxTest, ColourTransformsDecodeAarrggbb)
{
	swfrt::character* ch = Fx.Find("btnPlain");
	// The first number holds the multipliers and the second the offsets. 0x80 is 128, so the three
	// colours become 128 / 255, and 0xFF makes the alpha 1.
	Fx.SetColorTransform(ch, 0xFF808080u, 0);
	const swfrt::cxform& c = ch->get_cxform();
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_FLOAT_EQ(c.m_[i][0], 128.0f / 255.0f);
		EXPECT_FLOAT_EQ(c.m_[i][1], 0.0f);
	}
	EXPECT_FLOAT_EQ(c.m_[3][0], 1.0f);
	EXPECT_FLOAT_EQ(c.m_[3][1], 0.0f);

	// The numbers have alpha in the top byte, but the rows run red, green, blue, alpha. 0x40
	// therefore lands in row 3 as 64 / 255, and the offset 0x10 does too. Offsets keep their 0 to
	// 255 scale.
	Fx.SetColorTransform("btnPlain", 0x40FF0000u, 0x10203040u);
	const swfrt::cxform& d = ch->get_cxform();
	const float multipliers[4] = {1.0f, 0.0f, 0.0f, 64.0f / 255.0f};
	const float offsets[4] = {0x20, 0x30, 0x40, 0x10};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(d.m_[i][0], multipliers[i]) << i;
		EXPECT_FLOAT_EQ(d.m_[i][1], offsets[i]) << i;
	}

	// Setting the alpha touches one multiplier; red keeps the 1 it got from the transform before.
	Fx.SetAlpha("btnPlain", 0.25f);
	EXPECT_FLOAT_EQ(Fx.GetAlpha(ch), 0.25f);
	EXPECT_FLOAT_EQ(ch->get_cxform().m_[0][0], 1.0f);
	// NaN becomes 0 instead of being stored, so it can't spread into later colour calculations.
	Fx.SetAlpha("btnPlain", NAN);
	EXPECT_FLOAT_EQ(Fx.GetAlpha(ch), 0.0f);
	EXPECT_FLOAT_EQ(Fx.GetAlpha(nullptr), 0.0f);
}

TEST_F(RenderFxTest, ColourFilterIndexIsBoundedAndOnlyShadowsAndGlowsTakeTheColour)
{
	swfrt::character* ch = Fx.Find("btnPlain");
	swfrt::effect fx;
	fx.m_blend_mode = 3;
	swfrt::filter glow;
	glow.m_type = swfrt::filter::GLOW;
	swfrt::filter blur;
	blur.m_type = swfrt::filter::BLUR;
	// A mark in the blur's colour, which would be lost if the filter were written to by mistake.
	blur.m_color[0] = 9;
	fx.m_filters.push_back(glow);
	fx.m_filters.push_back(blur);
	ch->set_effect(fx);

	// The character has two filters, so 2 is the first index past the end. The loop must change
	// neither of them.
	for (int index : {2, -1, 1000})
		Fx.SetColorFilter(ch, index, 0x11223344u);
	EXPECT_EQ(ch->get_effect().m_filters[0].m_color[0], 0);

	Fx.SetColorFilter("btnPlain", 0, 0x11223344u);
	Fx.SetColorFilter("btnPlain", 1, 0x11223344u);
	const swfrt::effect& now = ch->get_effect();
	// The size is checked with a fatal assertion because the lines below index into the list.
	ASSERT_EQ(now.m_filters.size(), 2);
	// The filter's colour is changed within the existing effect, so the blend mode set above has
	// to survive.
	EXPECT_EQ(now.m_blend_mode, 3);
	// The lowest byte of the number goes to the first place: 0x11223344 is stored as 44, 33, 22,
	// 11.
	const uint8_t expected[4] = {0x44, 0x33, 0x22, 0x11};
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(now.m_filters[0].m_color[i], expected[i]) << i;
	EXPECT_EQ(now.m_filters[1].m_color[0], 9);
	EXPECT_EQ(now.m_filters[1].m_color[3], 0);

	// A character without filters takes no index.
	Fx.SetColorFilter("btnA", 0, 0xFFFFFFFFu);
	EXPECT_EQ(Fx.Find("btnA")->get_effect().m_filters.size(), 0);
}

TEST_F(RenderFxTest, SetPositionKeepsScaleRotationAndMirroring)
{
	swfrt::character* ch = Fx.Find("btnPlain");
	// The rows cover mirroring by a negative x scale, uneven scales and turns in both directions.
	// A position set by taking the matrix apart and rebuilding it could lose the mirroring.
	const struct
	{
		float xScale, yScale, rotation;
	} cases[] = {{-2.0f, 3.0f, 0.5f}, {1.5f, 0.5f, -1.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 3.0f}};
	for (const auto& c : cases)
	{
		swfrt::matrix m;
		m.set_scale_rotation(c.xScale, c.yScale, c.rotation);
		// An old translation that must be replaced, not added to.
		m.m_[0][2] = 11;
		m.m_[1][2] = 12;
		ch->set_matrix(m);
		Fx.SetPosition(ch, 10, -20);
		const swfrt::matrix& now = ch->get_matrix();
		for (int r = 0; r < 2; ++r)
			for (int k = 0; k < 2; ++k)
				EXPECT_NEAR(now.m_[r][k], m.m_[r][k], 1e-4f) << c.xScale << " " << c.rotation << " " << r << k;
		EXPECT_EQ(now.does_flip(), c.xScale < 0);
		// Positions are given in pixels and stored in twips, 20 to the pixel: 10 becomes 200 and
		// -20 becomes -400.
		EXPECT_FLOAT_EQ(now.m_[0][2], 200.0f);
		EXPECT_FLOAT_EQ(now.m_[1][2], -400.0f);
	}
	// An unknown path and a null character are both ignored.
	Fx.SetPosition("nosuch", 1, 1);
	Fx.SetPosition(static_cast<swfrt::character*>(nullptr), 1, 1);
}

TEST_F(RenderFxTest, FramesAndLabelsKeepThePlayStateWhenALabelIsMissing)
{
	swfrt::sprite_instance* button = clip("btnA");
	swfrt::sprite_instance* plain = clip("btnPlain");
	// btnA ran the stop in its first frame. btnPlain has a single frame without a stop, so it
	// counts as playing although it can't move on.
	ASSERT_EQ(button->get_play_state(), swfrt::character::STOP);
	ASSERT_EQ(plain->get_play_state(), swfrt::character::PLAY);
	EXPECT_FALSE(Fx.PlayAnim(button, "nosuch"));
	EXPECT_EQ(button->get_play_state(), swfrt::character::STOP);
	EXPECT_EQ(button->get_current_frame(), 0);
	// A jump with false as its last argument stops the clip when it succeeds, as shown below. A
	// missing label must be noticed before that happens, so the clip goes on playing.
	EXPECT_FALSE(Fx.GotoFrame(plain, "nosuch", false));
	EXPECT_EQ(plain->get_play_state(), swfrt::character::PLAY);
	// A text field has no frames, so no label can be played on it.
	EXPECT_FALSE(Fx.PlayAnim(Fx.Find("label"), "pressed"));

	EXPECT_TRUE(Fx.PlayAnim("btnA", "pressed"));
	EXPECT_EQ(button->get_play_state(), swfrt::character::PLAY);
	EXPECT_TRUE(Fx.GotoFrame(button, "clicked", false));
	EXPECT_EQ(button->get_play_state(), swfrt::character::STOP);
	EXPECT_EQ(Fx.GetFrameCount("btnA"), 8);
	EXPECT_EQ(Fx.GetFrameCount("label"), 0);
	// Counted from zero, "clicked" is frame 6 of 8 and the last one is 7, so the animation is over
	// one frame later.
	EXPECT_FALSE(Fx.IsAnimOver(button));
	Fx.GotoFrame(button, 7, false);
	EXPECT_TRUE(Fx.IsAnimOver(button));
	EXPECT_TRUE(Fx.IsAnimOver(plain)); // one frame

	// Enabling a disabled clip without "activated" plays "focus_out".
	Fx.SetEnabled(button, false);
	// Disabling jumps to the "disabled" label at once, without an update in between.
	EXPECT_EQ(button->get_current_frame(), button->get_frameid_from_label(swfrt::kx_stringi("disabled")));
	Fx.SetEnabled(button, true);
	EXPECT_EQ(button->get_current_frame(), button->get_frameid_from_label(swfrt::kx_stringi("focus_out")));
}

TEST_F(RenderFxTest, FormattedTextsThatDoNotFitAreRefusedSafely)
{
	swfrt::character* label = Fx.Find("label");
	EXPECT_STREQ(Fx.GetText(label), "hello");
	EXPECT_TRUE(Fx.FormatText("label", "%d-%s", 42, "x"));
	EXPECT_STREQ(Fx.GetText("label"), "42-x");

	// Too long for the format buffer by more than a hundred characters. Such a text is refused as
	// a whole, not cut short.
	const std::string longText(RenderFX::FORMAT_BUFFER_SIZE + 100, 'w');
	EXPECT_FALSE(Fx.FormatText(label, "%s", longText.c_str()));
	EXPECT_FALSE(Fx.FormatHTML("label", "<b>%s</b>", longText.c_str()));
	// Both refusals left the earlier text in place.
	EXPECT_STREQ(Fx.GetText(label), "42-x");
	// The longest text that fits.
	const std::string fits(RenderFX::FORMAT_BUFFER_SIZE - 1, 'f');
	// The buffer also holds the closing zero, so the longest text is one character shorter than
	// the buffer.
	EXPECT_TRUE(Fx.FormatText(label, "%s", fits.c_str()));
	EXPECT_EQ(std::string(Fx.GetText(label)).size(), fits.size());

	// btnA is a clip and not a text field: formatting answers false, and reading gives null, not
	// an empty string.
	EXPECT_FALSE(Fx.FormatText("btnA", "%s", "x"));
	EXPECT_EQ(Fx.GetText("btnA"), nullptr);
	Fx.SetText("label", "plain", false);
	EXPECT_STREQ(Fx.GetText(label), "plain");
}

TEST_F(RenderFxTest, SearchIndexFindsByLastNameAndPathComponents)
{
	RenderFX::SearchIndex* index = Fx.GetSearchIndex();
	ASSERT_NE(index, nullptr);
	swfrt::sprite_instance* panel = clip("panel");
	swfrt::character* shallowItem = panel->get_display_list().get_character_by_name("item");
	swfrt::sprite_instance* holder = static_cast<swfrt::sprite_instance*>(panel->get_display_list().get_character(0));
	swfrt::character* deepItem = holder->get_display_list().get_character_by_name("item");
	// The one-name path answers the first indexed "item" (depth first: the holder's comes first).
	EXPECT_EQ(index->Find("item"), deepItem);
	// Fx.Find would give the shallower item here. The index takes the first entry in its own order
	// whose path fits, so the two searches can disagree when a name occurs twice.
	EXPECT_EQ(index->Find("panel.item"), deepItem);
	EXPECT_EQ(index->Find("deep"), holder->get_display_list().get_character_by_name("deep"));
	EXPECT_EQ(index->Find("btnA"), Fx.Find("btnA"));
	EXPECT_EQ(index->Find("nosuch"), nullptr);
	// "item" exists, but not below offBox, so matching the last name alone is not enough.
	EXPECT_EQ(index->Find("offBox.item"), nullptr);
	EXPECT_EQ(index->Find(nullptr), nullptr);
	// The last name ends the full path even where it also starts it ("boxes.box").
	swfrt::character* box = clip("boxes")->get_display_list().get_character_by_name("box");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(index->Find("box"), box);
	EXPECT_EQ(index->Find("boxes.box"), box);
	// The same check for a name that occurs once: the wrong parent gives null.
	EXPECT_EQ(index->Find("panel.box"), nullptr);
	(void)shallowItem;
}

TEST_F(RenderFxTest, ClearFontsEmptiesEveryTextFieldOfTheContext)
{
	// A second movie in the same default context shows that the clearing covers more than the
	// movie at hand.
	RenderFX second;
	ASSERT_TRUE(second.Load(renderFxMoviePath().c_str(), nullptr));
	Fx.SetText("label", "one", false);
	second.SetText("label", "two", false);
	// A null context stands for the default one, where both movies live.
	RenderFX::ClearFonts(nullptr);
	EXPECT_STREQ(Fx.GetText("label"), "");
	EXPECT_STREQ(second.GetText("label"), "");
	// These calls have no result to check here; they just have to run with a null context.
	RenderFX::ClearGlyphTextureCaches(nullptr);
	RenderFX::UnloadTextures(nullptr);
	RenderFX::ForceTexturesToVRAM(false, nullptr);
}

TEST_F(RenderFxTest, TexturesReplaceCharactersAndExportedBitmaps)
{
	pelune::video::CTextureManager* textures = Driver->getTextureManager();
	// An 8 x 8 texture, a size that differs from the clips and from the 2 x 2 exported bitmap, so
	// each replacement can be recognised by its measurements.
	pelune::video::ITexture* texture =
		textures->addTexture(pelune::core::dimension2d<pelune::s32>(8, 8), "renderfx_game_texture",
			pelune::video::EPF_R8G8B8A8, true).get();
	ASSERT_NE(texture, nullptr);

	// Own size: 8 x 8 pixels; fitted: the clip's 100 x 50 pixels in its own space.
	swfrt::character* plain = Fx.Find("btnPlain");
	const int depth = plain->get_depth();
	Fx.SetTexture("btnPlain", texture, false);
	// Replacing puts a new character in the old one's place under the same name and depth, so it
	// must be looked up again; the earlier pointer is just compared.
	swfrt::character* bitmap = Fx.Find("btnPlain");
	ASSERT_NE(bitmap, nullptr);
	EXPECT_NE(bitmap, plain);
	EXPECT_EQ(bitmap->get_depth(), depth);
	ASSERT_NE(bitmap->get_character_def(), nullptr);
	ASSERT_TRUE(bitmap->get_character_def()->is(swfrt::AS_BITMAP_CHARACTER));
	swfrt::rect bounds;
	static_cast<swfrt::bitmap_character*>(bitmap->get_character_def())->get_bound(&bounds);
	// Bounds are in twips: 8 pixels times 20 is 160.
	EXPECT_FLOAT_EQ(bounds.m_x_max - bounds.m_x_min, 160.0f);
	EXPECT_FLOAT_EQ(bounds.m_y_max - bounds.m_y_min, 160.0f);

	Fx.SetTexture("btnA", texture, true);
	swfrt::character* fitted = Fx.Find("btnA");
	ASSERT_TRUE(fitted->get_character_def() && fitted->get_character_def()->is(swfrt::AS_BITMAP_CHARACTER));
	static_cast<swfrt::bitmap_character*>(fitted->get_character_def())->get_bound(&bounds);
	EXPECT_FLOAT_EQ(bounds.m_x_min, 0.0f);
	// Fitted, the bitmap takes the size of the clip it replaces, 2000 x 1000 twips, whatever the
	// texture measures.
	EXPECT_FLOAT_EQ(bounds.m_x_max, 2000.0f);
	EXPECT_FLOAT_EQ(bounds.m_y_max, 1000.0f);

	// The root movie cannot be replaced; missing characters change nothing.
	Fx.SetTexture("_root", texture, false);
	EXPECT_NE(Fx.GetFlashRoot(), nullptr);
	Fx.SetTexture("nosuch", texture, false);

	// This replacement works on the movie's definition and goes by export name, while SetTexture
	// works on one character placed on the stage.
	swfrt::movie_def_impl* def = Fx.GetRoot()->get_movie_definition();
	swfrt::character_def* exported = def->get_exported_resource(swfrt::kx_string("bmp"));
	ASSERT_TRUE(exported && exported->is(swfrt::AS_BITMAP_CHARACTER));
	Fx.ReplaceTexture("bmp", texture);
	// The width was 2 in the movie text; 8 shows that the exported definition now uses the game's
	// texture.
	EXPECT_EQ(static_cast<swfrt::bitmap_character*>(exported)->get_bitmap_info()->get_width(), 8);
	Fx.ReplaceTexture("nosuch", texture);

	// Uploads and drawing with the null driver; a display callback runs with its character.
	int drawn = 0;
	// The lambda captures nothing, so it can be passed as a plain function pointer. The counter
	// reaches it through the user pointer instead.
	auto counter = [](const swfrt::render_state& state, void* user) {
		if (state.m_character)
			++*static_cast<int*>(user);
	};
	EXPECT_TRUE(Fx.RegisterDisplayCallback("btnUnder", counter, &drawn));
	EXPECT_FALSE(Fx.RegisterDisplayCallback("nosuch", counter, &drawn));
	RenderFX::ForceTexturesToVRAM(true, nullptr);
	// Textures are dropped just before drawing, so PreRender and Render have to manage from that
	// state.
	RenderFX::UnloadTextures(nullptr);
	Fx.PreRender();
	Fx.Render();
	// The two calls together run the callback once, and the name that was not found added no
	// callback.
	EXPECT_EQ(drawn, 1);
}

// The log callback takes no user pointer, so the lines are kept in a static that both the callback
// and the test can reach.
std::vector<std::string>& renderFxLogLines()
{
	static std::vector<std::string> lines;
	return lines;
}

void renderFxCaptureLog(bool, const char* text)
{
	renderFxLogLines().push_back(text);
}

TEST_F(RenderFxTest, TraceHierarchyListsClipsTextsAndSkipsHiddenSubtrees)
{
	Fx.Find("hiddenBox")->set_visible(false);
	// The callback is global. It is put back before the first assertion, so a failing check can't
	// leave the capture installed for later tests.
	swfrt::register_log_callback(renderFxCaptureLog);
	renderFxLogLines().clear();
	Fx.TraceHierarchy(nullptr, 0, 0);
	// Copied, because the second trace is collected in the same list after it is cleared.
	std::vector<std::string> all = renderFxLogLines();
	renderFxLogLines().clear();
	// The 1 leaves out hidden characters together with everything below them; the 0 above lists
	// them too.
	Fx.TraceHierarchy(nullptr, 1, 0);
	std::vector<std::string> shown = renderFxLogLines();
	swfrt::register_log_callback(swfrt::standard_logger);

	ASSERT_FALSE(all.empty());
	EXPECT_EQ(all[0], "Hierarchy:\n");
	// Compares the start of a line alone, since the lines go on with an address that changes from
	// run to run.
	auto has = [](const std::vector<std::string>& lines, const std::string& start) {
		for (const std::string& line : lines)
			if (line.compare(0, start.size(), start) == 0)
				return true;
		return false;
	};
	// Each level is indented by three spaces, so btnInside, one clip deeper, stands behind six.
	// The number after the name is the current frame, followed by the play state.
	EXPECT_TRUE(has(all, "   btnA 0 STOP 0x"));
	EXPECT_TRUE(has(all, "   label \"hello\" 0x"));
	EXPECT_TRUE(has(all, "      btnInside "));
	EXPECT_TRUE(has(all, "   hiddenBox "));
	EXPECT_FALSE(has(shown, "   hiddenBox "));
	EXPECT_LT(shown.size(), all.size());
}

TEST_F(RenderFxTest, NativeLangIndexTruncatesItsArgument)
{
	// The fraction is cut off and not rounded, so 3.9 gives 3, and a text is read as a number. NaN
	// and 1e300, which no int can hold, both give 0.
	const struct
	{
		swfrt::as_value arg;
		const char* expected;
	} cases[] = {{swfrt::as_value(3.9), "3"}, {swfrt::as_value("7"), "7"}, {swfrt::as_value(NAN), "0"},
		{swfrt::as_value(1e300), "0"}};
	for (const auto& c : cases)
	{
		swfrt::as_value args[1] = {c.arg};
		// The script passes its argument on to the native function and stores the answer in a root
		// member, so the whole way from script to host is tested.
		EXPECT_TRUE(Fx.InvokeASCallback("_root", "langIdx", args, 1));
		EXPECT_EQ(rootMember("lang"), c.expected);
	}
}

} // namespace
