/*
 * Ties an image record to the texture found in its file slot, holding one reference on that
 * texture from construction to destruction.
 */
#include "collada/resource/CImage.h"

#include "collada/resource/CResFile.h"
#include "collada/resource/SCollada.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace collada
{

CImage::CImage(const CColladaDatabase& database, const SImage* image)
	: IObject(database, database.getFile() ? database.getFile()->getText(image->Id) : nullptr), Texture(nullptr),
	  Image(image)
{
	// Without a file the texture stays null.
	if (database.getFile())
		Texture = static_cast<video::ITexture*>(database.getFile()->getSlot(&image->Texture));
	if (Texture)
		Texture->grab();
}

CImage::~CImage()
{
	if (Texture)
		Texture->drop();
}

} // namespace collada
} // namespace pelune
