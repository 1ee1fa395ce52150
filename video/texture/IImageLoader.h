#ifndef PELUNE_VIDEO_IIMAGELOADER_H
#define PELUNE_VIDEO_IIMAGELOADER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "video/texture/CImage.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

//! Decodes image files into CPU images; container loaders can also stream their data
//! straight into a texture. A new loader holds one reference. Loaders keep no state.
class IImageLoader : public IReferenceCounted
{
public:
	//! What a container loader tells loadData about the pixel data in its file.
	class IDataInfo
	{
	public:
		virtual ~IDataInfo() {}
		//! Bytes of pixel data after the header, all faces and levels.
		virtual u32 getFileDataSize() const = 0;
		//! Row pitch of a level in the file; 0: computed from the description.
		virtual u32 getFilePitch(u8 level) const = 0;
		virtual bool isLittleEndian() const = 0;
		//! Rows stored bottom-up.
		virtual bool needsFlip() const = 0;
	};

	virtual bool isALoadableFileExtension(const char* fileName) const = 0;
	virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
	virtual boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const = 0;

	virtual bool hasTextureLoadInterface() { return false; }
	virtual bool loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const
	{
		(void)file;
		(void)desc;
		return false;
	}
	virtual bool loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
								 const STextureDesc& desc) const
	{
		(void)file;
		(void)texture;
		(void)desc;
		return false;
	}

	//! Streams the file's pixel data (file positioned at its first byte) into the texture,
	//! converting and byte-swapping as needed.
	static bool loadData(io::IReadFile* file, const IDataInfo& info, const STextureDesc& desc,
						 const boost::intrusive_ptr<ITexture>& texture);

protected:
	struct SLoadInfo;

	//! One load of a texture's data; built on the stack of loadData.
	class ITextureDataLoading
	{
	public:
		ITextureDataLoading();
		virtual ~ITextureDataLoading() {}
		virtual bool preprocess() = 0;
		virtual bool process(E_TEXTURE_CUBE_MAP_FACE face, u8 level) = 0;

		bool load(io::IReadFile* file, const IDataInfo& info, const STextureDesc& desc, SLoadInfo& loadInfo);
		bool read(void* destination, u32 size);

	protected:
		//! Start of (face, level) in the file data held in the conversion buffer.
		u8* fileLevelStart(u32 face, u8 level) const;
		void setFileSourcePitch(u8 level);
		//! Source and pitch of (face, level): the destination itself when the data was read in
		//! place, else the file data in the conversion buffer.
		void setLevelSource(u32 face, u8 level);
		u32 textureFaceStride() const;
		u64 fileLevelSize(u8 level) const;
		u64 fileFaceSize() const;

		io::IReadFile* File;
		const IDataInfo* DataInfo;
		const STextureDesc* Desc;
		SLoadInfo* LoadInfo;
		u8* Source;
		u8* Destination;
		u32 SourcePitch;
		bool Error;
		u8 LevelsToProcess;
		bool PitchFromDesc;
	};

	class IMappedWholeLoading;
	class CWholeLoading;
	class CPerFaceLoading;
	class CPerLevelRemapLoading;
};

} // namespace video
} // namespace pelune

#endif
