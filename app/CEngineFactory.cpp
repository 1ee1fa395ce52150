/*
 * Creates the engine's parts on request and hands each back in an SDeviceMember that carries its
 * way of release. Some create methods first call static registration functions, so loaders, bakers
 * and node factories are in place before the object that follows is built. The event, receiver and
 * screen methods forward to the concrete GUI, scene and driver classes, which callers then reach
 * through CZarFactory alone. instance() decides which factory serves those calls.
 */
#include "app/CEngineFactory.h"

#include "batch/CGenericBaker.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/resource/CColladaBinaryFileLoader.h"
#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/IDevice.h"
#include "particles/classic/CParticleSceneNodeFactory.h"
#include "particles/registerParticleFactories.h"
#include "core/io/CFileSystem.h"
#include "gui/CGUIEnvironment.h"
#include "scene/CSceneManager.h"
#include "video/driver/IFramebuffer.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/C2DDriver.h"

namespace pelune
{

SDeviceMember<io::IFileSystem> CEngineFactory::createFileSystem()
{
	return SDeviceMember<io::IFileSystem>::counted(new io::CFileSystem());
}

SDeviceMember<scene::CSceneManager> CEngineFactory::createSceneManager(video::IVideoDriver* driver,
	io::IFileSystem* const& fileSystem, gui::ICursorControl* cursorControl, gui::IGUIEnvironment* gui)
{
	// Both registrations run before the constructor, so the new scene manager starts with the
	// Collada loader and the particle node factory already known.
	CColladaBinaryFileLoader::registerAsSceneLoader();
	scene::CParticleSceneNodeFactory::registerWithSceneManagers();
	return SDeviceMember<scene::CSceneManager>::counted(
		new scene::CSceneManager(driver, fileSystem, cursorControl, nullptr, gui));
}

SDeviceMember<gui::IGUIEnvironment> CEngineFactory::createGUIEnvironment(io::IFileSystem* const& fileSystem,
	video::IVideoDriver* driver, IOSOperator* osOperator)
{
	return SDeviceMember<gui::IGUIEnvironment>::counted(new gui::CGUIEnvironment(fileSystem, driver, osOperator));
}

SDeviceMember<video::C2DDriver> CEngineFactory::create2DDriver(video::IVideoDriver* driver)
{
	// Made once a driver exists: from here on shaders bake their small draws into batches.
	video::CGenericBaker::registerAsShaderBaker();
	// The built-in material types the 2D driver draws with come from a model resource.
	collada::CEffectSource::registerAsEffectSourceOpener();
	return SDeviceMember<video::C2DDriver>::counted(new video::C2DDriver(driver));
}

SDeviceMember<collada::CResFileManager> CEngineFactory::createResFileManager(IDevice* device)
{
	// The models the manager loads get their animation tracks and animators.
	collada::CAnimationServices::registerAsAnimationServices();
	// Their emitters and force nodes become the particle library's nodes.
	collada::registerParticleFactories();
	// The file system and driver are read from the device at this moment, so the device has to
	// hold both before it asks for this manager.
	return SDeviceMember<collada::CResFileManager>::counted(
		new collada::CResFileManager(device->getFileSystem(), device->getVideoDriver()));
}

SDeviceMember<collada::CAnimationStreamingManager> CEngineFactory::createAnimationStreamingManager()
{
	collada::CAnimationStreamingManager* manager = new collada::CAnimationStreamingManager();
	// Published through the static Instance as well as returned; creating a second manager makes
	// Instance point to the newer one.
	collada::CAnimationStreamingManager::Instance = manager;
	// A release function of its own replaces the counted form used by the other members, because
	// Instance has to be reset together with the object.
	return SDeviceMember<collada::CAnimationStreamingManager>::releasedBy(manager, [](collada::CAnimationStreamingManager* m) {
		// Clears Instance only while it still names this manager: if A was made, then B, releasing
		// A leaves Instance at B.
		if (collada::CAnimationStreamingManager::Instance == m)
			collada::CAnimationStreamingManager::Instance = nullptr;
		delete m;
	});
}

bool CEngineFactory::postEventToGUI(gui::IGUIEnvironment* gui, const SEvent& event)
{
	return gui->postEventFromUser(event);
}

bool CEngineFactory::postEventToScene(scene::CSceneManager* sceneManager, const SEvent& event)
{
	return sceneManager->postEventFromUser(event);
}

void CEngineFactory::setGUIUserReceiver(gui::IGUIEnvironment* gui, IEventReceiver* receiver)
{
	gui->setUserEventReceiver(receiver);
}

core::position2d<s32> CEngineFactory::getScreenOrigin(video::IVideoDriver* driver)
{
	const video::IVideoDriver::IFramebuffer* screen = driver->getFramebuffer();
	// With no framebuffer the origin is the default position, so callers need no null check.
	return screen ? core::position2d<s32>(screen->getScreenLeft(), screen->getScreenTop()) : core::position2d<s32>();
}

CZarFactory* CEngineFactory::instance()
{
	// A factory registered by the application takes precedence; the engine's own is not even
	// constructed then.
	if (CZarFactory* factory = CZarFactory::getInstance())
		return factory;
	// Built once, on the first call that finds no other factory. The pointer stays valid
	// afterwards and the caller must not delete it.
	static CEngineFactory factory;
	return &factory;
}

} // namespace pelune
