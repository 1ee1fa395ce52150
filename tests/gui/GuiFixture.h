#ifndef KV_TESTS_GUI_GUIFIXTURE_H
#define KV_TESTS_GUI_GUIFIXTURE_H

#include <vector>

#include <gtest/gtest.h>

#include "core/io/IFileSystem.h"
#include "gui/CGUIEnvironment.h"
#include "tests/gui/CGuiTestDevice.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/Requirement.h"
#include "video/driver/CNullDriver.h"
#include "video/material/C2DDriver.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace test
{

//! One 2D rectangle as the driver's primitive received it, corners by name.
struct SRecordedRectangle
{
	core::rect<s32> Destination;
	core::rect<s32> Source;
	video::SColor UpperLeft, LowerLeft, UpperRight, LowerRight;
	const core::rect<s32>* Clip;
};

//! A null driver that records its 2D rectangle primitive.
class CRecording2DDriver : public video::CNullDriver
{
public:
	CRecording2DDriver() : CNullDriver(static_cast<IDevice*>(CGuiTestDevice::current())) {}

	void draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source,
						 const video::SColor* colors, const core::rect<s32>* clip) override
	{
		// The primitive's corner order: upper left, lower left, lower right, upper right.
		const video::SColor none;
		SRecordedRectangle r = {destination, source, colors ? colors[0] : none, colors ? colors[1] : none,
								colors ? colors[3] : none, colors ? colors[2] : none, clip};
		Rectangles.push_back(r);
	}

	//! Textures of any width and height, as a GL driver makes them.
	void allowAnyTextureSize()
	{
		setFeature(video::EVDF_TEXTURE_NSQUARE, true);
		setFeature(video::EVDF_TEXTURE_NPOT, true);
	}

	std::vector<SRecordedRectangle> Rectangles;
};

//! A recording null driver with a file system for its textures.
class GuiDriverFixture : public NullDriverFixture<CRecording2DDriver>
{
protected:
	void SetUp() override
	{
		Device = new CGuiTestDevice();
		CGuiTestDevice::current() = Device;
		NullDriverFixture::SetUp();
		CGuiTestDevice::current() = nullptr;
		Device->hold2DDriver(Driver);
		FileSystem = io::createFileSystem();
		Driver->getTextureManager()->setFileSystem(FileSystem);
	}
	void TearDown() override
	{
		Driver->getTextureManager()->setFileSystem(nullptr);
		FileSystem->drop();
		Device->release2DDriver();
		NullDriverFixture::TearDown();
		Device->drop();
	}

	//! The GUI draws through the 2D driver that the video driver's device holds.
	bool drawsReachDriver() const { return video::C2DDriver::get(Driver) != nullptr; }

	io::IFileSystem* FileSystem = nullptr;
	CGuiTestDevice* Device = nullptr;
};

#define KV_REQUIRE_2D_DRIVER() KV_REQUIRE(drawsReachDriver()) << "the video driver's device holds no 2D driver"

//! The environment as the device builds it, over the recording driver.
class GuiEnvironmentFixture : public GuiDriverFixture
{
protected:
	void SetUp() override
	{
		GuiDriverFixture::SetUp();
		Environment = new gui::CGUIEnvironment(FileSystem, Driver, nullptr);
	}
	void TearDown() override
	{
		Environment->drop();
		GuiDriverFixture::TearDown();
	}

	gui::CGUIEnvironment* Environment = nullptr;
};

} // namespace test
} // namespace pelune

#endif
