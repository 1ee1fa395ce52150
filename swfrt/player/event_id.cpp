/*
 * Turns an event's code into the name of the script member that handles it. The names are built as
 * shared strings on the first lookup and stay until clear_standard_fnames frees them, which also
 * ends the life of the references handed out.
 */
#include "swfrt/player/event_id.h"

namespace swfrt
{

namespace
{

// Indexed by event code, so the order must follow the enum: code 2, RELEASE, gives "onRelease".
const char* const k_event_function_names[event_id::EVENT_COUNT] = {"INVALID", "onPress", "onRelease",
	"onRelease_Outside", "onRoll_Over", "onRoll_Out", "onDrag_Over", "onDrag_Out", "onKeyPress", "onInitialize",
	"onLoad", "onUnload", "onEnterFrame", "onMouseDown", "onMouseUp", "onMouseMove", "onKeyDown", "onKeyUp",
	"onData", "onConstruct", "onSetFocus", "onKillFocus", "onLoadComplete", "onLoadError", "onLoadInit",
	"onLoadProgress", "onLoadStart"};

array<kx_string>& event_function_names()
{
	static array<kx_string> s_fnames_string;
	return s_fnames_string;
}

} // namespace

const kx_string& event_id::get_function_name() const
{
	array<kx_string>& names = event_function_names();
	if (names.empty())
	{
		names.reserve(EVENT_COUNT);
		for (const char* name : k_event_function_names)
			names.push_back(kx_string(name));
	}
	// An allocation failure leaves the table short: such codes read as INVALID too.
	static const kx_string s_invalid("INVALID");
	return m_id < names.size() ? names[m_id] : (names.empty() ? s_invalid : names[INVALID]);
}

void clear_standard_fnames()
{
	event_function_names().release_buffer();
}

} // namespace swfrt
