/*
 * Provides the GL driver's off-screen rendering: render buffers, targets made of attachments, and
 * the screen's own framebuffer. Adding or setting an attachment goes through attach, where
 * selectSlot checks size and format and picks the slot, while the framebuffer object itself is
 * built at bind, once something has changed or an attachment has lost its GL object. Without
 * framebuffer objects the drawing lands in the current buffer, and unbind copies it into the first
 * color texture. Binding a target turns the vertical flip on, and binding the screen turns it off
 * again.
 */
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/CCommonGLDriverFramebuffer.h"
#include "video/driver/CCommonGLDriverRenderBuffer.h"
#include "video/driver/CCommonGLDriverRenderTarget.h"
#include "video/driver/CCommonGLDriverTexture.h"

#include <algorithm>
#include <cstdio>

#include "core/getStrings.h"
#include "core/os.h"
#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace video
{

namespace
{

// The range check matters because the value may come straight from the format table as a plain
// number, and the string table has no entry past EPF_COUNT.
const char* formatName(u32 format) { return format < EPF_COUNT ? core::getStrings<E_PIXEL_FORMAT>()[format] : "unknown"; }

// Indexed by the distance of a status from GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, so the order
// follows the GL values. For example 0x8CD9 - 0x8CD6 = 3 selects the message about dimensions. The
// null entry marks a gap that has no message.
const char* const StatusMessages[] = {"Some attachments are incomplete",
									  "Some attachments are missing",
									  0,
									  "Dimensions are not the same",
									  "Some attachments formats are not legal",
									  "Draw buffer is not set",
									  "Read buffer is not set",
									  "Framebuffer objects are not supported"};

bool hasFramebufferObjects(const IVideoDriver* driver) { return driver->queryFeature(11); }

} // namespace

// Makes no GL call for the buffer itself: its name and storage come into being at its first bind,
// when a target is assembled.
boost::intrusive_ptr<IRenderBuffer> CCommonGLDriver::createRenderBuffer(const core::dimension2d<s32>& size,
																		E_PIXEL_FORMAT format)
{
	if (!hasFramebufferObjects(this))
		return 0;
	const u32 substitute = getGLFormat(format).RenderTargetFormat;
	if (substitute == EPF_UNKNOWN)
	{
		os::Printer::log("Render buffer format not supported", formatName(format), ELL_ERROR);
		return 0;
	}
	// A substitute is acceptable here because the buffer has no contents yet. The buffer then
	// reports the substitute as its pixel format, and that is the format selectSlot compares.
	if (substitute != static_cast<u32>(format))
	{
		char detail[128];
		snprintf(detail, sizeof(detail), "using %s instead of %s", formatName(substitute), formatName(format));
		os::Printer::log("Render buffer format not supported", detail, ELL_ERROR);
	}
	CRenderBuffer* buffer = new CRenderBuffer(this, static_cast<E_PIXEL_FORMAT>(substitute), size);
	registerRenderBuffer(buffer);
	return boost::intrusive_ptr<IRenderBuffer>(buffer);
}

boost::intrusive_ptr<IRenderTarget> CCommonGLDriver::createRenderTarget(const boost::intrusive_ptr<ITexture>& texture,
																		u32 level)
{
	if (!texture)
		return 0;
	const E_PIXEL_FORMAT format = texture->getPixelFormat();
	const u32 substitute = getGLFormat(format).RenderTargetFormat;
	// Unlike a new render buffer, the texture already exists in its own format, so the substitute
	// can merely be suggested and the call gives up.
	if (substitute != static_cast<u32>(format))
	{
		char detail[128];
		snprintf(detail, sizeof(detail), "%s (%s is suggested instead)", formatName(format), formatName(substitute));
		os::Printer::log("Texture has an unsupported render target pixel format", detail, ELL_ERROR);
		return 0;
	}
	boost::intrusive_ptr<CRenderTarget> target(new CRenderTarget(this));
	target->addTarget(IMultipleRenderTarget::EAT_COLOR, texture, ETCMF_POSITIVE_X, level);
	return target;
}

// The target starts without attachments and without a size; the first one added decides its size,
// viewport and, for a color attachment, the color format.
boost::intrusive_ptr<IRenderTarget> CCommonGLDriver::createMultipleRenderTarget()
{
	return boost::intrusive_ptr<IRenderTarget>(new CRenderTarget(this));
}

void CCommonGLDriver::unregisterRenderTarget(CRenderTarget* target)
{
	// A target that is not in the list is simply ignored.
	auto it = std::find(OffscreenTargets.begin(), OffscreenTargets.end(), target);
	if (it != OffscreenTargets.end())
		OffscreenTargets.erase(it);
}

void CCommonGLDriver::setFlipY(bool flip)
{
	if (FlipY == flip)
		return;
	FlipY = flip;
	// Mirroring the projection also reverses the winding of triangles on screen, so the front face
	// is sent again together with the flip.
	GL.FrontFace(glFrontFace(Cache.FrontFace));
	// The projection fix-up flips the projection while the flag is set.
	const core::CMatrix4<f32> projection = getTransform(ETS_PROJECTION);
	setTransform(ETS_PROJECTION, projection);
}

// --- render buffers ---

CCommonGLDriver::CRenderBuffer::CRenderBuffer(CCommonGLDriver* driver, E_PIXEL_FORMAT format,
											  const core::dimension2d<s32>& size)
	: IRenderBuffer(format, size), Driver(driver), Name(0)
{
}

// A buffer without a driver makes no GL call. Otherwise the GL name is deleted first and the
// driver's record of the buffer goes after it.
CCommonGLDriver::CRenderBuffer::~CRenderBuffer()
{
	if (!Driver)
		return;
	unbind();
	Driver->unregisterRenderBuffer(this);
}

// Creates the GL object once; a nonzero Name means that storage exists, and further calls return
// without binding it again. Callers that need the object use its name.
void CCommonGLDriver::CRenderBuffer::bind()
{
	if (Name)
		return;
	GL.GenRenderbuffers(1, &Name);
	GL.BindRenderbuffer(GL_RENDERBUFFER, Name);
	GL.RenderbufferStorage(GL_RENDERBUFFER, Driver->getGLFormat(PixelFormat).RenderBufferFormat, Size.Width,
						   Size.Height);
}

void CCommonGLDriver::CRenderBuffer::unbind()
{
	if (!Name)
		return;
	GL.DeleteRenderbuffers(1, &Name);
	Name = 0;
}

// --- attachments ---

void CCommonGLDriver::CRenderTarget::SAttachment::clear()
{
	TextureObject = 0;
	BufferObject = 0;
	Kind = Empty;
	Face = 0;
	Level = 0;
}

// Face and level are left out of the comparison, and two empty slots compare equal, so callers
// that need a real attachment must test holds() as well.
bool CCommonGLDriver::CRenderTarget::SAttachment::sameObject(const SAttachment& other) const
{
	return Kind == other.Kind && TextureObject == other.TextureObject && BufferObject == other.BufferObject;
}

E_PIXEL_FORMAT CCommonGLDriver::CRenderTarget::SAttachment::format() const
{
	if (Kind == Texture)
		return TextureObject->getPixelFormat();
	if (Kind == RenderBuffer)
		return BufferObject->getPixelFormat();
	// An empty slot has an unknown format, which lets selectSlot compare formats without first
	// asking whether the slot is filled.
	return EPF_UNKNOWN;
}

// --- off-screen targets ---

CCommonGLDriver::CRenderTarget::CRenderTarget(CCommonGLDriver* driver)
	: IMultipleRenderTarget(driver), GLDriver(driver), Name(0), ColorFormat(EPF_UNKNOWN), ColorCount(0), Changed(true),
	  Complete(false)
{
	GLDriver->registerRenderTarget(this);
}

CCommonGLDriver::CRenderTarget::~CRenderTarget()
{
	if (GLDriver)
	{
		// Must come before detach(), which clears the driver pointer. If the driver has already
		// detached this target, just the attachment references are left to drop.
		GLDriver->unregisterRenderTarget(this);
		detach();
	}
	Stencil.clear();
	Depth.clear();
	for (SAttachment& slot : Colors)
		slot.clear();
}

void CCommonGLDriver::CRenderTarget::detach()
{
	if (Name)
		GL.DeleteFramebuffers(1, &Name);
	Name = 0;
	GLDriver = nullptr;
}

// Deleting the old name would be wrong in a new context, where the same number may belong to
// another object. Marking the target changed makes the next bind generate a new name.
void CCommonGLDriver::CRenderTarget::forgetGLObject()
{
	Name = 0;
	Changed = true;
}

// Checks whether an attachment fits and returns its slot, emptied and ready for attach to fill, or
// null when it is refused. An index of 0xFFFFFFFF means append; other values replace, and the
// index itself matters just for color slots.
CCommonGLDriver::CRenderTarget::SAttachment* CCommonGLDriver::CRenderTarget::selectSlot(
	E_ATTACHMENT_TYPE type, E_PIXEL_FORMAT format, const core::dimension2d<s32>& size, const void* object, u32 index)
{
	// A width of -1 means that no size has been chosen yet. The first attachment sets it, and
	// later ones must match it exactly.
	if (Size.Width == -1)
	{
		Size = size;
		setViewport(core::rect<s32>(0, 0, size.Width, size.Height));
	}
	else if (size != Size)
		return nullptr;

	const bool append = index == 0xFFFFFFFFu;
	SAttachment* slot = nullptr;
	switch (type)
	{
	case EAT_COLOR:
		if (append)
		{
			// Two limits apply: what the driver reports and the fixed length of the Colors array.
			if (ColorCount >= GLDriver->getMaxColorAttachments() || ColorCount >= MaxColorSlots)
			{
				os::Printer::log("Color attachment overflow!", ELL_WARNING);
				return nullptr;
			}
			// The first color attachment decides the format that the following ones must share.
			if (ColorCount == 0)
				ColorFormat = static_cast<u8>(format);
			else if (format != ColorFormat)
				return nullptr;
			slot = &Colors[ColorCount++];
		}
		else
		{
			if (index >= ColorCount)
			{
				os::Printer::log("color attachment index out of bounds", ELL_INFORMATION);
				return nullptr;
			}
			// With a single color slot nothing else can disagree, so its replacement may bring a
			// new format. With two or more, the new attachment has to keep the common one.
			if (ColorCount == 1)
				ColorFormat = static_cast<u8>(format);
			else if (format != ColorFormat)
				return nullptr;
			slot = &Colors[index];
		}
		break;
	case EAT_DEPTH:
		if (append && Depth.holds())
		{
			os::Printer::log("depth attachement already added", ELL_ERROR);
			return nullptr;
		}
		// A packed format carries depth and stencil in one object, so a stencil attachment that is
		// already there must be that very object. The pointer is compared with both references,
		// since the slot may hold a texture or a buffer.
		if (format == EPF_DEPTH24_STENCIL8 && Stencil.holds() &&
			Stencil.TextureObject.get() != object && Stencil.BufferObject.get() != object)
		{
			os::Printer::log("invalid packed depth stencil attachment (does not match added stencil attachment)",
							 ELL_ERROR);
			return nullptr;
		}
		// The reverse case: a depth-only attachment cannot sit beside a packed stencil.
		if (format != EPF_DEPTH24_STENCIL8 && Stencil.format() == EPF_DEPTH24_STENCIL8)
		{
			os::Printer::log("invalid depth attachment (does not match added packed depth stencil attachment)",
							 ELL_ERROR);
			return nullptr;
		}
		slot = &Depth;
		break;
	case EAT_STENCIL:
		if (append && Stencil.holds())
		{
			os::Printer::log("stencil attachement already added", ELL_ERROR);
			return nullptr;
		}
		// Mirrors the depth checks, so the same packed object can be added as depth and then as
		// stencil, in either order.
		if (format == EPF_DEPTH24_STENCIL8 && Depth.holds() && Depth.TextureObject.get() != object &&
			Depth.BufferObject.get() != object)
		{
			os::Printer::log("invalid packed depth stencil attachment (does not match added depth attachment)",
							 ELL_ERROR);
			return nullptr;
		}
		if (format != EPF_DEPTH24_STENCIL8 && Depth.format() == EPF_DEPTH24_STENCIL8)
		{
			os::Printer::log("invalid stencil attachment (does not match added packed depth stencil attachment)",
							 ELL_ERROR);
			return nullptr;
		}
		slot = &Stencil;
		break;
	case EAT_DEPTH_STENCIL:
		if (format != EPF_DEPTH24_STENCIL8)
		{
			os::Printer::log("invalid depth stencil pixel format", ELL_ERROR);
			return nullptr;
		}
		if (Depth.holds() || Stencil.holds())
		{
			if (append)
			{
				os::Printer::log("depth or stencil attachment already added", ELL_ERROR);
				return nullptr;
			}
			// Both halves are replaced together. The old stencil goes here, the old depth is
			// cleared below, and attach copies the new depth slot into Stencil.
			Stencil.clear();
		}
		slot = &Depth;
		break;
	default:
		return nullptr;
	}
	// Reached after the checks have passed, so a refused attachment leaves the existing slots as
	// they were.
	slot->clear();
	Changed = true;
	return slot;
}

bool CCommonGLDriver::CRenderTarget::attach(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
											u32 index)
{
	if (!buffer || !hasFramebufferObjects(GLDriver))
		return false;
	SAttachment* slot = selectSlot(type, buffer->getPixelFormat(), buffer->getSize(), buffer.get(), index);
	if (!slot)
		return false;
	slot->Kind = SAttachment::RenderBuffer;
	slot->BufferObject = buffer;
	// A packed attachment fills both slots with the same object, which is how getTargetCount and
	// removeTarget recognize it later.
	if (type == EAT_DEPTH_STENCIL)
		Stencil = Depth;
	return true;
}

bool CCommonGLDriver::CRenderTarget::attach(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
											E_TEXTURE_CUBE_MAP_FACE face, u32 level, u32 index)
{
	if (!texture || texture->getType() == ETT_3D)
		return false;
	// Without framebuffer objects a color texture can still be served by the copy in unbind; depth
	// and stencil have no such path.
	if (!hasFramebufferObjects(GLDriver) && type != EAT_COLOR)
		return false;
	const core::dimension2d<s32> size(static_cast<s32>(texture->getWidth()), static_cast<s32>(texture->getHeight()));
	SAttachment* slot = selectSlot(type, texture->getPixelFormat(), size, texture.get(), index);
	if (!slot)
		return false;
	slot->Kind = SAttachment::Texture;
	slot->Face = static_cast<u8>(face);
	slot->Level = static_cast<u8>(level);
	slot->TextureObject = texture;
	if (type == EAT_DEPTH_STENCIL)
		Stencil = Depth;
	return true;
}

bool CCommonGLDriver::CRenderTarget::addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer)
{
	return attach(type, buffer, 0xFFFFFFFFu);
}

