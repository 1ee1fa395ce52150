/*
 * Implements the part of a texture that does not depend on the driver: client memory for its
 * levels, sampling state, nested mapping and attribute input and output. Enums are packed into one
 * 32-bit word, and a single allocation holds the level offsets followed by one dirty bit per face
 * and level. Supplying or mapping client data sets EDF_DATA and level bits, and bind then hands
 * the texture to the driver hook. Parameter setters mark their own dirty bit only when the value
 * changes. Client memory is either borrowed or owned, and a state flag decides whether it is
 * deleted when replaced.
 */
#include "video/texture/ITexture.h"

#include <cstring>
#include <new>

#include "core/getStrings.h"
#include "core/attributes/IAttributes.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{
namespace
{

// Entries in these tables follow the order of their enums, because nameOf uses the enum value as
// the index. The closing null ends its search, so a new enum value needs its name at the same
// position.
const char* const TextureTypeNames[] = {"2D", "3D", "Cube Map", "Rectangle", nullptr};
const char* const TextureLayoutNames[] = {"Linear", "Linear Uniform Pitch", "Tiled 32", "Swizzled", nullptr};
const char* const CubeMapFaceNames[] = {"Position X", "Negative X", "Position Y",
										"Negative Y", "Position Z", "Negative Z", nullptr};
const char* const TextureFilterNames[] = {"Nearest",
										  "Linear",
										  "Nearest Mipmap Nearest",
										  "Linear Mipmap Nearest",
										  "Nearest Mipmap Linear",
										  "Linear Mipmap Linear",
										  nullptr};
const char* const TextureClampNames[] = {"Repeat", "Clamp", "Clamp to Edge", "Clamp to Border", "Mirror", nullptr};

// Counts how often v can be halved before it reaches 1: 256 gives 8, 300 also gives 8, and both 0
// and 1 give 0.
u32 floorLog2(u32 v)
{
	u32 r = 0;
	while (v > 1)
	{
		v >>= 1;
		++r;
	}
	return r;
}

// Adding 127 and clearing the low seven bits rounds up to a multiple of 128: 100 becomes 128,
// while 128 stays 128.
u32 align128(u32 v) { return (v + 127u) & ~127u; }

//! Name of a value of a null-terminated table; "unknown" beyond it.
const char* nameOf(const char* const* names, u32 value)
{
	// Walking the table instead of indexing it keeps a value beyond the last name from reading
	// past the terminating null.
	for (u32 i = 0; names[i]; ++i)
		if (i == value)
			return names[i];
	return "unknown";
}

} // namespace

// The pointer parameter only selects the overload by enum type; its value is not read.
const char* const* getStringsInternal(E_TEXTURE_TYPE*) { return TextureTypeNames; }
const char* const* getStringsInternal(E_TEXTURE_LAYOUT*) { return TextureLayoutNames; }
const char* const* getStringsInternal(E_TEXTURE_CUBE_MAP_FACE*) { return CubeMapFaceNames; }
const char* const* getStringsInternal(E_TEXTURE_FILTER_TYPE*) { return TextureFilterNames; }
const char* const* getStringsInternal(E_TEXTURE_CLAMP*) { return TextureClampNames; }

