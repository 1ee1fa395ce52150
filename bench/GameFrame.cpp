// The game's own frame (one turn of the main loop: the game state's update with the menus,
// scripts, field or battle, the 3D render with the post effect, the Flash screens over it and
// the swap) on Mesa at 1024x600, off-screen (SDL's offscreen video driver over EGL), in the
// demo's start map and in Orin's battle (Zadozod and Lysty against two wolves and a boar,
// the wind spirit's gust and hit sparks playing over the enemies). The game runs in-process from
// the build's run folder: splash, title, new game, level loading, as a player starts it.
//
// Counters: "frame_cpu_ms" is the main thread's CPU time of a frame (the GPU stand-in's own
// threads not counted), "frame_ms" its wall time. Each other counter is a subsystem's share
// of the frame's CPU time, measured by one extra call of that subsystem per frame outside
// the frame's timing, on the same thread clock: "scene_update" (the scene manager's update
// by 0 ms), "scene_draw" (its draw submit), "skinning" (every skinned mesh's buffers),
// "particles" (each particle system's update at the current time), "flash_advance" and
// "flash_display" (the menus' update by 0 ms and their draw), "scripts" (the script host's
// update by 0 ms) and "audio" (the sound manager's update); "subsystems_cpu_ms" is their sum
// a frame; "particle_systems" counts the particle systems in the scene. What the shares leave
// ("rest_cpu_ms") is mostly the GL stand-in drawing the frame on this thread.
//
// The game runs in <build>/play/bench_run/, made afresh. Without the demo's content in <build>/run/app/native/data/ the benchmarks report an error.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/EventHandler.h"
#include "app/state/GameState.h"
#include "app/TWGame.h"
#include "auvra/game/AuvraSoundManager.h"
#include "bench/ThreadClock.h"
#include "collada/resource/ISkinnedMesh.h"
#include "core/os.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/data/CScriptManager.h"
#include "menus/MenuMgr.h"
#include "particles/ps/CColladaParticleSystemSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/IMeshSceneNode.h"