bool CCommonGLDriver::CRenderTarget::addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
											   E_TEXTURE_CUBE_MAP_FACE face, u32 level)
{
	return attach(type, texture, face, level, 0xFFFFFFFFu);
}

bool CCommonGLDriver::CRenderTarget::setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
											   u32 index)
{
	return attach(type, buffer, index);
}

bool CCommonGLDriver::CRenderTarget::setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
											   E_TEXTURE_CUBE_MAP_FACE face, u32 level, u32 index)
{
	return attach(type, texture, face, level, index);
}

u32 CCommonGLDriver::CRenderTarget::getTargetCount(E_ATTACHMENT_TYPE type) const
{
	switch (type)
	{
	case EAT_COLOR: return ColorCount;
	case EAT_DEPTH: return Depth.holds() ? 1 : 0;
	case EAT_STENCIL: return Stencil.holds() ? 1 : 0;
	// Testing Depth.holds() is needed because two empty slots would also count as the same object.
	case EAT_DEPTH_STENCIL: return Depth.holds() && Stencil.sameObject(Depth) ? 1 : 0;
	default: return 0;
	}
}

bool CCommonGLDriver::CRenderTarget::removeTarget(E_ATTACHMENT_TYPE type, u32 index)
{
	switch (type)
	{
	case EAT_COLOR:
		if (index >= ColorCount)
			return false;
		// Later colors move down so that the used slots stay contiguous from 0. Removing index 0
		// of three moves 1 and 2 to 0 and 1, then clears slot 2. Callers holding higher indices
		// must lower them by one.
		for (u32 i = index; i + 1 < ColorCount; ++i)
			Colors[i] = Colors[i + 1];
		Colors[--ColorCount].clear();
		break;
	case EAT_DEPTH: Depth.clear(); break;
	case EAT_STENCIL: Stencil.clear(); break;
	case EAT_DEPTH_STENCIL:
		if (!Depth.sameObject(Stencil))
			return false;
		Depth.clear();
		Stencil.clear();
		break;
	default: return false;
	}
	Changed = true;
	return true;
}

