/*
 * Creates textures, tracks which one sits on each unit, and sends pixels and parameters to GL.
 * createTextureImpl settles format and layout before constructing; GL work waits until setTexture
 * or a bind finds the texture unbound or with pending changes. updateParameters and updateData act
 * on the texture bound to the active unit, so callers select it first. BoundTextures and Shadow
 * mirror GL state to skip redundant calls, which means GL changes made around them leave the
 * mirror stale. Releasing or forgetting a GL object marks its state pending again, so a later bind
 * can rebuild it.
 */
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/CCommonGLDriverTexture.h"

#include <cmath>
#include <new>

#include "core/getStrings.h"
#include "core/os.h"
#include "video/driver/GLEntryPoints.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

namespace
{

// Indexed by E_TEXTURE_TYPE, so the order must follow that enum.
const GLenum TextureTargets[] = {GL_TEXTURE_2D, GL_TEXTURE_3D_OES, GL_TEXTURE_CUBE_MAP, 0x84F5};
// Indexed by E_TEXTURE_FILTER_TYPE. The two filters without mipmaps come first, and comparisons
// further down rely on that order.
const GLenum Filters[] = {GL_NEAREST,
						  GL_LINEAR,
						  GL_NEAREST_MIPMAP_NEAREST,
						  GL_LINEAR_MIPMAP_NEAREST,
						  GL_NEAREST_MIPMAP_LINEAR,
						  GL_LINEAR_MIPMAP_LINEAR};
// A mirror asks for GL's mirrored repeat, which every GL ES 2 has.
const GLenum Wraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};

const u16 PendingOtherThanGenerated = ITexture::EDF_ALL;

template <class E>
const char* nameOf(E value, u32 count)
{
	return static_cast<u32>(value) < count ? core::getStrings<E>()[value] : "unknown";
}

// A power of two shares no bit with its predecessor: 8 & 7 = 0, but 6 & 5 = 4. Zero is accepted
// too.
bool isPowerOfTwo(u32 v) { return v == 0 || (v & (v - 1)) == 0; }

//! The unpack alignment that a row pitch allows.
u32 alignmentFor(u32 pitch) { return (pitch & 1) ? 1 : ((pitch & 3) == 2 ? 2 : 4); }

// Dirty levels are tracked apart from the flags, so both have to be asked.
bool hasPending(const ITexture* texture)
{
	return (texture->getDirtyFlags() & PendingOtherThanGenerated) != 0 || texture->hasDirtyLevels();
}

} // namespace

