/*
 * Finds or creates a manager's textures from files and CPU images, refreshes them from their
 * files, and edits their texels in place. A request becomes a key; a registered key returns at
 * once, otherwise the file is unwrapped if it is a zip, decoded and registered. Decoding either
 * lets the loader write into a new texture or yields an image, whose levels are copied to client
 * memory and then uploaded if asked; a reload repeats that last part on the existing texture.
 * Loading from a file switches on the manager's flag for keeping client data and leaves it on.
 */
#include "video/texture/TextureLoading.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/ByteReader.h"
#include "core/io/CZipReader.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/io/ZipSignatures.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/IImageLoader.h"
#include "video/texture/ImageCodecHelpers.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{
namespace texture_loading
{

namespace
{

// System usage wins when both flags are set; static is the fallback for neither.
E_BUFFER_USAGE usageFromFlags(const CTextureManager& m)
{
	if (m.getFlag(CTextureManager::EF_SYSTEM_USAGE))
		return EBU_SYSTEM;
	if (m.getFlag(CTextureManager::EF_DYNAMIC_USAGE))
		return EBU_DYNAMIC;
	return EBU_STATIC;
}

// Owns one reference to a file, possibly null, and drops it on every way out of the scope. The
// constructor takes over the caller's reference and does not add one.
struct SFileRef
{
	explicit SFileRef(io::IReadFile* f) : File(f) {}
	~SFileRef()
	{
		if (File)
			File->drop();
	}
	// A copy would drop the same reference twice.
	SFileRef(const SFileRef&) = delete;
	SFileRef& operator=(const SFileRef&) = delete;
	// May be assigned later, but only while null: assignment does not drop the file held before.
	io::IReadFile* File;
};

const char* layoutName(E_TEXTURE_LAYOUT layout)
{
	// Indexed by the enum value, so the order must follow E_TEXTURE_LAYOUT. The unsigned cast
	// below also sends negative values to "unknown".
	static const char* const names[] = {"Linear", "Linear Uniform Pitch", "Tiled 32", "Swizzled"};
	return u32(layout) < 4 ? names[layout] : "unknown";
}

// Installs the texture's client data for the image and copies the image's levels into it.
bool fillFromImage(CTextureManager& m, const boost::intrusive_ptr<ITexture>& texture,
				   const boost::intrusive_ptr<CImage>& image, const char* name)
{
	const bool useMips = image->hasMipMaps() && m.getFlag(CTextureManager::EF_USE_FILE_MIPMAPS);
	const E_PIXEL_FORMAT imageFormat = image->getPixelFormat();
	const E_PIXEL_FORMAT texFormat = texture->getPixelFormat();
	const u32 fullChain = image_codec::maxLog2(u32(image->getDimension().Width), u32(image->getDimension().Height));
	// The image's levels are used only as a complete chain; if the level count differs from
	// fullChain, level 0 alone is copied.
	const bool level0Only = !(useMips && image->getMipLevelCount() == fullChain);
	const bool keep = m.getFlag(CTextureManager::EF_KEEP_CLIENT_DATA);
	const bool bindNow = m.getFlag(CTextureManager::EF_BIND_ON_CREATION);

	// An image without pixels still counts as success; the texture merely gets null client data.
	if (!image->getData())
	{
		texture->setData(nullptr, false, level0Only);
		return true;
	}
	const bool samePitch = texture->getPitch() == image->getPitch();
	const bool sameSize = texture->getMipmapCount() == 1 || level0Only ||
						  texture->getSizeInBytes() == image->getDataSize();
	// Lends the image's own pixels to the texture without a copy. That is possible only when the
	// bytes already match and an upload follows at once with nothing to keep; bindIfAsked must run
	// while the image is alive to end the loan.
	if (texFormat == imageFormat && !keep && bindNow && samePitch && sameSize)
	{
		texture->setData(image->getData(), false, level0Only);
		return true;
	}

	// Level offsets are differenced to get the size of level 0 alone.
	const u32 size = level0Only ? texture->getLevelOffset(1) - texture->getLevelOffset(0) : texture->getSizeInBytes();
	// The non-throwing form turns a failed allocation into a log line and a false return.
	u8* buffer = new (std::nothrow) u8[size ? size : 1];
	if (!buffer)
	{
		os::Printer::logf(ELL_ERROR, "adding texture %s: out of memory", name);
		return false;
	}
	// Ownership passes to the texture before the buffer is filled, so the failing returns below
	// have nothing to free.
	texture->setData(buffer, true, level0Only);
	if (texFormat != imageFormat)
		os::Printer::logf(ELL_INFORMATION, "adding texture %s: slow path pixel format conversion from %s to %s", name,
						  getPixelFormatName(imageFormat), getPixelFormatName(texFormat));
	else if (!keep && (!samePitch || (texture->getMipmapCount() > 1 && texture->getSizeInBytes() != image->getDataSize())))
		os::Printer::logf(ELL_INFORMATION, "adding texture %s: repacking", name);

	const u32 levels = level0Only ? 1 : texture->getMipmapCount();
	// Sizes come from the texture, so the image has to have the same dimensions.
	u32 w = texture->getWidth(), h = texture->getHeight();
	for (u32 i = 0; i < levels; ++i)
	{
		u8* dst = static_cast<u8*>(texture->map(EBMA_WRITE_CLIENT, ETCMF_POSITIVE_X, u8(i)));
		const void* src = i == 0 ? image->getData() : image->getLevelData(i);
		const u32 width = texture->getWidth();
		// With a uniform pitch each level keeps the row length of level 0; otherwise the width
		// halves per level and stops at 1, so 5 goes 5, 2, 1.
		const u32 dstPitch = pixel_format::computePitch(
			texFormat, texture->getLayout() == ETL_LINEAR_UNIFORM_PITCH ? width : (width >> i ? width >> i : 1));
		const bool ok = dst && src && pixel_format::convert(imageFormat, src, 0, texFormat, dst, dstPitch, w, h, false);
		// Unmapped before the result is tested, so a failed conversion does not leave the level
		// mapped. Levels finished earlier keep their new texels.
		if (dst)
			texture->unmap();
		if (!ok)
			return false;
		w = w / 2 ? w / 2 : 1;
		h = h / 2 ? h / 2 : 1;
	}
	return true;
}

// Uploads when the manager asks for it. Shared image pixels never outlive the call: when the
// upload kept them, the texture takes its own copy.
void bindIfAsked(CTextureManager& m, const boost::intrusive_ptr<ITexture>& texture,
				 const boost::intrusive_ptr<CImage>& image)
{
	// The argument is false when client data has to be kept.
	if (m.getFlag(CTextureManager::EF_BIND_ON_CREATION))
		texture->bind(!m.getFlag(CTextureManager::EF_KEEP_CLIENT_DATA));
	// A buffer made by fillFromImage is owned and skipped here; only pixels still borrowed from
	// the image are copied.
	if (image && texture->getClientData() && texture->getClientData() == image->getData() &&
		!texture->hasStateFlags(ITexture::ESF_OWNS_CLIENT_DATA))
		texture->copy();
}

// The colour-key and normal-map tools edit A1R5G5B5 and A8R8G8B8 textures only; what: "color key channel"...
bool isEditableFormat(E_PIXEL_FORMAT format, const char* what)
{
	// The edit code below reads and writes texels as either one 16-bit or one 32-bit word, with
	// fixed channel positions in the normal-map case.
	if (format == EPF_A1R5G5B5 || format == EPF_A8R8G8B8)
		return true;
	os::Printer::log((std::string("Error: Unsupported texture color format for making ") + what + ".").c_str(),
					 ELL_ERROR);
	return false;
}

// Returns null after logging the failure; a caller unmaps only when it got a pointer.
u8* mapForEdit(ITexture& texture, E_BUFFER_MAP_ACCESS access, const char* what)
{
	u8* data = static_cast<u8*>(texture.map(access));
	if (!data)
		os::Printer::log((std::string("Could not lock texture for making ") + what + ".").c_str(), ELL_ERROR);
	return data;
}

} // namespace

// An explicit name wins over the reported file name, which wins over the hash name. The file is
// opened before the lookup only when its reported name is needed for the key.
boost::intrusive_ptr<ITexture> getTexture(CTextureManager& manager, const char* path, const char* name)
{
	if (!path)
		return nullptr;
	io::IFileSystem* fs = manager.getFileSystem();
	// With reported names the key is the opened file's own name: that file is the one loaded.
	const bool reported = !name && fs && manager.getFlag(CTextureManager::EF_FILE_REPORTED_NAMES);
	SFileRef file(reported ? fs->createAndOpenFile(path) : nullptr);
	core::stringc key;
	// If the early open failed, the path itself serves as key, so a texture registered under it
	// can still be returned.
	if (name)
		key = name;
	else if (reported)
		key = file.File ? core::stringc(file.File->getFileName()) : core::stringc(path);
	else
		key = manager.getHashName(path);
	// Looked up before the file is tested: a registered texture is returned even when its file can
	// no longer be opened.
	const u16 id = manager.getId(key.c_str());
	if (id != core::InvalidId16)
		return manager.get(id);
	// File is still null here, so the assignment loses no reference. A failed early open is not
	// tried again.
	if (!reported && fs)
		file.File = fs->createAndOpenFile(path);
	if (!file.File)
	{
		os::Printer::log("Could not find texture file", path, ELL_ERROR);
		return nullptr;
	}
	return getTextureInternal(manager, file.File, key, false);
}

// The file stays the caller's and is not dropped here. The reported-names flag plays no part in
// this key.
boost::intrusive_ptr<ITexture> getTexture(CTextureManager& manager, io::IReadFile* file, const char* name,
										  bool flag)
{
	if (!file)
		return nullptr;
	const core::stringc key = name ? core::stringc(name) : manager.getHashName(file->getFileName());
	const u16 id = manager.getId(key.c_str());
	if (id != 0xFFFF)
		return manager.get(id);
	return getTextureInternal(manager, file, key, flag);
}

boost::intrusive_ptr<ITexture> getTextureInternal(CTextureManager& manager, io::IReadFile* file,
												  const core::stringc& key, bool flag)
{
	if (!file)
		return nullptr;
	// Content decides, not the file name: the first four bytes are compared with the zip
	// signature. A file shorter than four bytes is treated as not zipped.
	u8 head[4];
	const bool zipped = file->read(head, 4) == 4 && core::readLE32(head) == io::ZIP_LOCAL_HEADER_SIG;
	// Undoes the probe, so that whoever reads next starts at the first byte.
	file->seek(0);
	SFileRef entry(nullptr);
	io::IReadFile* source = file;
	if (zipped)
	{
		io::CZipReader* zip = new io::CZipReader(file, true, true);
		// The entry is requested under the archive's own file name, so a wood.png that is really a
		// zip is expected to contain wood.png. If it is not found, source becomes null and the
		// load is reported as failed.
		entry.File = zip->openFile(file->getFileName());
		zip->drop();
		source = entry.File;
	}

	boost::intrusive_ptr<ITexture> texture;
	E_PIXEL_FORMAT fileFormat = EPF_UNKNOWN;
	if (source)
		texture = loadTextureFromFile(manager, source, key.c_str(), fileFormat, flag);
	if (texture)
	{
		os::Printer::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
		// source cannot be null here, since a texture is made only from a non-null source. The
		// format passed on is the one found in the file, which the texture need not share.
		manager.addTexture(texture, fileFormat, source->getFileName());
	}
	else
		os::Printer::log("Could not load texture", file->getFileName(), ELL_ERROR);
	return texture;
}

boost::intrusive_ptr<ITexture> loadTextureFromFile(CTextureManager& manager, io::IReadFile* file, const char* name,
												   E_PIXEL_FORMAT& fileFormat, bool)
{
	// Not restored on return. In this call it makes fillFromImage give the texture its own buffer
	// instead of lending it the image's pixels.
	manager.setFlag(CTextureManager::EF_KEEP_CLIENT_DATA, true);
	boost::intrusive_ptr<IImageLoader> loader = manager.getImageLoader(file);
	if (!loader)
		return nullptr;
	// Choosing a loader may have moved the read position.
	file->seek(0);
	IVideoDriver* driver = manager.getVideoDriver();
	if (loader->hasTextureLoadInterface())
	{
		// Starting values for the loader, which gets the description to fill in from the header.
		STextureDesc desc;
		desc.Type = ETT_2D;
		desc.PixelFormat = EPF_A8R8G8B8;
		desc.Layout = ETL_LINEAR;
		desc.Usage = EBU_STATIC;
		if (!loader->loadTextureHeader(file, desc))
		{
			os::Printer::logf(ELL_ERROR, "loading %s: corrupt header", file->getFileName());
			return nullptr;
		}
		fileFormat = desc.PixelFormat;
		const bool fileHasMips = desc.HasMipmaps;
		const bool fileMips = fileHasMips && manager.getFlag(CTextureManager::EF_USE_FILE_MIPMAPS);
		// Creation needs to know whether the texture shall have levels, the loader whether the
		// file has them. The field therefore holds the first answer for createTexture and is set
		// back to the file's own before loadTextureData; a file without levels can thus still get
		// a texture with them.
		desc.HasMipmaps = fileMips || (driver && driver->getOption(EVDO_TEXTURE_MIPMAPS));
		desc.Usage = usageFromFlags(manager);
		boost::intrusive_ptr<ITexture> texture = driver ? driver->createTexture(name, desc) : nullptr;
		desc.HasMipmaps = fileHasMips;
		if (!texture)
			return nullptr;
		// Has to come before loadTextureData, which is handed this texture to fill.
		texture->setData(nullptr, true, !fileMips);
		// Reading the header moved the position; the data pass starts from the beginning again.
		file->seek(0);
		if (!loader->loadTextureData(file, texture, desc))
		{
			os::Printer::logf(ELL_ERROR, "loading %s: failed to load data", file->getFileName());
			return nullptr;
		}
		// A loader may have bound the texture itself, in which case it is not bound again.
		if (!texture->isBound() && manager.getFlag(CTextureManager::EF_BIND_ON_CREATION))
			texture->bind(false);
		return texture;
	}
	boost::intrusive_ptr<CImage> image = loader->loadImage(file);
	if (!image)
		return nullptr;
	// Recorded before creation, because the driver may answer with a texture of another format,
	// which fillFromImage converts to.
	fileFormat = image->getPixelFormat();
	return createTextureFromImage(manager, name, image, ETL_LINEAR);
}

boost::intrusive_ptr<ITexture> createTextureFromImage(CTextureManager& manager, const char* name,
													  const boost::intrusive_ptr<CImage>& image, E_TEXTURE_LAYOUT layout)
{
	IVideoDriver* driver = manager.getVideoDriver();
	if (!image || !driver)
		return nullptr;
	const bool useMips = image->hasMipMaps() && manager.getFlag(CTextureManager::EF_USE_FILE_MIPMAPS);
	STextureDesc desc;
	desc.Type = ETT_2D;
	desc.PixelFormat = image->getPixelFormat();
	desc.Layout = ETL_LINEAR;
	desc.Usage = usageFromFlags(manager);
	desc.Width = u32(image->getDimension().Width);
	desc.Height = u32(image->getDimension().Height);
	desc.Depth = 1;
	desc.HasMipmaps = useMips || driver->getOption(EVDO_TEXTURE_MIPMAPS);
	// A uniform pitch is granted only to an image without levels. Other overrides cause a warning
	// and the texture stays linear; they do not make the call fail.
	if (layout == ETL_LINEAR_UNIFORM_PITCH)
	{
		if (!image->hasMipMaps())
			desc.Layout = ETL_LINEAR_UNIFORM_PITCH;
		else
			os::Printer::logf(ELL_WARNING,
							  "adding texture %s: ignoring layout override %s (not supported when creating textures "
							  "from images with mipmaps)",
							  name ? name : "", layoutName(layout));
	}
	else if (layout != ETL_LINEAR)
		os::Printer::logf(ELL_WARNING,
						  "adding texture %s: ignoring layout override %s (not supported when creating textures from "
						  "images)",
						  name ? name : "", layoutName(layout));

	// Null is passed on to the driver as it is; only the log calls replace it with an empty
	// string.
	boost::intrusive_ptr<ITexture> texture = driver->createTexture(name, desc);
	if (!texture)
		return nullptr;
	if (!fillFromImage(manager, texture, image, name ? name : ""))
		return nullptr;
	bindIfAsked(manager, texture, image);
	return texture;
}

// Refills the existing texture object, so pointers to it stay valid and show the new texels. The
// name serves only for log messages, and most failures return silently with the texture unchanged.
void rmReloadDataTexture(CTextureManager& manager, u16 id, const char* name)
{
	boost::intrusive_ptr<ITexture> texture = manager.get(id);
	if (!texture)
		return;
	const core::stringc path = manager.getProperties(id).Path;
	io::IFileSystem* fs = manager.getFileSystem();
	SFileRef file(fs && !path.empty() ? fs->createAndOpenFile(path.c_str()) : nullptr);
	if (!file.File)
		return;
	boost::intrusive_ptr<IImageLoader> loader = manager.getImageLoader(file.File);
	if (!loader)
		return;
	if (loader->hasTextureLoadInterface())
	{
		os::Printer::log("Check this part if it is working, removing the define");
		return;
	}
	// getImageLoader was given the same file and may have read from it.
	file.File->seek(0);
	boost::intrusive_ptr<CImage> image = loader->loadImage(file.File);
	if (!image)
		return;
	if (!fillFromImage(manager, texture, image, name ? name : ""))
		return;
	// image must still be alive here, as the texture may be using its pixels.
	bindIfAsked(manager, texture, image);
}

// Texels of the key colour become 0, transparent black; the others become fully opaque, whatever
// alpha they had.
void makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture, SColor key)
{
	if (!texture)
		return;
	const E_PIXEL_FORMAT format = texture->getPixelFormat();
	if (!isEditableFormat(format, "color key channel"))
		return;
	u8* data = mapForEdit(*texture, EBMA_WRITE_CLIENT, "color key channel");
	if (!data)
		return;
	const pixel_format::detail::SPixelFormatDesc& d = pixel_format::getDesc(format);
	// Leaves alpha out of the comparison, so a texel matches whatever its alpha is.
	const u32 colourMask = d.ChannelMasks[0] | d.ChannelMasks[1] | d.ChannelMasks[2];
	const u32 alphaMask = d.ChannelMasks[3];
	// The key in the texture's layout (reduced to 5 bits a channel for A1R5G5B5).
	u8 keyRGBA[4] = {u8(key.getRed()), u8(key.getGreen()), u8(key.getBlue()), 255};
	u8 keyTexel[4] = {};
	// Converting the key as a single texel gives it the same rounding as the texture's format, so
	// the words can be compared directly.
	pixel_format::convert(EPF_R8G8B8A8, keyRGBA, 0, format, keyTexel, 0, 1, 1, false);
	const u32 bytes = d.BytesPerBlock;
	const u32 keyWord = (bytes == 2 ? core::readLE16(keyTexel) : core::readLE32(keyTexel)) & colourMask;
	const u32 pitch = texture->getPitch(0);
	// Counts texels over the whole pitch, so padding at the end of a row is processed too: a
	// 256-byte pitch holds 128 texels of two bytes.
	const u32 texels = pitch / bytes;
	for (u32 y = 0; y < texture->getHeight(); ++y)
	{
		u8* row = data + size_t(y) * pitch;
		for (u32 x = 0; x < texels; ++x)
		{
			u8* t = row + size_t(x) * bytes;
			const u32 word = bytes == 2 ? core::readLE16(t) : core::readLE32(t);
			// In A1R5G5B5 with the key pure red, 0x7c00 and 0xfc00 both become 0, while green
			// 0x03e0 becomes 0x83e0.
			const u32 out = (word & colourMask) == keyWord ? 0 : (word | alphaMask);
			if (bytes == 2)
				core::writeLE16(t, u16(out));
			else
				core::writeLE32(t, out);
		}
	}
	texture->unmap();
}

void makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& keyTexel)
{
	if (!texture)
		return;
	const E_PIXEL_FORMAT format = texture->getPixelFormat();
	if (!isEditableFormat(format, "color key channel"))
		return;
	// The signs are tested first, as the comparison with the size is unsigned.
	if (keyTexel.X < 0 || keyTexel.Y < 0 || u32(keyTexel.X) >= texture->getWidth() ||
		u32(keyTexel.Y) >= texture->getHeight())
	{
		os::Printer::log("Colour key texel outside the texture.", ELL_ERROR);
		return;
	}
	const u8* data = mapForEdit(*texture, EBMA_READ_WRITE_CLIENT, "color key channel");
	if (!data)
		return;
	const u32 bytes = pixel_format::getBytesPerBlock(format);
	u8 rgba[4] = {};
	pixel_format::convert(format, data + (size_t(keyTexel.Y) * texture->getWidth() + u32(keyTexel.X)) * bytes, 0,
						  EPF_R8G8B8A8, rgba, 0, 1, 1, false);
	// The other overload maps the texture itself, so this mapping has to end first.
	texture->unmap();
	makeColorKeyTexture(texture, SColor(255, rgba[0], rgba[1], rgba[2]));
}

// Treats texel brightness as height, takes the slope between the neighbours on either side, and
// replaces each texel by the packed normal. Larger amplitudes give steeper slopes.
void makeNormalMapTexture(const boost::intrusive_ptr<ITexture>& texture, float amplitude)
{
	if (!texture)
		return;
	const E_PIXEL_FORMAT format = texture->getPixelFormat();
	if (!isEditableFormat(format, "normal map"))
		return;
	u8* data = mapForEdit(*texture, EBMA_READ_WRITE_CLIENT, "normal map");
	if (!data)
		return;
	const bool wide = format == EPF_A8R8G8B8;
	const u32 bytes = wide ? 4 : 2;
	const u32 pitch = texture->getPitch(0);
	const s32 columns = s32(pitch / bytes);
	const s32 rows = s32(texture->getHeight());
	// Brings heights of 0 to 255 to the range 0 to amplitude.
	const float a = amplitude / 255.0f;
	const float hh = float(texture->getWidth()) / float(texture->getHeight());
	const float vh = float(texture->getHeight()) / float(texture->getWidth());
	// Texels are overwritten in place while their neighbours still need the old heights, so
	// heights are read from this copy.
	const std::vector<u8> copy(data, data + size_t(pitch) * u32(rows));

	auto height = [&](s32 x, s32 y) -> float {
		// Wraps at the edges so that a tiled texture has no seam. The added columns are needed
		// because % keeps the sign: with 64 columns, -1 becomes 63.
		x = ((x % columns) + columns) % columns;
		y = ((y % rows) + rows) % rows;
		const u8* t = &copy[size_t(y) * pitch + size_t(x) * bytes];
		// Red alone is the height in the 32-bit format.
		if (wide)
			return float((core::readLE32(t) >> 16) & 0xFF);
		const u32 w = core::readLE16(t);
		// Averages three 5-bit channels and scales them by 8: white is 93 * 8 / 3 = 248.
		return float(((((w >> 10) & 0x1F) + ((w >> 5) & 0x1F) + (w & 0x1F)) * 8 / 3) & 0xFF);
	};
	// Maps -1..1 to 0..255, truncating, so 0 becomes 127.
	auto channel = [](float k) { return u32((0.5f + 0.5f * k) * 255.0f); };

	for (s32 x = 0; x < columns; ++x)
		for (s32 y = 0; y < rows; ++y)
		{
			const float hx = float(x - 1) * hh - float(x + 1) * hh;
			const float hy = a * height(x - 1, y) - a * height(x + 1, y);
			const float hz = 0.0f;
			const float vx = 0.0f;
			const float vy = a * height(x, y + 1) - a * height(x, y - 1);
			const float vz = float(y - 1) * vh - float(y + 1) * vh;
			// Cross product of the horizontal and vertical slope vectors. The two aspect factors
			// cancel in ny, which comes to about -4 whatever the heights are; slopes show up in nx
			// and nz.
			float nx = vz * hy - vy * hz, ny = vx * hz - vz * hx, nz = vy * hx - hy * vx;
			const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
			if (length != 0.0f)
			{
				nx /= length;
				ny /= length;
				nz /= length;
			}
			u8* t = data + size_t(y) * pitch + size_t(x) * bytes;
			// The 32-bit texel keeps the height in blue, with nx in green, nz in red and ny in
			// alpha. The 16-bit one has no room for it: nx, nz and ny go to red, green and blue
			// and the alpha bit is set. On flat ground the normal is (0, -1, 0), giving 0x007f7f00
			// plus the height, or 0xbde0.
			if (wide)
				core::writeLE32(t, u32(height(x, y)) | (channel(nx) << 8) | (channel(nz) << 16) |
									   (channel(ny) << 24));
			else
				core::writeLE16(t, u16(0x8000 | ((channel(nx) >> 3) << 10) | ((channel(nz) >> 3) << 5) |
									   (channel(ny) >> 3)));
		}
	// Called after the loops, so that the lower levels come from the finished normals and not from
	// the heights.
	texture->generateMipmaps();
	texture->unmap();
}

} // namespace texture_loading
} // namespace video
} // namespace pelune
