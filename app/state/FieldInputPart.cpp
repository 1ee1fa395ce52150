/*
 * Turns raw touches into a camera drag and a tap on a character, and keeps the set of objects
 * touched per frame. feedCameraTouch follows one finger at a time and leaves the movement since
 * its last position in the delta fields, until the camera consumes it. armTap and feedTap work
 * beside it with their own finger id.
 */
#include "app/state/FieldInputPart.h"

FieldInputPart::TouchStep FieldInputPart::feedCameraTouch(pelune::s32 id, pelune::s32 x, pelune::s32 y, bool press,
                                                          bool release, bool outside, bool blocked)
{
	if (!m_bTouchDown)
	{
		if (!press || blocked || !outside)
			return TouchStep::Ignored;
		m_bTouchDown = true;
		m_nTouchId = id;
		s_nCursorX = x;
		s_nCursorY = y;
		return TouchStep::Started;
	}
	if (id == m_nTouchId)
	{
		// The release still falls through to the delta below, so the last bit of movement is not
		// lost.
		if (release)
		{
			m_bTouchDown = false;
			m_nTouchId = -1;
		}
	}
	else
	{
		if (!outside)
			return TouchStep::Ignored;
		if (release)
		{
			m_bTouchDown = false;
			m_nTouchId = -1;
			return TouchStep::Ignored;
		}
		if (!press)
			return TouchStep::Ignored;
		m_nTouchId = id;
	}
	m_nTouchDeltaX = x - s_nCursorX;
	m_nTouchDeltaY = y - s_nCursorY;
	s_nCursorX = x;
	s_nCursorY = y;
	return TouchStep::Moved;
}

void FieldInputPart::armTap(pelune::s32 id, pelune::s32 x, pelune::s32 y)
{
	m_bTapArmed = true;
	m_nTapId = id;
	m_nTapX = x;
	m_nTapY = y;
}

bool FieldInputPart::feedTap(pelune::s32 id, pelune::s32 x, pelune::s32 y, bool release)
{
	if (!m_bTapArmed || id != m_nTapId)
		return false;
	const pelune::s32 dx = x > m_nTapX ? x - m_nTapX : m_nTapX - x;
	const pelune::s32 dy = y > m_nTapY ? y - m_nTapY : m_nTapY - y;
	// With a press at x = 100, 116 is still a tap and 117 disarms it for good, even if the finger
	// comes back.
	if (dx > TapReach || dy > TapReach)
	{
		m_bTapArmed = false;
		return false;
	}
	if (!release)
		return false;
	m_bTapArmed = false;
	return true;
}

void FieldInputPart::releaseCameraTouch()
{
	m_bTapArmed = false;
	m_bTouchDown = false;
	m_nTouchId = -1;
	m_nTouchDeltaX = 0;
	m_nTouchDeltaY = 0;
	m_nZoomDelta = 0;
}

void FieldInputPart::clearFieldInput()
{
	m_bTapArmed = false;
	m_nTouchDeltaX = m_nTouchDeltaY = 0;
	m_bTouchDown = false;
	m_nTouchSpare = 0;
	m_nZoomDelta = 0;
	m_nTouchId = -1;
	for (pelune::s32& flag : m_nDirFlags)
		flag = 0;
}

// Unlike clearFieldInput, this leaves the direction flags and the touch id as they are.
void FieldInputPart::resetForWorld()
{
	m_bTapArmed = false;
	m_nTouchDeltaX = 0;
	m_nTouchDeltaY = 0;
	m_bTouchDown = false;
	m_nZoomDelta = 0;
}

bool FieldInputPart::noteTouched(pelune::u32 index)
{
	m_setTouchNow.insert(index);
	// The previous set changes only in endTouchFrame, so noting an object twice in one frame gives
	// the same answer.
	return m_setTouchPrev.count(index) == 0;
}
