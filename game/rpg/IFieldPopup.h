#ifndef KV_GAME_RPG_IFIELDPOPUP_H
#define KV_GAME_RPG_IFIELDPOPUP_H

#include <string>

//! The one-button popup of the field screen, as items, shards and shops show their
//! notices. The menus sit above this folder, so their popup screen (UI_GetItem)
//! registers itself here; until one is registered a notice shows nothing.
class IFieldPopup
{
public:
	typedef void (*Callback)();

	virtual ~IFieldPopup() {}
	//! Shows text with the button caption secondText; callback runs when it is pressed.
	virtual void setsinglePopup(Callback callback, const std::string& text, const std::string& secondText) = 0;

	static void Register(IFieldPopup* popup) { s_pPopup = popup; }
	static IFieldPopup* Get() { return s_pPopup; }
	static void Show(Callback callback, const std::string& text, const std::string& secondText)
	{
		if (s_pPopup)
			s_pPopup->setsinglePopup(callback, text, secondText);
	}

private:
	static inline IFieldPopup* s_pPopup = nullptr;
};

#endif
