#ifndef KV_BENCH_BENCHSWFROOT_H
#define KV_BENCH_BENCHSWFROOT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "swfrt/base/kx_file.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"

namespace benchswf
{

inline swfrt::kx_file* openFile(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

} // namespace benchswf

//! The movie swfwrite makes of the text, loaded by the player into a new root; null when
//! swfwrite or the load fails. Its files (named after name, in the build tree) are removed.
inline swfrt::smart_ptr<swfrt::root> benchSwfRoot(swfrt::player* p, const char* text, const char* name)
{
	const std::string base = std::string(KV_BINARY_DIR) + "/" + name + "_bench_" + std::to_string(::getpid());
	std::ofstream(base + ".txt") << text;
	const int rc = std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf").c_str());
	std::remove((base + ".txt").c_str());
	if (rc != 0)
		return swfrt::smart_ptr<swfrt::root>();
	swfrt::register_file_opener_callback(benchswf::openFile);
	swfrt::smart_ptr<swfrt::root> r = p->load_file((base + ".swf").c_str());
	std::remove((base + ".swf").c_str());
	return r;
}

#endif
