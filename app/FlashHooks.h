#ifndef KV_APP_FLASHHOOKS_H
#define KV_APP_FLASHHOOKS_H

//! The TrueType font for the options' language (the movie's font name, bold and italic do
//! not change it), as a file name copied into out. False when out cannot hold it.
bool get_fontfile(const char* fontName, bool bold, bool italic, char* out, int outSize);

#endif