// Works on a copy of the description, adjusting what can be substituted and returning null for
// what cannot. The caller should read format and layout from the texture, not from its request.
boost::intrusive_ptr<ITexture> CCommonGLDriver::createTextureImpl(const char* name, const STextureDesc& requested)
{
	STextureDesc desc = requested;
	// Depth counts for 3D textures alone; for the other types its value does not matter.
	const bool pot = isPowerOfTwo(desc.Width) && isPowerOfTwo(desc.Height) &&
					 (desc.Type != ETT_3D || isPowerOfTwo(desc.Depth));
	// Under this extension, sizes that are not powers of two are accepted for 2D and rectangle
	// textures and refused for the other types.
	if (Extensions.has(EGLE_APPLE_texture_2D_limited_npot) && desc.Type != ETT_2D && desc.Type != ETT_RECTANGLE &&
		!pot)
	{
		os::Printer::logf(ELL_ERROR, "creating %s: %s NPOT (%dx%dx%u) texture not supported", name,
						  nameOf(desc.Type, ETT_COUNT), static_cast<s32>(desc.Width), static_cast<s32>(desc.Height),
						  desc.Depth);
		return 0;
	}
	if (pixel_format::hasFlags(desc.PixelFormat, EPFF_DEPTH | EPFF_STENCIL) && desc.Type != ETT_2D &&
		desc.Type != ETT_CUBE_MAP)
	{
		os::Printer::logf(ELL_ERROR, "creating %s: %s formats can only be used with 2D textures", name,
						  nameOf(desc.PixelFormat, EPF_COUNT));
		return 0;
	}
	const SGLFormatInfo& info = getGLFormat(desc.PixelFormat);
	// A format may be usable for sampling but not for rendering, so the intended use decides which
	// substitute applies.
	const E_PIXEL_FORMAT substitute =
		static_cast<E_PIXEL_FORMAT>(desc.IsRenderTarget ? info.RenderTargetFormat : info.TextureFormat);
	if (substitute != desc.PixelFormat)
	{
		if (substitute == EPF_UNKNOWN)
		{
			os::Printer::logf(ELL_ERROR, "creating %s: pixel format %s not supported", name,
							  nameOf(desc.PixelFormat, EPF_COUNT));
			return 0;
		}
		os::Printer::logf(ELL_INFORMATION, "creating %s: %s is not a supported %s pixel format; using %s instead", name,
						  nameOf(desc.PixelFormat, EPF_COUNT), desc.IsRenderTarget ? "render target" : "texture",
						  nameOf(substitute, EPF_COUNT));
		desc.PixelFormat = substitute;
	}
	if (desc.Layout == ETL_TILED_32)
	{
		os::Printer::logf(ELL_ERROR, "creating %s: %s layout not supported", name, nameOf(desc.Layout, ETL_COUNT));
		return 0;
	}
	// This has to precede the conversion below, which would turn the layout into linear and hide
	// the bad size.
	if (desc.Layout == ETL_SWIZZLED && !pot)
	{
		os::Printer::logf(ELL_ERROR, "creating %s: swizzled textures must have power-of-two size (provided: %dx%dx%u)",
						  name, static_cast<s32>(desc.Width), static_cast<s32>(desc.Height), desc.Depth);
		return 0;
	}
	if (desc.Layout != ETL_LINEAR)
	{
		os::Printer::logf(ELL_WARNING, "creating %s: %s layout not supported (will convert to linear)", name,
						  nameOf(desc.Layout, ETL_COUNT));
		desc.Layout = ETL_LINEAR;
	}
	return boost::intrusive_ptr<ITexture>(new CTexture(name, this, desc));
}

// The shadow value spares GL calls that would change nothing. Code that calls GL.ActiveTexture
// directly would make it wrong.
void CCommonGLDriver::setActiveTexture(u32 unit)
{
	if (Shadow.ActiveTexture == unit)
		return;
	GL.ActiveTexture(GL_TEXTURE0 + unit);
	Shadow.ActiveTexture = unit;
}

void CCommonGLDriver::setUnpackAlignment(u32 alignment)
{
	if (Shadow.UnpackAlignment == alignment)
		return;
	GL.PixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(alignment));
	Shadow.UnpackAlignment = alignment;
}

bool CCommonGLDriver::captureFramebufferImpl(const boost::intrusive_ptr<ITexture>& texture,
											 const core::position2d<s32>& destination,
											 const core::rect<s32>& source, u8 level, u32, bool)
{
	if (texture->getType() != ETT_2D || source.getWidth() <= 0 || source.getHeight() <= 0)
		return false;
	// Queued drawing must reach the framebuffer before it is copied.
	flush();
	if (!setTexture(0, texture.get(), ETT_2D))
		return false;
	core::rect<s32> area = source;
	screen2Device(area);
	// Discards an error left by earlier calls, so that the check after the copy reports on the
	// copy.
	GL.GetError();
	GL.CopyTexSubImage2D(static_cast<CTexture*>(texture.get())->getGLTarget(), level, destination.X, destination.Y,
						 area.UpperLeftCorner.X, area.UpperLeftCorner.Y, area.getWidth(), area.getHeight());
	const GLenum error = GL.GetError();
	if (error == GL_NO_ERROR)
		return true;
	os::Printer::logf(ELL_ERROR, "copying the framebuffer into a texture failed (GL error 0x%x)",
					  static_cast<u32>(error));
	return false;
}

