/*
 * Holds one process-wide pen factory: registering replaces the previous one, null included, and
 * asking for a pen with none registered logs an error and gives null.
 */
#include "swfrt/player/drawing_api.h"

#include "swfrt/base/log.h"

namespace swfrt
{

namespace
{

drawing_api_factory g_drawing_api_factory = nullptr;

} // namespace

void set_drawing_api_factory(drawing_api_factory factory)
{
	g_drawing_api_factory = factory;
}

drawing_api* create_drawing_api(player* p)
{
	if (!g_drawing_api_factory)
	{
		log_error("drawing methods need the renderer's canvas, which is not registered\n");
		return nullptr;
	}
	return g_drawing_api_factory(p);
}

} // namespace swfrt
