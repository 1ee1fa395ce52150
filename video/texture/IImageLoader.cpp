/*
 * Fills a texture from the file's current position, swapping bytes and converting formats where
 * needed. loadData compares the two layouts, allocates a temporary buffer if pixel sizes or row
 * pitches differ, maps the texture and picks one of three strategies: one read for everything, one
 * read per face, or a new mapping per level. The strategy's load runs preprocess and, unless that
 * ends the work, process for each face and level, converting after each. SLoadInfo carries the
 * mapping, buffer and flags between them; loadData frees the buffer and releases the last mapping.
 */
#include "video/texture/IImageLoader.h"

#include <new>

#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

struct IImageLoader::SLoadInfo
{
	SLoadInfo() : Mapped(nullptr), Buffer(nullptr), Convert(0), Swap(0) {}

	boost::intrusive_ptr<ITexture> Texture;
	void* Mapped;
	// Null when file data is read straight into the mapped texture; otherwise holds all of the
	// file's pixel data. Owned by loadData.
	u8* Buffer;
	u8 Convert;
	u8 Swap;
};

namespace
{

// Floor of the base 2 logarithm of the largest side, 0 for sides of 0 or 1. 256 x 64 x 1 gives 8,
// so a full mip chain has 9 levels.
u32 maxLog2(u32 w, u32 h, u32 d)
{
	u32 m = w > h ? w : h;
	if (d > m)
		m = d;
	u32 n = 0;
	while (m > 1)
	{
		m >>= 1;
		++n;
	}
	return n;
}

// A side at a mip level, at least 1: 5 gives 2 at level 1 and 1 at level 3. The level test avoids
// an undefined shift by 32 or more.
inline u32 reduced(u32 v, u8 level) { return level < 32 && (v >> level) ? (v >> level) : 1; }

} // namespace

IImageLoader::ITextureDataLoading::ITextureDataLoading()
	: File(nullptr), DataInfo(nullptr), Desc(nullptr), LoadInfo(nullptr), Source(nullptr), Destination(nullptr),
	  SourcePitch(0), Error(false), LevelsToProcess(1), PitchFromDesc(false)
{
}

u64 IImageLoader::ITextureDataLoading::fileLevelSize(u8 level) const
{
	const u32 pitch = DataInfo->getFilePitch(level);
	if (pitch)
		return u64(pitch) * reduced(Desc->Height, level) * reduced(Desc->Depth, level);
	return pixel_format::computeMipmapSizeInBytes(Desc->PixelFormat, Desc->Width, Desc->Height, Desc->Depth, level,
												  Desc->Layout == ETL_LINEAR_UNIFORM_PITCH);
}

// Sums in 64 bits, so that large sizes from a file header do not wrap before loadData compares
// them with the data size.
u64 IImageLoader::ITextureDataLoading::fileFaceSize() const
{
	const u32 levels = Desc->HasMipmaps ? 1 + maxLog2(Desc->Width, Desc->Height, Desc->Depth) : 1;
	u64 size = 0;
	for (u32 l = 0; l < levels; ++l)
		size += fileLevelSize(u8(l));
	return size;
}

// The file stores all levels of one face before the next face. With tight 4-byte pixels a 4 x 4
// face takes 64 + 16 + 4 = 84 bytes, so face 2, level 1 starts at 2 * 84 + 64 = 232.
u8* IImageLoader::ITextureDataLoading::fileLevelStart(u32 face, u8 level) const
{
	u64 offset = u64(face) * fileFaceSize();
	for (u8 l = 0; l < level; ++l)
		offset += fileLevelSize(l);
	return LoadInfo->Buffer + offset;
}

void IImageLoader::ITextureDataLoading::setFileSourcePitch(u8 level)
{
	SourcePitch = DataInfo->getFilePitch(level);
	PitchFromDesc = SourcePitch == 0;
	if (PitchFromDesc)
		SourcePitch = pixel_format::computePitch(Desc->PixelFormat, reduced(Desc->Width, level));
}

void IImageLoader::ITextureDataLoading::setLevelSource(u32 face, u8 level)
{
	if (!LoadInfo->Buffer)
	{
		// Without a buffer the level converts in place, so Destination must be set before this
		// call.
		Source = Destination;
		SourcePitch = LoadInfo->Texture->getPitch(level);
	}
	else
	{
		Source = fileLevelStart(face, level);
		setFileSourcePitch(level);
	}
}

