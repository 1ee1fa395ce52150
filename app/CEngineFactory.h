#ifndef KV_APP_CENGINEFACTORY_H
#define KV_APP_CENGINEFACTORY_H

#include "core/CZarFactory.h"

namespace pelune
{

//! The factory of the whole engine: the engine's file system, GUI environment, scene
//! manager, 2D driver and model resource manager.
class CEngineFactory : public CZarFactory
{
public:
	SDeviceMember<io::IFileSystem> createFileSystem() override;
	SDeviceMember<scene::CSceneManager> createSceneManager(video::IVideoDriver* driver,
		io::IFileSystem* const& fileSystem, gui::ICursorControl* cursorControl, gui::IGUIEnvironment* gui) override;
	SDeviceMember<gui::IGUIEnvironment> createGUIEnvironment(io::IFileSystem* const& fileSystem,
		video::IVideoDriver* driver, IOSOperator* osOperator) override;
	SDeviceMember<video::C2DDriver> create2DDriver(video::IVideoDriver* driver) override;
	SDeviceMember<collada::CResFileManager> createResFileManager(IDevice* device) override;
	SDeviceMember<collada::CAnimationStreamingManager> createAnimationStreamingManager() override;

	bool postEventToGUI(gui::IGUIEnvironment* gui, const SEvent& event) override;
	bool postEventToScene(scene::CSceneManager* sceneManager, const SEvent& event) override;
	void setGUIUserReceiver(gui::IGUIEnvironment* gui, IEventReceiver* receiver) override;
	core::position2d<s32> getScreenOrigin(video::IVideoDriver* driver) override;

	//! The factory in use, the engine's own when the application registered none.
	static CZarFactory* instance();
};

} // namespace pelune

#endif
