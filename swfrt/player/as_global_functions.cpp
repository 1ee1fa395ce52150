// The global functions "trace" and "ASSetPropFlags".
#include "swfrt/base/log.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"

namespace swfrt
{

namespace
{

// The three lowest flag bits are the ones a script may change; both masks are cut to them, so a
// mask of 8 counts as 0.
const int k_prop_flag_bits = 7;

//! Collects the names that copy_to hands it: every own member, hidden ones included.
class prop_flags_name_probe : public as_object
{
public:
	prop_flags_name_probe() : as_object(nullptr) {}

	// The name is recorded and the value dropped, so the probe's own member table stays empty.
	// Returning true reports the member as taken.
	bool set_member(const kx_stringi& name, const as_value&) override
	{
		m_names.push_back(name);
		return true;
	}
	using as_object::set_member;

	array<kx_stringi> m_names;
};

// Clears before it sets, so a bit in both masks ends up set: flags 6 with clear 3 and set 1 give
// (6 & ~3) | 1 = 5. A name that obj does not hold itself is skipped.
void prop_flags_change(as_object* obj, const kx_stringi& name, int set, int clear)
{
	// The flags byte belongs to the stored value; only its attribute bits change here.
	as_value* member = const_cast<as_value*>(obj->find_own_member(name));
	if (member)
		member->set_flags(static_cast<uint8_t>((member->get_flags() & ~clear) | set));
}

int prop_flags_movie_version(const fn_call& fn)
{
	player* p = fn.env ? fn.env->get_player() : nullptr;
	root* r = p ? p->get_root() : nullptr;
	return r ? r->get_movie_version() : 0;
}

} // namespace

void as_global_trace(const fn_call& fn)
{
	kx_string buffer;
	log_msg("%s\n", fn.arg(0).to_string(buffer).c_str());
}

void as_global_assetpropflags(const fn_call& fn)
{
	const int version = prop_flags_movie_version(fn);
	as_object* obj = fn.arg(0).to_object();
	if (!obj)
	{
		log_error("error: assetpropflags for NULL object\n");
		return;
	}
	as_object* names = fn.arg(1).to_object();
	int set = to_int32(fn.arg(2).to_number()) & k_prop_flag_bits;
	// With exactly three arguments the clear mask is implied: all three bits for a version 5
	// movie, none for other versions.
	int clear = fn.nargs == 3 ? (version == 5 ? k_prop_flag_bits : 0) : to_int32(fn.arg(3).to_number());
	clear &= k_prop_flag_bits;
	// With nothing to set or clear, the call falls back to setting bit 1 on every own member, and
	// the name list is ignored.
	if (set == 0 && clear == 0)
	{
		set = 1;
		names = nullptr;
	}
	const smart_ptr<prop_flags_name_probe> probe(new (swf::MEMHINT_DEFAULT) prop_flags_name_probe());
	if (!probe)
		return;
	(names ? names : obj)->copy_to(probe.get_ptr());
	for (const kx_stringi& name : probe->m_names)
	{
		if (!names)
		{
			prop_flags_change(obj, name, set, clear);
			continue;
		}
		// The probe holds the list's keys here, such as "0" and "1"; the names to change are the
		// string values stored under them.
		const as_value* listed = names->find_own_member(name);
		if (listed && listed->is_string())
			prop_flags_change(obj, kx_stringi(listed->to_kx_string()), set, clear);
	}
}

} // namespace swfrt
