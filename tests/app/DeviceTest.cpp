/*
 * Creates engine devices on the null driver and checks what they do with events, log lines,
 * version strings, unknown driver types and the cursor. An event posted with true as its second
 * argument waits for run(), while one posted with false is offered at once and the return value
 * tells whether it was absorbed. The receivers live on each test's stack and record what reaches
 * them, so they can still be read after the device is dropped. The printer's logger is shared by
 * the whole process, so a test that swaps it has to put the old one back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CIPhoneOSDevice.h"
#include "app/CIPhoneOSDeviceCursorControl.h"
#include "core/CLogger.h"
#include "core/IEventReceiver.h"
#include "core/os.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

// The position follows from the id, so touch(3) lies at 30, 60 and touches with different ids
// differ in place as well.
SEvent touch(s32 id)
{
	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.MouseInput.ID = id;
	e.MouseInput.X = 10 * id;
	e.MouseInput.Y = 20 * id;
	e.MouseInput.Wheel = 0.0f;
	e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
	return e;
}

//! Records the touch ids it sees; absorbs when told to, re-queues one event once.
class RecordingReceiver : public IEventReceiver
{
public:
	bool onEvent(const SEvent& event) override
	{
		Seen.push_back(event.MouseInput.ID);
		// Device must be set before Requeue is switched on, as it is used here unchecked. The flag
		// is cleared before the post, so a second touch 2 would queue nothing more.
		if (Requeue && event.MouseInput.ID == 2)
		{
			Requeue = false;
			Device->postEventFromUser(touch(99), true);
		}
		return Absorb;
	}

	std::vector<s32> Seen;
	bool Absorb = false;
	bool Requeue = false;
	// Not owned. It is filled in after creation, because the device itself is created with the
	// receiver.
	IDevice* Device = nullptr;
};

SCreationParameters nullParams(IEventReceiver* receiver)
{
	SCreationParameters p;
	p.DriverType = EDDT_NULL;
	p.EventReceiver = receiver;
	return p;
}

} // namespace

TEST(Device, QueuedEventsReachTheReceiverOnlyAtRunInOrderWithRequeuedOnes)
{
	RecordingReceiver receiver;
	CIPhoneOSDevice* device = createDeviceEx(nullParams(&receiver));
	ASSERT_NE(device, nullptr);
	receiver.Device = device;
	receiver.Requeue = true;
	for (s32 id = 1; id <= 3; ++id)
		EXPECT_TRUE(device->postEventFromUser(touch(id), true));
	EXPECT_TRUE(receiver.Seen.empty());
	EXPECT_TRUE(device->run());
	// Touch 99 is posted while 2 is being handled, when 3 already waits, so it comes last, yet
	// still within the same run().
	EXPECT_EQ(receiver.Seen, (std::vector<s32>{1, 2, 3, 99}));
	EXPECT_EQ(device->getQueuedEventCount(), 0u);
	device->drop();
}

TEST(Device, AConsoleLoggerThatOutlivesTheDeviceNoLongerOffersItsLinesToTheReceiver)
{
	// The game's console logger stays installed after the device and its receiver are gone.
	CLogger* console = new CLogger();
	ILogger* previous = os::Printer::getLogger();
	os::Printer::setLogger(console);
	struct SLogCounter : public IEventReceiver
	{
		bool onEvent(const SEvent& event) override
		{
			Lines += event.EventType == EET_LOG_TEXT_EVENT ? 1 : 0;
			return true;
		}
		int Lines = 0;
	} receiver;
	CIPhoneOSDevice* device = createDeviceEx(nullParams(&receiver));
	ASSERT_NE(device, nullptr);
	// Lines logged during creation don't count; from here exactly one is expected.
	receiver.Lines = 0;
	os::Printer::log("while the device lives", ELL_WARNING);
	EXPECT_EQ(1, receiver.Lines);
	device->drop();
	::testing::internal::CaptureStdout();
	os::Printer::log("after the device", ELL_WARNING);
	EXPECT_EQ("after the device\n", ::testing::internal::GetCapturedStdout());
	// The count is still 1, so the second line went to the console alone.
	EXPECT_EQ(1, receiver.Lines);
	os::Printer::setLogger(previous);
	console->drop();
}

TEST(Device, AnAbsorbingUserReceiverEndsTheOfferChain)
{
	RecordingReceiver receiver;
	CIPhoneOSDevice* device = createDeviceEx(nullParams(&receiver));
	ASSERT_NE(device, nullptr);
	EXPECT_NE(device->getGUIEnvironment(), nullptr);
	EXPECT_NE(device->getSceneManager(), nullptr);
	receiver.Absorb = true;
	EXPECT_TRUE(device->postEventFromUser(touch(1), false));
	receiver.Absorb = false;
	// Neither the GUI without elements nor the scene manager absorbs a plain touch.
	EXPECT_FALSE(device->postEventFromUser(touch(2), false));
	// Both touches were seen without a run(), whether absorbed or not.
	EXPECT_EQ(receiver.Seen, (std::vector<s32>{1, 2}));
	device->drop();
}

TEST(Device, WithoutReceiversAnEventIsNotAbsorbed)
{
	CIPhoneOSDevice* device = createDeviceEx(nullParams(nullptr));
	ASSERT_NE(device, nullptr);
	EXPECT_FALSE(device->postEventFromUser(touch(1), false));
	device->drop();
}

TEST(Device, VersionCheckWarnsWithTheGivenText)
{
	// The capture starts before the device is created, so it holds the version line logged by
	// then.
	test::LogCapture log;
	CIPhoneOSDevice* device = createDeviceEx(nullParams(nullptr));
	ASSERT_NE(device, nullptr);
	EXPECT_TRUE(log.contains("Pelune Engine version 0.1.0.2"));
	// This has to come before the mismatched check below, which logs that very text.
	EXPECT_FALSE(log.contains("does not match"));
	EXPECT_TRUE(device->checkVersion("0.1.0.2"));
	EXPECT_FALSE(device->checkVersion("0.2"));
	EXPECT_TRUE(log.contains("Warning: The library version of the Pelune Engine (0.1.0.2) does not match the version "
							 "the application was compiled with (0.2). This may cause problems."));
	EXPECT_EQ(device->getColorFormat(), 5);
	EXPECT_FALSE(device->isFullscreen());
	device->drop();
}

TEST(Device, CreateDeviceExByDriverType)
{
	test::LogCapture log;
	CIPhoneOSDevice* nullDevice = createDeviceEx(nullParams(nullptr));
	ASSERT_NE(nullDevice, nullptr);
	EXPECT_NE(nullDevice->getVideoDriver(), nullptr);
	EXPECT_NE(nullDevice->get2DDriver(), nullptr);
	nullDevice->drop();

	SCreationParameters unknown = nullParams(nullptr);
	unknown.DriverType = 7;
	// A failed creation gives null, so there is nothing to drop.
	EXPECT_EQ(createDeviceEx(unknown), nullptr);
	EXPECT_TRUE(log.contains("Unable to create video driver of unknown type."));
}

TEST(Device, CursorControlReferenceRectAndRelativePosition)
{
	CIPhoneOSDevice* device = createDeviceEx(nullParams(nullptr));
	ASSERT_NE(device, nullptr);
	auto* cursor = static_cast<CIPhoneOSDevice::CCursorControl*>(device->getCursorControl());
	// Half of 1024 by 600, hence 0.5 on both axes.
	cursor->setPosition(512, 300);
	EXPECT_FLOAT_EQ(cursor->getRelativePosition().X, 0.5f);
	EXPECT_FLOAT_EQ(cursor->getRelativePosition().Y, 0.5f);
	core::rect<s32> r(0, 0, 5, 5);
	cursor->setReferenceRect(&r);
	// The corner set at 5, 5 reads back as 6, 6, one more on each axis.
	EXPECT_EQ(cursor->getReferenceRect().LowerRightCorner.X, 6);
	EXPECT_EQ(cursor->getReferenceRect().LowerRightCorner.Y, 6);
	device->drop();
}
