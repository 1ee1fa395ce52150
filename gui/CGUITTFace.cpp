/*
 * Opens a FreeType face from a path or from bytes in memory. SharedLibrary itself owns nothing:
 * each face that got the library holds one reference to it. Once a face is open, further loads are
 * refused.
 */
#include "gui/CGUITTFace.h"

#include "core/io/IReadFile.h"
#include "gui/CGUITTLibrary.h"

namespace pelune
{
namespace gui
{

CGUITTLibrary* CGUITTFace::SharedLibrary = nullptr;

CGUITTFace::CGUITTFace() : Face(nullptr), HoldsLibrary(false)
{
	if (SharedLibrary)
	{
		SharedLibrary->grab();
		HoldsLibrary = true;
		return;
	}
	CGUITTLibrary* library = new CGUITTLibrary();
	if (!library->isLoaded())
	{
		library->drop();
		return;
	}
	SharedLibrary = library;
	HoldsLibrary = true;
}

CGUITTFace::~CGUITTFace()
{
	// The face goes first, because closing the library would destroy it too.
	if (Face)
		FT_Done_Face(Face);
	if (!HoldsLibrary)
		return;
	if (SharedLibrary->getReferenceCount() == 1)
	{
		SharedLibrary->drop();
		// Lets a later face create a new library.
		SharedLibrary = nullptr;
	}
	else
		SharedLibrary->drop();
}

bool CGUITTFace::loaded(FT_Error error)
{
	if (error == 0)
		return true;
	Face = nullptr;
	return false;
}

bool CGUITTFace::load(const char* fileName)
{
	if (!HoldsLibrary || !fileName || Face)
		return false;
	return loaded(FT_New_Face(SharedLibrary->handle(), fileName, 0, &Face));
}

bool CGUITTFace::load(io::IReadFile* file)
{
	if (!HoldsLibrary || !file || Face)
		return false;
	const long size = file->getSize();
	if (size <= 0)
		return false;
	// FreeType reads from Memory without copying it, so the buffer must stay unchanged while Face
	// is open.
	Memory.resize(static_cast<size_t>(size));
	file->seek(0);
	if (file->read(Memory.data(), static_cast<u32>(size)) != static_cast<s32>(size))
	{
		Memory.clear();
		return false;
	}
	return loaded(FT_New_Memory_Face(SharedLibrary->handle(), Memory.data(), static_cast<FT_Long>(size), 0, &Face));
}

} // namespace gui
} // namespace pelune
