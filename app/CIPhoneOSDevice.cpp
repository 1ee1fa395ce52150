/*
 * Builds the device in a fixed order: cursor, driver, OS operator, then GUI and scene.
 * createDeviceEx is the way in and turns a missing driver into a null result. Each run step ticks
 * the timer and returns the flag that closeDevice clears.
 */
#include "app/CIPhoneOSDevice.h"

#include "app/CEngineFactory.h"
#include "app/CIPhoneOSDeviceCursorControl.h"
#include "core/os.h"
#include "platform/CSdlOSOperator.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/COpenGLES2Driver.h"

namespace pelune
{

CIPhoneOSDevice::CIPhoneOSDevice(const SCreationParameters& params) : IDevice(params), m_bRunning(true)
{
	if (CreationParams.DriverType != EDDT_NULL)
		createWindow();
	CursorControl = SDeviceMember<gui::ICursorControl>::counted(new CCursorControl(CreationParams.WindowSize, this));
	createDriver();
	Operator = new platform::CSdlOSOperator();
	// Comes last because the GUI and scene are built from the driver, cursor and operator made
	// above.
	createGUIAndScene();
}

CIPhoneOSDevice::~CIPhoneOSDevice() { m_Map.clear(); }

bool CIPhoneOSDevice::runImpl()
{
	os::Timer::tick();
	return m_bRunning;
}

void CIPhoneOSDevice::createDriver()
{
	switch (CreationParams.DriverType)
	{
	case EDDT_NULL:
		VideoDriver = SDeviceMember<video::IVideoDriver>::counted(video::createNullDriver(this));
		break;
	case EDDT_OGLES2:
		VideoDriver = SDeviceMember<video::IVideoDriver>::counted(video::createOpenGLES2Driver(this));
		// Failure is only logged here; createDeviceEx notices the empty member later.
		if (!VideoDriver.get())
			os::Printer::log("No OpenGL support compiled in.", ELL_ERROR);
		break;
	case 128:
	case 256:
		os::Printer::log("This driver is not available in OSX. Try OpenGL or Software renderer.", ELL_ERROR);
		break;
	default:
		os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR);
		break;
	}
}

CIPhoneOSDevice* createDeviceEx(const SCreationParameters& params)
{
	// Requested first so that a factory object exists before the device's constructor runs.
	CEngineFactory::instance();
	CIPhoneOSDevice* device = new CIPhoneOSDevice(params);
	// EDDT_NULL is exempt, so that device is returned whatever its driver.
	if (!device->getVideoDriver() && params.DriverType != EDDT_NULL)
	{
		device->drop();
		return nullptr;
	}
	return device;
}

void notifyTrophy(int) {}

} // namespace pelune
