/*
 * Records what a battle HUD asks of the battle as one string of entries that each end in a
 * semicolon, so a test can compare a whole sequence, order included. The const queries write no
 * entry; they answer from public fields that a test fills beforehand. SetPause does both, adding
 * an entry and changing what IsPause reports.
 */
#ifndef KV_TESTS_SUPPORT_FAKEBATTLEHUDSINK_H
#define KV_TESTS_SUPPORT_FAKEBATTLEHUDSINK_H

#include <cstddef>
#include <string>
#include <vector>

#include "menus/UI_Battle.h"

//! The battle as the battle HUD sees it: every call is written into log, e.g.
//! "cmd 4 [3,1];list 1 0;target 2;pause 10;win;runaway cancel;menu 2;".
class FakeBattleHudSink : public IBattleHudSink
{
public:
	void OnBattleCommand(int command, const std::vector<int>& values) override
	{
		log += "cmd " + std::to_string(command) + " [";
		// The comma goes before every value but the first: {3, 1} gives [3,1] and an empty list
		// gives [].
		for (std::size_t i = 0; i < values.size(); ++i)
			log += (i ? "," : "") + std::to_string(values[i]);
		log += "];";
	}
	void SelectTargetList(int type, int team) override
	{
		log += "list " + std::to_string(type) + " " + std::to_string(team) + ";";
	}
	void SelectedTarget(const std::vector<int>& slots) override
	{
		log += "target";
		for (int slot : slots)
			log += " " + std::to_string(slot);
		log += ";";
	}
	void SetPause(bool pause, bool allSounds) override
	{
		paused = pause;
		// Two digits without a space, pause and then allSounds: "pause 10" pauses but leaves
		// allSounds false.
		log += std::string("pause ") + (pause ? "1" : "0") + (allSounds ? "1" : "0") + ";";
	}
	bool IsPause() const override { return paused; }
	void SetBattleWin() override { log += "win;"; }
	bool IsExistLimitBreakSkill() const override { return limitBreak; }
	void RunAwayCancel() override { log += "runaway cancel;"; }
	void SetCheatSkill(bool on) override { log += std::string("cheat skill ") + (on ? "1" : "0") + ";"; }
	std::vector<BattleHudFighter> GetFighters(bool party) const override { return party ? partyFighters : enemies; }
	bool getFullPartyControlMode() const override { return fullControl; }
	void requestInGameMenu(int mode) override { log += "menu " + std::to_string(mode) + ";"; }

	//! The log so far, which is then cleared.
	std::string take()
	{
		std::string text = log;
		log.clear();
		return text;
	}

	std::string log;
	bool paused = false;
	bool limitBreak = false;
	bool fullControl = false;
	std::vector<BattleHudFighter> partyFighters;
	std::vector<BattleHudFighter> enemies;
};

#endif
