#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/EventHandler.h"
#include "app/GameLog.h"
#include "app/GameSeed.h"
#include "app/GameState.h"
#include "app/MrtManager.h"
#include "app/TWGame.h"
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
#include "game/world/CWorldMapManager.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "particles/CParticleSystemSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "swfrt/player/character.h"

namespace
{

volatile std::sig_atomic_t mainShotRequested = 0;

void mainOnShotSignal(int) { mainShotRequested = 1; }

struct MainOptions
{
	int Frames = 0;
	std::string LastShot;
	int TapTurn = 0;
	std::string ShotDir;
	std::set<int> ShotFrames;
	int TraceEvery = 0;
	bool Verbose = false;
	bool Seeded = false;
	unsigned long Seed = 0;
};

bool mainFileExists(const std::string& path)
{
	struct stat info;
	return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string mainShotPath(const MainOptions& options, const char* kind, int frame, const char* suffix)
{
	char name[96];
	std::snprintf(name, sizeof(name), "%s_%06d%s%s.png", kind, frame, suffix[0] ? "_" : "", suffix);
	return options.ShotDir + "/" + name;
}

//! A trace line of what, written only when its text differs from the last one written.
void mainTraceChange(std::string& last, int frame, const char* what, const std::string& now)
{
	if (now == last)
		return;
	last = now;
	std::printf("Trace: frame %d %s%s\n", frame, what, now.c_str());
}

//! The level's rooms drawn and culled by the portal pass, when that set changes.
void mainTraceRooms(int frame, const CWorldMapManager* world)
{
	static std::string last;
	std::string shown, hidden;
	if (world)
		for (const auto& room : world->GetRooms())
			(room.second->m_pNode && room.second->m_pNode->isVisible() ? shown : hidden) += " " + room.first;
	if (!shown.empty() || !hidden.empty())
		mainTraceChange(last, frame, "rooms", " shown" + shown + " hidden" + hidden);
}

//! The party's gold, the items held (id:count) and the quests active and done, when they change.
void mainTraceHoldings(int frame)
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
	mainTraceChange(last, frame, "holdings", now);
}

//! The party's members in their order and the leader, when that changes.
void mainTraceParty(int frame, const CPartySystem& party)
{
	static std::string last;
	std::string now;
	for (const CPlayer* member : party.m_pPartyOrder)
		if (member)
			now += " " + member->GetRegistBaseName();
	now += " leader " + (party.m_pLeader ? party.m_pLeader->GetRegistBaseName() : std::string("-"));
	mainTraceChange(last, frame, "party", now);
}

//! Where the field's characters other than the party stand, by name, for walks to them
//! (a villager may be pushed from its place).
void mainTraceNpcs(int frame, const GameState& state)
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
void mainTraceArrow(int frame, const GameState& state)
{
	static std::string last;
	const pelune::scene::ISceneNode* mesh = state.m_pNaviArrow ? state.m_pNaviArrow->GetMeshNode() : nullptr;
	mainTraceChange(last, frame, "arrow", std::string(mesh && mesh->isVisible() ? " shown" : " hidden") + " towards " +
		(state.m_vecNaviRoute.empty() ? std::string("-") : state.m_vecNaviRoute.front()));
}

//! Where a scene node's bounding box centre shows on the screen.
bool mainScreenPoint(const pelune::scene::ISceneNode* mesh, pelune::core::position2d<pelune::s32>& at)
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
void mainTraceWalkers(int frame, const GameState& state)
{
	static std::string last;
	std::string now;
	for (const CCharNPC* npc : state.m_setNPC)
	{
		if (!npc || npc->m_nKind != CCharacter::KIND_NPC || npc->m_nActivity != CCharNPC::ACTIVITY_ROUTE ||
			npc->GetActivityPointCount() < 2)
			continue;
		pelune::core::position2d<pelune::s32> at(-1, -1);
		mainScreenPoint(npc->GetMeshNode(), at);
		char text[160];
		std::snprintf(text, sizeof(text), " %s %d %d screen %d %d", npc->GetRegistBaseName().c_str(),
			static_cast<int>(npc->m_vPosition.X / 10.0f) * 10, static_cast<int>(npc->m_vPosition.Y / 10.0f) * 10, at.X,
			at.Y);
		now += text;
	}
	if (!now.empty())
		mainTraceChange(last, frame, "walkers", now);
}

//! The movie of a menu slot while the slot shows, else null.
RenderFX* mainShownScreen(int slot)
{
	const MenuMgr* menus = MenuMgr::getInstance();
	RenderFX* screen = menus ? dynamic_cast<RenderFX*>(menus->getSlot(slot)) : nullptr;
	return screen && menus->getSlotState(slot).visible ? screen : nullptr;
}

//! A text field of a movie, "" when it has none.
std::string mainText(RenderFX* screen, const std::string& path)
{
	const char* value = screen->GetText(path.c_str());
	return value ? value : "";
}

//! The quest log's texts while it shows: each quest button shown, the picked quest's text and
//! the log of finished quests, when they change.
void mainTraceQuestLog(int frame)
{
	static std::string last;
	RenderFX* screen = mainShownScreen(MenuMgr::SlotSubQuest);
	if (!screen)
	{
		last.clear();
		return;
	}
	auto text = [screen](const std::string& path) { return mainText(screen, path); };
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
	mainTraceChange(last, frame, "quest log", now);
}

//! The chapter result's texts while it shows, when they change.
void mainTraceChapterResult(int frame)
{
	static std::string last;
	RenderFX* screen = mainShownScreen(MenuMgr::SlotChapterResult);
	if (!screen)
	{
		last.clear();
		return;
	}
	std::string now;
	for (const char* field : {"chapter_txt", "title_txt", "line1_txt", "line2_txt"})
		now += " [" + mainText(screen, field) + "]";
	mainTraceChange(last, frame, "chapter result", now);
}

//! Each party member's figures as the status screen shows them (attack, defence, magic attack,
//! magic defence), when they change.
void mainTraceStats(int frame, const GameState& state)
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
		mainTraceChange(last, frame, "stats", now);
}

