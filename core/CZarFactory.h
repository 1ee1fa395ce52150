#ifndef PELUNE_CORE_CZARFACTORY_H
#define PELUNE_CORE_CZARFACTORY_H

#include "core/SDeviceMember.h"
#include "core/Types.h"
#include "core/position2d.h"

namespace pelune
{
class IDevice;
class IEventReceiver;
class IOSOperator;
struct SEvent;

namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
class C2DDriver;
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

//! Makes the subsystem objects a device owns. The subsystems sit above the device, so the
//! application registers the factory that knows them: constructing a factory makes it the
//! one in use (a later one takes over); its destructor leaves the choice alone.
class CZarFactory
{
public:
	CZarFactory();
	virtual ~CZarFactory();

	virtual SDeviceMember<io::IFileSystem> createFileSystem() = 0;
	virtual SDeviceMember<scene::CSceneManager> createSceneManager(video::IVideoDriver* driver,
		io::IFileSystem* const& fileSystem, gui::ICursorControl* cursorControl, gui::IGUIEnvironment* gui) = 0;
	virtual SDeviceMember<gui::IGUIEnvironment> createGUIEnvironment(io::IFileSystem* const& fileSystem,
		video::IVideoDriver* driver, IOSOperator* osOperator) = 0;
	virtual SDeviceMember<video::C2DDriver> create2DDriver(video::IVideoDriver* driver) = 0;
	virtual SDeviceMember<collada::CResFileManager> createResFileManager(IDevice* device) = 0;
	virtual SDeviceMember<collada::CAnimationStreamingManager> createAnimationStreamingManager() = 0;

	// What the device asks of the objects it holds but cannot see.
	virtual bool postEventToGUI(gui::IGUIEnvironment* gui, const SEvent& event) = 0;
	virtual bool postEventToScene(scene::CSceneManager* sceneManager, const SEvent& event) = 0;
	virtual void setGUIUserReceiver(gui::IGUIEnvironment* gui, IEventReceiver* receiver) = 0;
	//! The upper-left corner of the screen area of the driver's first render target.
	virtual core::position2d<s32> getScreenOrigin(video::IVideoDriver* driver) = 0;

	//! The factory in use, or null when the application registered none.
	static CZarFactory* getInstance() { return s_instance; }

	static CZarFactory* s_instance;

private:
	CZarFactory(const CZarFactory&) = delete;
	CZarFactory& operator=(const CZarFactory&) = delete;
};

} // namespace pelune

#endif
