#ifndef KV_APP_STATE_FIELDINPUTPART_H
#define KV_APP_STATE_FIELDINPUTPART_H

#include <set>

#include "core/Types.h"

//! The player's input as the field and the race read it: the camera drag of one touch, the
//! zoom, the direction flags, the objects the leader touches this frame and the last and the
//! joystick's sensitivity.
class FieldInputPart
{
public:
	//! What one touch did to the camera drag.
	enum class TouchStep
	{
		Ignored,
		//! A new drag began at the touch.
		Started,
		//! The drag moved, or its touch ended.
		Moved
	};

	//! Feeds one touch to the camera drag. A drag starts only on a press outside the joystick
	//! and hand-button areas while nothing blocks it; another finger outside those areas takes
	//! the drag over on its press and ends it on its release.
	TouchStep feedCameraTouch(pelune::s32 id, pelune::s32 x, pelune::s32 y, bool press, bool release,
	                          bool outside, bool blocked);
	void setZoomDelta(pelune::s32 delta) { m_nZoomDelta = delta; }
	//! The camera used this frame's drag and zoom.
	void consumeDrag() { m_nTouchDeltaX = m_nTouchDeltaY = 0; }
	void consumeZoom() { m_nZoomDelta = 0; }
	//! The drag stops; the next press starts a new one.
	void stopDrag() { m_bTouchDown = false; }
	//! Ends the drag and drops its delta and the zoom.
	void releaseCameraTouch();
	//! Everything the pause drops: the drag, the zoom and the direction flags.
	void clearFieldInput();
	//! The state a new world starts with: no drag, no zoom.
	void resetForWorld();
	void setJoystickSens(float sens) { m_fJoystickSens = sens; }

	//! A press on the character in focus arms a tap on it. It talks only when the same finger
	//! lifts within TapReach pixels of the press: a drag begun on the character turns the camera.
	void armTap(pelune::s32 id, pelune::s32 x, pelune::s32 y);
	//! Feeds a move or a release; true for the release that ends the armed tap in its reach.
	bool feedTap(pelune::s32 id, pelune::s32 x, pelune::s32 y, bool release);
	void disarmTap() { m_bTapArmed = false; }
	static const pelune::s32 TapReach = 16;

	//! This frame's touched objects: begin, note each, end. noteTouched is true for an object
	//! that was not touched in the frame before.
	void beginTouchFrame() { m_setTouchNow.clear(); }
	bool noteTouched(pelune::u32 index);
	void endTouchFrame() { m_setTouchPrev = m_setTouchNow; }

	float m_fJoystickSens = 1.0f;
	pelune::s32 m_nTouchDeltaX = 0;
	pelune::s32 m_nTouchDeltaY = 0;
	bool m_bTouchDown = false;
	pelune::s32 m_nTouchSpare = 0;
	pelune::s32 m_nZoomDelta = 0;
	pelune::s32 m_nTouchId = -1;
	//! Free-camera and direction flags: forward, back, left, right and six more.
	pelune::s32 m_nDirFlags[10] = {};
	std::set<pelune::u32> m_setTouchNow;
	std::set<pelune::u32> m_setTouchPrev;
	bool m_bTapArmed = false;
	pelune::s32 m_nTapId = -1;
	pelune::s32 m_nTapX = 0;
	pelune::s32 m_nTapY = 0;

private:
	//! Where the drag's touch was last; shared by every game state, as the drag's origin
	//! outlives a state that is made again.
	static inline pelune::s32 s_nCursorX = 0;
	static inline pelune::s32 s_nCursorY = 0;
};

#endif
