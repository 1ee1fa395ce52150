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
class CGUITTFace;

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
	IGUIFont* getFont(const char* filename) override;
	IGUITTFont* getTTFont(const char* filename, u32 size) override;
	IGUITTFont* getTTFont(io::IReadFile* file, u32 size) override;
	bool removeTTFont(const char* filename, u32 size) override;
	bool removeTTFont(io::IReadFile* file, u32 size) override;
	bool removeTTFontFace(const char* filename) override;
	bool removeTTFontFace(io::IReadFile* file) override;
	IGUISpriteBank* getSpriteBank(const char* filename) override;
	IGUISpriteBank* addEmptySpriteBank(const char* name) override;
	IGUIElement* getRootGUIElement() override { return this; }

	IGUIButton* addButton(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
						   const wchar_t* text = nullptr, const wchar_t* tooltiptext = nullptr) override;
	IGUIWindow* addWindow(const core::rect<s32>& rectangle, bool modal = false, const wchar_t* text = nullptr,
						   IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIElement* addModalScreen(IGUIElement* parent) override;
	IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true, s32 flags = 1,
							   IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							  s32 id = -1) override;
	IGUIImage* addImage(const TexturePtr& image, core::position2d<s32> pos, bool useAlphaChannel = true,
						  IGUIElement* parent = nullptr, s32 id = -1, const wchar_t* text = nullptr) override;
	IGUIImage* addImage(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
						  const wchar_t* text = nullptr) override;
	IGUICheckBox* addCheckBox(bool checked, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							 s32 id = -1, const wchar_t* text = nullptr) override;
	IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
							bool drawBackground = false) override;
	IGUIMeshViewer* addMeshViewer(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
							   const wchar_t* text = nullptr) override;
	IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true, IGUIElement* parent = nullptr,
								   s32 id = -1) override;
	IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
									  IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<s32>& rectangle, bool border = false,
								  bool wordWrap = true, IGUIElement* parent = nullptr, s32 id = -1,
								  bool fillBackground = false) override;
	IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<s32>& rectangle, bool border = true,
							IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							s32 id = -1) override;
	IGUIInOutFader* addInOutFader(const core::rect<s32>* rectangle = nullptr, IGUIElement* parent = nullptr,
							   s32 id = -1) override;
	IGUITabControl* addTabControl(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
							   bool fillbackground = false, bool border = true, s32 id = -1) override;
	IGUITab* addTab(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIContextMenu* addContextMenu(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUIComboBox* addComboBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) override;
	IGUITable* addTable(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
						  bool drawBackground = false) override;

	IGUIElementFactory* getDefaultGUIElementFactory() const override { return getGUIElementFactory(0); }
	void registerGUIElementFactory(IGUIElementFactory* factoryToAdd) override;
	u32 getRegisteredGUIElementFactoryCount() const override { return static_cast<u32>(Factories.size()); }
	IGUIElementFactory* getGUIElementFactory(u32 index) const override;
	IGUIElement* addGUIElement(const char* elementName, IGUIElement* parent = nullptr) override;

	bool saveGUI(const char* filename, IGUIElement* start = nullptr) override;
	bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) override;
	bool loadGUI(const char* filename, IGUIElement* parent = nullptr) override;
	bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) override;
	void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) override;
	void readGUIElement(io::IXMLReader* reader, IGUIElement* parent) override;
	//! Deepest nesting of elements a GUI file may have.
	static constexpr u32 MaxGUIFileDepth = 64;

	//! The skin's type and attributes.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! A skin of the named type, its attributes, and the root reset to the render target.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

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
	struct STTFont
	{
		core::stringc Name;
		u32 Size;
		IGUITTFont* Font;
	};
	struct STTFace
	{
		core::stringc Name;
		CGUITTFace* Face;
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

	//! ASCII letters lowered: the registries' keys.
	static core::stringc lowerName(const char* name);
	void loadBuiltInFont();
	void updateHoveredElement(core::position2d<s32> mousePos);
	IGUIElement* getNextElement(bool reverse, bool group);
	bool postMouseEvent(const SEvent& event);
	bool postKeyEvent(const SEvent& event);
	void showToolTip();
	core::rect<s32> renderTargetRect() const;
	//! The log line of a creator whose widget is not built yet; null.
	//! The parent a creator uses: the given one, else the root; modal puts a modal screen over it.
	IGUIElement* creatorParent(IGUIElement* parent, bool modal = false);
	//! The face of a lower-cased name, loaded and registered when missing; null when it fails.
	CGUITTFace* ttFace(const core::stringc& name, const char* filename, io::IReadFile* file);
	IGUITTFont* ttFont(const core::stringc& name, const char* filename, io::IReadFile* file, u32 size);
	bool removeTTFont(const core::stringc& name, u32 size);
	bool removeTTFontFace(const core::stringc& name);
	//! False when the file nests too deep.
	bool readGUIElement(io::IXMLReader* reader, IGUIElement* parent, u32 depth);
	void readGUIAttributes(io::IXMLReader* reader, IGUIElement* target);
	IGUIFont* loadFontFromXML(const core::stringc& filename, const core::stringc& key);

	SToolTip ToolTip;
	std::vector<IGUIElementFactory*> Factories;
	std::vector<SFont> Fonts;
	std::vector<SSpriteBank> Banks;
	std::vector<STTFont> TTFonts;
	std::vector<STTFace> TTFaces;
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
