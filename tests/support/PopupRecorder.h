#ifndef KV_TESTS_SUPPORT_POPUPRECORDER_H
#define KV_TESTS_SUPPORT_POPUPRECORDER_H

#include <string>
#include <vector>

#include "game/rpg/IFieldPopup.h"

namespace pelune
{
namespace test
{

//! Takes the place of the field popup screen while it lives and keeps every popup.
class PopupRecorder : public IFieldPopup
{
public:
	struct Popup
	{
		Callback OnPress;
		std::string Text;
		std::string Button;
	};

	PopupRecorder() { Register(this); }
	~PopupRecorder() override { Register(nullptr); }

	void setsinglePopup(Callback callback, const std::string& text, const std::string& secondText) override
	{
		Popups.push_back({callback, text, secondText});
	}

	std::vector<Popup> Popups;
};

} // namespace test
} // namespace pelune

#endif