// Leaves the texture unbound and without client data, with its full level layout already computed.
// The dirty flags start at EDF_ALL, so the defaults below are written with setField, which marks
// nothing.
ITexture::ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc)
	: IReferenceCounted(0), Name(name ? name : ""), Width(desc.Width), Height(desc.Height), Depth(desc.Type == ETT_3D ? desc.Depth : 1),
	  ClientData(nullptr), LevelTable(nullptr), Driver(driver), Desc(0), Id(0xffff), LevelCount(1),
	  StateFlags(desc.IsRenderTarget ? ESF_RENDER_TARGET : 0), DirtyFlags(EDF_ALL), MappingState(0), MappedLevel(0),
	  Anisotropy(1.f), LODBias(0.f), MinLOD(0.f), MaxLOD(0.f)
{
	if (desc.HasMipmaps)
	{
		// The largest dimension decides the chain length: 256x64 at depth 1 gives floorLog2 values
		// 8, 6 and 0, hence 9 levels.
		u32 largest = floorLog2(desc.Width);
		if (floorLog2(desc.Height) > largest)
			largest = floorLog2(desc.Height);
		if (floorLog2(desc.Depth) > largest)
			largest = floorLog2(desc.Depth);
		LevelCount = u8(1 + largest);
	}
	// The last level's index, so sampling may reach the whole chain: 9 levels give 8.
	MaxLOD = f32(LevelCount - 1);
	setField(TypeShift, 2, desc.Type);
	setField(LayoutShift, 2, desc.Layout);
	setField(FormatShift, 6, desc.PixelFormat);
	setField(UsageShift, 2, desc.Usage);
	setField(MinFilterShift, 3, desc.HasMipmaps ? ETFT_LINEAR_MIPMAP_NEAREST : ETFT_LINEAR);
	setField(MagFilterShift, 3, ETFT_LINEAR);
	setField(WrapSShift, 3, ETC_REPEAT);
	setField(WrapTShift, 3, ETC_REPEAT);
	setField(WrapRShift, 3, ETC_REPEAT);
	setField(CompareRShift, 1, 0);
	setField(CompareModeShift, 3, ECF_NEVER);

	// LevelCount + 1 offsets come first, then the dirty words. The type field must already be set,
	// since dirtyWordCount asks getFaceCount, which reads it from Desc.
	LevelTable = new u32[LevelCount + 1 + dirtyWordCount()];
	const bool uniform = desc.Layout == ETL_LINEAR_UNIFORM_PITCH;
	// Each entry is the sum of the level sizes before it. Levels of 64, 16 and 4 bytes give 0, 64,
	// 80, 84, and the last entry is the size of a face's chain.
	LevelTable[0] = 0;
	for (u32 level = 0; level < LevelCount; ++level)
		LevelTable[level + 1] = LevelTable[level] + pixel_format::computeMipmapSizeInBytes(
														desc.PixelFormat, Width, Height, Depth, u8(level), uniform);
	setAllLevelsDirty(true);
}

ITexture::~ITexture()
{
	// Passing null deletes the client data if it is owned and leaves borrowed memory to its owner.
	setData(nullptr, true, false);
	delete[] LevelTable;
}

E_DRIVER_TYPE ITexture::getDriverType() const { return Driver ? Driver->getDriverType() : EDT_NULL; }

// One bit per face and level, rounded up to whole words: a cube map with 9 levels needs 54 bits,
// so 2 words.
u32 ITexture::dirtyWordCount() const { return (u32(LevelCount) * getFaceCount() + 31) / 32; }

bool ITexture::isLevelDirty(u32 face, u8 level) const
{
	if (face >= getFaceCount() || level >= LevelCount)
		return false;
	// Bits run through all levels of a face before the next face. With 9 levels, face 3 level 5 is
	// bit 32, which is bit 0 of the second word.
	const u32 bit = face * LevelCount + level;
	return (LevelTable[LevelCount + 1 + bit / 32] >> (bit % 32)) & 1;
}

void ITexture::setLevelDirty(u32 face, u8 level, bool dirty)
{
	if (face >= getFaceCount() || level >= LevelCount)
		return;
	const u32 bit = face * LevelCount + level;
	u32& word = LevelTable[LevelCount + 1 + bit / 32];
	word = dirty ? (word | (1u << (bit % 32))) : (word & ~(1u << (bit % 32)));
}

void ITexture::setAllLevelsDirty(bool dirty)
{
	// Whole words are written, so unused bits at the end may be set too. Readers must go through
	// isLevelDirty, which stays within the real faces and levels, rather than test the words for
	// zero.
	for (u32 i = 0, n = dirtyWordCount(); i < n; ++i)
		LevelTable[LevelCount + 1 + i] = dirty ? 0xffffffffu : 0;
}

bool ITexture::hasDirtyLevels() const
{
	for (u32 face = 0; face < getFaceCount(); ++face)
		for (u32 level = 0; level < LevelCount; ++level)
			if (isLevelDirty(face, u8(level)))
				return true;
	return false;
}

// Bytes of client data per face before padding: level 0 alone when only that is held, otherwise
// the whole chain.
u32 ITexture::faceSize() const
{
	return hasOnlyClientLevel0() ? LevelTable[1] - LevelTable[0] : LevelTable[LevelCount];
}