//! The hero's riding: whether he rides, whether the mount's model is his (its bird's neck),
//! his walking speeds and his body's half size, when they change.
void mainTraceRider(int frame, const GameState& state)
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
	mainTraceChange(last, frame, "rider", text);
}

//! The race: its state, the flags taken of the course's, the time left, the race speed and the
//! steering.
void mainTraceRace(int frame, const GameState& state)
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
void mainTraceRaceScreen(int frame)
{
	static std::string last;
	RenderFX* screen = mainShownScreen(MenuMgr::SlotRace);
	if (!screen)
	{
		last.clear();
		return;
	}
	auto text = [screen](const char* path) { return mainText(screen, path); };
	std::string now = " flags [" + text("flag_txt") + "] time [" + text("time_txt") + "] speed [" + text("speed_txt") + "]";
	const swfrt::character* result = screen->Find("result_bg");
	if (result && result->get_visible())
		for (const char* field : {"result_title_txt", "result_time_txt", "result_record_txt", "result_limit_txt",
			     "result_reward_txt", "result_note_txt"})
			now += std::string(" [") + text(field) + "]";
	mainTraceChange(last, frame, "race screen", now);
}

//! The rows of the shop and item screen while it shows: each row shown, in order, when they
//! change.
void mainTraceItemRows(int frame)
{
	static std::string last;
	RenderFX* screen = mainShownScreen(MenuMgr::SlotVender);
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
			now += " [" + mainText(screen, button + ".label_txt") + "]";
	}
	mainTraceChange(last, frame, "item rows", now);
}

//! The field's popups while one shows: its question or notice, when it changes.
void mainTracePopup(int frame)
{
	static std::string last;
	RenderFX* screen = mainShownScreen(MenuMgr::SlotGetItem);
	std::string now;
	if (screen)
		for (const char* field : {"popup_txt", "single_txt"})
		{
			const swfrt::character* clip = screen->Find(field);
			const std::string value = mainText(screen, field);
			if (clip && clip->get_visible() && !value.empty())
				now += " [" + value + "]";
		}
	if (now.empty())
	{
		last.clear();
		return;
	}
	mainTraceChange(last, frame, "popup", now);
}

//! The race's best times, when they change.
void mainTraceRaceRecords(int frame, const GameState& state)
{
	static std::string last;
	std::string now;
	for (const auto& entry : state.m_mapRaceBestTime)
		now += " " + entry.first.first + ":" + std::to_string(entry.first.second) + "=" + std::to_string(entry.second);
	mainTraceChange(last, frame, "race records", now.empty() ? std::string(" none") : now);
}

//! The live particles of the scene's shown nodes: the sum of the model files' particle systems
//! (the effects), then each classic particle node by name with its count and the screen point
//! of its particles' middle.
void mainTraceParticlesOf(const pelune::scene::ISceneNode* node, pelune::scene::ISceneCollisionManager& collision,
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
		mainTraceParticlesOf(child, collision, resource, classic);
}

//! The game's scene and its collision manager (which gives screen points), or null.
pelune::scene::CSceneManager* mainScene(pelune::scene::ISceneCollisionManager*& collision)
{
	const Application* app = Application::getApp();
	pelune::scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	collision = scene ? scene->getSceneCollisionManager() : nullptr;
	return collision ? scene : nullptr;
}