// Besides explicit changes, this notices attachments whose GL object was released since the last
// assembly. The framebuffer would still refer to the old name, so it has to be put together again.
bool CCommonGLDriver::CRenderTarget::needsAssembly() const
{
	if (Changed)
		return true;
	auto lacksObject = [](const SAttachment& slot) {
		if (slot.Kind == SAttachment::Texture)
			return !slot.TextureObject->isBound();
		if (slot.Kind == SAttachment::RenderBuffer)
			return static_cast<CRenderBuffer*>(slot.BufferObject.get())->getGLName() == 0;
		return false;
	};
	for (u32 i = 0; i < ColorCount; ++i)
		if (lacksObject(Colors[i]))
			return true;
	return lacksObject(Depth) || lacksObject(Stencil);
}

void CCommonGLDriver::CRenderTarget::compileAttachment(u32 point, const SAttachment& slot) const
{
	if (slot.Kind == SAttachment::Texture)
	{
		CTexture* texture = static_cast<CTexture*>(slot.TextureObject.get());
		// The texture needs its GL name and storage before it can be attached, so pending work is
		// sent first through the upload unit. Generated levels alone are no reason for that.
		if (texture->getDirtyFlags() & ~ITexture::EDF_GENERATED_LEVELS || texture->hasDirtyLevels() ||
			!texture->isBound())
			GLDriver->setTexture(GLDriver->getUploadUnit(), texture, texture->getType());
		// GL numbers the cube faces consecutively, so face 2 becomes
		// GL_TEXTURE_CUBE_MAP_POSITIVE_Y.
		const GLenum target =
			texture->getType() == ETT_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + slot.Face : texture->getGLTarget();
		GL.FramebufferTexture2D(GL_FRAMEBUFFER, point, target, texture->getGLName(), slot.Level);
	}
	else if (slot.Kind == SAttachment::RenderBuffer)
	{
		CRenderBuffer* buffer = static_cast<CRenderBuffer*>(slot.BufferObject.get());
		buffer->bind();
		GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, buffer->getGLName());
	}
	GLDriver->testGlErrorParanoid();
}

