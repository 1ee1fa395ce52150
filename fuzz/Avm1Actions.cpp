// The AVM1 action machine over arbitrary action blocks: every action code, pushes, branches,
// With blocks, function definitions and the calls of the functions a block defines.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "swfrt/base/log.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/action_buffer.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_s_function.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"

namespace
{

void quiet(bool, const char*) {}

bool is_branch(uint8_t code)
{
	return code == 0x99 || code == 0x9D;
}

// Scripts may loop without end, as real ones may. The player stops a script that runs too many
// actions, calls that recurse included; to keep each input quick, loops are cut as well: any
// byte can start a record, so every branch offset is made forward. Calls stay as they are.
void make_forward(std::vector<uint8_t>& code)
{
	bool changed = true;
	while (changed)
	{
		changed = false;
		for (size_t i = 0; i + 4 < code.size(); ++i)
		{
			if (is_branch(code[i]) && (code[i + 4] & 0x80))
			{
				code[i + 4] &= 0x7F;
				changed = true;
			}
		}
	}
}

void call_defined_functions(swfrt::as_object* target, swfrt::as_environment* env)
{
	swfrt::as_environment names(env->get_player());
	target->enumerate(&names);
	for (int i = 0; i < names.stack_size(); ++i)
	{
		swfrt::as_value member;
		target->get_member(swfrt::kx_stringi(names.bottom(i).to_kx_string()), &member);
		swfrt::smart_ptr<swfrt::as_s_function> f(swfrt::cast_to<swfrt::as_s_function>(member.to_object()));
		if (!f)
			continue;
		env->push(swfrt::as_value(2));
		env->push(swfrt::as_value("one"));
		const swfrt::as_value this_value(target);
		swfrt::as_value result;
		(*f)(swfrt::fn_call{&result, target, &this_value, env, 2, env->get_top_index(), "fuzz"});
		env->drop(2);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (swfrt::register_log_callback(quiet), swfrt::standard_method_map_init(), true);
	(void)ready;
	std::vector<uint8_t> code(data, data + size);
	make_forward(code);

	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::smart_ptr<swfrt::root> r(new (swf::MEMHINT_DEFAULT) swfrt::root(p.get_ptr(), 1024, 600));
	swfrt::smart_ptr<swfrt::character> movie(new (swf::MEMHINT_DEFAULT) swfrt::character(p.get_ptr()));
	swfrt::smart_ptr<swfrt::character> clip(new (swf::MEMHINT_DEFAULT) swfrt::character(p.get_ptr(), movie.get_ptr(), 1));
	r->set_root_movie(movie.get_ptr());
	movie->set_member("a", swfrt::as_value(clip.get_ptr()));
	clip->set_member("b", swfrt::as_value(1));
	{
		swfrt::as_environment env(p.get_ptr());
		env.set_target(movie.get_ptr());
		swfrt::action_buffer ab;
		ab.set_bytecode(code.data(), static_cast<int>(code.size()));
		ab.execute(&env);
		ab.execute(&env);
		call_defined_functions(movie.get_ptr(), &env);
	}
	p->clear_heap();
	return 0;
}