u32 ITexture::getSizeInBytes() const
{
	const u32 s = faceSize();
	// The first five faces of a cube map are padded to 128 bytes and the last is not: a face of
	// 100 bytes gives 100 + 5 * 128 = 740.
	return getType() == ETT_CUBE_MAP ? s + 5 * align128(s) : s;
}

u8* ITexture::getClientData(u32 face, u8 level) const
{
	if (!ClientData || face >= getFaceCount() || level >= LevelCount)
		return nullptr;
	if (hasOnlyClientLevel0())
		return level == 0 ? ClientData + size_t(face) * faceSize() : nullptr;
	// Faces start on 128-byte steps, matching the padding in getSizeInBytes: with 100 bytes per
	// face, face 2 starts at 256, and the level offset is added to that.
	return ClientData + size_t(face) * align128(faceSize()) + LevelTable[level];
}

u32 ITexture::getPitch() const { return pixel_format::computePitch(getPixelFormat(), Width); }

u32 ITexture::getPitch(u8 level) const
{
	// With a uniform pitch every level uses the row pitch of level 0.
	if (getLayout() == ETL_LINEAR_UNIFORM_PITCH)
		return getPitch();
	// The shift is capped because shifting a 32-bit value by 32 or more is undefined. A width
	// shifted down to 0 counts as 1: width 5 gives 2 at level 1 and 1 at level 3.
	const u32 w = Width >> (level < 31 ? level : 31);
	return pixel_format::computePitch(getPixelFormat(), w ? w : 1);
}

// Replaces, adopts or drops the client data. Memory passed with takeOwnership must come from new
// u8[], as it is released with delete[]. Passing the current pointer again frees nothing and can
// change just the ownership and level-0 flags.
void ITexture::setData(void* data, bool takeOwnership, bool level0Only)
{
	bool changed = false;
	if (data != ClientData)
	{
		if (hasStateFlags(ESF_OWNS_CLIENT_DATA))
			delete[] ClientData;
		ClientData = static_cast<u8*>(data);
		changed = data != nullptr;
	}
	// A one-level texture never carries the level-0-only flag, because level 0 is already its
	// whole chain.
	const bool levels0 = LevelCount > 1 && level0Only;
	if (!data)
	{
		// With the client memory gone, a bound texture has nothing left to upload, so bind can
		// return early again.
		if (isBound())
			clearDirtyFlags(EDF_DATA);
		// The flag is kept without data too, so that a later map allocates either level 0 or the
		// full chain accordingly.
		setStateFlags(ESF_ONLY_CLIENT_LEVEL_0, levels0);
		return;
	}
	setStateFlags(ESF_OWNS_CLIENT_DATA, takeOwnership);
	if (levels0)
	{
		// Bits left from a full chain could name levels the new data does not hold. Level 0 of
		// each face is marked again below when the pointer is new.
		if (!hasOnlyClientLevel0())
			setAllLevelsDirty(false);
		setStateFlags(ESF_ONLY_CLIENT_LEVEL_0, true);
	}
	else
		setStateFlags(ESF_ONLY_CLIENT_LEVEL_0, false);
	// The same pointer does not count as new content, so a caller that rewrote its buffer in place
	// has to set the dirty flags itself.
	if (!changed)
		return;
	setDirtyFlags(EDF_DATA);
	if (hasOnlyClientLevel0())
	{
		for (u32 face = 0; face < getFaceCount(); ++face)
			setLevelDirty(face, 0, true);
	}
	else
		setAllLevelsDirty(true);
}

// Reads getSizeInBytes() bytes from the borrowed buffer, which must be that large. Returns false
// without client data or when it is already owned. The bytes stay the same, so no dirty flag is
// set.
bool ITexture::copy()
{
	if (!ClientData || hasStateFlags(ESF_OWNS_CLIENT_DATA))
		return false;
	const u32 size = getSizeInBytes();
	u8* own = new u8[size ? size : 1];
	std::memcpy(own, ClientData, size);
	ClientData = own;
	setStateFlags(ESF_OWNS_CLIENT_DATA, true);
	return true;
}