bool CCommonGLDriver::CRenderTarget::assemble()
{
	if (!Name)
		GL.GenFramebuffers(1, &Name);
	// The attachment calls and the status check act on whichever framebuffer is bound, so this
	// must come first.
	GL.BindFramebuffer(GL_FRAMEBUFFER, Name);
	for (u32 i = 0; i < ColorCount; ++i)
		compileAttachment(GL_COLOR_ATTACHMENT0 + i, Colors[i]);
	if (Depth.holds())
		compileAttachment(GL_DEPTH_ATTACHMENT, Depth);
	if (Stencil.holds())
		compileAttachment(GL_STENCIL_ATTACHMENT, Stencil);
	const GLenum status = GL.CheckFramebufferStatus(GL_FRAMEBUFFER);
	if (status == GL_FRAMEBUFFER_COMPLETE)
		return true;
	// The subtraction is unsigned: a status below the first code, such as 0 after a GL error,
	// wraps to a huge number and falls through to the numeric message.
	const u32 distance = status - GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
	if (distance < sizeof(StatusMessages) / sizeof(StatusMessages[0]) && StatusMessages[distance])
		os::Printer::log(StatusMessages[distance], ELL_ERROR);
	else
		os::Printer::logf(ELL_ERROR, "Framebuffer incomplete (status 0x%x)", static_cast<u32>(status));
	return false;
}

