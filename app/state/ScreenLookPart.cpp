/*
 * Holds the level's visual settings and pushes the clear colour and fog range to the video driver
 * when asked. The setters just store values, so a change shows after the next applyFogLook.
 */
#include "app/state/ScreenLookPart.h"

#include "core/SIDedCollection.h"
#include "core/vector2d.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"

namespace
{

template <class T>
void fogParameter(pelune::video::IVideoDriver* driver, pelune::u16 offset, const T& value)
{
	// Does nothing without a driver, its parameter manager or a registered fog colour parameter.
	pelune::video::CGlobalMaterialParameterManager* globals = driver ? driver->getGlobalMaterialParameterManager() : nullptr;
	const pelune::u16 first = driver ? driver->getFogColorParameter(0) : pelune::core::InvalidId16;
	if (!globals || first == pelune::core::InvalidId16)
		return;
	// The fog parameters are addressed relative to the colour's id, so they must have consecutive
	// ids.
	globals->setParameter(pelune::u16(first + offset), 0, value);
}

} // namespace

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
	// Capability 0 gets the shorter view distance.
	m_fCameraFar = deviceCapability == 0 ? 30000.0f : 50000.0f;
	setFogRange(2000.0f, 15000.0f);
	setAmbientColor(255, 255, 255);
}

void ScreenLookPart::applyFogLook(pelune::video::IVideoDriver* driver) const
{
	// The fog switch is not consulted here.
	fogParameter(driver, 0, m_LevelClearColor);
	fogParameter(driver, 1, 1.0f);
	fogParameter(driver, 2, pelune::core::vector2df(m_fFogStart, m_fFogEnd));
	if (driver)
		driver->setClearColor(m_LevelClearColor);
}
