/*
 * Fetches the start-up pictures from the texture manager and keeps bare pointers to them. The
 * loaders fill the fields, and dropSplashTextures removes the same textures from the manager and
 * clears the fields.
 */
#include "app/state/SplashTexturesPart.h"

#include <cstdio>

#include "video/texture/CTextureManager.h"

void SplashTexturesPart::loadInterruptTexture(pelune::video::CTextureManager& textures)
{
	if (!m_pInterruptTex)
		m_pInterruptTex = textures.getTexture("data/2d/sp_interrupt.tga").get();
}

void SplashTexturesPart::loadLoadingIcons(pelune::video::CTextureManager& textures)
{
	char path[64];
	for (int i = 0; i < LoadingFrames; ++i)
	{
		// File names count from 1: frame 0 is loading1.tga and frame 7 is loading8.tga.
		std::snprintf(path, sizeof(path), "data/2d/loading%d.tga", i + 1);
		m_pLoadingTex[i] = textures.getTexture(path).get();
	}
}

void SplashTexturesPart::loadSplash(pelune::video::CTextureManager& textures, const char* path)
{
	m_pSplashTex = textures.getTexture(path).get();
}

void SplashTexturesPart::dropSplashTextures(pelune::video::CTextureManager* textures)
{
	pelune::video::ITexture* held[2 + LoadingFrames] = {m_pSplashTex, m_pInterruptTex};
	for (int i = 0; i < LoadingFrames; ++i)
		held[2 + i] = m_pLoadingTex[i];
	if (textures)
		for (pelune::video::ITexture* texture : held)
			if (texture)
				textures->removeTexture(texture);
	// The fields are cleared even without a manager; a null m_pInterruptTex also lets
	// loadInterruptTexture fetch again.
	m_pSplashTex = nullptr;
	m_pInterruptTex = nullptr;
	for (pelune::video::ITexture*& texture : m_pLoadingTex)
		texture = nullptr;
}
