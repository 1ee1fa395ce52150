/*
 * Plays the show and hide animations of two fade layers while keeping at most one marked as shown.
 * Hiding leaves the menu slot enabled.
 */
#include "menus/UI_Transition.h"

#include "menus/MenuMgr.h"

UI_Transition::UI_Transition(const char* path) : m_shown{false, false}
{
	if (path)
		Create(path);
}

void UI_Transition::SetShow(bool show, int layer, bool force)
{
	if (layer != 0 && layer != 1)
		return;
	if (show)
		m_shown[1 - layer] = false;
	// Hiding layer 1 while layer 0 is shown stops here and leaves layer 0 alone; forced, it plays
	// "hideAni2" and clears both flags.
	if (m_shown[layer] == show && !force)
		return;
	if (show)
	{
		m_shown[layer] = true;
		if (MenuMgr* manager = MenuMgr::getInstance())
			manager->setUIProcessEnable(MenuMgr::SlotTransition, 1);
	}
	else
	{
		m_shown[0] = false;
		m_shown[1] = false;
	}
	static const char* const kAnimations[2][2] = {{"hideAni", "showAni"}, {"hideAni2", "showAni2"}};
	InvokeASCallback("_root", kAnimations[layer][show ? 1 : 0], nullptr, 0);
}

bool UI_Transition::IsShow(int layer) const
{
	if (layer == -1)
		return m_shown[0] || m_shown[1];
	if (layer == 0 || layer == 1)
		return m_shown[layer];
	return false;
}

void UI_Transition::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}

void UI_Transition::OnFSCommand(const char* command, const char* args)
{
	static_cast<void>(command);
	static_cast<void>(args);
}
