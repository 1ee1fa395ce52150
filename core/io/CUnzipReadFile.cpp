/*
 * Opens the full path through the base class and keeps the requested name apart.
 */
#include "core/io/CUnzipReadFile.h"

namespace pelune
{
namespace io
{

CUnzipReadFile::CUnzipReadFile(const char* fullPath, const char* requestedName)
	: CReadFile(fullPath, false), Name(requestedName ? requestedName : "")
{
}

} // namespace io
} // namespace pelune
