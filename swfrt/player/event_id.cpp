#include "swfrt/player/event_id.h"

namespace swfrt
{

// stand-in until host calls are built
const char* event_id::get_function_name() const
{
	static const char* const s_names[] = {"INVALID", "onPress", "onRelease", "onRelease_Outside", "onRoll_Over",
		"onRoll_Out", "onDrag_Over", "onDrag_Out", "onKeyPress", "onInitialize", "onLoad", "onUnload", "onEnterFrame",
		"onMouseDown", "onMouseUp", "onMouseMove", "onKeyDown", "onKeyUp", "onData", "onConstruct", "onSetFocus",
		"onKillFocus", "onLoadComplete", "onLoadError", "onLoadInit", "onLoadProgress", "onLoadStart"};
	return m_id < sizeof(s_names) / sizeof(s_names[0]) ? s_names[m_id] : "";
}

} // namespace swfrt
