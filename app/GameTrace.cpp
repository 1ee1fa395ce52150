#include "app/GameTrace.h"

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

#include "app/Application.h"
#include "app/GameLog.h"
#include "app/state/GameState.h"
#include "app/MrtManager.h"
#include "collada/resource/IParticleSystemSceneNode.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/battle/IBattleGame.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CPotalRoom.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "particles/classic/CParticleSystemSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "swfrt/player/character.h"

namespace
{

namespace tracelines
{

//! A trace line of what, written only when its text differs from the last one written.
void traceChange(std::string& last, int frame, const char* what, const std::string& now)
{
	if (now == last)
		return;
	last = now;
	std::printf("Trace: frame %d %s%s\n", frame, what, now.c_str());
}

//! The level's rooms drawn and culled by the portal pass, when that set changes.
void traceRooms(int frame, const CWorldMapManager* world)
{
	static std::string last;
	std::string shown, hidden;
	if (world)
		for (const auto& room : world->GetRooms())
			(room.second->m_pNode && room.second->m_pNode->isVisible() ? shown : hidden) += " " + room.first;
	if (!shown.empty() || !hidden.empty())
		traceChange(last, frame, "rooms", " shown" + shown + " hidden" + hidden);
}

//! The party's gold, the items held (id:count) and the quests active and done, when they change.
void traceHoldings(int frame)
{
	static std::string last;
	const CInventory* inventory = Singleton<CInventory>::GetInstance();
	std::map<pelune::u32, pelune::u32> items;
	for (pelune::u32 slot = 0; slot < CInventory::MaxSlots; ++slot)
		if (const pelune::u32 id = inventory->GetItemSlotToItemId(slot))
			items[id] = inventory->GetItemIDCount(static_cast<int>(id));
	std::string now = " gold " + std::to_string(inventory->GetGold()) + " items";
	for (const auto& item : items)
		now += " " + std::to_string(item.first) + ":" + std::to_string(item.second);
	const CQuestProc* quests = CQuestProc::GetInstance();
	now += " quests";
	for (const auto& quest : quests->GetActive())
		now += " " + std::to_string(quest.first);
	now += " done";
	for (pelune::u32 id : quests->GetCompletionLog())
		now += " " + std::to_string(id);
	traceChange(last, frame, "holdings", now);
}

//! The party's members in their order and the leader, when that changes.
void traceParty(int frame, const CPartySystem& party)
{
	static std::string last;
	std::string now;
	for (const CPlayer* member : party.m_pPartyOrder)
		if (member)
			now += " " + member->GetRegistBaseName();
	now += " leader " + (party.m_pLeader ? party.m_pLeader->GetRegistBaseName() : std::string("-"));
	traceChange(last, frame, "party", now);
}

//! Where the field's characters other than the party stand, by name, for walks to them
//! (a villager may be pushed from its place).
void traceNpcs(int frame, const GameState& state)
{
	std::map<std::string, pelune::core::vector3df> places;
	for (const CCharNPC* npc : state.m_setNPC)
		if (npc)
			places[npc->GetRegistBaseName()] = npc->m_vPosition;
	std::string now;
	char place[64];
	for (const auto& entry : places)
	{
		std::snprintf(place, sizeof(place), " %.0f %.0f", entry.second.X, entry.second.Y);
		now += " " + entry.first + place;
	}
	if (!now.empty())
		std::printf("Trace: frame %d npcs%s\n", frame, now.c_str());
}

//! Whether the guide arrow shows and the first name on its route, when that changes.
void traceArrow(int frame, const GameState& state)
{
	static std::string last;
	const pelune::scene::ISceneNode* mesh = state.m_pNaviArrow ? state.m_pNaviArrow->GetMeshNode() : nullptr;
	traceChange(last, frame, "arrow", std::string(mesh && mesh->isVisible() ? " shown" : " hidden") + " towards " +
		(state.m_vecNaviRoute.empty() ? std::string("-") : state.m_vecNaviRoute.front()));
}

//! Where a scene node's bounding box centre shows on the screen.
bool screenPoint(const pelune::scene::ISceneNode* mesh, pelune::core::position2d<pelune::s32>& at)
{
	const Application* app = Application::getApp();
	pelune::scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	pelune::scene::ISceneCollisionManager* collision = scene ? scene->getSceneCollisionManager() : nullptr;
	if (!collision || !mesh)
		return false;
	at = collision->getScreenCoordinatesFrom3DPosition(mesh->getAbsolutePosition() + mesh->getBoundingBox().getCenter());
	return true;
}

//! The villagers who walk a route: their place (to ten units) and where they show on the
//! screen, when that changes.
void traceWalkers(int frame, const GameState& state)
{
	static std::string last;
	std::string now;
	for (const CCharNPC* npc : state.m_setNPC)
	{
		if (!npc || npc->m_nKind != CCharacter::KIND_NPC || npc->m_nActivity != CCharNPC::ACTIVITY_ROUTE ||
			npc->GetActivityPointCount() < 2)
			continue;
		pelune::core::position2d<pelune::s32> at(-1, -1);
		screenPoint(npc->GetMeshNode(), at);
		char text[160];
		std::snprintf(text, sizeof(text), " %s %d %d screen %d %d", npc->GetRegistBaseName().c_str(),
			static_cast<int>(npc->m_vPosition.X / 10.0f) * 10, static_cast<int>(npc->m_vPosition.Y / 10.0f) * 10, at.X,
			at.Y);
		now += text;
	}
	if (!now.empty())
		traceChange(last, frame, "walkers", now);
}

//! The movie of a menu slot while the slot shows, else null.
RenderFX* shownScreen(int slot)
{
	const MenuMgr* menus = MenuMgr::getInstance();
	RenderFX* screen = menus ? dynamic_cast<RenderFX*>(menus->getSlot(slot)) : nullptr;
	return screen && menus->getSlotState(slot).visible ? screen : nullptr;
}

//! A text field of a movie, "" when it has none.
std::string textOf(RenderFX* screen, const std::string& path)
{
	const char* value = screen->GetText(path.c_str());
	return value ? value : "";
}

//! The quest log's texts while it shows: each quest button shown, the picked quest's text and
//! the log of finished quests, when they change.
void traceQuestLog(int frame)
{
	static std::string last;
	RenderFX* screen = shownScreen(MenuMgr::SlotSubQuest);
	if (!screen)
	{
		last.clear();
		return;
	}
	auto text = [screen](const std::string& path) { return textOf(screen, path); };
	std::string now;
	for (int k = 0; k < 8; ++k)
	{
		const std::string button = "quest" + std::to_string(k) + "_btn";
		const swfrt::character* clip = screen->Find(button.c_str());
		if (clip && clip->get_visible())
			now += " [" + text(button + ".label_txt") + "]";
	}
	now += " text [" + text("desc_txt") + "] log [" + text("log_txt") + "]";
	for (char& c : now)
		if (c == '\n' || c == '\r')
			c = ' ';
	traceChange(last, frame, "quest log", now);
}

//! The text fields of a menu slot's movie while it shows, each in brackets on one line, when
//! they change.
void traceFields(int frame, int slot, const char* what, std::initializer_list<const char*> fields, std::string& last)
{
	RenderFX* screen = shownScreen(slot);
	if (!screen)
	{
		last.clear();
		return;
	}
	std::string now;
	for (const char* field : fields)
		now += " [" + textOf(screen, field) + "]";
	for (char& c : now)
		if (c == '\n' || c == '\r')
			c = ' ';
	traceChange(last, frame, what, now);
}

//! The conversation box's speaker and lines while it shows, when they change.
void traceDialog(int frame)
{
	static std::string last;
	traceFields(frame, MenuMgr::SlotDialog, "dialog", {"name_txt", "line0_txt", "line1_txt"}, last);
}

//! The chapter result's texts while it shows, when they change.
void traceChapterResult(int frame)
{
	static std::string last;
	traceFields(frame, MenuMgr::SlotChapterResult, "chapter result", {"chapter_txt", "title_txt", "line1_txt", "line2_txt"},
		last);
}

//! Each party member's figures as the status screen shows them (attack, defence, magic attack,
//! magic defence), when they change.
void traceStats(int frame, const GameState& state)
{
	static std::string last;
	std::string now;
	for (const CPlayer* member : state.m_PartySystem.m_pPartyOrder)
		if (member)
		{
			const GameCommon::SCharStat stat = member->GetAbility();
			now += " " + member->m_Name + " atk " + std::to_string(stat.Attack) + " def " + std::to_string(stat.Defence) +
				" matk " + std::to_string(stat.MagicAttack) + " mdef " + std::to_string(stat.MagicDefence);
		}
	if (!now.empty())
		traceChange(last, frame, "stats", now);
}

//! The hero's riding: whether he rides, whether the mount's model is his (its bird's neck),
//! his walking speeds and his body's half size, when they change.
void traceRider(int frame, const GameState& state)
{
	static std::string last;
	const CPlayer* hero = state.m_PartySystem.GetPartyMember("zadozod");
	if (!hero)
		return;
	const pelune::scene::ISceneNode* mesh = hero->GetMeshNode();
	const bool bird = mesh && mesh->getSceneNodeFromName("bird_neck");
	char text[160];
	std::snprintf(text, sizeof(text), " zadozod riding %d model %s speed %.1f %.1f body %.0f %.0f", hero->m_bRiding ? 1 : 0,
		bird ? "zavera" : "walking", hero->m_fSpeed, hero->m_fBaseSpeed, hero->m_vHalfSize.X, hero->m_vHalfSize.Z);
	traceChange(last, frame, "rider", text);
}

//! The race: its state, the flags taken of the course's, the time left, the race speed and the
//! steering.
void traceRace(int frame, const GameState& state)
{
	const CZaveraRaceManager* races = CZaveraRaceManager::GetInstance();
	const CZaveraRace& race = races->GetRace();
	std::printf("Trace: frame %d race %s state %d flags %d/%d left %d speed %.2f handle %.2f paused %d\n", frame,
		race.GetRaceInfo().name.c_str(), static_cast<int>(race.GetState()), race.GetFlagCount(),
		race.GetRaceInfo().flagCount, race.GetRemainTime(), state.m_fRaceSpeed, state.m_fRaceHandle,
		races->IsPaused() ? 1 : 0);
}

//! What the race screen shows while it is up: the flags, the time left, the speed, and the
//! result panel's lines once it shows, when they change.
void traceRaceScreen(int frame)
{
	static std::string last;
	RenderFX* screen = shownScreen(MenuMgr::SlotRace);
	if (!screen)
	{
		last.clear();
		return;
	}
	auto text = [screen](const char* path) { return textOf(screen, path); };
	std::string now = " flags [" + text("flag_txt") + "] time [" + text("time_txt") + "] speed [" + text("speed_txt") + "]";
	const swfrt::character* result = screen->Find("result_bg");
	if (result && result->get_visible())
		for (const char* field : {"result_title_txt", "result_time_txt", "result_record_txt", "result_limit_txt",
			     "result_reward_txt", "result_note_txt"})
			now += std::string(" [") + text(field) + "]";
	traceChange(last, frame, "race screen", now);
}

//! The rows of the shop and item screen while it shows: each row shown, in order, when they
//! change.
void traceItemRows(int frame)
{
	static std::string last;
	RenderFX* screen = shownScreen(MenuMgr::SlotVender);
	if (!screen)
	{
		last.clear();
		return;
	}
	std::string now;
	for (int k = 0; k < 8; ++k)
	{
		const std::string button = "item" + std::to_string(k) + "_btn";
		const swfrt::character* clip = screen->Find(button.c_str());
		if (clip && clip->get_visible())
			now += " [" + textOf(screen, button + ".label_txt") + "]";
	}
	traceChange(last, frame, "item rows", now);
}

//! The field's popups while one shows: its question or notice, when it changes.
void tracePopup(int frame)
{
	static std::string last;
	RenderFX* screen = shownScreen(MenuMgr::SlotGetItem);
	std::string now;
	if (screen)
		for (const char* field : {"popup_txt", "single_txt"})
		{
			const swfrt::character* clip = screen->Find(field);
			const std::string value = textOf(screen, field);
			if (clip && clip->get_visible() && !value.empty())
				now += " [" + value + "]";
		}
	if (now.empty())
	{
		last.clear();
		return;
	}
	traceChange(last, frame, "popup", now);
}

//! The race's best times, when they change.
void traceRaceRecords(int frame, const GameState& state)
{
	static std::string last;
	std::string now;
	for (const auto& entry : state.m_mapRaceBestTime)
		now += " " + entry.first.first + ":" + std::to_string(entry.first.second) + "=" + std::to_string(entry.second);
	traceChange(last, frame, "race records", now.empty() ? std::string(" none") : now);
}

//! The live particles of the scene's shown nodes: the sum of the model files' particle systems
//! (the effects), then each classic particle node by name with its count and the screen point
//! of its particles' middle.
void traceParticlesOf(const pelune::scene::ISceneNode* node, pelune::scene::ISceneCollisionManager& collision,
	unsigned& resource, std::string& classic)
{
	if (!node || !node->isVisible())
		return;
	if (const auto* system = dynamic_cast<const pelune::collada::IParticleSystemSceneNode*>(node))
		resource += system->getParticleCount();
	if (const auto* fire = dynamic_cast<const pelune::scene::CParticleSystemSceneNode*>(node))
	{
		pelune::core::vector3df middle;
		for (const pelune::scene::SParticle& p : fire->getParticles())
			middle += p.position;
		const unsigned count = fire->getNumberOfParticles();
		if (count)
			middle /= static_cast<float>(count);
		if (!fire->getParticlesAreGlobal())
			fire->getAbsoluteTransformation().transformVect(middle);
		const pelune::core::position2d<pelune::s32> at = collision.getScreenCoordinatesFrom3DPosition(middle);
		char text[160];
		std::snprintf(text, sizeof(text), " %s %u at %d %d", fire->getName(), count, at.X, at.Y);
		classic += text;
	}
	for (const pelune::scene::ISceneNode* child : node->getChildren())
		traceParticlesOf(child, collision, resource, classic);
}

//! The game's scene and its collision manager (which gives screen points), or null.
pelune::scene::CSceneManager* sceneOf(pelune::scene::ISceneCollisionManager*& collision)
{
	const Application* app = Application::getApp();
	pelune::scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	collision = scene ? scene->getSceneCollisionManager() : nullptr;
	return collision ? scene : nullptr;
}

void traceParticles(int frame)
{
	pelune::scene::ISceneCollisionManager* collision = nullptr;
	pelune::scene::CSceneManager* scene = sceneOf(collision);
	if (!scene)
		return;
	unsigned resource = 0;
	std::string classic;
	traceParticlesOf(scene->getRootSceneNode(), *collision, resource, classic);
	std::printf("Trace: frame %d particles resource %u classic%s\n", frame, resource, classic.c_str());
}

//! The field character's (else the leader's) place and the character in focus, for whoever steers the game from outside.
//! The switch in focus: its state, the state it is going to, and its clip and time, when they
//! change (every tenth of the clip's length).
void traceSwitch(int frame, const IGameBase* target)
{
	static std::string last;
	const CSwitchObject* lever = dynamic_cast<const CSwitchObject*>(target);
	if (!lever)
		return;
	const int length = lever->GetAnimLength();
	char text[160];
	std::snprintf(text, sizeof text, " %s state %d pending %d clip %s tenth %d", lever->GetRegistBaseName().c_str(),
		lever->m_nCurrent, lever->m_nPending, lever->GetPlayAniName(), length > 0 ? lever->GetAnimTime() * 10 / length : 0);
	traceChange(last, frame, "switch", text);
}

void traceField(int frame)
{
	GameState* state = GameState::GetInstance();
	const CPlayer* leader = state->m_pFieldCharacter ? state->m_pFieldCharacter : state->m_PartySystem.m_pLeader;
	if (!leader)
	{
		std::printf("Trace: frame %d no leader (party of %d)\n", frame,
			static_cast<int>(state->m_PartySystem.m_vecCharName.size()));
		return;
	}
	const CCharacter* focus = state->m_pFocusNpc;
	// The physics object's place: the one the collision world moves.
	const pelune::core::vector3df& at = leader->m_vPosition;
	// A character in focus, else the map object (a chest, a save point) the action button would use.
	const IGameBase* target = focus ? static_cast<const IGameBase*>(focus) : state->m_pFocusObject;
	const std::string& name = target ? target->GetRegistBaseName() : std::string();
	std::printf("Trace: frame %d leader %.0f %.0f %.0f dir %.2f %.2f focus %s\n", frame, at.X, at.Y, at.Z, leader->m_vDir.X,
		leader->m_vDir.Y, name.empty() ? "-" : name.c_str());
	if (const CCustomCamera* camera = state->m_pCurCamera)
	{
		const pelune::core::vector3df eye = camera->GetPos(), front = camera->GetFrontVec();
		std::printf("Trace: frame %d camera %.0f %.0f %.0f front %.2f %.2f %.2f\n", frame, eye.X, eye.Y, eye.Z, front.X,
			front.Y, front.Z);
	}
	traceSwitch(frame, state->m_pFocusObject);
	traceRooms(frame, state->m_pWorldMapMgr);
	traceHoldings(frame);
	traceParty(frame, state->m_PartySystem);
	traceNpcs(frame, *state);
	static std::string postEffect;
	traceChange(postEffect, frame, "post effect ", state->m_pPostEffect ? state->m_pPostEffect->m_strName : "-");
	traceParticles(frame);
	traceArrow(frame, *state);
	traceWalkers(frame, *state);
	traceQuestLog(frame);
	traceDialog(frame);
	traceChapterResult(frame);
	traceStats(frame, *state);
	traceRider(frame, *state);
	traceRaceRecords(frame, *state);
	traceItemRows(frame);
	tracePopup(frame);
}

//! What the special skills left on a fighter: a morph, a bond of synergy (and its repeat, which
//! clears the bond while its time still runs) and the creatures it has called, with the screen
//! point of each creature's body.
void traceSkillEffects(int frame, int slot, const CCharacterLogic& fighter,
	pelune::scene::ISceneCollisionManager& collision)
{
	if (fighter.m_bMorph)
		std::printf("Trace: frame %d fighter %d morphed %d ms\n", frame, slot, static_cast<int>(fighter.m_MorphTime));
	if (fighter.m_bFullSynergy)
		std::printf("Trace: frame %d fighter %d synergy with %d\n", frame, slot, static_cast<int>(fighter.m_SynergyPartner));
	else if (fighter.m_FullSynergyTime > 0)
		std::printf("Trace: frame %d fighter %d synergy repeated\n", frame, slot);
	for (const CCharacterLogic* summon : fighter.m_SummonList)
	{
		const pelune::scene::ISceneNode* mesh = summon ? summon->GetMeshNode() : nullptr;
		if (!mesh)
			continue;
		const pelune::core::vector3df centre = mesh->getAbsolutePosition() + mesh->getBoundingBox().getCenter();
		const pelune::core::position2d<pelune::s32> at = collision.getScreenCoordinatesFrom3DPosition(centre);
		std::printf("Trace: frame %d summon %s of %d %d %d state %x\n", frame, summon->m_CharInfo.Key.c_str(), slot, at.X,
			at.Y, static_cast<unsigned>(summon->m_CurState));
	}
}

//! In a battle, where each standing fighter's body shows on the screen, for taps on it.
void traceBattle(int frame)
{
	pelune::scene::ISceneCollisionManager* collision = nullptr;
	if (!sceneOf(collision))
		return;
	if (const CBattleManager* battle = GameState::GetInstance()->m_pBattleMgr)
	{
		std::printf("Trace: frame %d battle state %d paused %d full party control %d\n", frame,
			static_cast<int>(battle->GetGameState()), battle->m_bPaused ? 1 : 0,
			IBattleGame::FullPartyControl() ? 1 : 0);
		static std::string messages;
		std::string now;
		for (const SMessage& message : battle->m_dequeMessage)
			now += " [" + message.strText + "]";
		traceChange(messages, frame, "battle messages", now.empty() ? std::string(" none") : now);
	}
	CCharacterManager* fighters = CCharacterManager::GetInstance();
	for (int slot = 0; slot < 6; ++slot)
	{
		const CCharacterLogic* fighter = fighters->GetCharacterLogic(static_cast<pelune::s16>(slot));
		const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
		if (!mesh || fighter->IsFallen())
			continue;
		const pelune::core::vector3df centre = mesh->getAbsolutePosition() + mesh->getBoundingBox().getCenter();
		const pelune::core::position2d<pelune::s32> at = collision->getScreenCoordinatesFrom3DPosition(centre);
		std::printf("Trace: frame %d fighter %d %s %d %d hp %.0f state %x gauge %.0f/%.0f queued %d limit %d/%d %s\n",
			frame, slot, slot < fighters->m_nPartyNum ? "party" : "enemy", at.X, at.Y,
			static_cast<double>(fighter->m_CharInfo.Stat.HP), static_cast<unsigned>(fighter->m_CurState),
			static_cast<double>(fighter->m_CharInfo.Gauge), static_cast<double>(fighter->m_CharInfo.GaugeMax),
			fighter->m_CharInfo.InWaitQueue ? 1 : 0, static_cast<int>(fighter->m_CharInfo.LimitGauge),
			static_cast<int>(fighter->m_CharInfo.LimitGaugeMax), fighter->m_CharInfo.Key.c_str());
		traceSkillEffects(frame, slot, *fighter, *collision);
	}
}

} // namespace tracelines

} // namespace

void GameTrace::write(int frame, int state)
{
	std::printf("Trace: frame %d in %s\n", frame, GameLog::stateName(state));
	if (state == PROC_FIELD || state == PROC_BATTLE_PROG || state == PROC_ZAVERA_PROG)
		tracelines::traceField(frame);
	if (state == PROC_BATTLE_PROG)
		tracelines::traceBattle(frame);
	if (state == PROC_ZAVERA_PROG)
	{
		tracelines::traceRace(frame, *GameState::GetInstance());
		tracelines::traceRaceScreen(frame);
	}
	std::fflush(stdout);
}
