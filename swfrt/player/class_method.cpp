/*
 * Wraps each table entry as a native function value for obj's own player and stores it under its
 * name.
 */
#include "swfrt/player/class_method.h"

#include "swfrt/player/as_object.h"

namespace swfrt
{

void add_class_methods(as_object* obj, const class_method* methods, std::size_t count)
{
	for (std::size_t i = 0; i < count; ++i)
	{
		as_value value;
		value.set_as_c_function(methods[i].fn, obj->get_player());
		obj->builtin_member(methods[i].name, value);
	}
}

} // namespace swfrt
