#ifndef KV_TESTS_SUPPORT_FAKERESULTSCREENGAME_H
#define KV_TESTS_SUPPORT_FAKERESULTSCREENGAME_H

#include <string>
#include <vector>

#include "menus/IScreenHost.h"
#include "menus/UI_BattleResult.h"

//! The game as the battle result screen sees it: its calls go into Log, e.g.
//! "3d off;command 5 1 2;".
class FakeResultScreenGame : public IScreenHost
{
public:
	void set3DRenderEnable(bool enable) override { Log += enable ? "3d on;" : "3d off;"; }
	void onBattleCommand(int command, const std::vector<int>& values) override
	{
		Log += "command " + std::to_string(command);
		for (int value : values)
			Log += " " + std::to_string(value);
		Log += ";";
	}

	std::string Log;
};

#endif
