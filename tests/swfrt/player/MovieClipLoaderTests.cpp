// MovieClipLoader: loading a movie into a clip and the events its listeners receive.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_mcloader.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;
using test::member;

// The events in the order they arrived, written like "init(null:null)". The handlers are plain
// functions without data of their own, so they share this static log.
std::vector<std::string> s_loader_events;

//! Records "name(arg, arg, ...)" for one loader event.
void recordLoaderEvent(const char* name, const fn_call& fn)
{
	std::string line = std::string(name) + "(";
	for (int i = 0; i < fn.nargs; ++i)
		line += (i ? ", " : "") + describe(fn.arg(i));
	s_loader_events.push_back(line + ")");
}

// A function pointer carries no data, so each event needs its own function to supply the name that
// is recorded.
void loaderOnStart(const fn_call& fn)
{
	recordLoaderEvent("start", fn);
}
void loaderOnError(const fn_call& fn)
{
	recordLoaderEvent("error", fn);
}
void loaderOnInit(const fn_call& fn)
{
	recordLoaderEvent("init", fn);
}
void loaderOnProgress(const fn_call& fn)
{
	recordLoaderEvent("progress", fn);
}
void loaderOnComplete(const fn_call& fn)
{
	recordLoaderEvent("complete", fn);
}

//! A root clip with the clip "holder" and, on disk, a second one-frame movie to load into it.
class MovieClipLoaderClass : public ::testing::Test
{
protected:
	// The members below depend on this one: the listener is made with this movie's player, so the
	// movie must be declared first.
	test::LoadedMovie m_movie{"mcloader_main",
		"movie fws\nsprite id 1\nshow\nendsprite\n"
		"place2 depth 1 id 1 name holder\nshow\nend\n"};
	std::string m_loaded_path = test::writeMovieText("mcloader_loaded", "movie fws frames 1\nshow\nend\n");
	smart_ptr<as_object> m_listener = test::makeObject(m_movie.p.get_ptr());
	as_value m_loader;

	void SetUp() override
	{
		ASSERT_TRUE(m_movie.clip());
		const struct
		{
			const char* name;
			as_c_function_ptr fn;
		} handlers[] = {{"onLoadStart", loaderOnStart}, {"onLoadError", loaderOnError}, {"onLoadInit", loaderOnInit},
			{"onLoadProgress", loaderOnProgress}, {"onLoadComplete", loaderOnComplete}};
		for (const auto& h : handlers)
			m_listener->set_member(h.name, test::native(h.fn));
		m_loader = call(nullptr, as_global_mcloader_ctor, {});
		ASSERT_TRUE(cast_to<as_mcloader>(m_loader.to_object()));
		// The log still holds what an earlier test recorded, so each test starts by emptying it.
		s_loader_events.clear();
	}

	//! Calls fn in the root clip's environment, so paths resolve from the root clip.
	as_value call(as_object* this_obj, as_c_function_ptr fn, const std::vector<as_value>& args)
	{
		as_environment* env = m_movie.clip()->get_environment();
		const int depth = env->stack_size();
		// Arguments go on the stack last first, so the first one ends on top, where the top index
		// passed below points. For (url, "holder"), "holder" is pushed first and url lies above
		// it.
		for (auto it = args.rbegin(); it != args.rend(); ++it)
			env->push(*it);
		as_value result;
		const as_value this_value(this_obj);
		fn(fn_call{&result, this_obj, &this_value, env, static_cast<int>(args.size()), env->get_top_index(), "test"});
		// Takes the stack back to its depth before the call. The result is held apart from the
		// stack, so it is not lost.
		env->drop(env->stack_size() - depth);
		return result;
	}
	as_value method(as_c_function_ptr fn, const std::vector<as_value>& args)
	{
		return call(m_loader.to_object(), fn, args);
	}
	as_mcloader* loader() const { return cast_to<as_mcloader>(m_loader.to_object()); }
};