// Must agree with the stride in loadData. Full chains start on 128-byte steps; a store of level 0
// alone has no padding between faces.
u32 IImageLoader::ITextureDataLoading::textureFaceStride() const
{
	const ITexture* t = LoadInfo->Texture.get();
	if (t->hasOnlyClientLevel0())
		return t->getLevelOffset(1) - t->getLevelOffset(0);
	return (t->getLevelOffset(t->getMipmapCount()) + 127u) & ~127u;
}

bool IImageLoader::ITextureDataLoading::read(void* destination, u32 size)
{
	const s32 got = File->read(destination, size);
	// The sign is tested first, since a negative result cast to u32 would look like a large count.
	if (got < 0 || u32(got) < size)
	{
		Error = true;
		os::Printer::logf(ELL_ERROR, "loading %s: read error", File->getFileName());
		return false;
	}
	if (LoadInfo->Swap)
		pixel_format::swapBytes(Desc->PixelFormat, destination, size, DataInfo->isLittleEndian(), destination);
	return true;
}

bool IImageLoader::ITextureDataLoading::load(io::IReadFile* file, const IDataInfo& info, const STextureDesc& desc,
											 SLoadInfo& loadInfo)
{
	File = file;
	DataInfo = &info;
	Desc = &desc;
	LoadInfo = &loadInfo;
	ITexture* t = loadInfo.Texture.get();
	Destination = static_cast<u8*>(loadInfo.Mapped);
	if (loadInfo.Buffer)
	{
		// Source, SourcePitch and Destination are set here for face 0, level 0, because the
		// process methods return early for that level.
		Source = loadInfo.Buffer;
		setFileSourcePitch(0);
	}
	else
	{
		Source = Destination;
		SourcePitch = pixel_format::computePitch(t->getPixelFormat(), t->getWidth());
	}

	if (desc.HasMipmaps)
	{
		// For a texture with one level this counts the whole chain, so that the remap strategy
		// knows how many file levels to skip. The loop below is still capped by the texture's own
		// count.
		if (t->getMipmapCount() < 2)
			LevelsToProcess = u8(1 + maxLog2(t->getWidth(), t->getHeight(), t->getDepth()));
		else
			LevelsToProcess = t->hasOnlyClientLevel0() ? 1 : t->getMipmapCount();
	}

	// False from preprocess means either a failure or nothing left to convert; Error tells them
	// apart.
	if (!preprocess())
		return !Error;

	const u32 faces = t->getFaceCount();
	const u8 levels = LevelsToProcess < t->getMipmapCount() ? LevelsToProcess : t->getMipmapCount();
	const E_PIXEL_FORMAT texFormat = t->getPixelFormat();
	for (u32 face = 0; face < faces; ++face)
	{
		for (u8 level = 0; level < levels; ++level)
		{
			if (!process(static_cast<E_TEXTURE_CUBE_MAP_FACE>(face), level))
				return false;
			if (!loadInfo.Convert)
				continue;
			const u32 w = reduced(t->getWidth(), level);
			const u32 rows = reduced(t->getHeight(), level) * reduced(t->getDepth(), level);
			// With a uniform pitch every level's rows are as far apart as those of level 0.
			const u32 dstPitch = pixel_format::computePitch(
				texFormat, t->getLayout() == ETL_LINEAR_UNIFORM_PITCH ? t->getWidth() : w);
			if (!pixel_format::convert(desc.PixelFormat, Source, SourcePitch, texFormat, Destination, dstPitch, w, rows,
									   info.needsFlip()))
			{
				Error = true;
				return false;
			}
		}
	}
	return !Error;
}

class IImageLoader::IMappedWholeLoading : public ITextureDataLoading
{
public:
	bool preprocess() override
	{
		ITexture* t = LoadInfo->Texture.get();
		if (!t->getClientData())
			return true;
		const u32 faces = t->getFaceCount();
		const u32 levels = t->hasOnlyClientLevel0() ? 1 : t->getMipmapCount();
		for (u32 f = 0; f < faces; ++f)
			for (u32 l = 0; l < levels; ++l)
				t->setLevelDirty(f, u8(l), true);
		return true;
	}

	bool process(E_TEXTURE_CUBE_MAP_FACE face, u8 level) override
	{
		if (face == 0 && level == 0)
			return true;
		ITexture* t = LoadInfo->Texture.get();
		// Mapped points at level 0 of face 0, so level 0's own offset is taken off.
		Destination = static_cast<u8*>(LoadInfo->Mapped) + size_t(face) * textureFaceStride() +
					  (t->getLevelOffset(level) - t->getLevelOffset(0));
		setLevelSource(face, level);
		return true;
	}
};