// Puts a texture on a unit, or empties the slot when it is null. The result is false just for a
// unit or type out of range; an upload that fails is recorded in the texture's state instead.
bool CCommonGLDriver::setTexture(u32 unit, ITexture* texture, E_TEXTURE_TYPE type)
{
	if (unit >= TextureUnits || static_cast<u32>(type) >= ETT_COUNT)
		return false;
	ITexture*& slot = BoundTextures[type][unit];
	if (slot == texture)
	{
		// The texture is already in place, so GL is touched just to send changes made since it was
		// bound.
		if (texture && hasPending(texture))
		{
			setActiveTexture(unit);
			static_cast<CTexture*>(texture)->update(false);
		}
		return true;
	}
	// Recorded before binding, so that bindImpl finds the texture on the active unit and does not
	// move it to the upload unit.
	slot = texture;
	// Emptying a slot changes the record alone and makes no GL call. forgetGLObject can therefore
	// use it after the context is lost.
	if (!texture)
		return true;
	++TextureBindings;
	setActiveTexture(unit);
	CTexture* gl = static_cast<CTexture*>(texture);
	if (gl->isBound())
	{
		GL.BindTexture(gl->getGLTarget(), gl->getGLName());
		gl->update(false);
	}
	else
		texture->bind(false);
	testGlErrorParanoid();
	return true;
}

bool CCommonGLDriver::disableTextures(u32 firstUnit)
{
	bool result = true;
	for (u32 type = 0; type < ETT_COUNT; ++type)
		for (u32 unit = firstUnit; unit < TextureUnits; ++unit)
			result = setTexture(unit, nullptr, static_cast<E_TEXTURE_TYPE>(type)) && result;
	return result;
}

CCommonGLDriver::CTexture::CTexture(const char* name, CCommonGLDriver* driver, const STextureDesc& desc)
	: ITexture(name, driver, desc), GLDriver(driver), Name(0), Respecify(false)
{
	GLDriver->registerTexture(this);
}

CCommonGLDriver::CTexture::~CTexture()
{
	// Once the driver has detached the texture, its GL object is already released and there is
	// nothing to unregister from.
	if (!GLDriver)
		return;
	GLDriver->unregisterTexture(this);
	detach();
}

void CCommonGLDriver::CTexture::detach()
{
	// unbindImpl still uses the driver, so the pointer is cleared after it.
	if (isBound())
		unbindImpl();
	GLDriver = nullptr;
}

u32 CCommonGLDriver::CTexture::getGLTarget() const { return TextureTargets[getType()]; }

// Creates the GL object on first use and otherwise sends what is pending. Returns whether an
// upload ran; failure is reported through ESF_BIND_FAILED.
bool CCommonGLDriver::CTexture::bindImpl(bool releaseClientData)
{
	const E_TEXTURE_TYPE type = getType();
	const u32 upload = GLDriver->getUploadUnit();
	bool uploaded = false;
	if (Name)
	{
		// GL calls reach the texture through the active unit. If it is not there, the upload unit
		// is used, which leaves the active unit's texture undisturbed.
		if (GLDriver->getBoundTexture(type, GLDriver->getShadowState().ActiveTexture) != this)
		{
			GLDriver->setActiveTexture(upload);
			if (GLDriver->BoundTextures[type][upload] != this)
			{
				GL.BindTexture(getGLTarget(), Name);
				GLDriver->BoundTextures[type][upload] = this;
			}
		}
		// Respecifying defines the storage of dirty levels anew instead of writing into the
		// existing one.
		if (Respecify)
		{
			if (getDirtyFlags() & EDF_PARAMETERS)
				updateParameters();
			uploaded = updateData(true);
		}
		else
		{
			if (!hasPending(this))
				return false;
			uploaded = update(false);
		}
	}
	else
	{
		// Clears the result of an earlier attempt, since the flag is tested at the end.
		setStateFlags(ESF_BIND_FAILED, false);
		GL.GenTextures(1, &Name);
		if (!Name)
			setStateFlags(ESF_BIND_FAILED, true);
		else
		{
			const u32 active = GLDriver->getShadowState().ActiveTexture;
			if (GLDriver->getBoundTexture(type, active) != this)
			{
				GLDriver->setActiveTexture(upload);
				GLDriver->BoundTextures[type][upload] = this;
			}
			// The first bind of a new name also fixes its target type, so it cannot be skipped
			// even when the record already shows the texture on this unit.
			GL.BindTexture(getGLTarget(), Name);
			const E_TEXTURE_FILTER_TYPE minFilter = getMinFilter();
			const bool compressed = pixel_format::isCompressed(getPixelFormat());
			// GL needs a mipmap filter while it receives the levels of a full chain.
			const bool replaced = getMipmapCount() > 1 && !(hasOnlyClientLevel0() && compressed) &&
								  (minFilter == ETFT_NEAREST || minFilter == ETFT_LINEAR);
			if (replaced)
				setMinFilter(ETFT_NEAREST_MIPMAP_NEAREST);
			// Set before uploading because updateData may generate mipmaps through setTexture,
			// which would start a second bind for a texture that is not yet marked as bound.
			setStateFlags(ESF_BOUND, true);
			updateParameters();
			uploaded = updateData(true);
			if (replaced)
				setMinFilter(minFilter);
		}
	}
	if (hasStateFlags(ESF_BIND_FAILED))
	{
		if (Name)
			unbindImpl();
		// unbindImpl resets the state through markAllPending, which clears the failure flag, so it
		// is set again here.
		setStateFlags(ESF_BIND_FAILED, true);
	}
	else if (releaseClientData && getClientData())
		setData(nullptr, false, hasOnlyClientLevel0());
	return uploaded;
}

