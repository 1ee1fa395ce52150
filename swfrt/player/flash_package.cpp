/*
 * Builds the script objects of the flash package: a plain object whose members are the geom
 * package and the events package. Nothing is shared between calls, so each call gives the player
 * it is passed a new set of objects.
 */
#include "swfrt/player/flash_package.h"

#include <new>

#include "swfrt/player/as_color_transform.h"
#include "swfrt/player/as_event.h"
#include "swfrt/player/as_matrix.h"
#include "swfrt/player/as_point.h"
#include "swfrt/player/as_transform.h"
#include "swfrt/player/class_method.h"

namespace swfrt
{

namespace
{

// Pairs of script name and native constructor; geom_init installs the whole table.
const class_method k_geom_constructors[] = {{"Point", as_global_point_ctor}, {"Matrix", as_global_matrix_ctor},
	{"Transform", as_global_transform_ctor}, {"ColorTransform", as_global_color_transform_ctor}};

} // namespace

as_object* flash_init(player* p)
{
	as_object* flash = new (swf::MEMHINT_DEFAULT) as_object(p);
	if (!flash)
		return nullptr;
	as_value geom(geom_init(p));
	flash->builtin_member("geom", geom);
	as_value events(event_init(p));
	flash->builtin_member("Events", events);
	return flash;
}

as_object* geom_init(player* p)
{
	as_object* geom = new (swf::MEMHINT_DEFAULT) as_object(p);
	if (geom)
		add_class_methods(geom, k_geom_constructors);
	return geom;
}

} // namespace swfrt