class IImageLoader::CWholeLoading : public IMappedWholeLoading
{
public:
	explicit CWholeLoading(u32 storeSize) : StoreSize(storeSize) {}

	bool preprocess() override
	{
		IMappedWholeLoading::preprocess();
		// Without a buffer, loadData picks this class only when the file's data size equals
		// StoreSize, so one read fills the faces and the padding between them.
		if (!read(Source, LoadInfo->Buffer ? DataInfo->getFileDataSize() : StoreSize))
			return false;
		return LoadInfo->Convert != 0;
	}

private:
	u32 StoreSize;
};

class IImageLoader::CPerFaceLoading : public IMappedWholeLoading
{
public:
	bool preprocess() override
	{
		IMappedWholeLoading::preprocess();
		ITexture* t = LoadInfo->Texture.get();
		const u32 faceSize = t->hasOnlyClientLevel0() ? t->getLevelOffset(1) - t->getLevelOffset(0)
													  : t->getLevelOffset(t->getMipmapCount());
		const u32 stride = textureFaceStride();
		// A texture that keeps only level 0 of a file with mip chains skips each face's other levels.
		const u64 fileFace = fileFaceSize();
		// For example, a file face of 1364 bytes and a texture keeping 1024 of them leave 340
		// bytes to skip.
		const u64 skip = fileFace > faceSize ? fileFace - faceSize : 0;
		for (u32 f = 0, n = t->getFaceCount(); f < n; ++f)
		{
			if (!read(Source + size_t(f) * stride, faceSize))
				return false;
			// Nothing is skipped after the last face. The distance is checked against the file
			// size before it is narrowed to long.
			if (skip && f + 1 < n && (skip > u64(File->getSize()) || !File->seek(long(skip), true)))
			{
				Error = true;
				return false;
			}
		}
		return LoadInfo->Convert != 0;
	}
};

class IImageLoader::CPerLevelRemapLoading : public ITextureDataLoading
{
public:
	bool preprocess() override
	{
		ITexture* t = LoadInfo->Texture.get();
		// A buffer takes the whole file here; otherwise only level 0 of face 0 is read, and
		// process reads the rest in file order.
		if (!read(Source, LoadInfo->Buffer ? DataInfo->getFileDataSize() : t->getLevelOffset(1) - t->getLevelOffset(0)))
			return false;
		if (t->getMipmapCount() == 1)
		{
			if (LoadInfo->Buffer)
				setFileSourcePitch(0);
			else
				SourcePitch = t->getPitch(0);
		}
		return true;
	}

	bool process(E_TEXTURE_CUBE_MAP_FACE face, u8 level) override
	{
		if (face == 0 && level == 0)
			return true;
		ITexture* t = LoadInfo->Texture.get();
		// Taken before the unmap, so that each new mapping asks for the access loadData chose.
		const E_BUFFER_MAP_ACCESS access = static_cast<E_BUFFER_MAP_ACCESS>(t->getMapAccess());
		if (t->getMapNesting())
			t->unmap();
		LoadInfo->Mapped = t->map(access, face, level);
		Destination = static_cast<u8*>(LoadInfo->Mapped);
		if (!Destination)
		{
			Error = true;
			return false;
		}
		if (!LoadInfo->Buffer)
		{
			// The file stands just after the previous face's level 0; its smaller levels must be
			// passed before this face can be read.
			if (t->getMipmapCount() == 1 && LevelsToProcess > 1)
			{
				u64 skip = 0;
				for (u8 l = 1; l < LevelsToProcess; ++l)
					skip += fileLevelSize(l);
				if (skip > u64(File->getSize()) || !File->seek(long(skip), true))
				{
					Error = true;
					return false;
				}
			}
			if (!read(Destination, t->getLevelOffset(level + 1) - t->getLevelOffset(level)))
				return false;
		}
		setLevelSource(face, level);
		return true;
	}
};