void ITexture::recordMapping(u32 access, u32 face, u8 level)
{
	// The low five bits count nesting and the top three hold the access: access 3 gives 1 + 96 =
	// 97.
	MappingState = u8(1 | ((access & 7) << 5));
	// The face takes three bits and the level five: face 2 at level 4 is stored as 2 + 32 = 34.
	MappedLevel = u8((face & 7) | ((level & 0x1f) << 3));
	setStateFlags(ESF_LEVEL0_MAPPED, face == 0 && level == 0);
}

// Returns null when nothing was mapped, and then unmap must not be called for that request. Each
// successful call needs its own unmap.
void* ITexture::map(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, u8 level)
{
	if (u32(face) >= getFaceCount() || level >= LevelCount)
		return nullptr;
	if (getMapNesting() > 0)
	{
		// One face and level can be mapped at a time, so a nested call must name the same one. At
		// 31 another increment would carry into the access bits. The access of a nested call is
		// ignored.
		if (u32(face) != getMappedFace() || level != getMappedLevel() || getMapNesting() == 0x1f)
			return nullptr;
		++MappingState;
		return hasStateFlags(ESF_MAPPED_GPU) ? getMappedPtr() : getClientData(face, level);
	}
	// The driver takes over when the texture is bound and either the access is below the client
	// ones or no client copy exists. The low access bit is kept and bit 1 forced on, so 0 becomes
	// 2 and 1 becomes 3. mapImpl records the mapping itself.
	if (isBound() && (access < EBMA_WRITE_CLIENT || !ClientData))
		return mapImpl(static_cast<E_BUFFER_MAP_ACCESS>((access & 1) | 2), face, level);
	if (!ClientData)
	{
		// Client memory is created on first use, and its contents are uninitialised until the
		// caller writes them. A failed allocation gives null instead of an exception.
		const u32 size = getSizeInBytes();
		u8* buffer = new (std::nothrow) u8[size ? size : 1];
		if (!buffer)
			return nullptr;
		setData(buffer, true, hasOnlyClientLevel0());
		if (!ClientData)
			return nullptr;
	}
	u8* address = getClientData(face, level);
	// Null here means a level above 0 was asked for while only level 0 is held; no mapping has
	// been recorded yet.
	if (!address)
		return nullptr;
	recordMapping(access, face, level);
	// Marked at map time for whatever access was asked, so the next bind does not return early and
	// the caller need not report its writes.
	setDirtyFlags(EDF_DATA);
	setLevelDirty(face, level, true);
	return address;
}

void ITexture::unmap()
{
	// Inner calls only lower the count; the outermost one releases the mapping.
	if (getMapNesting() > 1)
	{
		--MappingState;
		return;
	}
	// The hook runs while the face, level and flags are still recorded, so it can query them; they
	// are cleared afterwards.
	if (hasStateFlags(ESF_MAPPED_GPU))
		unmapImpl();
	MappingState = 0;
	MappedLevel = 0;
	setStateFlags(ESF_LEVEL0_MAPPED | ESF_MAPPED_GPU, false);
}

void* ITexture::lock(bool) { return map(EBMA_READ_WRITE_CLIENT, ETCMF_POSITIVE_X, 0); }

void ITexture::bind(bool releaseClientData)
{
	// Changed sampling parameters alone do not get past this test; only EDF_DATA or a missing GPU
	// object does.
	if (isBound() && !(DirtyFlags & EDF_DATA))
		return;
	if (!bindImpl(releaseClientData))
		return;
	// Reached only when bindImpl reports uploaded texels. The commit is skipped while the driver
	// is submitting a draw or pushing a render target.
	if (Driver && Driver->queryFeature(EVDF_COMMIT_TEXTURE) &&
		!(Driver->getInternalFlags() & (IVideoDriver::EIF_SUBMITTING_DRAW | IVideoDriver::EIF_PUSHING_RENDER_TARGET)))
		Driver->forceCommitTexture(boost::intrusive_ptr<ITexture>(this));
}

bool ITexture::generateMipmaps()
{
	if (LevelCount <= 1 || !Driver || !Driver->queryFeature(2))
		return false;
	// Pending client data goes to the driver before the levels are generated. The true returned
	// below says that the hook was called, not that it succeeded.
	bind(false);
	generateMipmapsImpl();
	return true;
}

void ITexture::updateField(u32 shift, u32 bits, u32 value, u16 dirty)
{
	// The new value is masked like the stored one, so excess high bits do not make an unchanged
	// field look different.
	if (field(shift, bits) == (value & ((1u << bits) - 1)))
		return;
	setField(shift, bits, value);
	setDirtyFlags(dirty);
}

