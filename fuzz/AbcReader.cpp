// The ABC block reader over arbitrary bytes; a block that reads has every method called and
// disassembled. The AVM1 disassembler reads the same bytes as action records.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/abc_def.h"
#include "swfrt/player/action_disassembler.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/avm2_function.h"
#include "swfrt/player/player.h"

namespace
{

void quiet(bool, const char*) {}

bool silence()
{
	swfrt::register_log_callback(quiet);
	// The AVM2 disassembler prints instruction names to the standard output.
	return std::freopen("/dev/null", "w", stdout) != nullptr;
}

void run_methods(swfrt::abc_def* block, swfrt::player* p)
{
	swfrt::smart_ptr<swfrt::as_object> self(new (swf::MEMHINT_DEFAULT) swfrt::as_object(p));
	for (const swfrt::smart_ptr<swfrt::as_3_function>& m : block->m_method)
	{
		swfrt::as_environment env(p);
		env.push(swfrt::as_value(1));
		const swfrt::as_value this_value(self.get_ptr());
		swfrt::as_value result;
		(*m)(swfrt::fn_call{&result, self.get_ptr(), &this_value, &env, 1, env.get_top_index(), "fuzz"});
		swfrt::log_disasm_avm2(m->m_code, *block);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = silence();
	(void)ready;
	const int n = static_cast<int>(size);
	// The bytes as a run of action records, each followed by the next.
	for (int i = 0; i < n; i += data[i] < 0x80 || n - i < 3 ? 1 : 3 + (data[i + 1] | (data[i + 2] << 8)))
		swfrt::log_disasm(data + i, n - i);

	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	{
		const swfrt::membuf bytes(swfrt::membuf::READ_ONLY, data, n);
		swfrt::smart_ptr<swfrt::abc_def> block = swfrt::abc_def::read_block(bytes, p.get_ptr());
		if (block)
			run_methods(block.get_ptr(), p.get_ptr());
	}
	p->clear_heap();
	return 0;
}
