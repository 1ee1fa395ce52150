#ifndef PELUNE_VIDEO_CCOMMONGLDRIVERRENDERTARGET_H
#define PELUNE_VIDEO_CCOMMONGLDRIVERRENDERTARGET_H

#include "video/driver/CCommonGLDriver.h"
#include "video/driver/IMultipleRenderTarget.h"

namespace pelune
{
namespace video
{

//! An off-screen target: a GL framebuffer object assembled from its attachments at the first
//! bind after any change.
class CCommonGLDriver::CRenderTarget : public IMultipleRenderTarget
{
public:
	//! One attachment slot: a texture (with face and level) or a render buffer, or empty.
	struct SAttachment
	{
		enum
		{
			Texture = 0,
			RenderBuffer = 1,
			Empty = 255
		};
		u16 Kind = Empty;
		u8 Face = 0;
		u8 Level = 0;
		boost::intrusive_ptr<ITexture> TextureObject;
		boost::intrusive_ptr<IRenderBuffer> BufferObject;

		void clear();
		bool holds() const { return Kind != Empty; }
		bool sameObject(const SAttachment& other) const;
		E_PIXEL_FORMAT format() const;
	};

	enum
	{
		MaxColorSlots = 4
	};

	explicit CRenderTarget(CCommonGLDriver* driver);
	~CRenderTarget() override;

	E_PIXEL_FORMAT getColorFormat() const override { return static_cast<E_PIXEL_FORMAT>(ColorFormat); }
	bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer) override;
	bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
				   E_TEXTURE_CUBE_MAP_FACE face, u32 level) override;
	bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer, u32 index) override;
	bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
				   E_TEXTURE_CUBE_MAP_FACE face, u32 level, u32 index) override;
	u32 getTargetCount(E_ATTACHMENT_TYPE type) const override;
	bool removeTarget(E_ATTACHMENT_TYPE type, u32 index) override;

	void bind() override;
	void unbind() override;

	u32 getGLName() const { return Name; }
	bool isChanged() const { return Changed; }
	//! False after a bind found the assembled framebuffer incomplete.
	bool isComplete() const { return Complete; }
	//! The GL context is gone: forget the framebuffer name without deleting it.
	void forgetGLObject();
	//! The driver is going away: release the GL framebuffer while it can, then stop reaching it.
	void detach();

private:
	SAttachment* selectSlot(E_ATTACHMENT_TYPE type, E_PIXEL_FORMAT format, const core::dimension2d<s32>& size,
							const void* object, u32 index);
	bool attach(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer, u32 index);
	bool attach(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture, E_TEXTURE_CUBE_MAP_FACE face,
				u32 level, u32 index);
	bool needsAssembly() const;
	//! Builds the GL framebuffer; false (and the target stays changed) when it is incomplete.
	bool assemble();
	void compileAttachment(u32 point, const SAttachment& slot) const;

	CCommonGLDriver* GLDriver;
	u32 Name;
	SAttachment Colors[MaxColorSlots];
	SAttachment Depth;
	SAttachment Stencil;
	u8 ColorFormat;
	u8 ColorCount;
	bool Changed;
	bool Complete;
};

} // namespace video
} // namespace pelune

#endif
