/*
 * Draws an animated mesh inside a one-pixel sunken border. The border is painted first, then the
 * mesh within it, and the children last, so they lie on top. The frame shown is worked out from
 * the clock at every draw, so no playback position is kept between calls.
 */
#include "gui/CGUIMeshViewer.h"

#include "core/CMatrix4.h"
#include "core/os.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace gui
{

CGUIMeshViewer::CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle)
	: IGUIMeshViewer(environment, parent, id, rectangle)
{
}

void CGUIMeshViewer::drawFrame()
{
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	const core::rect<s32>& a = AbsoluteRect;
	const video::SColor dark = skin->getColor(EGDC_3D_SHADOW);
	const video::SColor light = skin->getColor(EGDC_3D_HIGH_LIGHT);
	const core::position2d<s32>& ul = a.UpperLeftCorner;
	const core::position2d<s32>& lr = a.LowerRightCorner;
	skin->draw2DRectangle(this, dark, core::rect<s32>(ul.X, ul.Y, lr.X, ul.Y + 1), &AbsoluteClippingRect);
	skin->draw2DRectangle(this, dark, core::rect<s32>(ul.X, ul.Y, ul.X + 1, lr.Y), &AbsoluteClippingRect);
	// The light edges are painted after the dark ones and so own the upper right and lower left
	// corner pixels.
	skin->draw2DRectangle(this, light, core::rect<s32>(lr.X - 1, ul.Y, lr.X, lr.Y), &AbsoluteClippingRect);
	skin->draw2DRectangle(this, light, core::rect<s32>(ul.X, lr.Y - 1, lr.X, lr.Y), &AbsoluteClippingRect);
}

void CGUIMeshViewer::drawMesh(const core::rect<s32>& viewport)
{
	video::IVideoDriver* driver = Environment->getVideoDriver();
	video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
	if (!target)
		return;
	// Held by value, so it still has the old rectangle once setViewport() has replaced it.
	const core::rect<s32> kept = target->getViewport();
	target->setViewport(viewport);
	driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
	driver->setMaterial(Material, Material ? Material->getTechnique() : 255, nullptr);
	// With 30 frames, a clock of 1000 ms gives 50 % 30 = frame 20. The caller has checked Mesh; a
	// null result here just skips the loop.
	const boost::intrusive_ptr<scene::IMesh> mesh =
		Mesh->getMesh(static_cast<s32>(frameAt(os::Timer::getTime(), Mesh->getFrameCount())), 255, -1, -1);
	for (u32 i = 0; mesh && i < mesh->getMeshBufferCount(); ++i)
		if (const boost::intrusive_ptr<scene::CMeshBuffer> b = mesh->getMeshBuffer(i))
			driver->draw(b->VertexStreams, b->PrimitiveStream, &b->DriverBinding);
	target->setViewport(kept);
}

void CGUIMeshViewer::draw()
{
	if (!IsVisible)
		return;
	// One pixel less on each side keeps the mesh off the border.
	core::rect<s32> viewport(AbsoluteRect.UpperLeftCorner.X + 1, AbsoluteRect.UpperLeftCorner.Y + 1,
							 AbsoluteRect.LowerRightCorner.X - 1, AbsoluteRect.LowerRightCorner.Y - 1);
	viewport.clipAgainst(AbsoluteClippingRect);
	drawFrame();
	if (Mesh)
		drawMesh(viewport);
	IGUIElement::draw();
}

} // namespace gui
} // namespace pelune
