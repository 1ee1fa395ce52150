#include "swfrt/base/render_handler.h"

namespace swfrt
{

render_handler* s_render_handler = nullptr;

} // namespace swfrt
