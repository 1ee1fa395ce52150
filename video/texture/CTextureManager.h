#ifndef PELUNE_VIDEO_CTEXTUREMANAGER_H
#define PELUNE_VIDEO_CTEXTUREMANAGER_H

#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/ProcessBuffer.h"
#include "core/SIDedCollection.h"
#include "core/String.h"
#include "core/Types.h"
#include "core/dimension2d.h"
#include "video/texture/CImage.h"
#include "video/texture/EPixelFormat.h"
#include "video/texture/IImageLoader.h"
#include "video/texture/IImageWriter.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io

namespace video
{

class IVideoDriver;

//! Per-texture record: the file it came from and the format it was registered with.
struct STextureProperties
{
	STextureProperties() : PixelFormat(EPF_UNKNOWN) {}

	core::stringc Path;
	E_PIXEL_FORMAT PixelFormat;
};

//! The registry of one driver's textures, by name and 16-bit id, with the 1 x 1
//! placeholders bound for missing or failed textures.
class CTextureManager
{
public:
	typedef core::detail::SIDedCollection<boost::intrusive_ptr<ITexture>, u16, true, STextureProperties>
		CollectionType;

	enum E_PLACE_HOLDER
	{
		EPH_NOT_FOUND = 0,
		EPH_BIND_FAILED,
		EPH_COUNT
	};

	enum E_FLAG
	{
		EF_KEEP_CLIENT_DATA = 0x01,
		EF_BIND_ON_CREATION = 0x02,
		EF_ABSOLUTE_PATH_NAMES = 0x04,
		EF_FILE_REPORTED_NAMES = 0x08,
		EF_DYNAMIC_USAGE = 0x10,
		EF_SYSTEM_USAGE = 0x20,
		EF_USE_FILE_MIPMAPS = 0x40
	};

	static const u32 MaxNameLength = 1015;

	explicit CTextureManager(IVideoDriver* driver);
	~CTextureManager();

	CTextureManager(const CTextureManager&) = delete;
	CTextureManager& operator=(const CTextureManager&) = delete;

	// Flags.
	u32 getFlags() const { return Flags; }
	bool getFlag(u32 flag) const { return (Flags & flag) != 0; }
	void setFlag(u32 flag, bool on) { Flags = on ? (Flags | flag) : (Flags & ~flag); }

	// Loaders and writers.
	void addExternalImageLoader(const boost::intrusive_ptr<IImageLoader>& loader);
	void addExternalImageWriter(IImageWriter* writer);
	//! Header tests first (the file position is restored after each), then extensions.
	boost::intrusive_ptr<IImageLoader> getImageLoader(io::IReadFile* file) const;
	boost::intrusive_ptr<CImage> createImageFromFile(io::IReadFile* file) const;
	boost::intrusive_ptr<CImage> createImageFromFile(const char* path) const;
	bool writeImageToFile(const boost::intrusive_ptr<CImage>& image, const char* fileName, unsigned int param = 0);

	// CPU images.
	boost::intrusive_ptr<CImage> createImage(E_PIXEL_FORMAT format, const core::dimension2d<s32>& size) const;
	boost::intrusive_ptr<CImage> createImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& image) const;
	boost::intrusive_ptr<CImage> createImage(const boost::intrusive_ptr<CImage>& image,
											 const core::position2d<s32>& position,
											 const core::dimension2d<s32>& size) const;
	boost::intrusive_ptr<CImage> createImageFromData(E_PIXEL_FORMAT format, const core::dimension2d<s32>& size,
													 void* data, bool adopt, bool owns) const;

	// Registry.
	u16 getId(const char* name) const { return Textures.getId(name); }
	const boost::intrusive_ptr<ITexture>& get(u16 id) const { return Textures.get(id); }
	u32 size() const { return Textures.size(); }
	bool remove(u16 id, bool force = false) { return Textures.remove(id, force); }
	u32 removeAll(bool force = false) { return Textures.removeAll(force); }
	STextureProperties& getProperties(u16 id) { return Textures.getProperties(id); }
	CollectionType::const_iterator begin() const { return Textures.begin(); }
	CollectionType::const_iterator end() const { return Textures.end(); }