// Expects the texture on the active unit. Returns true when data was sent, not when parameters
// alone were.
bool CCommonGLDriver::CTexture::update(bool defineStorage)
{
	if (getDirtyFlags() & EDF_PARAMETERS)
		updateParameters();
	if ((getDirtyFlags() & EDF_DATA) || hasDirtyLevels())
		return updateData(defineStorage);
	return false;
}

// Sends one level of one face, either defining its storage or writing into existing storage.
// Returns false when GL reports an error, so earlier errors must be cleared beforehand, as
// updateData does.
bool CCommonGLDriver::CTexture::uploadLevel(u32 face, u8 level, bool defineStorage)
{
	const E_PIXEL_FORMAT format = getPixelFormat();
	const SGLFormatInfo& info = GLDriver->getGLFormat(format);
	const u8* source = getClientData(face, level);
	const GLenum target = getType() == ETT_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : getGLTarget();
	// Each side halves per level but stops at 1: a 256x64 texture has a 2x1 level 7, where 64 >> 7
	// alone would give 0.
	const GLsizei w = static_cast<GLsizei>(std::max(getWidth() >> level, 1u));
	const GLsizei h = static_cast<GLsizei>(std::max(getHeight() >> level, 1u));
	// Missing client data is fine when storage is defined, since GL then allocates the level with
	// undefined contents. For existing storage there is nothing to send.
	if (!source && !defineStorage)
		return true;
	// The pitch decides: 5 bytes give an alignment of 1, 6 give 2 and 12 give 4.
	if (source)
		// Each level's rows decide, or GL reads past a small level.
		GLDriver->setUnpackAlignment(alignmentFor(getPitch(level)));
	if (pixel_format::isCompressed(format))
	{
		// Levels lie one after another in client data, so the distance between two offsets is the
		// compressed size that GL asks for.
		const GLsizei size = static_cast<GLsizei>(getLevelOffset(level + 1) - getLevelOffset(level));
		if (defineStorage)
			GL.CompressedTexImage2D(target, level, info.InternalFormat, w, h, 0, size, source);
		else
			GL.CompressedTexSubImage2D(target, level, 0, 0, w, h, info.InternalFormat, size, source);
	}
	else
	{
		// An OpenGL ES 3 GL takes the sized half-float formats only with its own half-float type.
		const GLenum type = info.Type == GL_HALF_FLOAT_OES && GLDriver->getGLVersion() >= 300 ? 0x140B : info.Type;
		if (defineStorage)
			GL.TexImage2D(target, level, static_cast<GLint>(info.InternalFormat), w, h, 0, info.Format, type, source);
		else
			GL.TexSubImage2D(target, level, 0, 0, w, h, info.Format, type, source);
	}
	return GL.GetError() == GL_NO_ERROR;
}

