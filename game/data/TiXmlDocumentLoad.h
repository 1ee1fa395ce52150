#ifndef KV_GAME_DATA_TIXMLDOCUMENTLOAD_H
#define KV_GAME_DATA_TIXMLDOCUMENTLOAD_H

#include <tinyxml.h>

//! Parses length bytes into the document, carriage returns and CR LF pairs read as line
//! feeds. An empty buffer gives TinyXML's empty-document error. True without error.
bool LoadFromBuffer(TiXmlDocument& document, const char* bytes, long length, TiXmlEncoding encoding);

//! Loads an XML file as scripts are found: through the engine file system (when it is
//! on, with the data-file header change undone), then as a plain file, then from the
//! script pack "script.pack". The encoding is always detected from the text.
bool LoadFromFile(TiXmlDocument& document, const char* name, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

#endif
