/*
 * Passes font file queries to one host callback, shared by the whole process.
 */
#include "swfrt/render/fonts/fontfile.h"

#include "swfrt/base/kx_string.h"

namespace swfrt
{

namespace
{

fontfile_callback s_fontfile_callback = nullptr;

} // namespace

void register_fontfile_callback(fontfile_callback callback)
{
	s_fontfile_callback = callback;
}

bool get_fontfile(const char* font_name, kx_string* file_name, bool bold, bool italic)
{
	if (!font_name || !s_fontfile_callback)
		return false;
	// The callback is offered 255 of the 256 zeroed bytes, so a name that fills them still ends in
	// a zero.
	char buffer[256] = {};
	if (!s_fontfile_callback(font_name, bold, italic, buffer, sizeof(buffer) - 1))
		return false;
	*file_name = buffer;
	return true;
}

} // namespace swfrt
