/*
 * Serves named properties in two ways: as an enum number found from a name, and as a member read
 * or written through a property number. get_standard_member looks the name up in one shared table,
 * which it fills whenever it finds it empty, so a cleared table comes back by itself. set_property
 * and get_property leave that table alone and turn the number into a name for the object's own
 * member access.
 */
#include "swfrt/player/standard_member.h"

#include "swfrt/base/log.h"
#include "swfrt/player/as_object.h"

namespace swfrt
{

const kx_string s_property_names[k_property_name_count] = {"_x", "_y", "_xscale", "_yscale", "_currentframe",
	"_totalframes", "_alpha", "_visible", "_width", "_height", "_rotation", "_target", "_framesloaded", "_name",
	"_droptarget", "_url", "_highquality", "_focusrect", "_soundbuftime", "@@ mystery", "_xmouse", "_ymouse"};

namespace
{

// Must stay in the order of as_standard_member, since build_property_map takes the index as the
// enum value. These indexes are not property numbers: "_xmouse" is 19 here but 20 in
// s_property_names, where "@@ mystery" holds index 19.
const char* const k_standard_member_names[AS_STANDARD_MEMBER_COUNT] = {"_x", "_y", "_xscale", "_yscale",
	"_currentframe", "_totalframes", "_alpha", "_visible", "_width", "_height", "_rotation", "_target",
	"_framesloaded", "_name", "_droptarget", "_url", "_highquality", "_focusrect", "_soundbuftime", "_xmouse",
	"_ymouse", "_parent", "text", "htmlText", "textWidth", "textHeight", "textColor", "border", "multiline",
	"wordWrap", "type", "backgroundColor", "_this", "this", "_root", ".", "..", "_level0", "_global", "Stage",
	"enabled", "transform", "matrix", "concatenatedMatrix", "colorTransform", "concatenatedColorTransform"};

stringi_hash<as_standard_member>& property_map()
{
	static stringi_hash<as_standard_member> s_standard_property_map;
	return s_standard_property_map;
}

void build_property_map()
{
	stringi_hash<as_standard_member>& map = property_map();
	map.resize(AS_STANDARD_MEMBER_COUNT);
	for (int i = 0; i < AS_STANDARD_MEMBER_COUNT; ++i)
		map.add(kx_stringi(k_standard_member_names[i]), static_cast<as_standard_member>(i));
}

bool valid_property(int index)
{
	return index >= 0 && index < k_property_name_count;
}

} // namespace

as_standard_member get_standard_member(const kx_stringi& name)
{
	if (property_map().is_empty())
		build_property_map();
	// A missed lookup leaves this value in place, so an unknown name comes back as
	// M_INVALID_MEMBER.
	as_standard_member member = M_INVALID_MEMBER;
	property_map().get(name, &member);
	return member;
}

const stringi_hash<as_standard_member>& get_standard_property_map()
{
	// Does not fill the table, so it is empty until get_standard_member has run, and again after a
	// clear.
	return property_map();
}

void clear_standard_property_map()
{
	property_map().clear();
}

void set_property(as_object* obj, int index, const as_value& value)
{
	if (!valid_property(index))
	{
		log_error("error: invalid set_property, property number %d\n", index);
		return;
	}
	// A null object is passed over without a log entry; only a bad number is logged.
	if (obj)
		obj->set_member(s_property_names[index], value);
}

as_value get_property(as_object* obj, int index)
{
	as_value value;
	if (!valid_property(index))
	{
		log_error("error: invalid property query, property number %d\n", index);
		return value;
	}
	if (obj)
		obj->get_member(s_property_names[index], &value);
	return value;
}

} // namespace swfrt