void ITexture::updateFloat(f32& slot, f32 value, u16 dirty)
{
	// NaN never equals itself, so setting it marks the parameter dirty on every call.
	if (slot == value)
		return;
	slot = value;
	setDirtyFlags(dirty);
}

bool ITexture::acceptsMinFilter(E_TEXTURE_FILTER_TYPE filter) const
{
	// Filters that choose between mipmaps need more than one level; setMinFilter silently keeps
	// the old filter otherwise.
	return LevelCount > 1 || filter == ETFT_NEAREST || filter == ETFT_LINEAR;
}

void ITexture::setMinFilter(E_TEXTURE_FILTER_TYPE filter)
{
	if (acceptsMinFilter(filter))
		updateField(MinFilterShift, 3, filter, EDF_MIN_FILTER);
}
void ITexture::setMagFilter(E_TEXTURE_FILTER_TYPE filter) { updateField(MagFilterShift, 3, filter, EDF_MAG_FILTER); }
void ITexture::setWrapS(E_TEXTURE_CLAMP wrap) { updateField(WrapSShift, 3, wrap, EDF_WRAP_S); }
void ITexture::setWrapT(E_TEXTURE_CLAMP wrap) { updateField(WrapTShift, 3, wrap, EDF_WRAP_T); }
void ITexture::setWrapR(E_TEXTURE_CLAMP wrap) { updateField(WrapRShift, 3, wrap, EDF_WRAP_R); }
void ITexture::setWrap(E_TEXTURE_CLAMP wrap)
{
	setWrapS(wrap);
	setWrapT(wrap);
	setWrapR(wrap);
}
void ITexture::setCompareRToTexture(bool on) { updateField(CompareRShift, 1, on, EDF_COMPARE_R_TO_TEXTURE); }
void ITexture::setCompareMode(E_COMPARE_FUNC mode) { updateField(CompareModeShift, 3, mode, EDF_COMPARE_MODE); }
void ITexture::setAnisotropy(f32 anisotropy)
{
	updateFloat(Anisotropy, anisotropy < 1.f ? 1.f : anisotropy, EDF_ANISOTROPY);
}
void ITexture::setLODBias(f32 bias) { updateFloat(LODBias, bias, EDF_LOD_BIAS); }
void ITexture::setMinLOD(f32 lod) { updateFloat(MinLOD, lod, EDF_MIN_LOD); }
void ITexture::setMaxLOD(f32 lod) { updateFloat(MaxLOD, lod, EDF_MAX_LOD); }

// Going through the setters marks only the values that differ, and a one-level texture keeps its
// own min filter if the other uses a mipmap one.
void ITexture::copyParametersFrom(const boost::intrusive_ptr<ITexture>& other)
{
	if (!other)
		return;
	setAnisotropy(other->getAnisotropy());
	setLODBias(other->getLODBias());
	setMinLOD(other->getMinLOD());
	setMaxLOD(other->getMaxLOD());
	setMinFilter(other->getMinFilter());
	setMagFilter(other->getMagFilter());
	setWrapS(other->getWrapS());
	setWrapT(other->getWrapT());
}

