/*
 * Turns the file name recorded in an image into a texture, trying several places in turn.
 * getTexture picks the path and an optional texture name from the resource; getTextureImpl applies
 * a device substitute to the file name and then stops at the first place that yields a texture.
 * The result carries a reference that the caller has to drop.
 */
#include "collada/resource/CResFactory.h"

#include <cstring>

#include "collada/resource/CResFile.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/SCollada.h"
#include "core/io/IReadFile.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace collada
{

CResFactory::TextureSubstitute CResFactory::Substitute = nullptr;

namespace
{

// Adds the caller's reference while the smart pointer still holds its own; without it the texture
// could die as that pointer goes out of scope.
video::ITexture* handOver(const boost::intrusive_ptr<video::ITexture>& texture)
{
	video::ITexture* t = texture.get();
	if (t)
		t->grab();
	return t;
}

} // namespace

video::ITexture* CResFactory::getTexture(CResFile* file, const core::stringc& directory, io::IReadFile* fileRead,
										 video::CTextureManager* textures, const SImage* image)
{
	if (!file || !image)
		return nullptr;
	const CResFileManager* manager = CResFileManager::Inst;
	const char* name = manager && manager->getImageIdsAsTextureNames() ? file->getText(image->Id) : nullptr;
	return getTextureImpl(directory, fileRead, textures, file->getText(image->File), name);
}

video::ITexture* CResFactory::getTextureImpl(const core::stringc& directory, io::IReadFile* fileRead,
											 video::CTextureManager* textures, const char* path, const char* textureName)
{
	if (!textures || !path || !*path)
		return nullptr;
	const char* slash = std::strrchr(path, '/');
	const char* baseName = slash ? slash + 1 : path;
	core::stringc buffer(path);
	const char* substitute = Substitute ? Substitute(baseName) : nullptr;
	if (substitute && std::strcmp(substitute, "NPT") != 0 && std::strcmp(substitute, "npt") != 0)
	{
		// Just the file name part changes: "tex/a.tga" with the substitute "b.tga" becomes
		// "tex/b.tga".
		const std::size_t at = buffer.find(baseName);
		if (at != core::stringc::npos)
			buffer = buffer.substr(0, at) + substitute;
	}
	// With no directory the name alone is asked for: "/name" would be an absolute path.
	const core::stringc inDirectory = directory.empty() ? buffer : directory + "/" + buffer;
	boost::intrusive_ptr<video::ITexture> texture;
	if (!directory.empty())
		texture = textures->getTexture(inDirectory.c_str(), textureName);
	if (!texture)
		texture = textures->getTexture(buffer.c_str(), textureName);
	long size = 0;
	// Asked for last, when both lookups have missed; the data is wrapped as a file bearing the
	// directory path.
	void* external = !texture && fileRead ? fileRead->getExternalBuffer(buffer.c_str(), &size) : nullptr;
	if (external && size > 0)
	{
		io::IReadFile* memory = io::createMemoryReadFile(external, size, inDirectory.c_str(), false);
		texture = textures->getTexture(memory, textureName, false);
		memory->drop();
	}
	return handOver(texture);
}

} // namespace collada
} // namespace pelune
