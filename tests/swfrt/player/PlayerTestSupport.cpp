/*
 * Supplies the tests with a counting allocator, a collector for the player's log lines, and short
 * ways to make players and objects, call natives and read members. The allocator hooks are
 * registered and the method tables' environment is added while static objects are initialised,
 * before the tests start. The counters and the line list are single file-wide state for the whole
 * process, so a leak check compares the live count before and after its own work instead of
 * expecting zero.
 */
#include "tests/swfrt/player/PlayerTestSupport.h"

#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "swfrt/base/host_hooks.h"
#include "swfrt/base/log.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/player/standard_member.h"

namespace
{

long s_live = 0;
std::size_t s_largest = 0;
std::vector<std::string> s_lines;

void recordLine(bool, const char* text)
{
	s_lines.push_back(text);
}

// The method tables exist from the host's start to its end, as in the game.
class MethodTables : public ::testing::Environment
{
public:
	void SetUp() override { swfrt::standard_method_map_init(); }
	void TearDown() override
	{
		swfrt::clear_standard_method_map();
		swfrt::clear_standard_property_map();
	}
};

const auto* s_tables = ::testing::AddGlobalTestEnvironment(new MethodTables);

void* countedAlloc(std::size_t size, swf::MemHint)
{
	if (size > s_largest)
		s_largest = size;
	// malloc(0) may return null, so an empty request asks for one byte and null is left to mean
	// failure.
	void* p = std::malloc(size ? size : 1);
	if (p)
		++s_live;
	return p;
}

void countedFree(void* p)
{
	if (p)
		--s_live;
	std::free(p);
}

// In force before any test runs, so every block of the player is counted.
const bool s_registered = [] {
	swfrt::host_hooks hooks = {};
	hooks.alloc = countedAlloc;
	hooks.free = countedFree;
	swfrt::register_host_hooks(hooks);
	return true;
}();

} // namespace

namespace swfrt
{
namespace test
{

long liveBlocks()
{
	return s_live;
}

std::size_t largestBlock()
{
	return s_largest;
}

void resetLargestBlock()
{
	s_largest = 0;
}

LogLines::LogLines()
{
	// The list is emptied at the start, not at the end. Two collectors alive together would share
	// it, and the second would wipe the first one's lines.
	s_lines.clear();
	register_log_callback(recordLine);
}

LogLines::~LogLines()
{
	register_log_callback(standard_logger);
}

const std::vector<std::string>& LogLines::lines() const
{
	return s_lines;
}

smart_ptr<player> makePlayer()
{
	return smart_ptr<player>(new (swf::MEMHINT_DEFAULT) player(nullptr));
}

as_value native(as_c_function_ptr fn)
{
	as_value v;
	v.set_as_c_function(fn);
	return v;
}

as_value callNative(as_c_function_ptr fn, as_object* this_obj, const std::vector<as_value>& args, player* p)
{
	as_environment env(p);
	// Pushed last to first, so the first argument ends on top, at the index passed as
	// env.get_top_index().
	for (auto it = args.rbegin(); it != args.rend(); ++it)
		env.push(*it);
	as_value result;
	const as_value this_value(this_obj);
	fn(fn_call{&result, this_obj, &this_value, &env, static_cast<int>(args.size()), env.get_top_index(), "test"});
	return result;
}

smart_ptr<as_object> makeObject(player* p)
{
	return smart_ptr<as_object>(new (swf::MEMHINT_DEFAULT) as_object(p));
}

as_value member(as_object* obj, const char* name)
{
	as_value v;
	obj->get_member(name, &v);
	return v;
}

std::string text(const as_value& v)
{
	kx_string buffer;
	return v.to_string(buffer).c_str();
}

} // namespace test
} // namespace swfrt
