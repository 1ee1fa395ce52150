#ifndef KV_GAME_WORLD_CSWITCHOBJECT_H
#define KV_GAME_WORLD_CSWITCHOBJECT_H

#include <map>
#include <memory>
#include <string>

#include "game/world/CMapObject.h"
#include "game/world/IMapEffect.h"

//! A switch with numbered states, each entered by an animation or at once; a state reached at
//! once raises a quest trigger of type 7 with the switch's name.
class CSwitchObject : public CMapObject
{
public:
	//! Quest trigger type of an operated object.
	static const int TRIGGER_OPERATED = 7;
	//! DoSwitch's answer while the switch is busy or already in the state.
	static const int SWITCH_BUSY = 2;

	CSwitchObject();
	~CSwitchObject() override;

	void Update(int dt) override;
	//! Completes a pending change on "AnimEnd", then tells the application.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	//! The first action of a state stays. An action playing the held clip (HoldClip) is the
	//! state the switch stands in.
	void AddAction(int state, const char* animation);
	//! Shows the end of the clip at once, as a switch left in the state that plays it: a level
	//! entered again shows its lever the way it was left. The state is taken from the action of
	//! that clip, added before or after.
	void HoldClip(const char* clip);
	//! Moves towards the state: SWITCH_BUSY, 0, or the quest processor's answer when the
	//! change completed at once.
	int DoSwitch(int state);
	//! Enabled with an action towards another state; only then does the glow show.
	bool CanOperate() const;

	std::map<int, std::string> m_mapActions;
	bool m_bEnable;
	int m_nQuest;
	int m_nPending;
	int m_nCurrent;
	bool m_bInstant;
	float m_fGlowScale;
	//! The glow played at the switch; finished when the switch goes.
	std::unique_ptr<IMapEffect> m_pGlow;
	//! The clip shown held at its end, or empty.
	std::string m_strHeldClip;

private:
	int complete();
};

#endif
