/*
 * Builds the device's parts in order, delivers input events and takes the parts down again. The
 * constructor runs the start-up steps and makes the timer and file system; createGUIAndScene()
 * adds what depends on the driver a derived class has made. Events posted directly go through
 * offer() at once, while queued ones wait in EventQueue until run() sends them the same way.
 * Without a factory there are no subsystems, and events reach only the user receiver.
 */
#include "core/IDevice.h"

#include <string>

#include "core/CLogger.h"
#include "core/CTimer.h"
#include "core/CZarFactory.h"
#include "core/IEventReceiver.h"
#include "core/IOSOperator.h"
#include "core/Initialization.h"
#include "core/os.h"

namespace pelune
{

const char* const IDevice::Version = "0.1.0.2";

IDevice::IDevice(const SCreationParameters& params)
	: Timer(nullptr), UserReceiver(params.EventReceiver), Logger(nullptr), Operator(nullptr),
	  CreationParams(params), Factory(CZarFactory::getInstance())
{
	// Paired with the exit() in the destructor, so the steps stay up while any device exists.
	init();
	if (Factory)
		AnimationStreaming = Factory->createAnimationStreamingManager();
	Timer = new CTimer();
	os::Timer::initTimer();

	if (os::Printer::Logger)
	{
		Logger = os::Printer::Logger;
		// The device's own reference, given back by the drop() in the destructor.
		Logger->grab();
		if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
			logger->setReceiver(UserReceiver);
	}
	os::Printer::setLogger(Logger);

	if (Factory)
		FileSystem = Factory->createFileSystem();
	else
		os::Printer::log("No engine factory registered: the device has no file system.", ELL_ERROR);

	os::Printer::log((std::string("Pelune Engine version ") + Version).c_str(), ELL_INFORMATION);
	checkVersion(CreationParams.SDKVersion);
}

IDevice::~IDevice()
{
	// The scene manager, GUI and 2D driver were created with a pointer to the video driver, so
	// they go before it.
	SceneManager.release();
	ResFileManager.release();
	AnimationStreaming.release();
	GUIEnvironment.release();
	Driver2D.release();
	VideoDriver.release();
	InputReceivingSceneManager.release();
	CursorControl.release();
	if (Operator)
		Operator->drop();
	Operator = nullptr;
	Timer->drop();
	exit();
	// The logger may outlive the device; the receiver it was given may not.
	if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
		logger->setReceiver(nullptr);
	// drop() is true only when the last reference went; the printer must then forget the deleted
	// logger.
	if (Logger && Logger->drop())
		os::Printer::setLogger(nullptr);
	// Everything above may still read files; the file system goes last.
	FileSystem.release();
}

void IDevice::setEventReceiver(IEventReceiver* receiver)
{
	UserReceiver = receiver;
	// A null Logger needs no check, because dynamic_cast of null gives null.
	if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
		logger->setReceiver(receiver);
	if (GUIEnvironment.get() && Factory)
		Factory->setGUIUserReceiver(GUIEnvironment.get(), receiver);
}

void IDevice::createGUIAndScene()
{
	if (!Factory)
		return;
	if (VideoDriver.get())
	{
		Driver2D = Factory->create2DDriver(VideoDriver.get());
		// The resource manager reads through the file system and the driver: made once both exist.
		ResFileManager = Factory->createResFileManager(this);
	}
	GUIEnvironment = Factory->createGUIEnvironment(FileSystem.get(), VideoDriver.get(), Operator);
	SceneManager = Factory->createSceneManager(VideoDriver.get(), FileSystem.get(), CursorControl.get(), GUIEnvironment.get());
	setEventReceiver(UserReceiver);
}

void IDevice::setInputReceivingSceneManager(SDeviceMember<scene::CSceneManager> sceneManager)
{
	InputReceivingSceneManager.release();
	InputReceivingSceneManager = sceneManager;
}

bool IDevice::postEventFromUser(const SEvent& event, bool queue)
{
	if (queue)
	{
		EventQueue.push(event);
		// For a queued event true means accepted, not absorbed.
		return true;
	}
	return offer(event);
}

bool IDevice::offer(const SEvent& event)
{
	if (UserReceiver && UserReceiver->onEvent(event))
		return true;
	if (!Factory)
		return false;
	if (GUIEnvironment.get() && Factory->postEventToGUI(GUIEnvironment.get(), event))
		return true;
	// A separate input scene manager replaces the main one here; the main one is then not asked.
	scene::CSceneManager* inputScene = InputReceivingSceneManager.get() ? InputReceivingSceneManager.get() : SceneManager.get();
	return inputScene && Factory->postEventToScene(inputScene, event);
}

bool IDevice::postMouseEventFromUser(SEvent& event, bool queue)
{
	if (VideoDriver.get() && Factory)
	{
		const core::position2d<s32> origin = Factory->getScreenOrigin(VideoDriver.get());
		// With the origin at (100, 50), a pointer at (130, 70) becomes (30, 20). The caller's
		// event is changed, and run() posts queued events through postEventFromUser(), so the
		// origin is not subtracted twice.
		event.MouseInput.X -= origin.X;
		event.MouseInput.Y -= origin.Y;
	}
	return postEventFromUser(event, queue);
}

bool IDevice::run()
{
	while (!EventQueue.empty())
	{
		// Copied and popped before delivery: pop() ends the front element's life, and a receiver
		// may push more events meanwhile.
		const SEvent event = EventQueue.front();
		EventQueue.pop();
		postEventFromUser(event, false);
	}
	return runImpl();
}

bool IDevice::checkVersion(const char* version)
{
	// Null counts as an empty string, which never matches, so it logs the warning too.
	const std::string given = version ? version : "";
	if (given == Version)
		return true;
	const std::string text = std::string("Warning: The library version of the Pelune Engine (") + Version +
		") does not match the version the application was compiled with (" + given + "). This may cause problems.";
	os::Printer::log(text.c_str(), ELL_WARNING);
	return false;
}

} // namespace pelune
