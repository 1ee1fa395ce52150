#ifndef SWFRT_PLAYER_STANDARD_MEMBER_H
#define SWFRT_PLAYER_STANDARD_MEMBER_H

#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/stringi_hash.h"

namespace swfrt
{

class as_object;

//! The standard properties that display objects answer with a switch.
enum as_standard_member
{
	M_INVALID_MEMBER = -1,
	M_X = 0,
	M_Y,
	M_XSCALE,
	M_YSCALE,
	M_CURRENTFRAME,
	M_TOTALFRAMES,
	M_ALPHA,
	M_VISIBLE,
	M_WIDTH,
	M_HEIGHT,
	M_ROTATION,
	M_TARGET,
	M_FRAMESLOADED,
	M_NAME,
	M_DROPTARGET,
	M_URL,
	M_HIGHQUALITY,
	M_FOCUSRECT,
	M_SOUNDBUFTIME,
	M_XMOUSE,
	M_YMOUSE,
	M_PARENT,
	M_TEXT,
	M_HTMLTEXT,
	M_TEXTWIDTH,
	M_TEXTHEIGHT,
	M_TEXTCOLOR,
	M_BORDER,
	M_MULTILINE,
	M_WORDWRAP,
	M_TYPE,
	M_BACKGROUNDCOLOR,
	M_THIS,
	MTHIS,
	M_ROOT,
	MDOT,
	MDOT2,
	M_LEVEL0,
	M_GLOBAL,
	M_STAGE,
	M_ENABLED,
	M_TRANSFORM,
	M_MATRIX,
	M_CONCATENATED_MATRIX,
	M_COLOR_TRANSFORM,
	M_CONCATENATED_COLOR_TRANSFORM,
	AS_STANDARD_MEMBER_COUNT
};

//! The number of a standard property name (any case), or M_INVALID_MEMBER. Builds the map on
//! first use.
as_standard_member get_standard_member(const kx_stringi& name);
const stringi_hash<as_standard_member>& get_standard_property_map();
//! Frees the map; the next lookup builds it again.
void clear_standard_property_map();

//! The names of the numbered property access, index 0 to 21.
static const int k_property_name_count = 22;
extern const kx_string s_property_names[k_property_name_count];

//! Sets the object's member named by a property number; other numbers are logged.
void set_property(as_object* obj, int index, const as_value& value);
//! The object's member named by a property number (undefined without one); other numbers are logged.
as_value get_property(as_object* obj, int index);

} // namespace swfrt

#endif
