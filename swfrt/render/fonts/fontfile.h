#ifndef SWFRT_RENDER_FONTFILE_H
#define SWFRT_RENDER_FONTFILE_H

namespace swfrt
{

class kx_string;

//! The host's font query: the file that serves a font name and style, written into out (a
//! buffer of out_size bytes, zeroed by the caller); false when the host knows none.
typedef bool (*fontfile_callback)(const char* font_name, bool bold, bool italic, char* out, int out_size);

//! The query the glyph sources ask; a later call replaces it, null removes it.
void register_fontfile_callback(fontfile_callback callback);

//! The file name for a font as the host answers it; false for a null name, without a
//! registered query, or when the query answers false.
bool get_fontfile(const char* font_name, kx_string* file_name, bool bold, bool italic);

} // namespace swfrt

#endif
