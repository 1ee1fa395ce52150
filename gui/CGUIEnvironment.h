#ifndef PELUNE_GUI_CGUIENVIRONMENT_H
#define PELUNE_GUI_CGUIENVIRONMENT_H

#include <vector>

#include "core/String.h"
#include "gui/IGUIElement.h"
#include "gui/IGUIEnvironment.h"

namespace pelune
{
namespace gui
{

class IGUIFont;

//! The environment; as an element it is the root: type EGUIET_ELEMENT, id 0, the size of
//! the driver's current render target, a tab group.
//!
//! Events reach elements while the environment holds a reference on them, so an element
//! that removes itself while handling one is released only after its handler returns.
class CGUIEnvironment : public IGUIEnvironment, public IGUIElement
{
public:
	//! The file system and the driver may be null; the driver and operator are grabbed.
	CGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op);
	~CGUIEnvironment() override;

	void drawAll() override;
	bool setFocus(IGUIElement* element) override;
	IGUIElement* getFocus() const override { return Focus; }
	bool removeFocus(IGUIElement* element) override;
	bool hasFocus(IGUIElement* element) const override { return element == Focus; }
	video::IVideoDriver* getVideoDriver() const override { return Driver; }
	io::IFileSystem* getFileSystem() const override { return FileSystem; }
	IOSOperator* getOSOperator() const override { return Operator; }
	void clear() override;
	bool postEventFromUser(const SEvent& event) override;
	void setUserEventReceiver(IEventReceiver* receiver) override { UserReceiver = receiver; }
	IGUISkin* getSkin() const override { return CurrentSkin; }
	void setSkin(IGUISkin* skin) override;
	IGUISkin* createSkin(EGUI_SKIN_TYPE type) override;
	IGUIElement* getElementById(s32 id, IGUIElement* start = nullptr) override;
	IGUIElement* getElementByName(const char* name, IGUIElement* start = nullptr) override;
	IGUIFont* getBuiltInFont() const override;
	IGUISpriteBank* getSpriteBank(const char* filename) override;
	IGUISpriteBank* addEmptySpriteBank(const char* name) override;
	IGUIElement* getRootGUIElement() override { return this; }

	IGUIElement* addButton(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
						   const wchar_t* text = nullptr, const wchar_t* tooltiptext = nullptr) override;
	IGUIElement* addWindow(const core::rect<s32>& rectangle, bool modal = false, const wchar_t* text = nullptr,
						   IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addModalScreen(IGUIElement* parent) override;
	IGUIElement* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true, s32 flags = 1,
							   IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addScrollBar(bool horizontal, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							  s32 id = -1) override;
	IGUIElement* addImage(const TexturePtr& image, core::position2d<s32> pos, bool useAlphaChannel = true,
						  IGUIElement* parent = nullptr, s32 id = -1, const wchar_t* text = nullptr) override;
	IGUIElement* addImage(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
						  const wchar_t* text = nullptr) override;
	IGUIElement* addCheckBox(bool checked, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							 s32 id = -1, const wchar_t* text = nullptr) override;
	IGUIElement* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
							bool drawBackground = false) override;
	IGUIElement* addMeshViewer(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
							   const wchar_t* text = nullptr) override;
	IGUIElement* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true, IGUIElement* parent = nullptr,
								   s32 id = -1) override;
	IGUIElement* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
									  IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<s32>& rectangle, bool border = false,
								  bool wordWrap = true, IGUIElement* parent = nullptr, s32 id = -1,
								  bool fillBackground = false) override;
	IGUIElement* addEditBox(const wchar_t* text, const core::rect<s32>& rectangle, bool border = true,
							IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							s32 id = -1) override;
	IGUIElement* addInOutFader(const core::rect<s32>* rectangle = nullptr, IGUIElement* parent = nullptr,
							   s32 id = -1) override;
	IGUIElement* addTabControl(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							   bool fillbackground = false, bool border = true, s32 id = -1) override;
	IGUIElement* addTab(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addContextMenu(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addMenu(IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addToolBar(IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addComboBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addTable(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
						  bool drawBackground = false) override;

	IGUIElementFactory* getDefaultGUIElementFactory() const override { return getGUIElementFactory(0); }
	void registerGUIElementFactory(IGUIElementFactory* factoryToAdd) override;
	u32 getRegisteredGUIElementFactoryCount() const override { return static_cast<u32>(Factories.size()); }
	IGUIElementFactory* getGUIElementFactory(u32 index) const override;
	IGUIElement* addGUIElement(const char* elementName, IGUIElement* parent = nullptr) override;

	//! The root passes on to the user receiver only GUI events of other elements.
	bool onEvent(const SEvent& event) override;
	//! Shows the hovered element's tooltip when it is due, then the children's post-render.
	void OnPostRender(u32 time) override;

private:
	struct SFont
	{
		core::stringc Name;
		IGUIFont* Font;
	};
	struct SSpriteBank
	{
		core::stringc Name;
		IGUISpriteBank* Bank;
	};
	struct SToolTip
	{
		IGUIStaticText* Element;
		u32 LastTime;
		u32 LaunchTime;
	};

	void loadBuiltInFont();
	void updateHoveredElement(core::position2d<s32> mousePos);
	IGUIElement* getNextElement(bool reverse, bool group);
	bool postMouseEvent(const SEvent& event);
	bool postKeyEvent(const SEvent& event);
	void showToolTip();
	core::rect<s32> renderTargetRect() const;
	//! The log line of a creator whose widget is not built yet; null.
	IGUIElement* notBuilt(const char* creator) const;

	SToolTip ToolTip;
	std::vector<IGUIElementFactory*> Factories;
	std::vector<SFont> Fonts;
	std::vector<SSpriteBank> Banks;
	video::IVideoDriver* Driver;
	IGUIElement* Hovered;
	IGUIElement* Focus;
	core::position2d<s32> LastHoveredMousePos;
	IGUISkin* CurrentSkin;
	io::IFileSystem* FileSystem;
	IEventReceiver* UserReceiver;
	IOSOperator* Operator;
};

} // namespace gui
} // namespace pelune

#endif
