#ifndef PELUNE_GUI_IGUIENVIRONMENT_H
#define PELUNE_GUI_IGUIENVIRONMENT_H

#include <boost/intrusive_ptr.hpp>

#include "core/IEventReceiver.h"
#include "core/IReferenceCounted.h"
#include "core/rect.h"
#include "gui/IGUISkin.h"
#include "video/texture/ITexture.h"

namespace pelune
{
class IOSOperator;
namespace io
{
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
template <class char_type, class super_class>
class IZarXMLReader;
typedef IZarXMLReader<wchar_t, IReferenceCounted> IXMLReader;
}
namespace video
{
class IVideoDriver;
}

namespace gui
{

class IGUIElement;
class IGUIElementFactory;
class IGUIFont;
class IGUISpriteBank;
class IGUIStaticText;
class IGUIButton;
class IGUIScrollBar;
class IGUIImage;
class IGUICheckBox;
class IGUIEditBox;
class IGUISpinBox;
class IGUITTFont;
class IGUIWindow;
class IGUIListBox;
class IGUIMeshViewer;
class IGUIFileOpenDialog;
class IGUIColorSelectDialog;
class IGUIInOutFader;
class IGUITabControl;
class IGUITab;
class IGUIContextMenu;
class IGUIToolBar;
class IGUIComboBox;
class IGUITable;

//! The one object through which widgets exist: the element tree's root, focus and hover,
//! event routing, tooltips, the skin, the font and sprite-bank registries, the element
//! factories and a creator for each widget type. Creators put the element under the root
//! when no parent is given; the parent holds the only reference to what they return.
class IGUIEnvironment : public virtual IReferenceCounted
{
public:
	typedef boost::intrusive_ptr<video::ITexture> TexturePtr;

	virtual void drawAll() = 0;
	//! False when the element already has the focus or a party refuses the change.
	virtual bool setFocus(IGUIElement* element) = 0;
	virtual IGUIElement* getFocus() const = 0;
	virtual bool removeFocus(IGUIElement* element) = 0;
	virtual bool hasFocus(IGUIElement* element) const = 0;
	virtual video::IVideoDriver* getVideoDriver() const = 0;
	virtual io::IFileSystem* getFileSystem() const = 0;
	virtual IOSOperator* getOSOperator() const = 0;
	//! Removes every element.
	virtual void clear() = 0;
	virtual bool postEventFromUser(const SEvent& event) = 0;
	//! Receives the GUI events no element absorbed; no reference is held.
	virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
	virtual IGUISkin* getSkin() const = 0;
	virtual void setSkin(IGUISkin* skin) = 0;
	//! The caller holds the creation reference.
	virtual IGUISkin* createSkin(EGUI_SKIN_TYPE type) = 0;
	virtual IGUIElement* getElementById(s32 id, IGUIElement* start = nullptr) = 0;
	virtual IGUIElement* getElementByName(const char* name, IGUIElement* start = nullptr) = 0;
	virtual IGUIFont* getBuiltInFont() const = 0;
	//! A bitmap font by file name (lower-cased as the key), from an XML description or an image.
	virtual IGUIFont* getFont(const char* filename) = 0;
	//! A TrueType font of a pixel size; one face per file (lower-cased name) is shared.
	virtual IGUITTFont* getTTFont(const char* filename, u32 size) = 0;
	virtual IGUITTFont* getTTFont(io::IReadFile* file, u32 size) = 0;
	//! The face goes too when no other font uses it.
	virtual bool removeTTFont(const char* filename, u32 size) = 0;
	virtual bool removeTTFont(io::IReadFile* file, u32 size) = 0;
	//! False while a font of the face is registered.
	virtual bool removeTTFontFace(const char* filename) = 0;
	virtual bool removeTTFontFace(io::IReadFile* file) = 0;
	//! A bank registered under the lower-cased name; banks are not read from files.
	virtual IGUISpriteBank* getSpriteBank(const char* filename) = 0;
	//! Null when the name is taken; the registry holds the new bank.
	virtual IGUISpriteBank* addEmptySpriteBank(const char* name) = 0;
	virtual IGUIElement* getRootGUIElement() = 0;

	virtual IGUIButton* addButton(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
								   const wchar_t* text = nullptr, const wchar_t* tooltiptext = nullptr) = 0;
	virtual IGUIWindow* addWindow(const core::rect<s32>& rectangle, bool modal = false, const wchar_t* text = nullptr,
								   IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUIElement* addModalScreen(IGUIElement* parent) = 0;
	virtual IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true,
									   s32 flags = 1, IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
									  s32 id = -1) = 0;
	virtual IGUIImage* addImage(const TexturePtr& image, core::position2d<s32> pos, bool useAlphaChannel = true,
								  IGUIElement* parent = nullptr, s32 id = -1, const wchar_t* text = nullptr) = 0;
	virtual IGUIImage* addImage(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
								  const wchar_t* text = nullptr) = 0;
	virtual IGUICheckBox* addCheckBox(bool checked, const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
									 s32 id = -1, const wchar_t* text = nullptr) = 0;
	virtual IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
									bool drawBackground = false) = 0;
	virtual IGUIMeshViewer* addMeshViewer(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
									   const wchar_t* text = nullptr) = 0;
	virtual IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
										   IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
											  IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<s32>& rectangle, bool border = false,
										  bool wordWrap = true, IGUIElement* parent = nullptr, s32 id = -1,
										  bool fillBackground = false) = 0;
	virtual IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<s32>& rectangle, bool border = true,
									IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle,
									IGUIElement* parent = nullptr, s32 id = -1) = 0;
	//! A null rectangle covers the render target.
	virtual IGUIInOutFader* addInOutFader(const core::rect<s32>* rectangle = nullptr, IGUIElement* parent = nullptr,
									   s32 id = -1) = 0;
	virtual IGUITabControl* addTabControl(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
									   bool fillbackground = false, bool border = true, s32 id = -1) = 0;
	virtual IGUITab* addTab(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUIContextMenu* addContextMenu(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
										s32 id = -1) = 0;
	virtual IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUIComboBox* addComboBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1) = 0;
	virtual IGUITable* addTable(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
								  bool drawBackground = false) = 0;

	virtual IGUIElementFactory* getDefaultGUIElementFactory() const = 0;
	virtual void registerGUIElementFactory(IGUIElementFactory* factoryToAdd) = 0;
	virtual u32 getRegisteredGUIElementFactoryCount() const = 0;
	virtual IGUIElementFactory* getGUIElementFactory(u32 index) const = 0;
	//! The first element a registered factory makes for the type name.
	virtual IGUIElement* addGUIElement(const char* elementName, IGUIElement* parent = nullptr) = 0;

	//! The tree below start (the root when null) with the environment's settings, as XML.
	virtual bool saveGUI(const char* filename, IGUIElement* start = nullptr) = 0;
	virtual bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) = 0;
	//! Elements of the file go under parent; with no parent the file's settings apply too.
	virtual bool loadGUI(const char* filename, IGUIElement* parent = nullptr) = 0;
	virtual bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) = 0;
	virtual void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) = 0;
	virtual void readGUIElement(io::IXMLReader* reader, IGUIElement* parent) = 0;
};

} // namespace gui
} // namespace pelune

#endif
