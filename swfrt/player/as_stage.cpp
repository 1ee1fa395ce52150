#include "swfrt/player/as_stage.h"

#include "swfrt/player/player.h"
#include "swfrt/player/root.h"

namespace swfrt
{

bool as_stage::get_member(const kx_stringi& name, as_value* out)
{
	const bool width = kx_string::stricmp(name.c_str(), "width") == 0;
	if (!width && kx_string::stricmp(name.c_str(), "height") != 0)
		return false;
	// Without a running movie there is no size to answer.
	root* r = get_root();
	if (!r)
		return false;
	if (out)
		out->set_double(width ? r->get_movie_width() : r->get_movie_height());
	return true;
}

} // namespace swfrt
