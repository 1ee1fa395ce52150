/*
 * Starts a FreeType library and shuts it down only if the start succeeded.
 */
#include "gui/CGUITTLibrary.h"

namespace pelune
{
namespace gui
{

CGUITTLibrary::CGUITTLibrary() : Library(nullptr), Loaded(FT_Init_FreeType(&Library) == 0) {}

CGUITTLibrary::~CGUITTLibrary()
{
	if (Loaded)
		FT_Done_FreeType(Library);
}

} // namespace gui
} // namespace pelune
