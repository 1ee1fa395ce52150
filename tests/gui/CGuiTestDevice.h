#ifndef KV_TESTS_GUI_CGUITESTDEVICE_H
#define KV_TESTS_GUI_CGUITESTDEVICE_H

#include "core/IDevice.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace test
{

//! A device that holds only what the GUI reaches through its driver: the 2D driver.
class CGuiTestDevice : public IDevice
{
public:
	CGuiTestDevice() : IDevice(SCreationParameters()) {}

	void hold2DDriver(video::IVideoDriver* driver)
	{
		Driver2D = SDeviceMember<video::C2DDriver>::counted(new video::C2DDriver(driver));
	}
	void release2DDriver() { Driver2D.release(); }

	void yield() override {}
	void sleep(unsigned int, bool) override {}
	void setWindowCaption(const wchar_t*) override {}
	bool isWindowActive() const override { return true; }
	bool isWindowFocused() const override { return true; }
	bool isWindowMinimized() const override { return false; }
	void closeDevice() override {}
	void setResizeAble(bool) override {}
	bool runImpl() override { return true; }

	//! The device the next recording driver is made for.
	static CGuiTestDevice*& current()
	{
		static CGuiTestDevice* device = nullptr;
		return device;
	}
};

} // namespace test
} // namespace pelune

#endif