void ITexture::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	// The entries before the sampling group describe the texture and are only written;
	// deserializeAttributes does not read them back.
	out->addString("Name", getName(), true);
	out->addInt("Id", Id, true);
	out->addEnum("Type", nameOf(TextureTypeNames, getType()), TextureTypeNames, true);
	out->addEnum("Layout", nameOf(TextureLayoutNames, getLayout()), TextureLayoutNames, true);
	const char* const* usages = core::getStrings<E_BUFFER_USAGE>();
	out->addEnum("Usage", nameOf(usages, getUsage()), usages, true);
	const char* const* formats = core::getStrings<E_PIXEL_FORMAT>();
	out->addEnum("Pixel Format", getPixelFormatName(getPixelFormat()), formats, true);
	out->addInt("Width", s32(Width), true);
	out->addInt("Height", s32(Height), true);
	out->addInt("Depth", s32(Depth), true);
	out->addInt("Size", s32(getSizeInBytes()), true);
	out->addInt("Pitch", s32(getPitch()), true);
	out->addInt("Slice Pitch", s32(getPitch() * Height), true);
	out->addInt("Mipmap Count", LevelCount, true);
	out->addBool("Has Only Client Level 0", hasOnlyClientLevel0(), true);
	out->addBool("Is Render Target", isRenderTarget(), true);
	out->addString("Bind Status", isBound() ? "bound" : hasStateFlags(ESF_BIND_FAILED) ? "failed" : "not bound", true);

	const char* const* compares = core::getStrings<E_COMPARE_FUNC>();
	out->push("Sampling State");
	out->addEnum("Min Filter", nameOf(TextureFilterNames, getMinFilter()), TextureFilterNames, false);
	// The mag filter is stored under this key, and deserializeAttributes looks for the same text,
	// so both must change together.
	out->addEnum("Max Filter", nameOf(TextureFilterNames, getMagFilter()), TextureFilterNames, false);
	out->addEnum("Wrap S", nameOf(core::getStrings<E_TEXTURE_CLAMP>(), getWrapS()), TextureClampNames, false);
	out->addEnum("Wrap T", nameOf(core::getStrings<E_TEXTURE_CLAMP>(), getWrapT()), TextureClampNames, false);
	out->addEnum("Wrap R", nameOf(core::getStrings<E_TEXTURE_CLAMP>(), getWrapR()), TextureClampNames, false);
	out->addBool("Compare R To Texture", getCompareRToTexture(), false);
	out->addEnum("Compare Mode", nameOf(compares, getCompareMode()), compares, false);
	out->addFloat("Anisotropy", Anisotropy, false);
	out->addFloat("LOD Bias", LODBias, false);
	out->addFloat("Min LOD", MinLOD, false);
	out->addFloat("Max LOD", MaxLOD, false);
	out->pop();
}

// Restores the sampling state only. Entries that are absent or out of range leave the current
// value, and the setters mark just real changes as dirty.
void ITexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	if (!in)
		return;
	const char* const* compares = core::getStrings<E_COMPARE_FUNC>();
	in->push("Sampling State");
	// A plain bool or float has no spare value to signal a missing entry, so presence is checked
	// before reading one.
	auto has = [in](const char* name) { return in->findAttribute(name) >= 0; };
	auto readEnum = [in](const char* name, const char* const* names, u32 limit) {
		const s32 v = in->getEnum(name, names);
		// Indices outside the enum become -1, which the callers skip; a cast of such a value would
		// otherwise be cut to the field's bits and select another setting.
		return (v >= 0 && u32(v) < limit) ? v : -1;
	};
	s32 v;
	if ((v = readEnum("Min Filter", TextureFilterNames, ETFT_COUNT)) >= 0)
		setMinFilter(E_TEXTURE_FILTER_TYPE(v));
	if ((v = readEnum("Max Filter", TextureFilterNames, ETFT_COUNT)) >= 0)
		setMagFilter(E_TEXTURE_FILTER_TYPE(v));
	if ((v = readEnum("Wrap S", TextureClampNames, ETC_COUNT)) >= 0)
		setWrapS(E_TEXTURE_CLAMP(v));
	if ((v = readEnum("Wrap T", TextureClampNames, ETC_COUNT)) >= 0)
		setWrapT(E_TEXTURE_CLAMP(v));
	if ((v = readEnum("Wrap R", TextureClampNames, ETC_COUNT)) >= 0)
		setWrapR(E_TEXTURE_CLAMP(v));
	if (has("Compare R To Texture"))
		setCompareRToTexture(in->getBool("Compare R To Texture"));
	// The 3-bit field holds the first eight functions.
	if ((v = readEnum("Compare Mode", compares, 8)) >= 0)
		setCompareMode(E_COMPARE_FUNC(v));
	if (has("Anisotropy"))
		setAnisotropy(in->getFloat("Anisotropy"));
	if (has("LOD Bias"))
		setLODBias(in->getFloat("LOD Bias"));
	if (has("Min LOD"))
		setMinLOD(in->getFloat("Min LOD"));
	if (has("Max LOD"))
		setMaxLOD(in->getFloat("Max LOD"));
	// Balances the push above, so the caller continues at the level it was on.
	in->pop();
}

} // namespace video
} // namespace pelune
