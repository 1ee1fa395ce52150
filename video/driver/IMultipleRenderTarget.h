/*
 * Declares how colour, depth and stencil images are attached to a render target, either as render
 * buffers or as one face and level of a texture. addTarget() takes no index, while setTarget() and
 * removeTarget() name an attachment by type and index. The attachment work itself is left to
 * derived classes.
 */
#ifndef PELUNE_VIDEO_IMULTIPLERENDERTARGET_H
#define PELUNE_VIDEO_IMULTIPLERENDERTARGET_H

#include <boost/intrusive_ptr.hpp>

#include "video/driver/IRenderBuffer.h"
#include "video/driver/IRenderTarget.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{

//! A render target assembled from attached textures and render buffers.
class IMultipleRenderTarget : public IRenderTarget
{
public:
	enum E_ATTACHMENT_TYPE
	{
		EAT_COLOR = 0,
		EAT_DEPTH,
		EAT_STENCIL,
		//! One packed object serving both depth and stencil.
		EAT_DEPTH_STENCIL
	};

	// The target starts without attachments to take a size from, so -1 by -1 is passed; the base
	// class derives the viewport from it, which therefore starts as (0, 0, -1, -1).
	IMultipleRenderTarget(IVideoDriver* driver) : IRenderTarget(driver, core::dimension2d<s32>(-1, -1)) {}

	virtual E_PIXEL_FORMAT getColorFormat() const = 0;
	virtual bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer) = 0;
	virtual bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
						   E_TEXTURE_CUBE_MAP_FACE face, u32 level) = 0;
	virtual bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer, u32 index) = 0;
	virtual bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
						   E_TEXTURE_CUBE_MAP_FACE face, u32 level, u32 index) = 0;
	virtual u32 getTargetCount(E_ATTACHMENT_TYPE type) const = 0;
	virtual bool removeTarget(E_ATTACHMENT_TYPE type, u32 index) = 0;
};

} // namespace video
} // namespace pelune

#endif
