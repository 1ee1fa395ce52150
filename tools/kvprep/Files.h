#ifndef KV_TOOLS_KVPREP_FILES_H
#define KV_TOOLS_KVPREP_FILES_H

#include <vector>

#include "core/Types.h"

namespace kvprep
{

//! Reads a whole file; false (with a message) on failure.
bool readAll(const char* path, std::vector<pelune::u8>& data);
//! Writes a whole file; false (with a message) on failure.
bool writeAll(const char* path, const std::vector<pelune::u8>& data);

//! kvprep table [--plain] [--no-string-section] SRC.tsv OUT.she
int tableCommand(int argc, char** argv);
//! kvprep pack [--plain] DIR OUT.pack
int packCommand(int argc, char** argv);

} // namespace kvprep

#endif
