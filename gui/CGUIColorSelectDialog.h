#ifndef PELUNE_GUI_CGUICOLORSELECTDIALOG_H
#define PELUNE_GUI_CGUICOLORSELECTDIALOG_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/SColor.h"
#include "core/dimension2d.h"
#include "gui/CGUIDialog.h"
#include "gui/IGUIColorSelectDialog.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{
class CImage;
}

namespace gui
{

class IGUIButton;
class IGUIEditBox;
class IGUIImage;
class IGUIScrollBar;

//! A movable 350 x 300 dialog: the hue ring "#colorring" (built once, then found in the
//! texture manager), seven rows of label, edit box and scroll bar, OK, Cancel and close.
class CGUIColorSelectDialog : public CGUIDialog<IGUIColorSelectDialog>
{
public:
	CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, s32 id);
	~CGUIColorSelectDialog() override;

	//! The ring as an image of the size times the supersampling, box-filtered down to the
	//! size when supersampled. The colour does not change the ring.
	static boost::intrusive_ptr<video::CImage> makeColorRing(const core::dimension2d<int>& size, s32 supersampling);

	u32 getRowCount() const { return static_cast<u32>(Battery.size()); }
	IGUIEditBox* getRowEditBox(u32 row) const { return row < Battery.size() ? Battery[row].Edit : nullptr; }
	IGUIScrollBar* getRowScrollBar(u32 row) const { return row < Battery.size() ? Battery[row].Scrollbar : nullptr; }
	const boost::intrusive_ptr<video::ITexture>& getColorRingTexture() const { return ColorRingTexture; }

private:
	struct SBatteryItem
	{
		IGUIEditBox* Edit;
		IGUIScrollBar* Scrollbar;
		s32 Lowest;
	};

	void buildColorRing(const core::dimension2d<int>& size, s32 supersampling, video::SColor colour);
	void addRow(u32 index);
	bool onGUI(const SEvent& event) override;
	bool onMouse(const SEvent& event) override;

	std::vector<SBatteryItem> Battery;
	IGUIImage* ColorRing;
	boost::intrusive_ptr<video::ITexture> ColorRingTexture;
};

} // namespace gui
} // namespace pelune

#endif
