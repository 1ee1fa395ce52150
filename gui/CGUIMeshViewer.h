#ifndef PELUNE_GUI_CGUIMESHVIEWER_H
#define PELUNE_GUI_CGUIMESHVIEWER_H

#include "gui/IGUIMeshViewer.h"
#include "scene/IAnimatedMesh.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace gui
{

//! Draws its mesh into its own rectangle through the driver's current view and
//! projection, with an identity world transform, one frame every 20 ms of the clock.
//! The render target's viewport is restored afterwards.
class CGUIMeshViewer : public IGUIMeshViewer
{
public:
	CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle);

	void draw() override;

	void setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh) override { Mesh = mesh; }
	boost::intrusive_ptr<scene::IAnimatedMesh> getMesh() const override { return Mesh; }
	void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) override { Material = material; }
	boost::intrusive_ptr<video::CMaterial> getMaterial() const override { return Material; }

	//! The frame shown at the clock time.
	static u32 frameAt(u32 timeMs, u32 frameCount) { return frameCount != 0 ? (timeMs / 20) % frameCount : 0; }

private:
	void drawFrame();
	void drawMesh(const core::rect<s32>& viewport);

	boost::intrusive_ptr<video::CMaterial> Material;
	boost::intrusive_ptr<scene::IAnimatedMesh> Mesh;
};

} // namespace gui
} // namespace pelune

#endif
