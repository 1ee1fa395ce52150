/*
 * Draws the scene into a square texture off the screen, then stretches that texture over the
 * screen, once plainly and, where an effect's material was made, a second time through it. Init
 * makes the texture, depth buffer, target and materials; PreDraw and PostDraw bracket the scene's
 * drawing each time, and UnInit gives the resources back. The GameState methods at the end keep
 * one manager for each effect name and choose the current one, or none.
 */
#include "app/MrtManager.h"

#include <cstdio>

#include "app/Application.h"
#include "app/state/GameState.h"
#include "collada/resource/CColladaDatabase.h"
#include "game/data/VariableRes.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MapTitle.h"
#include "scene/CSceneManager.h"
#include "video/driver/IMultipleRenderTarget.h"
#include "video/driver/IRenderBuffer.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;

// Numbers the colour textures so that no two managers share a name: the first makes
// "MRTColorTarget__0", the next "MRTColorTarget__1". It never counts down, so a name is not used
// again after UnInit.
u32 MrtManager::m_uTextureCount = 0;
bool g_sepia = false;

namespace
{

//! Driver option read when textures are made from images; off while the target is made.
const u32 MrtImageTextureOption = 0x10;

void mrtSetFirstTexture(const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::ITexture>& texture)
{
	if (material)
		material->setParameter(material->getMaterialRenderer()->getParameterID(video::ESPT_TEXTURE, 0), 0, texture);
}

void mrtSetMaterial(video::IVideoDriver* driver, const boost::intrusive_ptr<video::CMaterial>& material)
{
	// Without a material there is no technique to ask for, so 255 goes in its place.
	driver->setMaterial(material, material ? material->getTechnique() : 255);
}

void mrtDrawRect(video::IVideoDriver* driver, const core::rect<s32>& destination, const core::rect<s32>& source)
{
	static const video::SColor white[4] = {video::SColor(0xFFFFFFFF), video::SColor(0xFFFFFFFF),
		video::SColor(0xFFFFFFFF), video::SColor(0xFFFFFFFF)};
	driver->draw2DRectangle(destination, source, white, nullptr);
}

} // namespace

MrtManager::MrtManager(scene::CSceneManager* sceneManager) : m_pSceneMgr(sceneManager) {}

MrtManager::~MrtManager() {}

// The last two arguments are ignored: the target is always TargetSize on each side. With no driver
// nothing is made, and PreDraw and PostDraw then do nothing either.
void MrtManager::Init(const char* modelFile, const char* effectName, unsigned, unsigned)
{
	video::IVideoDriver* driver = m_pSceneMgr ? m_pSceneMgr->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// The screen's size is that of the target current now, so call this while the screen's own
	// target is bound. With none, the rectangles are empty.
	const video::IRenderTarget* screen = driver->getCurrentRenderTarget();
	const core::dimension2d<s32> screenSize = screen ? screen->getSize() : core::dimension2d<s32>(0, 0);
	const core::dimension2d<s32> size(TargetSize, TargetSize);

	// Kept so that the option can be put back below; textures made later by others must not
	// inherit the change.
	const bool imageOption = driver->getOption(MrtImageTextureOption);
	driver->setOption(MrtImageTextureOption, false);
	char name[64];
	std::snprintf(name, sizeof(name), "MRTColorTarget__%u", m_uTextureCount);
	video::STextureDesc desc;
	desc.Type = video::ETT_2D;
	desc.PixelFormat = video::EPF_R8G8B8A8;
	desc.Width = TargetSize;
	desc.Height = TargetSize;
	desc.IsRenderTarget = true;
	m_pColorTexture = driver->getTextureManager()->addTexture(name, desc, false);
	++m_uTextureCount;
	m_pDepthBuffer = driver->createRenderBuffer(size, video::EPF_DEPTH32);
	driver->setOption(MrtImageTextureOption, imageOption);

	m_pRenderTarget = driver->createMultipleRenderTarget();
	if (m_pRenderTarget)
	{
		video::IMultipleRenderTarget* target = static_cast<video::IMultipleRenderTarget*>(m_pRenderTarget.get());
		if (m_pColorTexture)
			target->addTarget(video::IMultipleRenderTarget::EAT_COLOR, m_pColorTexture, video::ETCMF_POSITIVE_X, 0);
		if (m_pDepthBuffer)
			target->addTarget(video::IMultipleRenderTarget::EAT_DEPTH, m_pDepthBuffer);
	}

	// Both passes cover the whole screen and read the whole texture, so the square picture is
	// stretched to the screen's shape.
	m_ScreenRect1 = core::rect<s32>(0, 0, screenSize.Width, screenSize.Height);
	m_ScreenRect2 = m_ScreenRect1;
	m_SourceRect = core::rect<s32>(0, 0, TargetSize, TargetSize);

	m_pMaterial1 = driver->getMaterialRendererManager()->createMaterialInstance(video::EMT_UNLIT_TEXTURED_BLEND);
	mrtSetFirstTexture(m_pMaterial1, m_pColorTexture);

	// Needs the type's low three bits clear: 8 passes (8 & 7 is 0), 9 does not (9 & 7 is 1).
	// Otherwise m_pMaterial2 stays null and PostDraw makes the plain pass only.
	if ((driver->getDriverType() & 7) == 0 && modelFile && effectName)
	{
		collada::CColladaDatabase database(modelFile, &collada::CColladaDatabase::DefaultFactory);
		const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
			database.constructEffect(driver, effectName, nullptr);
		if (renderer)
		{
			m_pMaterial2 = video::CMaterial::allocate(renderer, nullptr, 0);
			mrtSetFirstTexture(m_pMaterial2, m_pColorTexture);
		}
	}
}