	//! The name check before a creation: {existing texture or null, final name}. A unique
	//! name is kept in nameBuffer.
	std::pair<boost::intrusive_ptr<ITexture>, const char*> getTexture(
		const char* name, bool useExisting, core::SScopedProcessArray<char>& nameBuffer) const;

	//! Registers a created texture under its own name; its id (0xFFFF for null).
	u16 addTexture(const boost::intrusive_ptr<ITexture>& texture, E_PIXEL_FORMAT format, const char* path);
	boost::intrusive_ptr<ITexture> addTexture(const char* name, const STextureDesc& desc, bool useExisting);
	boost::intrusive_ptr<ITexture> addTexture(const core::dimension2d<s32>& size, const char* name,
											  E_PIXEL_FORMAT format, bool useExisting);
	//! A texture made from an image, registered with the image's format and no path.
	boost::intrusive_ptr<ITexture> addTexture(const char* name, const boost::intrusive_ptr<CImage>& image,
											  bool useExisting, E_TEXTURE_LAYOUT layout = ETL_LINEAR);

	// Loading from files (the road itself is in TextureLoading.cpp).
	//! The texture registered under name (a null name: the path's hash name), else loaded
	//! from path and registered with the opened file's name.
	boost::intrusive_ptr<ITexture> getTexture(const char* path, const char* name = nullptr);
	boost::intrusive_ptr<ITexture> getTexture(io::IReadFile* file, const char* name, bool flag = false);
	boost::intrusive_ptr<ITexture> loadTextureFromFile(io::IReadFile* file, const char* name,
													   E_PIXEL_FORMAT& fileFormat, bool flag = false);
	boost::intrusive_ptr<ITexture> createTextureFromImage(const char* name, const boost::intrusive_ptr<CImage>& image,
														  E_TEXTURE_LAYOUT layout = ETL_LINEAR);
	//! Reloads the texels of a registered texture from its recorded file.
	void rmReloadDataTexture(u16 id, const char* name);

	//! The registration name of a path.
	core::stringc getHashName(const char* path) const;
	bool renameTexture(const boost::intrusive_ptr<ITexture>& texture, const char* newName);
	bool removeTexture(ITexture* texture);

	//! Not a counted reference: the collection holds the texture.
	ITexture* getPlaceHolder(E_PLACE_HOLDER kind, E_TEXTURE_TYPE type);
	void setPlaceHolder(E_PLACE_HOLDER kind, const boost::intrusive_ptr<ITexture>& texture,
						E_TEXTURE_TYPE type = static_cast<E_TEXTURE_TYPE>(255));
	void clearPlaceHolder(E_TEXTURE_TYPE type, ITexture* texture);
	void clearPlaceHolders();

	//! Unbinds every bound texture; data and registration stay.
	void clearDriverSpecificResources();

	const std::vector<ITexture*>& getListedTextures() const { return ListedTextures; }
	IVideoDriver* getVideoDriver() const { return Driver; }
	io::IFileSystem* getFileSystem() const { return FileSystem; }
	void setFileSystem(io::IFileSystem* fileSystem) { FileSystem = fileSystem; }

private:
	struct SHasTextureName
	{
		const CollectionType* Textures;
		bool operator()(const char* name) const { return Textures->getId(name) != 0xFFFF; }
	};

	void unlist(ITexture* texture);

	CollectionType Textures;
	IVideoDriver* Driver;
	std::vector<boost::intrusive_ptr<IImageLoader> > Loaders;
	std::vector<IImageWriter*> Writers;
	io::IFileSystem* FileSystem;
	ITexture* PlaceHolders[EPH_COUNT][4];
	std::vector<ITexture*> ListedTextures;
	u32 Flags;
};

} // namespace video
} // namespace pelune

#endif
