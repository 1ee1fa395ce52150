#ifndef PELUNE_COLLADA_CRESFACTORY_H
#define PELUNE_COLLADA_CRESFACTORY_H

#include "core/String.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{
class CTextureManager;
class ITexture;
} // namespace video

namespace collada
{

class CResFile;
struct SImage;

//! Finds the textures that the images of a resource name.
class CResFactory
{
public:
	//! The device-dependent substitute of a texture file name, or null for none ("NPT" keeps
	//! the name). The game's data layer registers one; until then there is no substitute.
	typedef const char* (*TextureSubstitute)(const char* fileName);

	virtual ~CResFactory() {}

	//! A new reference to the image's texture, or null.
	virtual video::ITexture* getTexture(CResFile* file, const core::stringc& directory, io::IReadFile* fileRead,
										video::CTextureManager* textures, const SImage* image);

	//! directory + "/" + path first, then path alone, then the file's external buffer.
	video::ITexture* getTextureImpl(const core::stringc& directory, io::IReadFile* fileRead,
									video::CTextureManager* textures, const char* path, const char* textureName);

	static void setTextureSubstitute(TextureSubstitute substitute) { Substitute = substitute; }
	static TextureSubstitute getTextureSubstitute() { return Substitute; }

private:
	static TextureSubstitute Substitute;
};

} // namespace collada
} // namespace pelune

#endif