void mainTraceParticles(int frame)
{
	pelune::scene::ISceneCollisionManager* collision = nullptr;
	pelune::scene::CSceneManager* scene = mainScene(collision);
	if (!scene)
		return;
	unsigned resource = 0;
	std::string classic;
	mainTraceParticlesOf(scene->getRootSceneNode(), *collision, resource, classic);
	std::printf("Trace: frame %d particles resource %u classic%s\n", frame, resource, classic.c_str());
}

//! The field character's (else the leader's) place and the character in focus, for whoever steers the game from outside.
void mainTrace(int frame)
{
	GameState* state = GameState::GetInstance();
	const CPlayer* leader = state->m_pFieldCharacter ? state->m_pFieldCharacter : state->m_PartySystem.m_pLeader;
	if (!leader)
	{
		std::printf("Trace: frame %d no leader (party of %d)\n", frame,
			static_cast<int>(state->m_PartySystem.m_vecCharName.size()));
		std::fflush(stdout);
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
	mainTraceRooms(frame, state->m_pWorldMapMgr);
	mainTraceHoldings(frame);
	mainTraceParty(frame, state->m_PartySystem);
	mainTraceNpcs(frame, *state);
	static std::string postEffect;
	mainTraceChange(postEffect, frame, "post effect ", state->m_pPostEffect ? state->m_pPostEffect->m_strName : "-");
	mainTraceParticles(frame);
	mainTraceArrow(frame, *state);
	mainTraceWalkers(frame, *state);
	mainTraceQuestLog(frame);
	mainTraceChapterResult(frame);
	mainTraceStats(frame, *state);
	mainTraceRider(frame, *state);
	mainTraceRaceRecords(frame, *state);
	mainTraceItemRows(frame);
	mainTracePopup(frame);
	std::fflush(stdout);
}

//! What the special skills left on a fighter: a morph, a bond of synergy (and its repeat, which
//! clears the bond while its time still runs) and the creatures it has called, with the screen
//! point of each creature's body.
void mainTraceSkillEffects(int frame, int slot, const CCharacterLogic& fighter,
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
void mainTraceFighters(int frame)
{
	pelune::scene::ISceneCollisionManager* collision = nullptr;
	if (!mainScene(collision))
		return;
	if (const CBattleManager* battle = GameState::GetInstance()->m_pBattleMgr)
		std::printf("Trace: frame %d battle state %d paused %d full party control %d\n", frame,
			static_cast<int>(battle->GetGameState()), battle->m_bPaused ? 1 : 0,
			IBattleGame::FullPartyControl() ? 1 : 0);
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
		mainTraceSkillEffects(frame, slot, *fighter, *collision);
	}
	std::fflush(stdout);
}

bool mainAppClosed()
{
	const Application* app = AppTablet::instance().getApplication();
	return app && app->IsClosed();
}

//! The main loop: one turn of the game a frame, with the screenshots asked for written from
//! the frame before it is shown, and a log line for each state the game enters.
int mainRun(TWGame& game, const MainOptions& options)
{
	game.init();
	GameLog::step("playing the intro video");
	game.playIntroVideo();
	GameLog::step("running the main loop");
	EventHandler::instance().setListener(&game);
	int frames = 0;
	int turns = 0;
	int lastState = -1;
	bool shown[MenuMgr::SlotCount] = {};
	bool stateShot = false;
	std::string shot;
	for (;;)
	{
		// The frame about to be drawn is frame frames + 1.
		const int next = frames + 1;
		if (options.Frames > 0 && next == options.Frames && !options.LastShot.empty())
			shot = options.LastShot;
		else if (!options.ShotDir.empty() && options.ShotFrames.count(next))
			shot = mainShotPath(options, "frame", next, "");
		else if (!options.ShotDir.empty() && mainShotRequested)
		{
			mainShotRequested = 0;
			shot = mainShotPath(options, "shot", next, "");
		}
		else if (!options.ShotDir.empty() && stateShot)
			shot = mainShotPath(options, "state", next, GameLog::stateName(lastState));
		if (!shot.empty())
		{
			// The game writes the frame that ends at its frame limit: one frame from now.
			std::remove(shot.c_str());
			game.setScreenshotPath(shot);
			game.setFrameLimit(next);
		}
		const bool more = game.turn();
		++turns;
		const bool ended = game.isExited() || mainAppClosed();
		// A turn that drew counts as a frame; an inactive one only waited.
		const bool drew = !ended && (more ? game.isActive() : true);
		if (drew)
			++frames;
		if (!shot.empty() && (drew || ended))
		{
			if (drew)
			{
				GameLog::screenshot(shot.c_str(), mainFileExists(shot));
				if (shot.find("/state_") != std::string::npos)
					stateShot = false;
			}
			shot.clear();
			game.setScreenshotPath("");
			game.setFrameLimit(0);
		}
		if (ended)
			break;
		if (GameState::HasInstance())
		{
			const int state = GameState::GetInstance()->GetCurrentState();
			if (state != lastState)
			{
				lastState = state;
				GameLog::state(state, frames);
				stateShot = true;
			}
			if (options.TraceEvery > 0 && drew && frames % options.TraceEvery == 0 &&
				(state == PROC_FIELD || state == PROC_BATTLE_PROG || state == PROC_ZAVERA_PROG))
			{
				mainTrace(frames);
				if (state == PROC_BATTLE_PROG)
					mainTraceFighters(frames);
				if (state == PROC_ZAVERA_PROG)
				{
					mainTraceRace(frames, *GameState::GetInstance());
					mainTraceRaceScreen(frames);
				}
			}
		}
		if (const MenuMgr* menus = MenuMgr::getInstance())
		{
			for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
			{
				const bool visible = menus->getSlotState(slot).visible != 0;
				if (visible != shown[slot])
				{
					shown[slot] = visible;
					GameLog::screen(slot, visible, frames);
				}
			}
		}
		if (options.TapTurn > 0)
		{
			// One tap of the screen's centre: a press, then the release a turn later.
			if (turns == options.TapTurn)
				game.onTouchPress(0, 512, 300);
			else if (turns == options.TapTurn + 1)
				game.onTouchRelease(0, 512, 300);
		}
		if (options.Frames > 0 && frames >= options.Frames)
			break;
	}
	if (!game.isExited())
		game.destroy();
	return 0;
}

int mainUsage(const char* program)
{
	std::fprintf(stderr,
		"usage: %s [--frames N] [--screenshot FILE] [--tap N] [--shots DIR] [--shot-at N]... [--trace N]\n"
		"          [--seed N] [--verbose]\n"
		"  --frames N       stop after N frames\n"
		"  --screenshot F   write frame N of --frames as PNG to F\n"
		"  --tap N          tap the screen's centre after N turns (past the splash screen)\n"
		"  --shots DIR      write DIR/state_<frame>_<STATE>.png at each state the game enters,\n"
		"                   and DIR/shot_<frame>.png of the next frame on each SIGUSR1\n"
		"  --shot-at N      also write DIR/frame_<N>.png (needs --shots; may repeat)\n"
		"  --trace N        every N frames in the field or a battle, log the leader's place\n"
		"  --seed N         seed every random draw of the game from N (else from the clock)\n"
		"  --verbose        also the engine's information (driver, renderer, extensions, loaded\n"
		"                   files) and the debug lines of the game, the menus and the sound\n",
		program);
	return 2;
}

} // namespace

