// Orin's quest as the build's content names it, in English and in French: Orin's talk sends the
// party against a boar and two wolves, so its name and text speak of a boar and wolves and not of
// boars driven from the clearing, which the fight beside Orin is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/CTextManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "tests/app/DemoContentApp.h"

namespace
{

// QUEST_THICKET of content/scripts/questdefine.lua.
const pelune::u32 OrinsQuest = 42;

class ContentOrinsQuest : public apptest::DemoContentApp
{
protected:
	void TearDown() override { finishDemo(); }
	//! The quest's name, text and log line in the language.
	std::string texts(const char* language)
	{
		startDemo(std::string("content_orins_quest_") + language, language);
		const CQuestDictoinary* quests = CQuestDictoinary::GetInstance();
		const CTextManager* words = CTextManager::GetInstance();
		std::string out;
		for (const pelune::s32 id : {quests->GetTitle(OrinsQuest), quests->GetBody(OrinsQuest), quests->GetLog(OrinsQuest)})
		{
			EXPECT_GT(id, 0);
			out += std::string(id > 0 ? words->GetStr(static_cast<pelune::u32>(id)) : "") + "\n";
		}
		return out;
	}
};

} // namespace

TEST_F(ContentOrinsQuest, TheQuestNamesTheBoarAndTheWolvesOrinSendsThePartyAgainst)
{
	// What the battle script gives the fight (content/scripts/levelscript/thicket_battle.lua).
	const struct
	{
		const char* language;
		std::vector<const char*> said, unsaid;
	} rows[] = {{"en", {"a boar", "two wolves", "Orin"}, {"boars", "clearing"}},
		{"fr", {"un sanglier", "deux loups", "Orin"}, {"sangliers", "clairière"}}};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.language);
		const std::string text = texts(row.language);
		finishDemo();
		for (const char* word : row.said)
			EXPECT_NE(std::string::npos, text.find(word)) << "\"" << word << "\" in " << text;
		for (const char* word : row.unsaid)
			EXPECT_EQ(std::string::npos, text.find(word)) << "\"" << word << "\" in " << text;
	}
}
