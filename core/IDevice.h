#ifndef PELUNE_CORE_IDEVICE_H
#define PELUNE_CORE_IDEVICE_H

#include <deque>
#include <queue>

#include "core/IReferenceCounted.h"
#include "core/SAllocator.h"
#include "core/SCreationParameters.h"
#include "core/SDeviceMember.h"
#include "core/SEvent.h"

namespace pelune
{
class CZarFactory;
class IEventReceiver;
class ILogger;
class IOSOperator;
class ITimer;

namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
class C2DDriver;
class CVideoModeList;
} // namespace video
namespace gui
{
class IGUIEnvironment;
class ICursorControl;
} // namespace gui
namespace scene
{
class CSceneManager;
}
namespace collada
{
class CResFileManager;
class CAnimationStreamingManager;
} // namespace collada

//! The engine's root object: it owns the driver, the 2D driver, the GUI, the scene manager,
//! the timer, the cursor control, the logger and the file system, and queues input events
//! that run() delivers once per frame. A platform device derives from it.
class IDevice : public IReferenceCounted
{
public:
	explicit IDevice(const SCreationParameters& params);
	~IDevice() override;

	virtual void yield() = 0;
	virtual void sleep(unsigned int timeMs, bool pauseTimer) = 0;
	//! The video folders keep the mode list; a device without one answers null.
	virtual video::CVideoModeList* getVideoModeList() { return nullptr; }
	virtual void setWindowCaption(const wchar_t* text) = 0;
	virtual bool isWindowActive() const = 0;
	virtual bool isWindowFocused() const = 0;
	virtual bool isWindowMinimized() const = 0;
	virtual bool isFullscreen() const { return CreationParams.Fullscreen; }
	//! 5: R5G6B5.
	virtual s32 getColorFormat() const { return 5; }
	virtual void closeDevice() = 0;
	virtual void setResizeAble(bool resize) = 0;
	virtual void setScreenCapture(bool) {}
	virtual bool isExitRequested() { return false; }
	//! False when the device should close.
	virtual bool runImpl() = 0;

	void setEventReceiver(IEventReceiver* receiver);
	void setInputReceivingSceneManager(SDeviceMember<scene::CSceneManager> sceneManager);

	//! Queued events wait for run(); otherwise offered to the user receiver, the GUI and the
	//! scene manager in that order. True when one of them absorbed it.
	bool postEventFromUser(const SEvent& event, bool queue);
	//! Moves the position into the screen area of the first render target, then posts.
	bool postMouseEventFromUser(SEvent& event, bool queue);
	//! Delivers every queued event (those queued meanwhile too), then runImpl().
	bool run();

	bool checkVersion(const char* version);

	video::IVideoDriver* getVideoDriver() const { return VideoDriver.get(); }
	video::C2DDriver* get2DDriver() const { return Driver2D.get(); }
	gui::IGUIEnvironment* getGUIEnvironment() const { return GUIEnvironment.get(); }
	scene::CSceneManager* getSceneManager() const { return SceneManager.get(); }
	gui::ICursorControl* getCursorControl() const { return CursorControl.get(); }
	io::IFileSystem* getFileSystem() const { return FileSystem.get(); }
	ITimer* getTimer() const { return Timer; }
	ILogger* getLogger() const { return Logger; }
	IEventReceiver* getEventReceiver() const { return UserReceiver; }
	const SCreationParameters& getCreationParameters() const { return CreationParams; }
	size_t getQueuedEventCount() const { return EventQueue.size(); }

	static const char* const Version;

protected:
	//! After the platform made the driver: the 2D driver, the resource manager, the GUI
	//! and the scene manager, then the receiver again so that the GUI learns it.
	void createGUIAndScene();

	SDeviceMember<collada::CResFileManager> ResFileManager;
	SDeviceMember<collada::CAnimationStreamingManager> AnimationStreaming;
	SDeviceMember<video::IVideoDriver> VideoDriver;
	SDeviceMember<video::C2DDriver> Driver2D;
	SDeviceMember<gui::IGUIEnvironment> GUIEnvironment;
	SDeviceMember<scene::CSceneManager> SceneManager;
	ITimer* Timer;
	SDeviceMember<gui::ICursorControl> CursorControl;
	IEventReceiver* UserReceiver;
	ILogger* Logger;
	IOSOperator* Operator;
	SDeviceMember<io::IFileSystem> FileSystem;
	SDeviceMember<scene::CSceneManager> InputReceivingSceneManager;
	SCreationParameters CreationParams;
	std::queue<SEvent, std::deque<SEvent, core::SAllocator<SEvent>>> EventQueue;

private:
	bool offer(const SEvent& event);

	//! The factory in use when the device was made; it reaches the subsystems for it.
	CZarFactory* Factory;
};

} // namespace pelune

#endif
