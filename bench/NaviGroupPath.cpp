// GetPath over 200 navigation groups: a chain 1 - 2 - ... - 200 of linkers closed into a ring
// by a linker 200 - 1, with a dead-end side group at every tenth, from group 1 to an object in
// group 99: the search walks both ways round, one of them too long to be taken.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/state/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/IAppBase.h"

namespace
{

//! Only the object index is asked for.
class CNaviBenchApp : public IAppBase
{
public:
	pelune::video::IVideoDriver* GetVideoDriver() const override { return nullptr; }
	pelune::scene::CSceneManager* GetSceneManager() const override { return nullptr; }
	pelune::collada::CColladaFactory* GetColladaFactory() const override { return nullptr; }
	const IGameCamera* GetCurrentCamera() const override { return nullptr; }
	const CPhysicsObject* GetFieldCharacter() const override { return nullptr; }
	IGameBase* FindObject(const char* name) const override { return CBaseObjectIndex::GetInstance()->GetBaseObject(name); }
	IGameBase* FindObject(pelune::u32 index) const override
	{
		return CBaseObjectIndex::GetInstance()->GetBaseObject(index);
	}
	bool GetCharacterPosition(const IGameBase*, pelune::core::vector3df&) const override { return false; }
	void onAniEventCallback(const pelune::collada::STriggeredEvent&, IAnimatedObject*, pelune::u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }
};

void GetPathOver200Groups(benchmark::State& state)
{
	CNaviBenchApp app;
	IAppBase::Set(&app);
	CNaviGroupManager navi;
	std::vector<CNaviGroupLinker*> linkers;
	auto link = [&](int a, int b) {
		CNaviGroupLinker* l = new CNaviGroupLinker();
		l->m_nGroup1 = a;
		l->m_nGroup2 = b;
		linkers.push_back(l);
		navi.RegisterGroupLinker(l);
	};
	for (int g = 1; g < 200; ++g)
		link(g, g + 1);
	link(1, 200);
	for (int g = 10; g < 200; g += 10)
		link(g, 1000 + g);
	CMapObject* goal = new CMapObject();
	goal->SetRegistBaseName("bench_goal");
	navi.RegisterGroup(99, "bench_goal");
	navi.ReProcessingNave();
	std::vector<std::string> path;
	for (auto _ : state)
	{
		path.clear();
		benchmark::DoNotOptimize(navi.GetPath(1, "bench_goal", &path));
	}
	state.counters["links"] = static_cast<double>(path.size());
	navi.ClearAll();
	for (CNaviGroupLinker* l : linkers)
		l->Release();
	goal->Release();
	IAppBase::Set(nullptr);
}
BENCHMARK(GetPathOver200Groups);

} // namespace

BENCHMARK_MAIN();