namespace
{

using Clock = std::chrono::steady_clock;

const char* const LevelFile = "/data/3d/map/demo_field.bdae";
// Turns a step of the start may take before the bench gives up (the debug build is slow).
const int StepTurns = 4000;

double secondsSince(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

//! The skinned meshes and particle systems of the tree under node.
void collectSkinsAndParticles(pelune::scene::ISceneNode* node, std::vector<pelune::collada::ISkinnedMesh*>& skins,
	std::vector<pelune::scene::ISceneNode*>& particles)
{
	if (auto* mesh = dynamic_cast<pelune::scene::IMeshSceneNode*>(node))
		if (auto* skin = dynamic_cast<pelune::collada::ISkinnedMesh*>(mesh->getMesh().get()))
			skins.push_back(skin);
	if (dynamic_cast<pelune::collada::CColladaParticleSystemSceneNode*>(node))
		particles.push_back(node);
	for (pelune::scene::ISceneNode* child : node->getChildren())
		collectSkinsAndParticles(child, skins, particles);
}

//! The game, started once for every benchmark of the program.
class GameFrameRun
{
public:
	static GameFrameRun& get()
	{
		static GameFrameRun run;
		return run;
	}

	//! Empty when the game stands in the field; otherwise why it does not.
	const std::string& error() const { return m_Error; }

	GameState* state() const { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }
	int proc() const { return state() ? state()->GetCurrentState() : -1; }

	bool turn() { return TWGame::instance().turn(); }

	//! Turns until the state is reached; false when the loop ends or the turns run out.
	bool turnUntil(int proc, int turns = StepTurns)
	{
		for (int i = 0; i < turns; ++i)
		{
			if (this->proc() == proc)
				return true;
			if (!turn())
				return false;
		}
		return this->proc() == proc;
	}

	void tap(int x, int y)
	{
		TWGame::instance().onTouchPress(0, x, y);
		turn();
		TWGame::instance().onTouchRelease(0, x, y);
		turn();
	}

	//! Lysty joins the party, as her talk by the path ends, and Orin's battle starts, as his
	//! talk ends: Zadozod and Lysty against two wolves and a boar. Then the spirit's gust and
	//! hit sparks play over the enemies for as long as the battle lasts. Empty when all that
	//! came; otherwise what did not.
	std::string startBattle()
	{
		if (!state() || proc() != PROC_FIELD)
			return "the game is not in the field";
		CScriptManager::GetInstance()->CallString("KV.AddPartyMember('lysty', 'lysty', 1) "
												  "KV.DoBattle_Base('thicket', 'wolf', 'boar', 'wolf') KV.WaitBattle()",
			"bench_battle", true, nullptr);
		if (!turnUntil(PROC_BATTLE_PROG))
			return "Orin's battle did not start";
		CCharacterManager* fighters = CCharacterManager::GetInstance();
		std::vector<CCharacterLogic*> enemies;
		for (pelune::u16 i = 0; i < fighters->m_nEnemyNum; ++i)
			if (CCharacterLogic* f = fighters->GetCharacterLogic(i, TEAM_ENEMY))
				enemies.push_back(f);
		if (fighters->m_nPartyNum != 2 || enemies.size() != 3)
			return "the battle is not of two against three";
		// Endless loops: the effects stay for every measured frame.
		enemies[0]->PlayEffect("bench_gust", "agir_gust", nullptr, -1);
		enemies[1]->PlayEffect("bench_sparks", "hit_crash", nullptr, -1);
		enemies[2]->PlayEffect("bench_critical_sparks", "critical_hit_crash01", nullptr, -1);
		return std::string();
	}
	~GameFrameRun()
	{
		if (m_bStarted && !TWGame::instance().isExited())
			TWGame::instance().destroy();
	}

private:
	GameFrameRun()
	{
		const std::string assets = KV_ASSET_DIR;
		struct stat info;
		if (::stat((assets + LevelFile).c_str(), &info) != 0)
		{
			m_Error = std::string("the demo content is missing: no ") + assets + LevelFile;
			return;
		}
		// A run folder of its own, with the asset folder linked in and nothing saved: the title
		// then starts a new game without asking.
		const std::string run = std::string(KV_BINARY_DIR) + "/play/bench_run";
		const std::string link = run + "/app/native/data";
		const std::string make = "rm -rf '" + run + "' && mkdir -p '" + run + "/app/native' '" + run + "/data' && ln -s '" +
			assets + "' '" + link + "'";
		if (std::system(make.c_str()) != 0 || ::chdir(run.c_str()) != 0)
		{
			m_Error = "the bench's run folder could not be made: " + run;
			return;
		}
		// Off-screen on Mesa, without sound hardware; saves stay in the run folder's data/.
		unsetenv("DISPLAY");
		unsetenv("WAYLAND_DISPLAY");
		setenv("SDL_VIDEODRIVER", "offscreen", 1);
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
		TWGame& game = TWGame::instance();
		// The game's start-up lines are for a person at its console: here they go to standard
		// error, so that standard output holds the figures alone.
		std::fflush(stdout);
		const int out = ::dup(1);
		if (out >= 0)
			::dup2(2, 1);
		game.init();
		std::fflush(stdout);
		if (out >= 0)
		{
			::dup2(out, 1);
			::close(out);
		}
		// The game's console lines and warnings about the demo content are not the figures.
		pelune::os::Printer::setLogLevel(pelune::ELL_ERROR);
		game.playIntroVideo();
		EventHandler::instance().setListener(&game);
		m_bStarted = true;
		if (!turnUntil(PROC_SPLASH))
			m_Error = "the splash screen did not come";
		for (int i = 0; m_Error.empty() && proc() == PROC_SPLASH && i < 50; ++i)
		{
			tap(512, 300);
			for (int k = 0; k < 20; ++k)
				turn();
		}
		if (m_Error.empty() && !turnUntil(PROC_MAIN_MENU))
			m_Error = "the title menu did not come";
		// The title's new-game button.
		for (int i = 0; m_Error.empty() && proc() == PROC_MAIN_MENU && i < 50; ++i)
		{
			for (int k = 0; k < 20; ++k)
				turn();
			tap(512, 216);
		}
		if (m_Error.empty() && !turnUntil(PROC_FIELD, StepTurns * 4))
			m_Error = "the start map did not load";
		// Past the loading screen's fade.
		for (int i = 0; m_Error.empty() && i < 60; ++i)
			turn();
	}

	std::string m_Error;
	bool m_bStarted = false;
};

//! Thread CPU seconds of one call.
template <typename F>
double cpuSeconds(F call)
{
	const double start = threadCpuSeconds();
	call();
	return threadCpuSeconds() - start;
}

//! Frames in the current state with each subsystem's share beside them.
void measureFrames(benchmark::State& bench, GameFrameRun& run, int proc)
{
	Application* app = AppTablet::instance().getApplication();
	enum
	{
		SceneUpdate,
		SceneDraw,
		Skinning,
		Particles,
		FlashAdvance,
		FlashDisplay,
		Scripts,
		Audio,
		Shares
	};
	static const char* const names[Shares] = {
		"scene_update", "scene_draw", "skinning", "particles", "flash_advance", "flash_display", "scripts", "audio"};
	double share[Shares] = {};
	double frameCpu = 0.0, frameWall = 0.0;
	std::vector<pelune::collada::ISkinnedMesh*> skins;
	std::vector<pelune::scene::ISceneNode*> particles;
	for (auto _ : bench)
	{
		const Clock::time_point start = Clock::now();
		const double cpu = threadCpuSeconds();
		if (!run.turn())
		{
			bench.SkipWithError("the game's loop ended");
			break;
		}
		frameCpu += threadCpuSeconds() - cpu;
		frameWall += secondsSince(start);
		bench.PauseTiming();
		if (pelune::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr)
		{
			skins.clear();
			particles.clear();
			collectSkinsAndParticles(scene->getRootSceneNode(), skins, particles);
			share[SceneUpdate] += cpuSeconds([&] { scene->update(0.0f, false); });
			share[SceneDraw] += cpuSeconds([&] { scene->drawAll(); });
			share[Skinning] += cpuSeconds([&] {
				for (pelune::collada::ISkinnedMesh* skin : skins)
					for (pelune::u32 i = 0; i < skin->getMeshBufferCount(); ++i)
						skin->skin(i);
			});
			const pelune::u32 now = pelune::os::Timer::getTime();
			share[Particles] += cpuSeconds([&] {
				for (pelune::scene::ISceneNode* node : particles)
					node->onAnimate(now);
			});
		}
		if (MenuMgr* menus = MenuMgr::getInstance())
		{
			share[FlashAdvance] += cpuSeconds([&] { menus->Update(0); });
			share[FlashDisplay] += cpuSeconds([&] { menus->Render(); });
		}
		share[Scripts] += cpuSeconds([] { CScriptManager::GetInstance()->Update(0); });
		if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
			share[Audio] += cpuSeconds([&] { sound->Update(0); });
		bench.ResumeTiming();
		if (run.proc() != proc)
		{
			bench.SkipWithError("the game left the measured state");
			break;
		}
	}
	if (frameCpu > 0.0)
	{
		double subsystems = 0.0;
		for (int i = 0; i < Shares; ++i)
		{
			bench.counters[names[i]] = share[i] / frameCpu;
			subsystems += share[i];
		}
		bench.counters["subsystems_cpu_ms"] = 1000.0 * subsystems / static_cast<double>(bench.iterations());
		bench.counters["frame_cpu_ms"] = 1000.0 * frameCpu / static_cast<double>(bench.iterations());
		bench.counters["frame_ms"] = 1000.0 * frameWall / static_cast<double>(bench.iterations());
		bench.counters["rest_cpu_ms"] = 1000.0 * (frameCpu - subsystems) / static_cast<double>(bench.iterations());
		bench.counters["particle_systems"] = static_cast<double>(particles.size());
	}
}

void BM_GameFrameLevel(benchmark::State& bench)
{
	GameFrameRun& run = GameFrameRun::get();
	if (!run.error().empty())
	{
		bench.SkipWithError(run.error().c_str());
		return;
	}
	if (run.proc() != PROC_FIELD)
	{
		bench.SkipWithError("the game is not in the field");
		return;
	}
	measureFrames(bench, run, PROC_FIELD);
}
BENCHMARK(BM_GameFrameLevel)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_GameFrameBattle(benchmark::State& bench)
{
	GameFrameRun& run = GameFrameRun::get();
	if (!run.error().empty())
	{
		bench.SkipWithError(run.error().c_str());
		return;
	}
	if (run.proc() != PROC_BATTLE_PROG)
	{
		const std::string why = run.startBattle();
		if (!why.empty())
		{
			bench.SkipWithError(why.c_str());
			return;
		}
	}
	measureFrames(bench, run, PROC_BATTLE_PROG);
}
BENCHMARK(BM_GameFrameBattle)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