TEST_F(MovieClipLoaderClass, AMovieCompleteAtOnceReportsInitProgressAndCompleteInOneStep)
{
	// Kept to tell later whether the clip was replaced. After the load only its address is
	// compared, because the old clip may be gone by then.
	sprite_instance* holder = m_movie.find("holder");
	EXPECT_EQ("boolean:true", describe(method(as_mcloader_addlistener, {as_value(m_listener.get_ptr())})));
	EXPECT_EQ(
		"boolean:true", describe(method(as_mcloader_loadclip, {as_value(m_loaded_path.c_str()), as_value("holder")})));
	// The start event is sent during the loadClip call itself, before any frame has run, and its
	// clip argument is undefined.
	EXPECT_EQ(std::vector<std::string>{"start(undefined:undefined)"}, s_loader_events);
	s_loader_events.clear();

	m_movie.frame();
	ASSERT_EQ(3u, s_loader_events.size());
	EXPECT_EQ("init(null:null)", s_loader_events[0]);
	// The size is read after the frame, when "holder" already names the loaded movie. That movie
	// is complete, so its loaded and total bytes are the same number.
	const std::string bytes =
		std::to_string(cast_to<movie_def_impl>(m_movie.find("holder")->get_definition())->get_file_bytes());
	EXPECT_EQ("progress(null:null, number:" + bytes + ", number:" + bytes + ")", s_loader_events[1]);
	EXPECT_EQ("complete(null:null, number:" + bytes + ", number:" + bytes + ")", s_loader_events[2]);
	EXPECT_NE(holder, m_movie.find("holder")) << "the loaded movie took the clip's place";
	EXPECT_EQ(0, loader()->get_load_count());

	// The step after that leaves the root's list: a new load waits for addListener.
	m_movie.frame();
	s_loader_events.clear();
	method(as_mcloader_loadclip, {as_value(m_loaded_path.c_str()), as_value("holder")});
	// The load has only been queued at this point, so this is still the clip from the first load.
	sprite_instance* second = m_movie.find("holder");
	m_movie.frame();
	m_movie.frame();
	// Start comes from the call itself. The other events need the root to step the loader, and two
	// frames pass without that.
	EXPECT_EQ(std::vector<std::string>{"start(undefined:undefined)"}, s_loader_events);
	EXPECT_EQ(second, m_movie.find("holder"));
	// Puts the loader back on the root's list. The listener was already registered, and adding it
	// again does not double its events: one start and three from the next frame make four.
	method(as_mcloader_addlistener, {as_value(m_listener.get_ptr())});
	m_movie.frame();
	EXPECT_EQ(4u, s_loader_events.size());
	EXPECT_NE(second, m_movie.find("holder"));
}

TEST_F(MovieClipLoaderClass, WithoutAddListenerLoadsStayPending)
{
	sprite_instance* holder = m_movie.find("holder");
	// Adds the listener straight to the loader's list, past addListener. It hears events, but the
	// root never learns of the loader, so the load does not move on.
	loader()->get_listeners().add(m_listener.get_ptr());
	EXPECT_EQ(
		"boolean:true", describe(method(as_mcloader_loadclip, {as_value(m_loaded_path.c_str()), as_value("holder")})));
	for (int i = 0; i < 3; ++i)
		m_movie.frame();
	EXPECT_EQ(std::vector<std::string>{"start(undefined:undefined)"}, s_loader_events);
	EXPECT_EQ(holder, m_movie.find("holder"));
	// The load is still waiting, neither finished nor dropped.
	EXPECT_EQ(1, loader()->get_load_count());
}

