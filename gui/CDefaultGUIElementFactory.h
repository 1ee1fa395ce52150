#ifndef PELUNE_GUI_CDEFAULTGUIELEMENTFACTORY_H
#define PELUNE_GUI_CDEFAULTGUIELEMENTFACTORY_H

#include "gui/IGUIElementFactory.h"

namespace pelune
{
namespace gui
{

class IGUIEnvironment;

//! The 22 built-in widget types, each made through the environment's creator with
//! the rectangle (0, 0, 100, 100) and id -1.
class CDefaultGUIElementFactory : public IGUIElementFactory
{
public:
	//! The environment owns the factory: no reference is held.
	explicit CDefaultGUIElementFactory(IGUIEnvironment* environment) : Environment(environment) {}

	IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) override;
	IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) override;
	s32 getCreatableGUIElementTypeCount() const override { return EGUIET_COUNT; }
	EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32 index) const override;
	const char* getCreateableGUIElementTypeName(s32 index) const override;
	const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const override;

	//! Exact, case-sensitive; EGUIET_ELEMENT for an unknown name.
	EGUI_ELEMENT_TYPE getTypeFromName(const char* name) const;

private:
	IGUIEnvironment* Environment;
};

} // namespace gui
} // namespace pelune

#endif
