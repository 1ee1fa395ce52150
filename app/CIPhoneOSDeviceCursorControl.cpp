/*
 * Stores the pointer in whole pixels and converts to and from fractions of the window. The
 * setPosition overloads all end in the one taking two integers, which stores the point and tells
 * the device. While a reference rect is set, the device gets the point offset by the rect's
 * corner, and relative positions are measured against the rect's size.
 */
#include "app/CIPhoneOSDeviceCursorControl.h"

namespace pelune
{

namespace
{

// A zero size yields 0, so relative positions become 0 instead of infinite or NaN.
f32 inverse(s32 size) { return size == 0 ? 0.0f : 1.0f / static_cast<f32>(size); }

} // namespace

CIPhoneOSDevice::CCursorControl::CCursorControl(const core::dimension2d<s32>& windowSize, CIPhoneOSDevice* device)
	: m_WindowSize(windowSize), m_InvWindowSize(inverse(windowSize.Width), inverse(windowSize.Height)),
	  m_pDevice(device), m_bVisible(true), m_bUseReferenceRect(false)
{
}

void CIPhoneOSDevice::CCursorControl::setVisible(bool visible)
{
	m_bVisible = visible;
	m_pDevice->setCursorVisible(visible);
}

void CIPhoneOSDevice::CCursorControl::setPosition(f32 x, f32 y)
{
	// The cast cuts off the fraction: 0.5 of a width of 1025 is 512.5 and becomes 512.
	setPosition(static_cast<s32>(x * m_WindowSize.Width), static_cast<s32>(y * m_WindowSize.Height));
}

void CIPhoneOSDevice::CCursorControl::setPosition(const core::position2d<s32>& position)
{
	// An unchanged point causes no device call; the integer-pair overload has no such check.
	if (position.X != m_Position.X || position.Y != m_Position.Y)
		setPosition(position.X, position.Y);
}

void CIPhoneOSDevice::CCursorControl::setPosition(s32 x, s32 y)
{
	// Kept relative to the rect's corner: with x 10 and a corner at 100, 10 is stored and the
	// device gets 110.
	m_Position = core::position2d<s32>(x, y);
	if (m_bUseReferenceRect)
		m_pDevice->setMouseLocation(m_ReferenceRect.UpperLeftCorner.X + x, m_ReferenceRect.UpperLeftCorner.Y + y);
	else
		m_pDevice->setMouseLocation(x, y);
}

core::position2d<f32> CIPhoneOSDevice::CCursorControl::getRelativePosition()
{
	if (m_bUseReferenceRect)
	{
		const s32 width = m_ReferenceRect.LowerRightCorner.X - m_ReferenceRect.UpperLeftCorner.X;
		const s32 height = m_ReferenceRect.LowerRightCorner.Y - m_ReferenceRect.UpperLeftCorner.Y;
		return core::position2d<f32>(m_Position.X * inverse(width), m_Position.Y * inverse(height));
	}
	return core::position2d<f32>(m_Position.X * m_InvWindowSize.Width, m_Position.Y * m_InvWindowSize.Height);
}

void CIPhoneOSDevice::CCursorControl::setReferenceRect(core::rect<s32>* rect)
{
	if (!rect)
	{
		// Only the flag changes, so getReferenceRect still returns the last rect.
		m_bUseReferenceRect = false;
		return;
	}
	// Copied, so the caller's rect may go away after the call.
	m_ReferenceRect = *rect;
	m_bUseReferenceRect = true;
	// A width of 101 grows to 102, while 100 stays.
	const s32 width = m_ReferenceRect.LowerRightCorner.X - m_ReferenceRect.UpperLeftCorner.X;
	const s32 height = m_ReferenceRect.LowerRightCorner.Y - m_ReferenceRect.UpperLeftCorner.Y;
	// An even extent keeps the centre on a pixel.
	if (width == 0 || width % 2 != 0)
		++m_ReferenceRect.LowerRightCorner.X;
	if (height == 0 || height % 2 != 0)
		++m_ReferenceRect.LowerRightCorner.Y;
}

} // namespace pelune
