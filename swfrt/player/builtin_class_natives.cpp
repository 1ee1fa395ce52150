#include "swfrt/player/builtin_class_natives.h"

#include <new>

#include "swfrt/player/as_key.h"
#include "swfrt/player/as_object.h"

namespace swfrt
{

// stand-in until the built-in classes are built
#define SWFRT_DEFINE_CLASS_NATIVE(name) \
	void name(const fn_call&) {}
SWFRT_STAND_IN_CLASS_NATIVES(SWFRT_DEFINE_CLASS_NATIVE)
#undef SWFRT_DEFINE_CLASS_NATIVE

// stand-in until the built-in classes are built
as_object* selection_init(player* p)
{
	return new (swf::MEMHINT_DEFAULT) as_object(p);
}

as_object* key_init(player* p)
{
	return new (swf::MEMHINT_DEFAULT) as_key(p);
}

// stand-in until the built-in classes are built
as_object* flash_init(player* p)
{
	return new (swf::MEMHINT_DEFAULT) as_object(p);
}

} // namespace swfrt