bool CCommonGLDriver::CTexture::updateData(bool defineStorage)
{
	const bool level0Only = hasOnlyClientLevel0();
	const u8 levels = level0Only ? 1 : getMipmapCount();
	// An error left by earlier calls would otherwise be blamed on the first level uploaded.
	GL.GetError();
	bool failed = false;
	if (getType() != ETT_3D)
		for (u32 face = 0; face < getFaceCount(); ++face)
			for (u8 level = 0; level < levels; ++level)
			{
				if (!isLevelDirty(face, level))
					continue;
				if (!uploadLevel(face, level, defineStorage))
					failed = true;
				setLevelDirty(face, level, false);
			}
	setAllLevelsDirty(false);
	clearDirtyFlags(EDF_DATA | EDF_GENERATED_LEVELS);
	// bindImpl reads this flag after the upload and releases the object.
	if (failed)
		setStateFlags(ESF_BIND_FAILED, true);
	else if (getMipmapCount() > 1 && level0Only)
	{
		if (!pixel_format::isCompressed(getPixelFormat()))
		{
			// Without client data level 0 has no defined pixels yet, so there is nothing to derive
			// smaller levels from.
			if (getClientData() && GLDriver->queryFeature(2))
				generateMipmapsImpl();
		}
		else
			os::Printer::logf(ELL_WARNING,
							  "texture %s: mipmap generation with compressed pixel format not supported; provide full data",
							  getName());
	}
	return true;
}

// Sends the parameters marked dirty to the texture on the active unit.
void CCommonGLDriver::CTexture::updateParameters()
{
	const GLenum target = getGLTarget();
	const u16 dirty = getDirtyFlags();
	if (dirty & EDF_MIN_FILTER)
	{
		// A compressed texture with level 0 alone gets no generated mipmaps. A mipmap filter would
		// leave it incomplete for GL, so the filter falls back to nearest.
		if (hasOnlyClientLevel0() && pixel_format::isCompressed(getPixelFormat()) &&
			getMinFilter() >= ETFT_NEAREST_MIPMAP_NEAREST)
		{
			os::Printer::logf(ELL_ERROR,
							  "texture %s: mipmap filtering with level 0 only data and %s not supported; using %s instead",
							  getName(), "compressed pixel format", "Nearest");
			setMinFilter(ETFT_NEAREST);
		}
		GL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(Filters[getMinFilter()]));
	}
	if (dirty & EDF_MAG_FILTER)
		GL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(Filters[getMagFilter()]));
	if (dirty & EDF_WRAP_S)
		GL.TexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(Wraps[getWrapS()]));
	if (dirty & EDF_WRAP_T)
		GL.TexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(Wraps[getWrapT()]));
	if ((dirty & EDF_WRAP_R) && GLDriver->queryFeature(EVDF_TEXTURE_3D))
		GL.TexParameteri(target, GL_TEXTURE_WRAP_R_OES, static_cast<GLint>(Wraps[getWrapR()]));
	// GL rejects values below 1 and the hardware has an upper limit, so the request is capped at
	// the driver's maximum.
	if ((dirty & EDF_ANISOTROPY) && GLDriver->queryFeature(17))
		GL.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(getAnisotropy(), GLDriver->getMaxAnisotropy()));
	if ((dirty & EDF_MAX_LOD) && GLDriver->queryExtension(EGLE_APPLE_texture_max_level))
	{
		// Filters that blend between levels need the next whole level, the others the nearest one.
		// A maximum LOD of 2.3 becomes 3 when blending, and otherwise 2, from 2.3 + 0.5 cut to an
		// integer.
		const E_TEXTURE_FILTER_TYPE min = getMinFilter();
		const bool linear = min == ETFT_NEAREST_MIPMAP_LINEAR || min == ETFT_LINEAR_MIPMAP_LINEAR;
		const GLint level = linear ? static_cast<GLint>(std::ceil(getMaxLOD())) : static_cast<GLint>(getMaxLOD() + 0.5f);
		GL.TexParameteri(target, GL_TEXTURE_MAX_LEVEL_APPLE, level);
	}
	GLDriver->testGLError();
	// Also drops parameters skipped above for lack of support, so they do not keep the texture
	// pending forever.
	clearDirtyFlags(EDF_PARAMETERS);
}

