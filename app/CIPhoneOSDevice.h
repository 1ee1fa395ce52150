#ifndef KV_APP_CIPHONEOSDEVICE_H
#define KV_APP_CIPHONEOSDEVICE_H

#include <map>

#include "core/IDevice.h"
#include "core/SAllocator.h"
#include "core/ICursorControl.h"

namespace pelune
{

//! The device of this platform. The platform layer owns the window, the GL context and
//! the input, so the device makes the driver and a cursor that remembers the pointer,
//! answers the window queries with constants, and its run step ticks the engine clock.
class CIPhoneOSDevice : public IDevice
{
public:
	class CCursorControl;

	explicit CIPhoneOSDevice(const SCreationParameters& params);
	~CIPhoneOSDevice() override;

	void yield() override {}
	void sleep(unsigned int, bool) override {}
	video::CVideoModeList* getVideoModeList() override { return nullptr; }
	void setWindowCaption(const wchar_t*) override {}
	bool isWindowActive() const override { return true; }
	bool isWindowFocused() const override { return true; }
	bool isWindowMinimized() const override { return false; }
	void closeDevice() override { m_bRunning = false; }
	void setResizeAble(bool) override {}
	bool runImpl() override;

	bool createWindow() { return true; }
	void createDriver();
	//! Called by the driver when a frame ends; the platform layer swaps the buffers.
	void flush() {}
	void setMouseLocation(s32, s32) {}
	void setResize(s32, s32) {}
	void setCursorVisible(bool) {}

private:
	std::map<s32, s32, std::less<s32>, core::SAllocator<std::pair<const s32, s32>>> m_Map;
	bool m_bRunning;
};

//! Makes the platform device; null when a driver was asked for and could not be made.
CIPhoneOSDevice* createDeviceEx(const SCreationParameters& params);

//! The platform has no trophy service.
void notifyTrophy(int trophy);

} // namespace pelune

#endif