void MrtManager::PreDraw()
{
	if (video::IVideoDriver* driver = m_pSceneMgr ? m_pSceneMgr->getVideoDriver() : nullptr)
		driver->pushRenderTarget(m_pRenderTarget);
}

void MrtManager::PostDraw()
{
	video::IVideoDriver* driver = m_pSceneMgr ? m_pSceneMgr->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// Without a target of its own (a failed Init) another pass's target stays current.
	if (m_pRenderTarget && driver->getCurrentRenderTarget() == m_pRenderTarget.get())
		driver->popRenderTarget();
	// Comes after the pop, so that the clear and the rectangles reach the restored target and not
	// the texture they read from.
	driver->beginScene2D();
	mrtSetMaterial(driver, m_pMaterial1);
	driver->clearBuffers(-1);
	mrtDrawRect(driver, m_ScreenRect1, m_SourceRect);
	if (m_pMaterial2)
	{
		mrtSetMaterial(driver, m_pMaterial2);
		mrtDrawRect(driver, m_ScreenRect2, m_SourceRect);
	}
	driver->endScene2D();
}

// The destructor does not call this. Call it while the scene manager still exists, since the
// texture's entry is removed through its driver.
void MrtManager::UnInit()
{
	m_pMaterial1 = nullptr;
	m_pMaterial2 = nullptr;
	m_pMaterialRenderer = nullptr;
	video::IVideoDriver* driver = m_pSceneMgr ? m_pSceneMgr->getVideoDriver() : nullptr;
	if (m_pColorTexture && driver)
	{
		// Forced: the target and the driver's bindings may still hold the texture; they keep
		// it alive, but its name and entry go now.
		video::CTextureManager* textures = driver->getTextureManager();
		// Our own pointer is dropped only after this block, as the name, the type and the
		// placeholder call all need the texture.
		const video::E_TEXTURE_TYPE type = m_pColorTexture->getType();
		if (textures->remove(textures->getId(m_pColorTexture->getName()), true))
			textures->clearPlaceHolder(type, m_pColorTexture.get());
	}
	m_pColorTexture = nullptr;
	m_pDepthBuffer = nullptr;
	m_pRenderTarget = nullptr;
}

// The first effect under a name stays; a repeat is ignored. The map holds the bare pointer from
// new, so whoever erases an entry must also delete the manager.
void GameState::AddPostEffect(const char* name, const char* modelFile, const char* effectName, unsigned width,
	unsigned height)
{
	if (!name || m_mapPostEffect.count(name))
		return;
	MrtManager* effect = new MrtManager(m_pApp ? m_pApp->getSceneMgr() : nullptr);
	if (!effect)
		return;
	effect->m_strName = name;
	effect->Init(modelFile, effectName, width, height);
	m_mapPostEffect[name] = effect;
}

// A null or unknown name leaves no effect current.
void GameState::SetPostEffect(const char* name)
{
	g_sepia = false;
	// At capability 0 no target is made: the map title is only told whether an effect is wanted,
	// and m_pPostEffect is left as it was.
	if (VariableRes::s_DeviceCapability == 0)
	{
		MenuMgr* menus = m_pApp ? m_pApp->getMenuMgr() : nullptr;
		if (UI_MapTitle* title = menus ? dynamic_cast<UI_MapTitle*>(menus->Get_MapTitle()) : nullptr)
			title->setOldEffect(name != nullptr);
		return;
	}
	// The sepia effect is built on first use, whatever name was asked for; its entry then keeps
	// this block from running again.
	if (m_mapPostEffect.empty())
	{
		g_sepia = true;
		video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
		const video::IRenderTarget* screen = driver ? driver->getCurrentRenderTarget() : nullptr;
		const core::dimension2d<s32> size = screen ? screen->getSize() : core::dimension2d<s32>(0, 0);
		AddPostEffect("sepia", "data/3d/posteffect/sepia.bdae", "Sepia tone", static_cast<unsigned>(size.Width),
			static_cast<unsigned>(size.Height));
	}
	// Uses find because operator[] would add a null manager under an unknown name; a null name is
	// never turned into a string.
	const std::map<std::string, MrtManager*>::const_iterator it =
		name ? m_mapPostEffect.find(name) : m_mapPostEffect.end();
	m_pPostEffect = it != m_mapPostEffect.end() ? it->second : nullptr;
}
