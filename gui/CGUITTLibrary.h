#ifndef PELUNE_GUI_CGUITTLIBRARY_H
#define PELUNE_GUI_CGUITTLIBRARY_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace gui
{

//! One FreeType library, shared by every face.
class CGUITTLibrary : public IReferenceCounted
{
public:
	CGUITTLibrary();
	~CGUITTLibrary() override;

	bool isLoaded() const { return Loaded; }
	FT_Library handle() const { return Library; }

private:
	FT_Library Library;
	bool Loaded;
};

} // namespace gui
} // namespace pelune

#endif
