#ifndef PELUNE_VIDEO_CCOMMONGLDRIVERBUFFER_H
#define PELUNE_VIDEO_CCOMMONGLDRIVERBUFFER_H

#include "video/driver/CCommonGLDriver.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace video
{

//! A GL buffer object created at the first bind and uploaded whole from the client copy
//! whenever the buffer is dirty.
class CCommonGLDriver::CBuffer : public IBuffer
{
public:
	CBuffer(CCommonGLDriver* driver, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, void* data, bool owned);
	~CBuffer() override;

	u32 getGLName() const override { return Name; }
	void UnBindImplWithForce() override;
	u32 BindImplWithForce() override;
	void bindImpl(bool dropClientCopy) override;
	void unbindImpl() override;
	void* mapImpl(u32 code) const override;
	void unmapImpl() const override;
	void* getMappedPtr() const override { return MappedPtr; }
	boost::intrusive_ptr<IBuffer> cloneImpl() const override;
	//! Uploads the client copy into the existing GL object.
	void update();
	//! The GL context is gone: forget the name without deleting it; the next bind re-creates it.
	void forgetGLObject();
	//! The driver is going away: release the GL object while it can, then stop reaching it.
	void detach();
	bool belongsTo(const CCommonGLDriver* driver) const { return Driver == driver; }

private:
	u32 target() const { return BufferTypeMap[Type]; }
	u32 glUsage() const { return BufferUsageMap[Usage]; }

	CCommonGLDriver* Driver;
	u32 Name;
	mutable void* MappedPtr;
};

} // namespace video
} // namespace pelune

#endif
