/*
 * Gives the camera animator tests a pointer they control and ready-made input events. A test
 * writes Relative, sends a mouse event and runs a frame; the animator reads the pointer back
 * through the cursor interface and may move it. The float and integer positions are stored apart
 * and never converted into each other.
 */
#ifndef KV_TESTS_SCENE_CAMERAANIMATORTESTCURSOR_H
#define KV_TESTS_SCENE_CAMERAANIMATORTESTCURSOR_H

#include "core/SEvent.h"
#include "core/ICursorControl.h"

namespace scenetest
{

//! A pointer the test places; setPosition moves it as a platform cursor would.
class CTestCursor : public pelune::gui::ICursorControl
{
public:
	void setVisible(bool visible) override { Visible = visible; }
	bool isVisible() const override { return Visible; }
	void setPosition(const pelune::core::position2d<pelune::f32>& p) override { setPosition(p.X, p.Y); }
	void setPosition(pelune::f32 x, pelune::f32 y) override
	{
		// Both float overloads end here, so Recentred counts either form once; a test that assigns
		// Relative directly leaves the count alone.
		Relative = pelune::core::position2d<pelune::f32>(x, y);
		++Recentred;
	}
	void setPosition(const pelune::core::position2d<pelune::s32>& p) override { Absolute = p; }
	void setPosition(pelune::s32 x, pelune::s32 y) override { Absolute = pelune::core::position2d<pelune::s32>(x, y); }
	const pelune::core::position2d<pelune::s32>& getPosition() override { return Absolute; }
	pelune::core::position2d<pelune::f32> getRelativePosition() override { return Relative; }
	void setReferenceRect(pelune::core::rect<pelune::s32>*) override {}

	pelune::core::position2d<pelune::f32> Relative = pelune::core::position2d<pelune::f32>(0.5f, 0.5f);
	pelune::core::position2d<pelune::s32> Absolute;
	bool Visible = true;
	int Recentred = 0;
};

inline pelune::SEvent mouseEvent(pelune::EMOUSE_INPUT_EVENT kind, pelune::s32 x = 0, pelune::s32 y = 0)
{
	pelune::SEvent e;
	e.EventType = pelune::EET_MOUSE_INPUT_EVENT;
	e.MouseInput.ID = 0;
	e.MouseInput.X = x;
	e.MouseInput.Y = y;
	e.MouseInput.Wheel = 0.0f;
	e.MouseInput.Event = kind;
	return e;
}

inline pelune::SEvent keyEvent(pelune::s32 key, bool down)
{
	pelune::SEvent e;
	e.EventType = pelune::EET_KEY_INPUT_EVENT;
	e.KeyInput.Char = 0;
	// The key comes in as a plain integer so that tests can pass 'W' or 0x4A as well as named
	// keys.
	e.KeyInput.Key = static_cast<pelune::EKEY_CODE>(key);
	e.KeyInput.PressedDown = down;
	e.KeyInput.Shift = false;
	e.KeyInput.Control = false;
	return e;
}

} // namespace scenetest

#endif
