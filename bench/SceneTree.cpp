// A 10,000-node scene tree, wide (one parent) and deep (one chain): the root moves, the
// absolute transformations are brought up to date and every node's world box is read.
#include <benchmark/benchmark.h>

#include <vector>

#include "scene/CEmptySceneNode.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

const int NodeCount = 10000;

// Root holds the tree's one outside reference; Nodes is a flat list of plain pointers that own
// nothing and are valid only while Root lives.
struct STree
{
	explicit STree(bool deep)
	{
		Root = new CEmptySceneNode();
		Nodes.push_back(Root);
		ISceneNode* parent = Root;
		// Starts at 1 because the root is already in the list, which makes NodeCount the total
		// including it.
		for (int i = 1; i < NodeCount; ++i)
		{
			CEmptySceneNode* node = new CEmptySceneNode();
			node->setPosition(core::vector3d<f32>(0.5f, 0.0f, 0.25f));
			node->setRotation(core::quaternion(0.0f, 0.001f * static_cast<f32>(i % 7), 0.0f));
			parent->addChild(node);
			// From here the parent alone keeps the node alive.
			node->drop();
			Nodes.push_back(node);
			// Moving the parent along gives a chain 9,999 links long; leaving it at Root gives
			// 9,999 siblings.
			if (deep)
				parent = node;
		}
	}
	~STree() { Root->drop(); }

	CEmptySceneNode* Root;
	std::vector<ISceneNode*> Nodes;
};

void run(benchmark::State& state, bool deep)
{
	STree tree(deep);
	f32 x = 0.0f;
	for (auto _ : state)
	{
		// A new position in each round means the root has really moved, so the update has work to
		// pass down.
		x += 0.001f;
		tree.Root->setPosition(core::vector3d<f32>(x, 0.0f, 0.0f));
		tree.Root->updateAbsolutePosition(true);
		// Summing one edge of each box gives the reads a result that the compiler cannot discard.
		f32 extent = 0.0f;
		for (const ISceneNode* node : tree.Nodes)
			extent += node->getTransformedBoundingBox().MaxEdge.X;
		benchmark::DoNotOptimize(extent);
	}
	state.SetItemsProcessed(state.iterations() * NodeCount);
	// Rate plus invert yields time per node, in seconds. A round of 100 µs over 10,000 nodes comes
	// out as 1e-8, that is 10 ns.
	state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations() * NodeCount),
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SceneTreeWide(benchmark::State& state) { run(state, false); }
void BM_SceneTreeDeep(benchmark::State& state) { run(state, true); }

} // namespace

BENCHMARK(BM_SceneTreeWide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneTreeDeep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
