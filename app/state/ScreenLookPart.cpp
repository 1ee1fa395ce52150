#include "app/state/ScreenLookPart.h"

void ScreenLookPart::setAmbientColor(pelune::u8 red, pelune::u8 green, pelune::u8 blue)
{
	m_BGAmbientColor[0] = red;
	m_BGAmbientColor[1] = green;
	m_BGAmbientColor[2] = blue;
	m_BGAmbientColor[3] = 255;
}

void ScreenLookPart::setLevelStartLook(int deviceCapability)
{
	m_bFogEnable = false;
	setLevelClearColor(150, 90, 50);
	m_fCameraFar = deviceCapability == 0 ? 30000.0f : 50000.0f;
	setFogRange(2000.0f, 15000.0f);
	setAmbientColor(255, 255, 255);
}
