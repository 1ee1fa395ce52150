#ifndef KV_BENCH_BENCHSWFLOG_H
#define KV_BENCH_BENCHSWFLOG_H

#include "swfrt/base/log.h"

//! The player's messages (each movie it loads, for one) are not the figures: from now on only
//! its errors are written, to standard error.
inline void benchSwfErrorsOnly()
{
	swfrt::register_log_callback([](bool error, const char* text) {
		if (error)
			swfrt::standard_logger(true, text);
	});
}

#endif
