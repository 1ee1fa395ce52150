// Every blow that lands in the demo's battles (null driver, the build's content, seeded dice,
// the hero striking whenever his gauge fills): its number comes up over the fighter it struck,
// on the screen and off the HUD's panels, and stays in sight long enough to be read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

const float BlowScaleX = 1024.0f / 480.0f;
const float BlowScaleY = 600.0f / 320.0f;
//! Frames a number stays readable at the least (a third of a second).
const int BlowReadFrames = 20;

class BattleEveryBlowNumber : public apptest::DemoMeetingFixture, public testing::WithParamInterface<apptest::DemoSeededFight>
{
protected:
	swfrt::as_value member(const std::string& clip, const char* field) const
	{
		return apptest::hudMember(Hud, clip.c_str(), field);
	}
	bool shown(const std::string& clip) const
	{
		return member(clip, "_visible").to_bool() && member(clip, "_alpha").to_number() > 0.0 &&
		       !std::string(member(clip, "text").to_string()).empty();
	}
	//! A number's digits as drawn (centred in its field), in the design space.
	apptest::ScreenBox digits(const std::string& clip) const
	{
		const std::string text = member(clip, "text").to_string();
		const float x = float(member(clip, "_x").to_number()), y = float(member(clip, "_y").to_number());
		const float letters = 8.0f * float(text.size());
		return apptest::ScreenBox{x + 45.0f - letters / 2.0f, y + 2.0f, x + 45.0f + letters / 2.0f, y + 13.0f};
	}
	//! The clip that shows a fresh number of slot s reading text (lethal: any number not under
	//! the HP lost), or "".
	std::string freshNumber(int s, int lost, bool lethal) const
	{
		for (const std::string& clip : {"dmg" + std::to_string(s) + "_txt", "dmg" + std::to_string(s + 6) + "_txt"})
		{
			if (!shown(clip) || member(clip, "age").to_number() > 2.0)
				continue;
			const int value = std::atoi(std::string(member(clip, "text").to_string()).c_str());
			if (value == lost || (lethal && value >= lost))
				return clip;
		}
		return "";
	}
	//! A blow whose number is watched until it goes.
	struct Watched
	{
		int slot;
		std::string text;
		int frames;
		std::string what;
	};
	void note(const std::string& line)
	{
		if (Wrong.size() < 1500)
			Wrong += "\n  " + line;
	}
	//! One frame: the blows landed on it checked, the numbers of earlier ones followed.
	void watch()
	{
		frame();
		++Frame;
		const int fighters = std::min<int>(Db->m_nPartyNum + Db->m_nEnemyNum, CCharacterManager::BattleSlots);
		for (auto it = Reading.begin(); it != Reading.end();)
		{
			const std::string a = "dmg" + std::to_string(it->slot) + "_txt", b = "dmg" + std::to_string(it->slot + 6) + "_txt";
			const bool still = (shown(a) && std::string(member(a, "text").to_string()) == it->text) ||
			                   (shown(b) && std::string(member(b, "text").to_string()) == it->text);
			if (!still && it->frames < BlowReadFrames)
				note(it->what + ": its number went after " + std::to_string(it->frames) + " frames");
			if (!still || it->frames >= BlowReadFrames)
				it = Reading.erase(it);
			else
				++(it++)->frames;
		}
		std::vector<apptest::ScreenBox> panels;
		for (const char* panel : {"command_bg", "char0_bg", "char1_bg", "char2_bg"})
			if (member(panel, "_visible").to_bool())
			{
				const float x = float(member(panel, "_x").to_number()), y = float(member(panel, "_y").to_number());
				panels.push_back(apptest::ScreenBox{x, y, x + float(member(panel, "_width").to_number()),
					y + float(member(panel, "_height").to_number())});
			}
		for (int s = 0; s < fighters; ++s)
		{
			const CCharacterLogic* f = Db->GetCharacterLogic(s16(s));
			const float hp = f ? f->m_CharInfo.Stat.HP : 0.0f;
			if (Hp.count(s) && hp < Hp[s] - 0.5f)
			{
				const int lost = int(std::lround(Hp[s] - hp));
				++Blows;
				if (s >= Db->m_nPartyNum)
					++EnemyBlows;
				std::ostringstream what;
				what << "frame " << Frame << ": " << f->m_CharInfo.Key << " (slot " << s << ") lost " << lost;
				const std::string clip = freshNumber(s, lost, hp <= 0.0f);
				if (clip.empty())
				{
					std::string seen;
					for (const std::string& c : {"dmg" + std::to_string(s) + "_txt", "dmg" + std::to_string(s + 6) + "_txt"})
						seen += " " + c + (member(c, "_visible").to_bool() ? " shown" : " hidden") + " \"" +
						        std::string(member(c, "text").to_string()) + "\" age " +
						        std::to_string(int(member(c, "age").to_number())) + " alpha " +
						        std::to_string(int(member(c, "_alpha").to_number())) + ";";
					note(what.str() + ", no number of it shows:" + seen);
				}
				else
				{
					const apptest::ScreenBox box = digits(clip);
					if (box.left < 0.0f || box.top < 0.0f || box.right > 480.0f || box.bottom > 320.0f)
						note(what.str() + ", its number stands off the screen");
					for (const apptest::ScreenBox& panel : panels)
						if (apptest::boxesMeet(box, panel))
							note(what.str() + ", its number stands under a panel");
					// Nor over the mark over any fighter's head, where it is read as the mark's.
					for (int m = 0; m < fighters; ++m)
					{
						const CEffectRef& mark = Battle->m_pMarkUpper[m];
						if (!mark || !mark->GetMeshNode() || !mark->GetMeshNode()->isVisible())
							continue;
						const apptest::ScreenBox b = screenBoxOf(mark->GetMeshNode()->getTransformedBoundingBox());
						const apptest::ScreenBox seen{b.left / BlowScaleX, b.top / BlowScaleY, b.right / BlowScaleX, b.bottom / BlowScaleY};
						if (apptest::boxesMeet(box, seen))
							note(what.str() + ", its number stands over the mark of slot " + std::to_string(m));
					}
					if (f->GetMeshNode() && f->GetMeshNode()->isVisible())
					{
						const apptest::ScreenBox b = bodyScreenBox(f);
						const apptest::ScreenBox body{b.left / BlowScaleX, b.top / BlowScaleY, b.right / BlowScaleX, b.bottom / BlowScaleY};
						const float gap = apptest::boxGap(box, body);
						if (gap > 40.0f)
							note(what.str() + ", its number stands " + std::to_string(int(gap)) + " px from it");
					}
					Reading.push_back(Watched{s, std::string(member(clip, "text").to_string()), 0, what.str()});
				}
			}
			Hp[s] = hp;
		}
	}
	//! The hero's Attack tapped at a standing enemy whenever his gauge is full.
	void strikeWhenReady()
	{
		if (!gaugeFull() || !Hero->IsEmptyActionWaitListInUI() || Hero->IsFallen())
			return;
		CCharacterLogic* enemy = standingEnemy();
		if (!enemy)
			return;
		tap(AttackX, AttackY);
		for (int f = 0; f < Second / 2; ++f)
			watch();
		if ((enemy = standingEnemy()) != nullptr)
		{
			const core::position2d<s32> at = bodyOnScreen(enemy);
			tap(at.X, at.Y);
		}
	}

