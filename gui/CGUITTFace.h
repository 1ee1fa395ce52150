#ifndef PELUNE_GUI_CGUITTFACE_H
#define PELUNE_GUI_CGUITTFACE_H

#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/IReferenceCounted.h"
#include "core/Types.h"

namespace pelune
{
namespace io
{
class IReadFile;
}
namespace gui
{

class CGUITTLibrary;

//! One FreeType face; all faces share one library, made by the first and released with the last.
class CGUITTFace : public IReferenceCounted
{
public:
	CGUITTFace();
	~CGUITTFace() override;

	bool load(const char* fileName);
	//! The face reads a copy of the file's bytes, so the file may go at once.
	bool load(io::IReadFile* file);

	FT_Face handle() const { return Face; }

private:
	bool loaded(FT_Error error);

	static CGUITTLibrary* SharedLibrary;

	FT_Face Face;
	std::vector<u8> Memory;
	bool HoldsLibrary;
};

} // namespace gui
} // namespace pelune

#endif