TEST_F(MovieClipLoaderClass, AMissingMovieIsReportedAsAnError)
{
	method(as_mcloader_addlistener, {as_value(m_listener.get_ptr())});
	test::LogLines log;
	const std::string missing = m_loaded_path + ".missing.swf";
	EXPECT_EQ("boolean:false", describe(method(as_mcloader_loadclip, {as_value(missing.c_str()), as_value("holder")})));
	// The error is sent from within the call, with the reason as its second argument. No start
	// event comes first, and no load is left pending.
	EXPECT_EQ(std::vector<std::string>{"error(undefined:undefined, string:URLNotFound)"}, s_loader_events);
	EXPECT_EQ(0, loader()->get_load_count());
}

TEST_F(MovieClipLoaderClass, WrongArgumentCountsAnswerFalseAndSendNothing)
{
	const as_value url(m_loaded_path.c_str());
	// loadClip wants exactly two arguments, so one and three are both refused before anything is
	// queued or sent.
	EXPECT_EQ("boolean:false", describe(method(as_mcloader_loadclip, {url})));
	EXPECT_EQ("boolean:false", describe(method(as_mcloader_loadclip, {url, as_value("holder"), as_value(1)})));
	EXPECT_EQ("boolean:false", describe(method(as_mcloader_addlistener, {})));
	EXPECT_EQ("boolean:false", describe(method(as_mcloader_removelistener, {})));
	EXPECT_EQ("boolean:false", describe(method(as_mcloader_unloadclip, {})));
	EXPECT_TRUE(s_loader_events.empty());
	EXPECT_EQ(0, loader()->get_load_count());

	smart_ptr<as_object> other = test::makeObject(m_movie.p.get_ptr());
	// A this that is not a loader gives undefined, which tells this case apart from the false for
	// a wrong argument count.
	EXPECT_TRUE(call(other.get_ptr(), as_mcloader_loadclip, {url, as_value("holder")}).is_undefined());
	EXPECT_TRUE(call(other.get_ptr(), as_mcloader_addlistener, {as_value(m_listener.get_ptr())}).is_undefined());
}

TEST_F(MovieClipLoaderClass, RemovedListenersHearNothing)
{
	method(as_mcloader_addlistener, {as_value(m_listener.get_ptr())});
	EXPECT_EQ("boolean:true", describe(method(as_mcloader_removelistener, {as_value(m_listener.get_ptr())})));
	// The earlier addListener put the loader on the root's list, and removing the listener did not
	// take it off. The load therefore finishes in the next frame with nobody to tell.
	method(as_mcloader_loadclip, {as_value(m_loaded_path.c_str()), as_value("holder")});
	m_movie.frame();
	EXPECT_TRUE(s_loader_events.empty());
	EXPECT_EQ(0, loader()->get_load_count()) << "the load went on without listeners";
}

TEST_F(MovieClipLoaderClass, ProgressOfAClipAndUnloading)
{
	sprite_instance* holder = m_movie.find("holder");
	const as_value progress = method(as_mcloader_getprogress, {as_value(holder)});
	ASSERT_TRUE(progress.to_object());
	EXPECT_EQ(holder->get_loaded_bytes(), member(progress.to_object(), "bytesLoaded").to_number());
	EXPECT_EQ(holder->get_file_bytes(), member(progress.to_object(), "bytesTotal").to_number());
	// Anything that is not a clip answers null, not undefined: a number, no argument at all, or an
	// object of another kind.
	EXPECT_EQ("null:null", describe(method(as_mcloader_getprogress, {as_value(5)})));
	EXPECT_EQ("null:null", describe(method(as_mcloader_getprogress, {})));
	EXPECT_EQ("null:null", describe(method(as_mcloader_getprogress, {m_listener.get_ptr()})));

	// The clip is named by a path here, resolved from the root clip. It is removed at once, so the
	// holder pointer must not be used after this call.
	EXPECT_EQ("boolean:true", describe(method(as_mcloader_unloadclip, {as_value("holder")})));
	EXPECT_EQ(nullptr, m_movie.find("holder"));
	EXPECT_TRUE(m_loader.to_object()->is(36) && m_loader.to_object()->is(0) && !m_loader.to_object()->is(29));
}

} // namespace
} // namespace swfrt