int main(int argc, char** argv)
{
	// Line by line, so a log of the game shows each line as it happens.
	std::setvbuf(stdout, nullptr, _IOLBF, 0);
	MainOptions options;
	for (int i = 1; i < argc; ++i)
	{
		const bool hasValue = i + 1 < argc;
		if (std::strcmp(argv[i], "--frames") == 0 && hasValue)
			options.Frames = std::atoi(argv[++i]);
		else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue)
			options.LastShot = argv[++i];
		else if (std::strcmp(argv[i], "--tap") == 0 && hasValue)
			options.TapTurn = std::atoi(argv[++i]);
		else if (std::strcmp(argv[i], "--shots") == 0 && hasValue)
			options.ShotDir = argv[++i];
		else if (std::strcmp(argv[i], "--trace") == 0 && hasValue)
			options.TraceEvery = std::atoi(argv[++i]);
		else if (std::strcmp(argv[i], "--shot-at") == 0 && hasValue)
			options.ShotFrames.insert(std::atoi(argv[++i]));
		else if (std::strcmp(argv[i], "--seed") == 0 && hasValue)
		{
			char* end = nullptr;
			options.Seed = std::strtoul(argv[++i], &end, 10);
			options.Seeded = end && *end == '\0' && options.Seed <= 0xFFFFFFFFul;
			if (!options.Seeded)
				return mainUsage(argv[0]);
		}
		else if (std::strcmp(argv[i], "--verbose") == 0)
			options.Verbose = true;
		else
			return mainUsage(argv[0]);
	}
	if (options.Frames < 0 || options.TapTurn < 0 || options.TraceEvery < 0 || (!options.ShotFrames.empty() && options.ShotDir.empty()))
		return mainUsage(argv[0]);
	if (options.Seeded)
		GameSeed::apply(static_cast<pelune::u32>(options.Seed));
	if (!options.ShotDir.empty())
	{
		::mkdir(options.ShotDir.c_str(), 0755);
		std::signal(SIGUSR1, mainOnShotSignal);
	}
	GameLog::install();
	GameLog::setVerbose(options.Verbose);
	const int status = mainRun(TWGame::instance(), options);
	std::fflush(stdout);
	return status;
}
