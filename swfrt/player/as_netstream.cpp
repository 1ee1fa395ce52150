/*
 * Logs an error for each construction and writes no result.
 */
#include "swfrt/player/as_netstream.h"

#include "swfrt/base/log.h"

namespace swfrt
{

void as_global_netstream_ctor(const fn_call&)
{
	log_error("video requires FFMPEG library\n");
}

} // namespace swfrt
