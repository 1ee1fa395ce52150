#ifndef KV_MENUS_UI_TRANSITION_H
#define KV_MENUS_UI_TRANSITION_H

#include "menus/UI_MenuBase.h"

//! The screen fade of menu slot 4 (movie "transition"): two fade layers, at most one shown.
class UI_Transition : public IMenuBase
{
public:
	explicit UI_Transition(const char* path = nullptr);

	//! Shows or hides fade layer 0 or 1 ("showAni"/"hideAni", "showAni2"/"hideAni2"); other
	//! layers are ignored, and a call that changes nothing does nothing unless forced.
	//! Showing enables slot 4; hiding clears both layers.
	void SetShow(bool show, int layer, bool force);
	//! Layer -1: whether either layer is shown.
	bool IsShow(int layer) const;

	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* args) override;

private:
	bool m_shown[2];
};

#endif
