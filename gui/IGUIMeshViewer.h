/*
 * Declares the mesh viewport widget, which adds a mesh and a material, both passed as counted
 * handles, to what IGUIElement provides.
 */
#ifndef PELUNE_GUI_IGUIMESHVIEWER_H
#define PELUNE_GUI_IGUIMESHVIEWER_H

#include <boost/intrusive_ptr.hpp>

#include "gui/IGUIElement.h"

namespace pelune
{
namespace scene
{
// A forward declaration is enough to name the handle type; code that creates, copies or destroys
// such a handle needs the full class.
class IAnimatedMesh;
}
namespace video
{
class CMaterial;
}

namespace gui
{

//! A framed viewport drawing an animated mesh with one material.
class IGUIMeshViewer : public IGUIElement
{
public:
	IGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_MESH_VIEWER, environment, parent, id, rectangle)
	{
	}

	virtual void setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh) = 0;
	virtual boost::intrusive_ptr<scene::IAnimatedMesh> getMesh() const = 0;
	virtual void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
	virtual boost::intrusive_ptr<video::CMaterial> getMaterial() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
