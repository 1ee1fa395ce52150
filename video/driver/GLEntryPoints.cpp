/*
 * Builds a table of the linked gl functions from the entry point list and copies it into the
 * modifiable GL.
 */
#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace video
{

const SGLEntryPoints& getDefaultGLEntryPoints()
{
#define PELUNE_GL_ENTRY_DEFAULT(result, name, parameters, arguments) &gl##name,
	static const SGLEntryPoints table = {PELUNE_GL_ENTRY_POINTS(PELUNE_GL_ENTRY_DEFAULT)};
#undef PELUNE_GL_ENTRY_DEFAULT
	return table;
}

// Filled during static initialisation, so constructors of globals in other sources must not rely
// on it.
SGLEntryPoints GL = getDefaultGLEntryPoints();

} // namespace video
} // namespace pelune
