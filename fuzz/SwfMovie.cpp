// Movie reading over arbitrary bytes: header, tag loop and every tag loader, the font and text
// loaders among them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/text/text_loaders.h"

namespace
{

void quiet(bool, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (swfrt::register_log_callback(quiet), swfrt::ensure_loaders_registered(), swfrt::register_font_loaders(),
		swfrt::register_text_loaders(), true);
	(void)ready;
	std::string bytes(reinterpret_cast<const char*>(data), size);
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), &bytes[0]);
	swfrt::smart_ptr<swfrt::movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(nullptr, 0, 1);
	movie->read(file);
	return 0;
}
