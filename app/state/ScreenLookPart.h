#ifndef KV_APP_STATE_SCREENLOOKPART_H
#define KV_APP_STATE_SCREENLOOKPART_H

#include "core/SColor.h"
#include "core/Types.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
}
} // namespace pelune

//! How the level looks: the clear and fog colour, the fog's range and switch, the characters'
//! ambient colour, the camera's far plane and the field camera's default distance and offset.
class ScreenLookPart
{
public:
	void setLevelClearColor(pelune::u8 red, pelune::u8 green, pelune::u8 blue)
	{
		m_LevelClearColor = pelune::video::SColor(255, red, green, blue);
	}
	void setFogRange(float start, float end)
	{
		m_fFogStart = start;
		m_fFogEnd = end;
	}
	void setFogFlag(bool on) { m_bFogEnable = on; }
	//! The ambient colour's spare byte is always 255.
	void setAmbientColor(pelune::u8 red, pelune::u8 green, pelune::u8 blue);
	void setCameraFar(float distance) { m_fCameraFar = distance; }
	void setCamDefaultDist(float distance) { m_fCamDefaultDist = distance; }
	void setCamDefaultOffset(float a, float b)
	{
		m_vCamDefaultOffset[0] = a;
		m_vCamDefaultOffset[1] = b;
	}
	//! The look a level starts with before its script sets its own: no fog, a brown clear
	//! colour, fog from 2000 to 15000, white ambient and the device's far plane.
	void setLevelStartLook(int deviceCapability);
	//! Hands the clear colour and the fog's range to the driver's global fog parameters and
	//! clears the screen in that colour (nothing without a driver or its fog parameters).
	void applyFogLook(pelune::video::IVideoDriver* driver) const;

	pelune::video::SColor m_LevelClearColor = pelune::video::SColor(255, 0, 0, 0);
	float m_fFogStart = 0.0f;
	float m_fFogEnd = 0.0f;
	bool m_bFogEnable = false;
	//! The characters' ambient colour: red, green, blue and a spare byte.
	pelune::u8 m_BGAmbientColor[4] = {255, 255, 255, 255};
	float m_fCameraFar = 50000.0f;
	float m_fCamDefaultDist = 0.0f;
	float m_vCamDefaultOffset[2] = {};
};

#endif
