/*
 * Shows the end of a chapter and waits for the movie to close it. init enables the slot, sends one
 * button per party place through setCharBnt, then sends the chapter's title and texts. m_bShown is
 * set there and stays true until OnFSCommand receives the closing command, which disables the slot
 * and sends the closing event.
 */
#include "menus/UI_ChapterResult.h"

#include <cstdlib>

#include "game/data/CTextManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IPartyState.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

const int kChapterResultSound = 20000;
const int kChapterResultClose = 0;

const pelune::u32 kChapterResultTitle = 2374;
const pelune::u32 kChapterResultButton = 1013;
const pelune::u32 kChapterResultLevel = 1211;
const pelune::u32 kChapterResultLastTexts[2] = {2377, 2378};

const int kChapterResultSlots = 3;

//! The text of a computed index; "" below 0.
const char* chapterResultText(long long index)
{
	// An index outside the unsigned 32-bit range gives an empty text, as the cast would otherwise
	// wrap it to an unrelated one.
	return index < 0 || index > 0xFFFFFFFFll ? "" : CTextManager::GetInstance()->GetStr(pelune::u32(index));
}

} // namespace

UI_ChapterResult::UI_ChapterResult(const char* path) : m_bShown(false)
{
	if (path)
		Create(path);
}

void UI_ChapterResult::init(int chapter)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotChapterResult, 1);
	setCharBnt();
	m_bShown = true;
	const bool last = chapter == kLastChapter;
	// Each chapter owns two consecutive texts: chapter 1 uses 2181 and 2182, chapter 5 uses 2189
	// and 2190. The last chapter takes its own pair instead. Computing in long long keeps a large
	// chapter number from overflowing.
	const long long base = 2ll * chapter;
	swfrt::as_value values[5];
	values[0].set_double(chapter);
	values[1].set_string(chapterResultText(kChapterResultTitle));
	values[2].set_string(last ? chapterResultText(kChapterResultLastTexts[0]) : chapterResultText(base + 2179));
	values[3].set_string(last ? chapterResultText(kChapterResultLastTexts[1]) : chapterResultText(base + 2180));
	values[4].set_string(chapterResultText(kChapterResultButton));
	InvokeASCallback("_root", "init", values, 5);
}

void UI_ChapterResult::setCharBnt()
{
	// Stands in for GetCharIndex when there is no game party; built once, on the first call.
	static const CPartySystem roster;
	const CPartySystem* party = CPartySystem::GetGameParty() ? CPartySystem::GetGameParty() : &roster;
	const MenuMgr* manager = MenuMgr::getInstance();
	for (int slot = 0; slot < kChapterResultSlots; ++slot)
	{
		const CPlayer* member = IPartyState::PartyMember(slot);
		if (!member)
		{
			// An empty place still gets a call, with false and its slot number, so that its button
			// does not keep an earlier member.
			swfrt::as_value values[8] = {false, slot, 0, 0, 0, 0, 0, 0};
			InvokeASCallback("_root", "setCharBtn", values, 8);
			continue;
		}
		const char* name = member->m_Name.c_str();
		const char* display = manager ? manager->getCharUIName(name) : nullptr;
		const GameCommon::SCharStat& stat = member->m_Stat;
		swfrt::as_value values[9];
		values[0].set_bool(true);
		values[1].set_double(slot);
		values[2].set_double(party->GetCharIndex(name));
		values[3].set_string(CTextManager::GetInstance()->GetStr(kChapterResultLevel));
		values[4].set_string(display ? display : "");
		values[5].set_double(member->m_Level);
		// HP is compared with 1 and not 0, so a remaining fraction such as 0.5 counts as down.
		values[6].set_bool(stat.HP >= 1.0f);
		values[7].set_double(stat.EXP);
		values[8].set_double(stat.MaxEXP);
		InvokeASCallback("_root", "setCharBtn", values, 9);
	}
}

void UI_ChapterResult::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	switch (std::strtol(command, nullptr, 10))
	{
	case kChapterResultSound:
		UI_GetItem::playMenuSound("UI_ChapterResult", args);
		break;
	case kChapterResultClose:
		if (MenuMgr* manager = MenuMgr::getInstance())
			manager->setUIProcessEnable(MenuMgr::SlotChapterResult, 0);
		SendMenuEvent(MenuEvent::ChapterResultClosed);
		// Cleared after the event is sent, so code that runs during SendMenuEvent still sees
		// isShown() as true.
		m_bShown = false;
		break;
	default:
		break;
	}
}

void UI_ChapterResult::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