void CCommonGLDriver::CRenderTarget::bind()
{
	GLDriver->setViewportImpl(Viewport);
	if (hasFramebufferObjects(GLDriver))
	{
		if (needsAssembly())
		{
			// An incomplete framebuffer stays changed, so the next bind tries again.
			Complete = assemble();
			Changed = !Complete;
		}
		// Needed even when nothing was assembled, because another framebuffer may be bound by now.
		GL.BindFramebuffer(GL_FRAMEBUFFER, Name);
	}
	GLDriver->setFlipY(true);
}

// Does nothing when framebuffer objects exist, as the drawing went straight into the attachments.
// Otherwise it copies the lower left part of the current buffer, as large as the texture, into
// level 0.
void CCommonGLDriver::CRenderTarget::unbind()
{
	if (hasFramebufferObjects(GLDriver) || ColorCount == 0 || Colors[0].Kind != SAttachment::Texture)
		return;
	CTexture* texture = static_cast<CTexture*>(Colors[0].TextureObject.get());
	const u32 upload = GLDriver->getUploadUnit();
	GLDriver->setTexture(upload, texture, texture->getType());
	// setTexture returns early when the texture is already on that unit with nothing pending, and
	// then leaves the active unit alone. The copy works on the active unit, so it is selected
	// explicitly.
	GLDriver->setActiveTexture(upload);
	GL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, static_cast<GLsizei>(texture->getWidth()),
						 static_cast<GLsizei>(texture->getHeight()));
}

// --- the screen ---

CCommonGLDriver::CFramebuffer::CFramebuffer(CCommonGLDriver* driver, const core::dimension2d<s32>& size)
	: IFramebuffer(driver, size), GLDriver(driver), Name(0)
{
	if (hasFramebufferObjects(driver))
	{
		// The window's framebuffer is not 0 on every platform, so the name bound at construction
		// is remembered as the screen. This object therefore has to be created while the screen is
		// bound.
		GLint bound = 0;
		GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
		Name = static_cast<u32>(bound);
	}
}

// Without framebuffer objects an off-screen pass has drawn into this same buffer, hence the clear
// before screen drawing goes on.
void CCommonGLDriver::CFramebuffer::bind()
{
	if (hasFramebufferObjects(GLDriver))
		GL.BindFramebuffer(GL_FRAMEBUFFER, Name);
	else
		GLDriver->clearBuffers(-1);
	GLDriver->setViewportImpl(Viewport);
	GLDriver->setFlipY(false);
}

} // namespace video
} // namespace pelune
