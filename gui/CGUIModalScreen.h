#ifndef PELUNE_GUI_CGUIMODALSCREEN_H
#define PELUNE_GUI_CGUIMODALSCREEN_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! Covers its parent and keeps the focus among its children; a refused focus change or a
//! press beside them flashes their outlines. It removes itself with its last child and has
//! no attributes, so GUI files hold its children in its place.
class CGUIModalScreen : public IGUIElement
{
public:
	CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, s32 id);

	bool onEvent(const SEvent& event) override;
	void addChild(IGUIElement* child) override;
	void removeChild(IGUIElement* child) override;
	void draw() override;
	void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) const override {}
	void deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) override {}

private:
	bool isMyself(const IGUIElement* element) const;

	u32 MouseDownTime;
};

} // namespace gui
} // namespace pelune

#endif
