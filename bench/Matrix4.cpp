// CMatrix4 multiply and inverse.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/CMatrix4.h"
#include "core/quaternion.h"

using namespace pelune;
using namespace pelune::core;

namespace
{

// The offset k repeats every 97 entries and stays between 0 and 0.96: index 100 gives 100 % 97 =
// 3, so k = 0.03 and the same matrix as index 3. No randomness is involved, so every benchmark
// here gets the same inputs.
std::vector<matrix4> makeMatrices(size_t count)
{
	std::vector<matrix4> out;
	out.reserve(count);
	for (size_t i = 0; i < count; ++i)
	{
		const f32 k = static_cast<f32>(i % 97) * 0.01f;
		matrix4 m = buildCameraLookAtMatrix(vector3df(1.0f + k, 2.0f, 3.0f - k), vector3df(-k, 0.5f, 9.0f),
		                                    vector3df(0, 1, 0));
		// Scaling one element and shifting another takes the matrix beyond the plain rotation and
		// translation of a look-at view.
		m[0] *= 1.5f + k;
		m[6] += 0.25f;
		out.push_back(m);
	}
	return out;
}

void BM_Matrix4Multiply(benchmark::State& state)
{
	const std::vector<matrix4> ms = makeMatrices(256);
	size_t i = 0;
	for (auto _ : state)
	{
		// The mask wraps the index because the vector holds 256 entries, a power of two: at i =
		// 255 the right operand is ms[0]. Another count needs another mask.
		matrix4 r = ms[i & 255] * ms[(i + 1) & 255];
		benchmark::DoNotOptimize(r);
		++i;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4Multiply);

void BM_Matrix4MultiplyIdentityFlag(benchmark::State& state)
{
	const std::vector<matrix4> ms = makeMatrices(256);
	size_t i = 0;
	for (auto _ : state)
	{
		matrix4 r = IdentityMatrix * ms[i & 255];
		benchmark::DoNotOptimize(r);
		++i;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4MultiplyIdentityFlag);

void BM_Matrix4Inverse(benchmark::State& state)
{
	const std::vector<matrix4> ms = makeMatrices(256);
	// Built once outside the loop, so its construction is not timed.
	matrix4 out(EM4CONST_NOTHING);
	size_t i = 0;
	for (auto _ : state)
	{
		const bool ok = ms[i & 255].getInverse(out);
		benchmark::DoNotOptimize(ok);
		benchmark::DoNotOptimize(out);
		++i;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4Inverse);

void BM_QuaternionFromMatrix(benchmark::State& state)
{
	const std::vector<matrix4> ms = makeMatrices(256);
	size_t i = 0;
	for (auto _ : state)
	{
		quaternion q(ms[i & 255]);
		benchmark::DoNotOptimize(q);
		++i;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuaternionFromMatrix);

} // namespace

BENCHMARK_MAIN();
