#ifndef PELUNE_GUI_IGUIELEMENTFACTORY_H
#define PELUNE_GUI_IGUIELEMENTFACTORY_H

#include "core/IReferenceCounted.h"
#include "gui/EGUIElementTypes.h"

namespace pelune
{
namespace gui
{

class IGUIElement;

//! Creates elements by type or type name, for GUI files and IGUIEnvironment::addGUIElement.
class IGUIElementFactory : public virtual IReferenceCounted
{
public:
	//! Null for a type the factory does not know; a null parent means the root.
	virtual IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) = 0;
	virtual IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) = 0;
	virtual s32 getCreatableGUIElementTypeCount() const = 0;
	//! EGUIET_ELEMENT past the range.
	virtual EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32 index) const = 0;
	//! Null past the range.
	virtual const char* getCreateableGUIElementTypeName(s32 index) const = 0;
	virtual const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const = 0;
};

} // namespace gui
} // namespace pelune

#endif