	const UI_Battle* Hud = nullptr;
	std::map<int, float> Hp;
	std::vector<Watched> Reading;
	int Frame = 0, Blows = 0, EnemyBlows = 0;
	std::string Wrong;
};

} // namespace

TEST_P(BattleEveryBlowNumber, EachBlowShowsItsNumberOverItsTarget)
{
	ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_every_blow", GetParam()));
	closeTheOpeningTip();
	Hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
	ASSERT_NE(nullptr, Hud);
	for (int f = 0; f < 60 * Second && !over(); ++f)
	{
		strikeWhenReady();
		watch();
	}
	EXPECT_GE(EnemyBlows, 2) << "the hero struck the monsters";
	EXPECT_GE(Blows, EnemyBlows + 1) << "the monsters struck back";
	EXPECT_TRUE(Wrong.empty()) << Blows << " blows; wrong:" << Wrong;
}

INSTANTIATE_TEST_SUITE_P(DemoBattles, BattleEveryBlowNumber,
	testing::Values(apptest::DemoSeededFight{"FirstWolves", apptest::DemoFight::First, 7u},
		apptest::DemoSeededFight{"FirstWolvesAgain", apptest::DemoFight::First, 57u},
		apptest::DemoSeededFight{"Orin", apptest::DemoFight::Orin, 5u},
		apptest::DemoSeededFight{"Taric", apptest::DemoFight::Taric, 57u}),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });
