/*
 * Keeps the textures of a driver by name and moves pictures between files, CImage objects and
 * textures. Textures is the owning collection; ListedTextures and PlaceHolders hold plain pointers
 * into it, so removal has to clean them as well. Files go to the first loader or writer in the
 * lists that accepts them. New textures pass through the name check in getTexture, are created,
 * and are then registered by addTexture. Loading from files is delegated to texture_loading, which
 * works on this manager.
 */
#include "video/texture/CTextureManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/createUniqueName.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/getStrings.h"
#include "core/os.h"
#include "video/driver/DeviceSettings.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CImageLoaderATC.h"
#include "video/texture/CImageLoaderBMP.h"
#include "video/texture/CImageLoaderDDS.h"
#include "video/texture/CImageLoaderJPG.h"
#include "video/texture/CImageLoaderPNG.h"
#include "video/texture/CImageLoaderPVR.h"
#include "video/texture/CImageLoaderTGA.h"
#include "video/texture/CImageWriterJPG.h"
#include "video/texture/CImageWriterPNG.h"
#include "video/texture/CImageWriterTGA.h"
#include "video/texture/TextureLoading.h"

namespace pelune
{
namespace video
{

namespace
{

// Indexed by placeholder kind; getPlaceHolder appends the texture type to form the full name.
const char* const PlaceHolderPrefixes[CTextureManager::EPH_COUNT] = {"pelune::texture-not-found",
																	  "pelune::texture-bind-failed"};
// One opaque R, G, B, A texel per kind: pink for the first, green for the second.
const u8 PlaceHolderTexels[CTextureManager::EPH_COUNT][4] = {{255, 0, 128, 255}, {55, 215, 55, 255}};

} // namespace

CTextureManager::CTextureManager(IVideoDriver* driver)
	: Driver(driver), FileSystem(getDeviceFileSystem(driver ? driver->getDevice() : 0)), Flags(0x43)
{
	for (u32 k = 0; k < EPH_COUNT; ++k)
		for (u32 t = 0; t < 4; ++t)
			PlaceHolders[k][t] = 0;
	// The order matters: getImageLoader returns the first match, so earlier loaders win and
	// external ones, appended later, come last.
	IImageLoader* const loaders[] = {createImageLoaderBMP(), createImageLoaderJPG(), createImageLoaderTGA(),
									 createImageLoaderATC(), createImageLoaderPNG(), createImageLoaderDDS(),
									 createImageLoaderPVR()};
	// Passing false makes the pointer take over the reference the loader was created with; adding
	// another would leak it.
	for (IImageLoader* loader : loaders)
		if (loader)
			Loaders.push_back(boost::intrusive_ptr<IImageLoader>(loader, false));
	// Writers come with one reference each, which the list keeps.
	IImageWriter* const writers[] = {createImageWriterJPG(), createImageWriterTGA(), createImageWriterPNG()};
	for (IImageWriter* writer : writers)
		if (writer)
			Writers.push_back(writer);
}

CTextureManager::~CTextureManager()
{
	// This reads the reference counts of the placeholder textures, so it has to run before the
	// collection lets go of them.
	clearPlaceHolders();
	Textures.removeAll(false);
	// Writers are plain pointers, so the reference held for each must be dropped by hand.
	for (IImageWriter* writer : Writers)
		writer->drop();
	Writers.clear();
	Loaders.clear();
}

void CTextureManager::addExternalImageLoader(const boost::intrusive_ptr<IImageLoader>& loader)
{
	if (loader)
		Loaders.push_back(loader);
}

void CTextureManager::addExternalImageWriter(IImageWriter* writer)
{
	if (!writer)
		return;
	// The manager takes a reference of its own, which the destructor drops. The caller keeps
	// theirs.
	writer->grab();
	Writers.push_back(writer);
}

// Content decides before the name does, so a file with a wrong extension still finds its loader.
// The extension pass catches files without a recognisable mark, such as a TGA without a footer.
// The result is null when neither pass matches.
boost::intrusive_ptr<IImageLoader> CTextureManager::getImageLoader(io::IReadFile* file) const
{
	if (!file)
		return 0;
	const long position = file->getPos();
	for (const boost::intrusive_ptr<IImageLoader>& loader : Loaders)
	{
		const bool fits = loader->isALoadableFileFormat(file);
		// Checks may move the position, as the TGA one does by reading the footer. Both the next
		// check and the later loadImage must start where the caller left the file.
		file->seek(position);
		if (fits)
			return loader;
	}
	for (const boost::intrusive_ptr<IImageLoader>& loader : Loaders)
		if (loader->isALoadableFileExtension(file->getFileName()))
			return loader;
	return 0;
}

boost::intrusive_ptr<CImage> CTextureManager::createImageFromFile(io::IReadFile* file) const
{
	// A null file yields a null loader and thus a null image.
	boost::intrusive_ptr<IImageLoader> loader = getImageLoader(file);
	return loader ? loader->loadImage(file) : 0;
}

boost::intrusive_ptr<CImage> CTextureManager::createImageFromFile(const char* path) const
{
	if (!path)
		return 0;
	io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(path) : 0;
	if (!file)
	{
		os::Printer::log("Could not open file of image", path, ELL_WARNING);
		return 0;
	}
	boost::intrusive_ptr<CImage> image = createImageFromFile(file);
	// Opening gave this method a reference to the file, which is needed only until the picture is
	// decoded.
	file->drop();
	return image;
}

bool CTextureManager::writeImageToFile(const boost::intrusive_ptr<CImage>& image, const char* fileName,
									   unsigned int param)
{
	if (!image || !fileName || !FileSystem)
		return false;
	// The file is created only once a writer accepts the name. If opening or writing fails, the
	// next matching writer gets its turn.
	for (IImageWriter* writer : Writers)
	{
		if (!writer->isAWriteableFileExtension(fileName))
			continue;
		io::IWriteFile* file = FileSystem->createAndWriteFile(fileName, false);
		if (!file)
			continue;
		const bool written = writer->writeImage(file, image, param);
		file->drop();
		if (written)
			return true;
	}
	return false;
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(E_PIXEL_FORMAT format,
														 const core::dimension2d<s32>& size) const
{
	return boost::intrusive_ptr<CImage>(new CImage(format, size));
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(E_PIXEL_FORMAT format,
														 const boost::intrusive_ptr<CImage>& image) const
{
	return image ? boost::intrusive_ptr<CImage>(new CImage(format, image)) : 0;
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(const boost::intrusive_ptr<CImage>& image,
														 const core::position2d<s32>& position,
														 const core::dimension2d<s32>& size) const
{
	return image ? boost::intrusive_ptr<CImage>(new CImage(image, position, size)) : 0;
}

boost::intrusive_ptr<CImage> CTextureManager::createImageFromData(E_PIXEL_FORMAT format,
																 const core::dimension2d<s32>& size, void* data,
																 bool adopt, bool owns) const
{
	return boost::intrusive_ptr<CImage>(new CImage(format, size, data, adopt, owns));
}

// Checks a wanted name before a texture is created. A texture in the result means use it and
// create nothing; no texture but a name means create one under that name; neither means the name
// was null. The returned name may point into nameBuffer, which must therefore outlive its use.
std::pair<boost::intrusive_ptr<ITexture>, const char*> CTextureManager::getTexture(
	const char* name, bool useExisting, core::SScopedProcessArray<char>& nameBuffer) const
{
	typedef std::pair<boost::intrusive_ptr<ITexture>, const char*> Result;
	if (!name)
		return Result(0, 0);
	const u16 id = Textures.getId(name);
	// 0xFFFF is the id for "not found", so the name is free.
	if (id == 0xFFFF)
		return Result(0, name);
	const boost::intrusive_ptr<ITexture>& existing = Textures.get(id);
	if (useExisting)
	{
		os::Printer::logf(ELL_INFORMATION, "adding texture %s: name exists already", name);
		return Result(existing, name);
	}
	// The name is taken and the caller wants a new texture, so a variant that Textures does not
	// hold yet is generated.
	const SHasTextureName taken = {&Textures};
	char* unique = core::detail::createUniqueName(name, MaxNameLength, taken);
	// Without a unique name the existing texture is returned, even though the caller asked for a
	// new one.
	if (!unique)
	{
		os::Printer::logf(ELL_ERROR, "adding texture %s: Could not generate a unique name", name);
		return Result(existing, name);
	}
	nameBuffer.reset(unique);
	return Result(0, unique);
}

// Registers the texture under its own name and records format and path. If the insertion fails,
// the texture gets the id 0xFFFF and the same value is returned.
u16 CTextureManager::addTexture(const boost::intrusive_ptr<ITexture>& texture, E_PIXEL_FORMAT format,
								const char* path)
{
	if (!texture)
		return 0xFFFF;
	const u16 id = Textures.insert(texture->getName(), texture);
	if (id != 0xFFFF)
	{
		STextureProperties& properties = Textures.getProperties(id);
		properties.PixelFormat = format;
		if (path)
			properties.Path = path;
	}
	texture->setId(id);
	return id;
}

boost::intrusive_ptr<ITexture> CTextureManager::addTexture(const char* name, const STextureDesc& desc,
														   bool useExisting)
{
	core::SScopedProcessArray<char> nameBuffer;
	std::pair<boost::intrusive_ptr<ITexture>, const char*> check = getTexture(name, useExisting, nameBuffer);
	// Either an existing texture is reused or the name was null; in both cases nothing is created.
	if (check.first || !check.second)
		return check.first;
	boost::intrusive_ptr<ITexture> texture = Driver->createTexture(check.second, desc);
	if (!texture)
		return 0;
	addTexture(texture, desc.PixelFormat, 0);
	// The search keeps the same pointer from being listed twice.
	if (desc.Listed &&
		std::find(ListedTextures.begin(), ListedTextures.end(), texture.get()) == ListedTextures.end())
		ListedTextures.push_back(texture.get());
	return texture;
}

boost::intrusive_ptr<ITexture> CTextureManager::addTexture(const char* name, const boost::intrusive_ptr<CImage>& image,
														   bool useExisting, E_TEXTURE_LAYOUT layout)
{
	if (!image)
		return 0;
	core::SScopedProcessArray<char> nameBuffer;
	std::pair<boost::intrusive_ptr<ITexture>, const char*> check = getTexture(name, useExisting, nameBuffer);
	if (check.first || !check.second)
		return check.first;
	// Here nameBuffer is still alive, so a generated name remains valid during creation.
	boost::intrusive_ptr<ITexture> texture = createTextureFromImage(check.second, image, layout);
	if (texture)
		addTexture(texture, image->getPixelFormat(), 0);
	return texture;
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(const char* path, const char* name)
{
	return texture_loading::getTexture(*this, path, name);
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(io::IReadFile* file, const char* name, bool flag)
{
	return texture_loading::getTexture(*this, file, name, flag);
}

boost::intrusive_ptr<ITexture> CTextureManager::loadTextureFromFile(io::IReadFile* file, const char* name,
																	E_PIXEL_FORMAT& fileFormat, bool flag)
{
	return texture_loading::loadTextureFromFile(*this, file, name, fileFormat, flag);
}

boost::intrusive_ptr<ITexture> CTextureManager::createTextureFromImage(const char* name,
																	   const boost::intrusive_ptr<CImage>& image,
																	   E_TEXTURE_LAYOUT layout)
{
	return texture_loading::createTextureFromImage(*this, name, image, layout);
}

void CTextureManager::rmReloadDataTexture(u16 id, const char* name)
{
	texture_loading::rmReloadDataTexture(*this, id, name);
}

boost::intrusive_ptr<ITexture> CTextureManager::addTexture(const core::dimension2d<s32>& size, const char* name,
														   E_PIXEL_FORMAT format, bool useExisting)
{
	STextureDesc desc;
	desc.Type = ETT_2D;
	desc.PixelFormat = format;
	desc.Layout = ETL_LINEAR;
	// The system flag wins when the dynamic flag is set too; with neither, the texture is static.
	desc.Usage = (Flags & EF_SYSTEM_USAGE) ? EBU_SYSTEM : (Flags & EF_DYNAMIC_USAGE) ? EBU_DYNAMIC : EBU_STATIC;
	desc.Width = static_cast<u32>(size.Width);
	desc.Height = static_cast<u32>(size.Height);
	desc.Depth = 1;
	desc.HasMipmaps = Driver->getOption(EVDO_TEXTURE_MIPMAPS);
	desc.IsRenderTarget = false;
	desc.Listed = false;
	return addTexture(name, desc, useExisting);
}

// Turns a path into a name according to Flags. The name reported by the opened file takes
// precedence over the absolute path. Without a file system, or when the file cannot be opened, the
// path is used as given.
core::stringc CTextureManager::getHashName(const char* path) const
{
	if (!path)
		return core::stringc();
	if ((Flags & EF_FILE_REPORTED_NAMES) && FileSystem)
	{
		io::IReadFile* file = FileSystem->createAndOpenFile(path);
		if (!file)
			return core::stringc(path);
		// The name is copied before the file is dropped, as the file's own string may go with it.
		core::stringc name(file->getFileName());
		file->drop();
		return name;
	}
	if ((Flags & EF_ABSOLUTE_PATH_NAMES) && FileSystem)
		return FileSystem->getAbsolutePath(core::stringc(path));
	return core::stringc(path);
}

bool CTextureManager::renameTexture(const boost::intrusive_ptr<ITexture>& texture, const char* newName)
{
	if (!texture || !newName)
		return false;
	const u16 id = Textures.getId(texture->getName());
	// The texture must be the very one registered under its name, and the new name must be free.
	// Renaming to the current name therefore returns false.
	if (id == 0xFFFF || Textures.get(id) != texture || Textures.getId(newName) != 0xFFFF)
		return false;
	// The entry is keyed by a copy owned by the collection before the texture's own name
	// storage (the old key) changes.
	const std::size_t length = std::strlen(newName);
	char* key = new char[length + 1];
	std::memcpy(key, newName, length + 1);
	// On success the collection owns key, as the last argument says. On failure it is still ours
	// and is deleted here.
	if (!Textures.rename(id, key, true))
	{
		delete[] key;
		return false;
	}
	texture->setName(key);
	return true;
}

// Harmless for a texture that is not in the list: remove then finds nothing and the erased range
// is empty.
void CTextureManager::unlist(ITexture* texture)
{
	ListedTextures.erase(std::remove(ListedTextures.begin(), ListedTextures.end(), texture),
						 ListedTextures.end());
}

bool CTextureManager::removeTexture(ITexture* texture)
{
	if (!texture)
		return false;
	// ListedTextures holds no reference, so the pointer has to leave it before the texture can be
	// destroyed.
	unlist(texture);
	// The collection may hold the last reference: read the type first.
	const E_TEXTURE_TYPE type = texture->getType();
	const bool removed = Textures.remove(Textures.getId(texture->getName()), false);
	// The texture may be gone by now. Its pointer is only compared with the slots, not followed.
	if (removed)
		clearPlaceHolder(type, texture);
	return removed;
}

ITexture* CTextureManager::getPlaceHolder(E_PLACE_HOLDER kind, E_TEXTURE_TYPE type)
{
	// There are four slots per kind, for type values 0 to 3.
	if (kind >= EPH_COUNT || static_cast<u32>(type) > 3)
		return 0;
	if (PlaceHolders[kind][type])
		return PlaceHolders[kind][type];

	// Reusing an existing name would log a message, so logging is off until the level is restored
	// below. A return added in between would leave it off.
	const ELOG_LEVEL level = os::Printer::getLogLevel();
	os::Printer::setLogLevel(ELL_NONE);

	STextureDesc desc;
	desc.Type = type;
	desc.PixelFormat = EPF_R8G8B8A8;
	desc.Layout = ETL_LINEAR;
	desc.Usage = EBU_STATIC;
	desc.Width = desc.Height = desc.Depth = 1;
	desc.HasMipmaps = false;
	desc.IsRenderTarget = false;
	desc.Listed = false;

	char name[96];
	std::snprintf(name, sizeof(name), "%s-%s", PlaceHolderPrefixes[kind], core::getStrings<E_TEXTURE_TYPE>()[type]);
	// Spaces become hyphens and letters lower case, so the name has a uniform form.
	for (char* c = name; *c; ++c)
		*c = *c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));

	const u32 before = Textures.size();
	// With useExisting set, a texture already registered under this name is returned. Only growth
	// of the collection shows that a new one was made, and only a new one is filled below.
	boost::intrusive_ptr<ITexture> texture = addTexture(name, desc, true);
	if (texture && Textures.size() > before)
	{
		// The write mapping below goes to client memory, so zeroed storage is provided when the
		// texture has none.
		if (!texture->getClientData())
			texture->setData(new u8[texture->getSizeInBytes()](), true, false);
		// Every face gets the texel, so a cube map shows the colour in all directions.
		for (u32 face = 0; face < texture->getFaceCount(); ++face)
		{
			SMapTextureWrite map(texture, EBMA_WRITE_CLIENT,
								 static_cast<E_TEXTURE_CUBE_MAP_FACE>(face), 0);
			// The texture is 1 x 1 x 1 in R8G8B8A8, so 4 bytes fill the face.
			if (map.Pointer)
				std::memcpy(map.Pointer, PlaceHolderTexels[kind], 4);
		}
		texture->setMinFilter(ETFT_NEAREST);
		texture->setMagFilter(ETFT_NEAREST);
	}
	os::Printer::setLogLevel(level);
	PlaceHolders[kind][type] = texture.get();
	return texture.get();
}

// Replaces a placeholder and removes the previous one from the collection. The slot takes no
// reference to the new texture.
void CTextureManager::setPlaceHolder(E_PLACE_HOLDER kind, const boost::intrusive_ptr<ITexture>& texture,
									 E_TEXTURE_TYPE type)
{
	if (!texture || kind >= EPH_COUNT)
		return;
	// The value 255 stands for the texture's own type.
	if (static_cast<u32>(type) == 255)
		type = texture->getType();
	if (static_cast<u32>(type) > 3)
		return;
	if (ITexture* old = PlaceHolders[kind][type])
	{
		unlist(old);
		// Read before the removal, which may release the last reference to old.
		const E_TEXTURE_TYPE oldType = old->getType();
		if (Textures.remove(Textures.getId(old->getName()), false))
			clearPlaceHolder(oldType, old);
	}
	PlaceHolders[kind][type] = texture.get();
}

void CTextureManager::clearPlaceHolder(E_TEXTURE_TYPE type, ITexture* texture)
{
	if (static_cast<u32>(type) > 3)
		return;
	// The same texture may serve both kinds, so each slot of this type is compared.
	for (u32 k = 0; k < EPH_COUNT; ++k)
		if (PlaceHolders[k][type] == texture)
			PlaceHolders[k][type] = 0;
}

// Forgets placeholders with a single reference left. Only the pointers are reset; the textures
// themselves stay in the collection.
void CTextureManager::clearPlaceHolders()
{
	for (u32 k = 0; k < EPH_COUNT; ++k)
		for (u32 t = 0; t < 4; ++t)
			if (PlaceHolders[k][t] && PlaceHolders[k][t]->getReferenceCount() == 1)
				PlaceHolders[k][t] = 0;
}

// Unbinds the textures that are currently bound. They stay registered, with their names and ids
// unchanged.
void CTextureManager::clearDriverSpecificResources()
{
	for (const auto& entry : Textures)
	{
		const boost::intrusive_ptr<ITexture>& texture = Textures.get(entry.second.Id);
		if (texture && texture->isBound())
			texture->unbindImpl();
	}
}

} // namespace video
} // namespace pelune