void CCommonGLDriver::CTexture::generateMipmapsImpl()
{
	const u32 upload = GLDriver->getUploadUnit();
	GLDriver->setTexture(upload, this, getType());
	// setTexture may return without changing the active unit, yet the calls below depend on it.
	GLDriver->setActiveTexture(upload);
	const GLenum target = getGLTarget();
	const E_TEXTURE_FILTER_TYPE min = getMinFilter();
	// A mipmap filter is set just for the generation, and the texture's own filter is restored
	// directly in GL, so the stored setting and its dirty flags stay untouched.
	if (min == ETFT_NEAREST || min == ETFT_LINEAR)
	{
		GL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
		GL.GenerateMipmap(target);
		GL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(Filters[min]));
	}
	else
		GL.GenerateMipmap(target);
	// When client data holds a full chain, GL's smaller levels now differ from it, and the flag
	// records that.
	if (!hasOnlyClientLevel0())
		setDirtyFlags(EDF_GENERATED_LEVELS);
}

void CCommonGLDriver::CTexture::markAllPending()
{
	setStateFlags(ESF_BOUND | ESF_BIND_FAILED, false);
	setDirtyFlags(EDF_PARAMETERS | EDF_DATA);
	clearDirtyFlags(EDF_GENERATED_LEVELS);
	// Smaller levels have no client data in this case, so level 0 of each face is marked alone and
	// the rest is left clean.
	if (hasOnlyClientLevel0())
	{
		setAllLevelsDirty(false);
		for (u32 face = 0; face < getFaceCount(); ++face)
			setLevelDirty(face, 0, true);
	}
	else
		setAllLevelsDirty(true);
}

void CCommonGLDriver::CTexture::unbindImpl()
{
	const E_TEXTURE_TYPE type = getType();
	// The slots are emptied before the name is deleted. Otherwise setTexture would take the
	// texture for still being in place and skip its next bind.
	for (u32 unit = 0; unit < GLDriver->getTextureUnitCount(); ++unit)
		if (GLDriver->getBoundTexture(type, unit) == this)
			GLDriver->setTexture(unit, nullptr, type);
	if (Name)
		GL.DeleteTextures(1, &Name);
	Name = 0;
	markAllPending();
}

// Same as unbindImpl but without deleting, as the name died with its context and could now belong
// to something else.
void CCommonGLDriver::CTexture::forgetGLObject()
{
	const E_TEXTURE_TYPE type = getType();
	for (u32 unit = 0; unit < GLDriver->getTextureUnitCount(); ++unit)
		if (GLDriver->getBoundTexture(type, unit) == this)
			GLDriver->setTexture(unit, nullptr, type);
	Name = 0;
	markAllPending();
}

// Maps client memory, not GL memory. What the caller writes reaches GL at the next bind or update,
// which is why the level is marked dirty here already.
void* CCommonGLDriver::CTexture::mapImpl(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, u8 level)
{
	if (getClientData())
	{
		setDirtyFlags(EDF_DATA);
		setLevelDirty(face, level, true);
	}
	else
	{
		const u32 size = getSizeInBytes();
		// At least one byte is requested, and a failed allocation yields null instead of an
		// exception. The new bytes are not cleared here, so the caller should write the whole
		// level before reading it.
		u8* store = new (std::nothrow) u8[size ? size : 1];
		if (!store)
			return nullptr;
		setData(store, true, hasOnlyClientLevel0());
		os::Printer::log("CTexture::mapImpl", "reallocating client data", ELL_WARNING);
	}
	// Bit 0 of the access value tells whether the caller reads; without it the mapping is recorded
	// as write only.
	recordMapping((access & 1) ? EBMA_READ_WRITE_CLIENT : EBMA_WRITE_CLIENT, face, level);
	return getClientData(face, level);
}

} // namespace video
} // namespace pelune
