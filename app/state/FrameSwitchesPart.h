#ifndef KV_APP_STATE_FRAMESWITCHESPART_H
#define KV_APP_STATE_FRAMESWITCHESPART_H

#include "core/Types.h"

//! What the frame runs and draws: the pause by the system and by the pause button, the 3D
//! render, the menus' render, and the open dialogue box or popup with its question.
class FrameSwitchesPart
{
public:
	void setPauseBySystemFlag(bool on) { m_bPauseBySystem = on; }
	void setPauseByButtonFlag(bool on) { m_bPauseByButton = on; }
	bool isPaused() const { return m_bPauseByButton || m_bPauseBySystem; }
	void set3DRenderFlag(bool on) { m_b3DRenderEnable = on; }
	//! Set once by the global loading: from then on the menus are drawn.
	void enableMenuRender() { m_bMenuRender = true; }
	void setPopupShown(bool shown) { m_bPopupShown = shown; }
	//! A popup asking question type opens.
	void openPopup(pelune::s32 type)
	{
		m_nPopupType = type;
		m_bPopupShown = true;
	}

	bool m_bPauseByButton = false;
	bool m_b3DRenderEnable = true;
	bool m_bPauseBySystem = false;
	//! A dialogue box or a popup is open.
	bool m_bPopupShown = false;
	//! The menus are drawn (set by global loading).
	bool m_bMenuRender = false;
	pelune::s32 m_nPopupType = 0;
};

#endif
