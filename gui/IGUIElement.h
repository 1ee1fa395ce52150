#ifndef PELUNE_GUI_IGUIELEMENT_H
#define PELUNE_GUI_IGUIELEMENT_H

#include <list>

#include "core/IEventReceiver.h"
#include "core/String.h"
#include "core/attributes/IAttributeExchangingObject.h"
#include "core/dimension2d.h"
#include "core/rect.h"
#include "gui/EGUIAlignment.h"
#include "gui/EGUIElementTypes.h"
#include "gui/EGUIEventKinds.h"

namespace pelune
{
namespace gui
{

class IGUIEnvironment;

//! Base of every widget and of the environment's root: its place in the tree, its
//! rectangles and how its edges follow the parent, its flags, texts and tab order.
//!
//! Children hold one reference each; the parent pointer holds none. The child order is
//! the drawing order, the last child is the front-most. A child removed while its parent
//! walks its children (drawing, post-render, hit tests, searches) stays alive until the
//! walk ends and is not visited after its removal.
class IGUIElement : public IEventReceiver, public virtual io::IAttributeExchangingObject
{
public:
	typedef std::list<IGUIElement*> ChildList;

	IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
				const core::rect<s32>& rectangle);
	~IGUIElement() override;

	//! Default: hands the event to the parent; false without one.
	bool onEvent(const SEvent& event) override;
	virtual void updateAbsolutePosition();
	//! Inside the absolute clipping rectangle, all four edges included.
	virtual bool isPointInside(const core::position2d<s32>& point) const;
	virtual void addChild(IGUIElement* child);
	virtual void removeChild(IGUIElement* child);
	virtual void remove();
	virtual void draw();
	virtual void OnPostRender(u32 timeMs);
	virtual void move(core::position2d<s32> offset);
	virtual bool isVisible() const { return IsVisible; }
	virtual void setVisible(bool visible) { IsVisible = visible; }
	virtual bool isSubElement() const { return IsSubElement; }
	virtual void setSubElement(bool subElement) { IsSubElement = subElement; }
	virtual bool isEnabled() const { return IsEnabled; }
	virtual void setEnabled(bool enabled) { IsEnabled = enabled; }
	virtual void setText(const wchar_t* text);
	virtual const wchar_t* getText() const { return Text.c_str(); }
	virtual void setToolTipText(const wchar_t* text);
	virtual const core::stringw& getToolTipText() const { return ToolTipText; }
	virtual s32 getID() const { return ID; }
	virtual void setID(s32 id) { ID = id; }
	virtual const char* getName() const { return Name.c_str(); }
	virtual void setName(const char* name) { Name = name ? name : ""; }
	virtual bool bringToFront(IGUIElement* child);
	virtual const ChildList& getChildren() const { return Children; }
	virtual IGUIElement* getElementFromId(s32 id, bool searchChildren = false) const;
	//! "" for the root, whose type has no name.
	virtual const char* getTypeName() const { return getGUIElementTypeName(Type); }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! The front-most visible element under the point: children last to first, then this.
	IGUIElement* getElementFromPoint(const core::position2d<s32>& point);
	//! Tab-order search below this element; true when the wanted order was met exactly.
	bool getNextElement(s32 startOrder, bool reverse, bool group, IGUIElement*& first, IGUIElement*& closest,
						bool includeInvisible = false) const;
	void setRelativePosition(const core::rect<s32>& r);
	void setEdgeAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top, EGUI_ALIGNMENT bottom);
	void setMinimumSize(core::dimension2d<s32> size);
	void setMaximumSize(core::dimension2d<s32> size);
	//! -1 places the element after the last tab stop of its tab group.
	void assignTabOrder(s32 index);

	IGUIElement* getParent() const { return Parent; }
	const core::rect<s32>& getRelativePosition() const { return RelativeRect; }
	const core::rect<s32>& getAbsolutePosition() const { return AbsoluteRect; }
	const core::rect<s32>& getAbsoluteClippingRect() const { return AbsoluteClippingRect; }
	EGUI_ELEMENT_TYPE getType() const { return Type; }
	IGUIEnvironment* getEnvironment() const { return Environment; }
	bool isTabStop() const { return IsTabStop; }
	void setTabStop(bool enable) { IsTabStop = enable; }
	bool isTabGroup() const { return IsTabGroup; }
	void setTabGroup(bool isGroup) { IsTabGroup = isGroup; }
	s32 getTabOrder() const { return TabOrder; }
	void setTabOrder(s32 index) { TabOrder = index; }
	bool isNotClipped() const { return NoClip; }
	void setNotClipped(bool noClip) { NoClip = noClip; }
	bool isIgnoringAllClipping() const { return IgnoreAllClipping; }
	void setIgnoreAllClipping(bool ignore) { IgnoreAllClipping = ignore; }

protected:
	//! The upper-most ancestor (this element without a parent).
	const IGUIElement* getRoot() const;
	void recalculateScaleEdges();

	ChildList Children;
	core::stringc Name;
	IGUIElement* Parent;
	core::rect<s32> RelativeRect;
	core::rect<s32> AbsoluteRect;
	core::rect<s32> AbsoluteClippingRect;
	core::rect<s32> DesiredRect;
	core::rect<s32> LastParentRect;
	core::rect<f32> ScaleRect;
	core::dimension2d<s32> MaxSize;
	core::dimension2d<s32> MinSize;
	bool IsVisible;
	bool IsEnabled;
	bool IsSubElement;
	bool NoClip;
	bool IgnoreAllClipping;
	core::stringw Text;
	core::stringw ToolTipText;
	s32 ID;
	bool IsTabStop;
	s32 TabOrder;
	bool IsTabGroup;
	EGUI_ALIGNMENT AlignLeft;
	EGUI_ALIGNMENT AlignRight;
	EGUI_ALIGNMENT AlignTop;
	EGUI_ALIGNMENT AlignBottom;
	IGUIEnvironment* Environment;
	EGUI_ELEMENT_TYPE Type;
};

} // namespace gui
} // namespace pelune

#endif
