// The AVM1 action machine: a loop of 10^5 iterations in byte code written by swfwrite (the
// cost of one dispatched action), and get_variable through each level of its lookup.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "swfrt/base/execute_tag.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/nesting_limits.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/action_buffer.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/character.h"
#include "swfrt/player/do_action.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"

namespace
{

// The player stops a script after nesting_limits::k_max_actions_per_script actions (10^6):
// the loop's 9 x 10^5 actions and its few around stay below that.
const int k_iterations = 100000;
// Push, Less2, Not, If, Push, Increment, StoreRegister, Pop, Jump.
const int k_actions_per_iteration = 9;
static_assert(k_iterations * k_actions_per_iteration + 16 < swfrt::nesting_limits::k_max_actions_per_script,
	"the loop runs to its end");

//! The loop in swfwrite's text.
std::string loopText()
{
	return R"(movie fws
doaction
Push 0
StoreRegister 0
Pop
loop:
Push r:0 )" + std::to_string(k_iterations) + R"(
Less2
Not
If done
Push r:0
Increment
StoreRegister 0
Pop
Jump loop
done:
endactions
show
end
)";
}

std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

//! The loop's block, assembled by swfwrite from the build tree; empty when that failed.
swfrt::action_buffer loopBlock()
{
	const std::string base = std::string(KV_BINARY_DIR) + "/avm1_bench_" + std::to_string(::getpid());
	std::ofstream(base + ".txt") << loopText();
	std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf").c_str());
	const std::string bytes = readFile(base + ".swf");
	std::remove((base + ".txt").c_str());
	std::remove((base + ".swf").c_str());
	swfrt::register_action_loaders();
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), const_cast<char*>(bytes.data()));
	swfrt::smart_ptr<swfrt::movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(nullptr, 0, 1);
	movie->read(file);
	for (swfrt::execute_tag* tag : movie->get_playlist(0))
		if (tag->is_action_tag())
			return static_cast<swfrt::do_action*>(tag)->m_buf;
	return swfrt::action_buffer();
}

//! A player whose root clip is the environment's target.
struct Scene
{
	swfrt::smart_ptr<swfrt::player> p;
	swfrt::smart_ptr<swfrt::root> r;
	swfrt::smart_ptr<swfrt::character> movie;
	swfrt::as_environment* env;

	Scene() : p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr))
	{
		r = new (swf::MEMHINT_DEFAULT) swfrt::root(p.get_ptr(), 1024, 600);
		movie = new (swf::MEMHINT_DEFAULT) swfrt::character(p.get_ptr());
		r->set_root_movie(movie.get_ptr());
		env = new (swf::MEMHINT_DEFAULT) swfrt::as_environment(p.get_ptr());
		env->set_target(movie.get_ptr());
	}
	~Scene() { delete env; }
};

void BytecodeLoop(benchmark::State& state)
{
	swfrt::standard_method_map_init();
	Scene scene;
	swfrt::action_buffer ab = loopBlock();
	if (ab.get_length() < 10)
	{
		state.SkipWithError("swfwrite did not assemble the loop");
		return;
	}
	for (auto _ : state)
	{
		ab.execute(scene.env);
		benchmark::DoNotOptimize(scene.env->m_global_register[0]);
	}
	if (scene.env->m_global_register[0].to_number() != k_iterations)
		state.SkipWithError("the loop did not count to 10^5");
	const double actions = static_cast<double>(k_iterations) * k_actions_per_iteration;
	state.counters["time_per_action"] =
		benchmark::Counter(actions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	state.counters["actions"] = actions;
}
BENCHMARK(BytecodeLoop)->Unit(benchmark::kMillisecond);

// The levels of a plain name's lookup, nearest first, then the two path forms.
const char* const k_level_names[] = {"with", "local", "target", "standard", "global", "path", "path_global"};
const char* const k_level_variables[] = {"w", "l", "t", "_root", "g", "a/b:c", "gp:x"};

void GetVariableByLevel(benchmark::State& state)
{
	swfrt::standard_method_map_init();
	Scene scene;
	const int level = static_cast<int>(state.range(0));
	swfrt::smart_ptr<swfrt::as_object> with_obj(new (swf::MEMHINT_DEFAULT) swfrt::as_object(scene.p.get_ptr()));
	with_obj->set_member("w", swfrt::as_value(1));
	swfrt::array<swfrt::with_stack_entry> with_stack;
	with_stack.push_back(swfrt::with_stack_entry(with_obj.get_ptr(), 1 << 30));
	scene.env->add_local("l", swfrt::as_value(2));
	scene.movie->set_member("t", swfrt::as_value(3));
	scene.p->get_global()->set_member("g", swfrt::as_value(4));
	swfrt::smart_ptr<swfrt::character> a(new (swf::MEMHINT_DEFAULT) swfrt::character(scene.p.get_ptr()));
	swfrt::smart_ptr<swfrt::character> b(new (swf::MEMHINT_DEFAULT) swfrt::character(scene.p.get_ptr()));
	scene.movie->set_member("a", swfrt::as_value(a.get_ptr()));
	a->set_member("b", swfrt::as_value(b.get_ptr()));
	b->set_member("c", swfrt::as_value(5));
	swfrt::smart_ptr<swfrt::as_object> gp(new (swf::MEMHINT_DEFAULT) swfrt::as_object(scene.p.get_ptr()));
	gp->set_member("x", swfrt::as_value(6));
	scene.p->get_global()->set_member("gp", swfrt::as_value(gp.get_ptr()));
	// Names come from the block's string table: permanent strings of the player.
	const swfrt::kx_string* name = scene.p->get_const_string(k_level_variables[level]);
	for (auto _ : state)
	{
		swfrt::as_value v = scene.env->get_variable(*name, with_stack);
		benchmark::DoNotOptimize(v);
	}
	if (scene.env->get_variable(*name, with_stack).is_undefined())
		state.SkipWithError("the variable was not found");
	state.SetLabel(k_level_names[level]);
	with_stack.release_buffer();
}
BENCHMARK(GetVariableByLevel)->DenseRange(0, 6);

} // namespace

BENCHMARK_MAIN();
