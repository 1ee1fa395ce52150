#ifndef KV_APP_MRTMANAGER_H
#define KV_APP_MRTMANAGER_H

#include <string>

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "core/rect.h"

namespace pelune
{
namespace scene
{
class CSceneManager;
}
namespace video
{
class CMaterial;
class CMaterialRenderer;
class IRenderBuffer;
class IRenderTarget;
class ITexture;
} // namespace video
} // namespace pelune

//! A post effect: the scene is drawn into a 512 x 512 colour texture, which is then drawn
//! over the whole screen with the blend material and, when it loaded, the effect's own material.
class MrtManager
{
public:
	//! Side of the off-screen target, whatever the screen size.
	static const pelune::s32 TargetSize = 512;

	explicit MrtManager(pelune::scene::CSceneManager* sceneManager);
	~MrtManager();
	MrtManager(const MrtManager&) = delete;
	MrtManager& operator=(const MrtManager&) = delete;

	//! Builds the target and the materials; the sizes are not used. A model file or effect
	//! that does not load leaves only the blend material.
	void Init(const char* modelFile, const char* effectName, unsigned width, unsigned height);
	//! Makes the off-screen target current.
	void PreDraw();
	//! Returns to the previous target and draws the texture over the screen.
	void PostDraw();
	void UnInit();

	void Reload() {}
	void Update() {}
	void animatorJumpTo() {}
	void animatorContinue() {}

	//! Colour textures ever created; numbers their names.
	static pelune::u32 m_uTextureCount;

	std::string m_strName;
	boost::intrusive_ptr<pelune::video::IRenderTarget> m_pRenderTarget;
	boost::intrusive_ptr<pelune::video::ITexture> m_pColorTexture;
	boost::intrusive_ptr<pelune::video::IRenderBuffer> m_pDepthBuffer;
	pelune::core::rect<pelune::s32> m_ScreenRect1;
	pelune::core::rect<pelune::s32> m_ScreenRect2;
	pelune::core::rect<pelune::s32> m_SourceRect;
	pelune::scene::CSceneManager* m_pSceneMgr;
	boost::intrusive_ptr<pelune::video::CMaterial> m_pMaterial1;
	boost::intrusive_ptr<pelune::video::CMaterial> m_pMaterial2;
	boost::intrusive_ptr<pelune::video::CMaterialRenderer> m_pMaterialRenderer;
};

//! Set by the SetPostEffect call that created the effect, cleared by every other.
extern bool g_sepia;

#endif
