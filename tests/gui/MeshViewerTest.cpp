/*
 * Draws a mesh viewer holding a mesh that notes each frame requested, then checks the driver state
 * left behind, the frame chosen and how a mouse press is passed on. The frame follows from
 * os::Timer, so the time is set before drawAll when a particular frame is expected.
 */
#include <gtest/gtest.h>

#include "core/CMatrix4.h"
#include "core/os.h"
#include "gui/CGUIMeshViewer.h"
#include "scene/SAnimatedMesh.h"
#include "tests/gui/WidgetFixture.h"
#include "video/driver/IRenderTarget.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

//! Frames by count; records the frame asked for and has no geometry.
class CFrameRecordingMesh : public scene::SAnimatedMesh
{
public:
	explicit CFrameRecordingMesh(u32 frames) : Frames(frames) {}
	u32 getFrameCount() const override { return Frames; }
	// Returning null means the viewer also has to cope with a frame that yields no mesh.
	boost::intrusive_ptr<scene::IMesh> getMesh(s32 frame, s32, s32, s32) override
	{
		Asked.push_back(frame);
		return nullptr;
	}
	u32 Frames;
	std::vector<s32> Asked;
};

class MeshViewer : public test::WidgetFixture
{
protected:
	CGUIMeshViewer* viewer()
	{
		return static_cast<CGUIMeshViewer*>(Environment->addMeshViewer(core::rect<s32>(100, 100, 300, 250), Parent));
	}
};

} // namespace

TEST_F(MeshViewer, DrawingKeepsTheViewportAndLeavesAnIdentityWorld)
{
	video::IRenderTarget* target = Driver->getCurrentRenderTarget();
	ASSERT_NE(nullptr, target);
	// Kept as a copy, because a reference could follow changes made during drawing and hide a
	// viewport that was not restored.
	const core::rect<s32> before = target->getViewport();
	core::CMatrix4<f32> moved;
	moved.setTranslation(core::vector3df(5.0f, 6.0f, 7.0f));
	// The world transform starts out moved, so finding the identity afterwards shows that drawing
	// has reset it.
	Driver->setTransform(video::ETS_WORLD, moved);
	CGUIMeshViewer* v = viewer();
	boost::intrusive_ptr<CFrameRecordingMesh> mesh(new CFrameRecordingMesh(10));
	v->setMesh(mesh);
	Driver->Rectangles.clear();
	Environment->drawAll();
	EXPECT_EQ(before, target->getViewport());
	EXPECT_TRUE(Driver->getTransform(video::ETS_WORLD).isIdentity());
	EXPECT_EQ(1u, mesh->Asked.size());
	EXPECT_EQ(4u, Driver->Rectangles.size()) << "the two-colour frame";
}

TEST_F(MeshViewer, FramesAdvanceEveryTwentyMillisecondsAndWrap)
{
	// Time is divided by 20 and wrapped by the count: 12345 / 20 = 617, and 617 modulo 10 is 7. A
	// count of 0 must give frame 0 rather than a modulo by zero.
	const struct
	{
		u32 Time, Count, Frame;
	} cases[] = {{0, 10, 0}, {19, 10, 0}, {20, 10, 1}, {199, 10, 9}, {200, 10, 0}, {12345, 10, 7}, {500, 0, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(c.Frame, CGUIMeshViewer::frameAt(c.Time, c.Count)) << c.Time << " " << c.Count;
	CGUIMeshViewer* v = viewer();
	boost::intrusive_ptr<CFrameRecordingMesh> mesh(new CFrameRecordingMesh(10));
	v->setMesh(mesh);
	os::Timer::setTime(12345);
	Environment->drawAll();
	ASSERT_EQ(1u, mesh->Asked.size());
	EXPECT_EQ(7, mesh->Asked[0]);
	// The point lies inside the viewer, yet the press is not consumed and reaches the parent.
	EXPECT_FALSE(v->onEvent(test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 150, 150)));
	EXPECT_EQ(1, Parent->Passed);
}
