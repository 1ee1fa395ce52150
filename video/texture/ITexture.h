#ifndef PELUNE_VIDEO_ITEXTURE_H
#define PELUNE_VIDEO_ITEXTURE_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/String.h"
#include "core/Types.h"
#include "video/driver/ERenderStates.h"
#include "video/driver/IBuffer.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/EPixelFormat.h"

namespace pelune
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{

enum E_TEXTURE_TYPE
{
	ETT_2D = 0,
	ETT_3D,
	ETT_CUBE_MAP,
	ETT_RECTANGLE,
	ETT_COUNT
};

enum E_TEXTURE_LAYOUT
{
	ETL_LINEAR = 0,
	ETL_LINEAR_UNIFORM_PITCH,
	ETL_TILED_32,
	ETL_SWIZZLED,
	ETL_COUNT
};

enum E_TEXTURE_CUBE_MAP_FACE
{
	ETCMF_POSITIVE_X = 0,
	ETCMF_NEGATIVE_X,
	ETCMF_POSITIVE_Y,
	ETCMF_NEGATIVE_Y,
	ETCMF_POSITIVE_Z,
	ETCMF_NEGATIVE_Z,
	ETCMF_COUNT
};

enum E_TEXTURE_FILTER_TYPE
{
	ETFT_NEAREST = 0,
	ETFT_LINEAR,
	ETFT_NEAREST_MIPMAP_NEAREST,
	ETFT_LINEAR_MIPMAP_NEAREST,
	ETFT_NEAREST_MIPMAP_LINEAR,
	ETFT_LINEAR_MIPMAP_LINEAR,
	ETFT_COUNT
};

enum E_TEXTURE_CLAMP
{
	ETC_REPEAT = 0,
	ETC_CLAMP,
	ETC_CLAMP_TO_EDGE,
	ETC_CLAMP_TO_BORDER,
	ETC_MIRROR,
	ETC_COUNT
};

const char* const* getStringsInternal(E_TEXTURE_TYPE*);
const char* const* getStringsInternal(E_TEXTURE_LAYOUT*);
const char* const* getStringsInternal(E_TEXTURE_CUBE_MAP_FACE*);
const char* const* getStringsInternal(E_TEXTURE_FILTER_TYPE*);
const char* const* getStringsInternal(E_TEXTURE_CLAMP*);

//! Description a texture is created from.
struct STextureDesc
{
	E_TEXTURE_TYPE Type;
	E_PIXEL_FORMAT PixelFormat;
	E_TEXTURE_LAYOUT Layout;
	E_BUFFER_USAGE Usage;
	u32 Width;
	u32 Height;
	//! Slices of a 3D texture; 1 for the other types.
	u32 Depth;
	bool HasMipmaps;
	bool IsRenderTarget;
	//! The texture manager keeps the texture in its list of listed textures.
	bool Listed;

	STextureDesc()
		: Type(ETT_2D), PixelFormat(EPF_R8G8B8A8), Layout(ETL_LINEAR), Usage(EBU_STATIC), Width(1), Height(1),
		  Depth(1), HasMipmaps(false), IsRenderTarget(false), Listed(false)
	{
	}
};

//! Driver-independent base of every texture: description, client data with per-level
//! dirty bits, sampling state with per-parameter dirty bits, and nested mapping.
//! Created only by the driver. The count starts at 0: the first boost::intrusive_ptr
//! (the driver's createTextureImpl) takes the first reference.
class ITexture : public IReferenceCounted
{
public:
	//! State flags.
	enum E_STATE_FLAG
	{
		ESF_OWNS_CLIENT_DATA = 0x01,
		ESF_ONLY_CLIENT_LEVEL_0 = 0x02,
		ESF_RENDER_TARGET = 0x04,
		ESF_BOUND = 0x08,
		ESF_BIND_FAILED = 0x10,
		ESF_MAPPED_GPU = 0x20,
		ESF_LEVEL0_MAPPED = 0x40
	};

	//! Dirty flags, applied and cleared by the driver.
	enum E_DIRTY_FLAG
	{
		EDF_DATA = 0x0001,
		EDF_GENERATED_LEVELS = 0x0002,
		EDF_MIN_FILTER = 0x0004,
		EDF_MAG_FILTER = 0x0008,
		EDF_WRAP_S = 0x0010,
		EDF_WRAP_T = 0x0020,
		EDF_WRAP_R = 0x0040,
		EDF_ANISOTROPY = 0x0080,
		EDF_LOD_BIAS = 0x0100,
		EDF_MIN_LOD = 0x0200,
		EDF_MAX_LOD = 0x0400,
		EDF_COMPARE_R_TO_TEXTURE = 0x0800,
		EDF_COMPARE_MODE = 0x1000,
		EDF_PARAMETERS = 0x1ffc,
		EDF_ALL = 0x1ffd
	};

	ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc);
	virtual ~ITexture();

	E_DRIVER_TYPE getDriverType() const;
	IVideoDriver* getDriver() const { return Driver; }

	const char* getName() const { return Name.c_str(); }
	u32 getWidth() const { return Width; }
	u32 getHeight() const { return Height; }
	u32 getDepth() const { return Depth; }
	E_TEXTURE_TYPE getType() const { return static_cast<E_TEXTURE_TYPE>(field(TypeShift, 2)); }
	E_TEXTURE_LAYOUT getLayout() const { return static_cast<E_TEXTURE_LAYOUT>(field(LayoutShift, 2)); }
	E_PIXEL_FORMAT getPixelFormat() const { return static_cast<E_PIXEL_FORMAT>(field(FormatShift, 6)); }
	E_BUFFER_USAGE getUsage() const { return static_cast<E_BUFFER_USAGE>(field(UsageShift, 2)); }
	u8 getMipmapCount() const { return LevelCount; }
	u32 getFaceCount() const { return getType() == ETT_CUBE_MAP ? 6 : 1; }

	u16 getId() const { return Id; }
	void setId(u16 id) { Id = id; }

	u8 getStateFlags() const { return StateFlags; }
	bool hasStateFlags(u8 flags) const { return (StateFlags & flags) != 0; }
	//! For drivers: sets or clears state bits.
	void setStateFlags(u8 flags, bool on) { StateFlags = on ? (StateFlags | flags) : (StateFlags & ~flags); }
	bool isBound() const { return hasStateFlags(ESF_BOUND); }
	bool hasOnlyClientLevel0() const { return hasStateFlags(ESF_ONLY_CLIENT_LEVEL_0); }
	bool isRenderTarget() const { return hasStateFlags(ESF_RENDER_TARGET); }

	u16 getDirtyFlags() const { return DirtyFlags; }
	void setDirtyFlags(u16 flags) { DirtyFlags |= flags; }
	void clearDirtyFlags(u16 flags) { DirtyFlags &= ~flags; }

	//! Byte offset of a level within one face's chain; level == getMipmapCount() gives the chain size.
	u32 getLevelOffset(u8 level) const { return LevelTable[level <= LevelCount ? level : LevelCount]; }
	bool isLevelDirty(u32 face, u8 level) const;
	void setLevelDirty(u32 face, u8 level, bool dirty);
	void setAllLevelsDirty(bool dirty);
	//! True when any level of any face is dirty.
	bool hasDirtyLevels() const;

	u8* getClientData() const { return ClientData; }
	//! Address of a level of a face inside the client data, null without client data.
	u8* getClientData(u32 face, u8 level) const;

	//! Bytes of the client data of all faces.
	u32 getSizeInBytes() const;
	u32 getPitch() const;
	u32 getPitch(u8 level) const;

	void setData(void* data, bool takeOwnership, bool level0Only);
	//! Gives the texture its own copy of borrowed client data.
	bool copy();

	void* map(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face = ETCMF_POSITIVE_X, u8 level = 0);
	void unmap();
	void* lock(bool readOnly = false);
	void unlock() { unmap(); }
	u8 getMapNesting() const { return MappingState & 0x1f; }
	u8 getMapAccess() const { return MappingState >> 5; }
	u32 getMappedFace() const { return MappedLevel & 0x7; }
	u8 getMappedLevel() const { return MappedLevel >> 3; }

	void bind(bool releaseClientData);
	bool generateMipmaps();

	E_TEXTURE_FILTER_TYPE getMinFilter() const { return static_cast<E_TEXTURE_FILTER_TYPE>(field(MinFilterShift, 3)); }
	E_TEXTURE_FILTER_TYPE getMagFilter() const { return static_cast<E_TEXTURE_FILTER_TYPE>(field(MagFilterShift, 3)); }
	E_TEXTURE_CLAMP getWrapS() const { return static_cast<E_TEXTURE_CLAMP>(field(WrapSShift, 3)); }
	E_TEXTURE_CLAMP getWrapT() const { return static_cast<E_TEXTURE_CLAMP>(field(WrapTShift, 3)); }
	E_TEXTURE_CLAMP getWrapR() const { return static_cast<E_TEXTURE_CLAMP>(field(WrapRShift, 3)); }
	bool getCompareRToTexture() const { return field(CompareRShift, 1) != 0; }
	E_COMPARE_FUNC getCompareMode() const { return static_cast<E_COMPARE_FUNC>(field(CompareModeShift, 3)); }
	f32 getAnisotropy() const { return Anisotropy; }
	f32 getLODBias() const { return LODBias; }
	f32 getMinLOD() const { return MinLOD; }
	f32 getMaxLOD() const { return MaxLOD; }

	//! Setters store only a changed value and set its dirty bit. A mipmap min filter is
	//! refused on a one-level texture; anisotropy is at least 1.
	void setMinFilter(E_TEXTURE_FILTER_TYPE filter);
	void setMagFilter(E_TEXTURE_FILTER_TYPE filter);
	void setWrapS(E_TEXTURE_CLAMP wrap);
	void setWrapT(E_TEXTURE_CLAMP wrap);
	void setWrapR(E_TEXTURE_CLAMP wrap);
	void setWrap(E_TEXTURE_CLAMP wrap);
	void setCompareRToTexture(bool on);
	void setCompareMode(E_COMPARE_FUNC mode);
	void setAnisotropy(f32 anisotropy);
	void setLODBias(f32 bias);
	void setMinLOD(f32 lod);
	void setMaxLOD(f32 lod);

	void copyParametersFrom(const boost::intrusive_ptr<ITexture>& other);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

	//! Driver hooks.
	//! Creates (ESF_BOUND or ESF_BIND_FAILED), binds, applies dirty state; true when texels were uploaded.
	virtual bool bindImpl(bool releaseClientData) = 0;
	virtual void unbindImpl() = 0;
	//! Maps a level when there is a GPU object; receives access 2 or 3 and must record the
	//! mapping with recordMapping (and set ESF_MAPPED_GPU when it maps GPU memory).
	virtual void* mapImpl(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, u8 level) = 0;
	virtual void unmapImpl() const = 0;
	virtual void* getMappedPtr() const = 0;
	virtual void generateMipmapsImpl() = 0;

protected:
	//! Records a new mapping (nesting count 1) of a face and level.
	void recordMapping(u32 access, u32 face, u8 level);

	friend class CTextureManager;
	void setName(const char* name) { Name = name ? name : ""; }

private:
	enum
	{
		TypeShift = 0,
		LayoutShift = 2,
		FormatShift = 4,
		UsageShift = 10,
		MinFilterShift = 12,
		MagFilterShift = 15,
		WrapSShift = 18,
		WrapTShift = 21,
		WrapRShift = 24,
		CompareRShift = 27,
		CompareModeShift = 28
	};

	u32 field(u32 shift, u32 bits) const { return (Desc >> shift) & ((1u << bits) - 1); }
	void setField(u32 shift, u32 bits, u32 value)
	{
		const u32 mask = ((1u << bits) - 1) << shift;
		Desc = (Desc & ~mask) | ((value << shift) & mask);
	}
	//! Stores a changed field and sets its dirty bit.
	void updateField(u32 shift, u32 bits, u32 value, u16 dirty);
	void updateFloat(f32& slot, f32 value, u16 dirty);
	bool acceptsMinFilter(E_TEXTURE_FILTER_TYPE filter) const;
	u32 faceSize() const;
	u32 dirtyWordCount() const;

	core::stringc Name;
	u32 Width;
	u32 Height;
	u32 Depth;
	u8* ClientData;
	u32* LevelTable;
	IVideoDriver* Driver;
	u32 Desc;
	u16 Id;
	u8 LevelCount;
	u8 StateFlags;
	u16 DirtyFlags;
	u8 MappingState;
	u8 MappedLevel;
	f32 Anisotropy;
	f32 LODBias;
	f32 MinLOD;
	f32 MaxLOD;
};

//! Scoped write mapping: unmaps the texture when the pointer is not null.
struct SMapTextureWrite
{
	SMapTextureWrite(const boost::intrusive_ptr<ITexture>& texture, E_BUFFER_MAP_ACCESS access,
					 E_TEXTURE_CUBE_MAP_FACE face = ETCMF_POSITIVE_X, u8 level = 0)
		: Texture(texture), Pointer(texture ? texture->map(access, face, level) : nullptr)
	{
	}
	~SMapTextureWrite()
	{
		if (Pointer)
			Texture->unmap();
	}
	SMapTextureWrite(const SMapTextureWrite&) = delete;
	SMapTextureWrite& operator=(const SMapTextureWrite&) = delete;

	boost::intrusive_ptr<ITexture> Texture;
	void* Pointer;
};

} // namespace video
} // namespace pelune

#endif
