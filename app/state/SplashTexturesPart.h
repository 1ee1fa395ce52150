#ifndef KV_APP_STATE_SPLASHTEXTURESPART_H
#define KV_APP_STATE_SPLASHTEXTURESPART_H

namespace pelune
{
namespace video
{
class CTextureManager;
class ITexture;
} // namespace video
} // namespace pelune

//! The pictures of the start-up: the splash, the interruption spinner and the eight frames of
//! the loading icon, held while they show.
class SplashTexturesPart
{
public:
	static const int LoadingFrames = 8;

	//! The spinner, unless it is held already.
	void loadInterruptTexture(pelune::video::CTextureManager& textures);
	//! The loading icon's frames.
	void loadLoadingIcons(pelune::video::CTextureManager& textures);
	void loadSplash(pelune::video::CTextureManager& textures, const char* path);
	//! Takes every held picture out of the texture manager (when there is one) and forgets it.
	void dropSplashTextures(pelune::video::CTextureManager* textures);

	pelune::video::ITexture* m_pSplashTex = nullptr;
	pelune::video::ITexture* m_pInterruptTex = nullptr;
	pelune::video::ITexture* m_pLoadingTex[LoadingFrames] = {};
};

#endif