bool IImageLoader::loadData(io::IReadFile* file, const IDataInfo& info, const STextureDesc& desc,
							const boost::intrusive_ptr<ITexture>& texture)
{
	if (!file || !texture)
		return false;
	ITexture* t = texture.get();
	const E_PIXEL_FORMAT texFormat = t->getPixelFormat();
	const char* fileName = file->getFileName();

	SLoadInfo loadInfo;
	// Only elements wider than a byte have a byte order to correct; compressed blocks are left as
	// they are.
	loadInfo.Swap = !info.isLittleEndian() && !pixel_format::isCompressed(desc.PixelFormat) &&
					pixel_format::getValueType(desc.PixelFormat) != EPVT_U8;

	const u32 dataSize = info.getFileDataSize();
	const u32 p0 = info.getFilePitch(0);
	const u32 faces = t->getFaceCount();
	const u32 faceSize =
		t->hasOnlyClientLevel0() ? t->getLevelOffset(1) - t->getLevelOffset(0) : t->getLevelOffset(t->getMipmapCount());
	// A face of 1364 bytes gets a stride of 1408, so six faces need 1364 + 5 * 1408 = 8404 bytes;
	// the last face has no padding.
	const u32 stride = t->hasOnlyClientLevel0() ? faceSize : ((faceSize + 127u) & ~127u);
	const u32 storeSize = faceSize + stride * (faces - 1);

	bool perFace = false;
	// Pixels of another size or rows of another pitch cannot be read into place, so they go
	// through the buffer, even if the formats are equal.
	if (pixel_format::getBitsPerPixel(texFormat) != pixel_format::getBitsPerPixel(desc.PixelFormat) ||
		(p0 != 0 && p0 != pixel_format::computePitch(texFormat, t->getWidth())))
	{
		// The conversion walks the computed file layout: the file data must cover it.
		if (t->getWidth() != desc.Width || t->getHeight() != desc.Height || t->getDepth() != desc.Depth)
		{
			os::Printer::logf(ELL_ERROR, "loading %s: texture size differs from the file's", fileName);
			return false;
		}
		// Borrows the base class's size arithmetic, which needs only DataInfo and Desc; its
		// preprocess and process are never run.
		struct SLayout : ITextureDataLoading
		{
			bool preprocess() override { return false; }
			bool process(E_TEXTURE_CUBE_MAP_FACE, u8) override { return false; }
			u64 size(const IDataInfo& i, const STextureDesc& d)
			{
				DataInfo = &i;
				Desc = &d;
				return fileFaceSize();
			}
		} layout;
		const u64 needed = layout.size(info, desc) * faces;
		// Without this test the conversion could read past the end of the buffer.
		if ((p0 != 0 && p0 < pixel_format::computePitch(desc.PixelFormat, desc.Width)) || needed > dataSize)
		{
			os::Printer::logf(ELL_ERROR, "loading %s: pixel data shorter than its layout", fileName);
			return false;
		}
		loadInfo.Buffer = new (std::nothrow) u8[dataSize ? dataSize : 1];
		if (!loadInfo.Buffer)
		{
			os::Printer::logf(ELL_ERROR, "loading %s: out of memory", fileName);
			return false;
		}
		loadInfo.Convert = 1;
	}
	else
	{
		loadInfo.Convert = texFormat != desc.PixelFormat;
		// A different size means that the faces are not padded as in the texture, or that the file
		// has more levels.
		perFace = dataSize != storeSize;
	}

	const bool superfluous = t->getMipmapCount() < 2 && desc.HasMipmaps;
	// Converting or swapping in place reads the mapped memory back, so write access alone would
	// not do.
	const E_BUFFER_MAP_ACCESS access =
		((loadInfo.Convert && !loadInfo.Buffer) || loadInfo.Swap) ? EBMA_READ_WRITE_CLIENT : EBMA_WRITE_CLIENT;

	loadInfo.Texture = texture;
	loadInfo.Mapped = t->map(access, ETCMF_POSITIVE_X, 0);
	bool result = false;
	if (!loadInfo.Mapped)
		os::Printer::logf(ELL_ERROR, "loading %s: map failed", fileName);
	else if (t->hasStateFlags(ITexture::ESF_LEVEL0_MAPPED) && !superfluous)
	{
		if (perFace)
		{
			CPerFaceLoading loading;
			result = loading.load(file, info, desc, loadInfo);
		}
		else
		{
			CWholeLoading loading(storeSize);
			result = loading.load(file, info, desc, loadInfo);
		}
	}
	else
	{
		if (superfluous)
			os::Printer::logf(ELL_WARNING,
							  "loading %s: superfluous texture data (texture file has mipmaps but texture requests none)",
							  fileName);
		CPerLevelRemapLoading loading;
		result = loading.load(file, info, desc, loadInfo);
	}

	delete[] loadInfo.Buffer;
	// A failed remap may leave nothing mapped, so the nesting is tested first.
	if (t->getMapNesting())
		t->unmap();
	loadInfo.Texture.reset();
	return result;
}

} // namespace video
} // namespace pelune
