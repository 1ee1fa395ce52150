#ifndef PELUNE_VIDEO_CCOMMONGLDRIVERTEXTURE_H
#define PELUNE_VIDEO_CCOMMONGLDRIVERTEXTURE_H

#include "video/driver/CCommonGLDriver.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{

//! A texture whose GPU side is one GL texture object, created at the first bind; pending
//! levels and parameters are sent at the next bind.
class CCommonGLDriver::CTexture : public ITexture
{
public:
	CTexture(const char* name, CCommonGLDriver* driver, const STextureDesc& desc);
	~CTexture() override;

	u32 getGLName() const { return Name; }
	u32 getGLTarget() const;
	void setRespecify(bool on) { Respecify = on; }

	bool bindImpl(bool releaseClientData) override;
	void unbindImpl() override;
	void* mapImpl(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, u8 level) override;
	void unmapImpl() const override {}
	void* getMappedPtr() const override { return 0; }
	void generateMipmapsImpl() override;

	//! Sends pending parameters, then pending data; true when data was uploaded.
	bool update(bool defineStorage);
	bool updateData(bool defineStorage);
	void updateParameters();
	//! The GL context is gone: forget the name without deleting it and mark everything pending.
	void forgetGLObject();
	//! The driver is going away: release the GL object while it can, then stop reaching it.
	void detach();

private:
	//! Pending state of a freshly created or released object: every parameter and level.
	void markAllPending();
	bool uploadLevel(u32 face, u8 level, bool defineStorage);

	CCommonGLDriver* GLDriver;
	u32 Name;
	bool Respecify;
};

} // namespace video
} // namespace pelune

#endif
