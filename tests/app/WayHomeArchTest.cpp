// The purple arch east of the meadow's middle (null driver, the build's content, a new game):
// walking through it, the ways a person does, brings the party back to the start, whoever
// leads and before or after the chapter's end.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CGenPosition.h"
#include "game/world/CPotal.h"
#include "menus/UI_ChapterResult.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/InfoBoxText.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace wayhomearchtest
{

class WayHomeArch : public demofield::DemoFieldAtPeace
{
protected:
	//! From `from` the stick pushes the leader towards `to` (through the arch) for up to four
	//! seconds: empty when the party left for the start, else where the leader stood still.
	std::string walkThrough(const vector3df& from, const vector3df& to)
	{
		place(from);
		Leader->SetDir(vector3df(to.X - from.X, to.Y - from.Y, 0).normalize());
		State->m_FieldCamera.SetViewDirection_Immediate(
		    vector3df(to.X - from.X, to.Y - from.Y, 0).normalize() + vector3df(0, 0, 0.3f));
		frame(Second / 2);
		for (int f = 0; f < 4 * Second && State->m_chProcMode == PROC_FIELD && State->m_chNextProcMode == -1; ++f)
			pushOnce(to);
		stick(0, 0);
		if (State->m_chProcMode != PROC_FIELD || State->m_chNextProcMode != -1)
			return "";
		std::ostringstream out;
		out << "the party stayed, the leader at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		return out.str();
	}
	//! The party arrived back at the start, the field running.
	void expectHome(const char* way)
	{
		ASSERT_NO_FATAL_FAILURE(toTheNextField());
		Leader->m_bDisregard = true;
		const CGenPosition* start = object<CGenPosition>("demo_start");
		ASSERT_NE(nullptr, start);
		EXPECT_LT(std::hypot(Leader->m_vPos.X - start->m_vPosition.X, Leader->m_vPos.Y - start->m_vPosition.Y), 100.0f)
		    << way << ": the leader stands at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	}
	void walkEveryWay(const char* who)
	{
		const CPotal* arch = object<CPotal>("potal_east");
		ASSERT_NE(nullptr, arch);
		const vector3df a = arch->m_vPosition;
		// Through its middle and off it (its opening spans 80 either side of the middle), from
		// the west and from the east, and slanting across it.
		const struct
		{
			const char* way;
			vector3df from, to;
		} ways[] = {
			{"east through the middle", {-250, 0, 0}, {250, 0, 0}},
			{"east, 50 north of the middle", {-250, 50, 0}, {250, 50, 0}},
			{"east, 60 south of the middle", {-250, -60, 0}, {250, -60, 0}},
			{"west through the middle", {250, 0, 0}, {-250, 0, 0}},
			{"west, 55 north of the middle", {250, 55, 0}, {-250, 55, 0}},
			{"slanting east and north", {-250, -150, 0}, {250, 150, 0}},
			{"slanting west and south", {250, 120, 0}, {-250, -120, 0}},
		};
		for (const auto& w : ways)
		{
			const std::string fault = walkThrough(a + w.from, a + w.to);
			EXPECT_EQ("", fault) << who << ", walking " << w.way;
			if (fault.empty())
			{
				ASSERT_NO_FATAL_FAILURE(expectHome(w.way));
			}
		}
	}
};

} // namespace wayhomearchtest
} // namespace

using wayhomearchtest::WayHomeArch;

TEST_F(WayHomeArch, WalkingThroughTheArchBringsThePartyHome)
{
	walkEveryWay("Zadozod leading, a new game");
}

// After the crystal's chapter end, back from the ridge by its cairn, Lysty leading.
TEST_F(WayHomeArch, WalkingThroughTheArchAfterTheChaptersEndBringsThePartyHome)
{
	CQuestProc* quests = CQuestProc::GetInstance();
	ASSERT_NO_FATAL_FAILURE(findTheSatchel());
	for (int page = 0; page < 5 && apptest::infoBoxText(App.get()) != ""; ++page)
	{
		apptest::closeInfoBox(App.get());
		frame(Second / 2);
	}
	ASSERT_TRUE(quests->IsQuestHave(13));
	place(vector3df(880, 1900, 0));
	UI_ChapterResult* card = dynamic_cast<UI_ChapterResult*>(App->getMenuMgr()->getChapterResult());
	ASSERT_NE(nullptr, card);
	for (int f = 0; f < 8 * Second && !card->isShown(); ++f)
		pushOnce(vector3df(1300, 1900, 0));
	stick(0, 0);
	ASSERT_TRUE(card->isShown()) << "the chapter ends at the crystal";
	menuTestPress(*card, "close_btn");
	frame(2 * Second);
	ASSERT_TRUE(quests->IsQuestDone(13));
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_field", "field_from_ridge"));
	Leader->m_bDisregard = true;
	run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\nKV.AddPartyMember(\"taric\", \"taric\", 1)\nKV.ChangeLeader(\"lysty\")\n");
	frame(Second);
	Leader = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, Leader);
	Leader->m_bDisregard = true;
	walkEveryWay("after the chapter's end, Lysty leading");
}
