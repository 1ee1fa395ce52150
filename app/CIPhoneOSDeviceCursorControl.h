/*
 * Declares the cursor that the device creates for itself, with its state split between the
 * window's size and an optional reference rect.
 */
#ifndef KV_APP_CIPHONEOSDEVICECURSORCONTROL_H
#define KV_APP_CIPHONEOSDEVICECURSORCONTROL_H

#include "app/CIPhoneOSDevice.h"

namespace pelune
{

//! Holds the last pointer position; moving it asks the device, which has nothing to move.
class CIPhoneOSDevice::CCursorControl : public gui::ICursorControl
{
public:
	CCursorControl(const core::dimension2d<s32>& windowSize, CIPhoneOSDevice* device);

	void setVisible(bool visible) override;
	bool isVisible() const override { return m_bVisible; }
	void setPosition(const core::position2d<f32>& position) override { setPosition(position.X, position.Y); }
	void setPosition(f32 x, f32 y) override;
	void setPosition(const core::position2d<s32>& position) override;
	void setPosition(s32 x, s32 y) override;
	const core::position2d<s32>& getPosition() override { return m_Position; }
	core::position2d<f32> getRelativePosition() override;
	void setReferenceRect(core::rect<s32>* rect = nullptr) override;

	const core::rect<s32>& getReferenceRect() const { return m_ReferenceRect; }

private:
	// In pixels, measured from the reference rect's corner while one is in use.
	core::position2d<s32> m_Position;
	core::dimension2d<s32> m_WindowSize;
	// Reciprocals computed once in the constructor, 0 for a side of length 0.
	core::dimension2d<f32> m_InvWindowSize;
	// Counts only while m_bUseReferenceRect is true.
	core::rect<s32> m_ReferenceRect;
	// Held as a plain pointer and not released here; it must outlive this object's calls.
	CIPhoneOSDevice* m_pDevice;
	bool m_bVisible;
	bool m_bUseReferenceRect;
};

} // namespace pelune

#endif
