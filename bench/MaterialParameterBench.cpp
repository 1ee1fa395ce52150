// Converting setters on colour parameters across many materials, as animation tracks drive them
// every frame: a changing value (stored and marked) and an unchanged one (compare only).
#include <vector>

#include <benchmark/benchmark.h>

#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/vector4d.h"
#include "video/material/IMaterialParameters.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

struct SBase
{
};

// A material-like host: two parameters, compare-before-mark.
class CBenchMaterial : public detail::IMaterialParameters<CBenchMaterial, SBase>
{
	typedef detail::IMaterialParameters<CBenchMaterial, SBase> Parameters;
	// The parameter base calls back into the derived class for its definitions, storage and dirty
	// mark. Those hooks are private, so it needs friendship.
	friend Parameters;

public:
	static constexpr bool ParametersTrackChanges = true;

	// Both parameters hold four 32-bit floats, 16 bytes each, so the indices 0 and 16 fill the
	// 32-byte Block exactly. Adding a parameter means enlarging Defs and Block and extending the
	// id check and forEachParameterIdInternal().
	CBenchMaterial()
	{
		Defs[0].ValueType = ESPVT_COLORF;
		Defs[0].ArraySize = 1;
		Defs[0].Index = 0;
		Defs[1].ValueType = ESPVT_FLOAT4;
		Defs[1].ArraySize = 1;
		Defs[1].Index = 16;
	}

	// Set to 0xFF by the dirty mark and not cleared here, so marking costs one plain store.
	u32 Stale = 0;

private:
	// Null is the answer for an id outside 0 and 1.
	const SShaderParameterDef* getParameterDefInternal(u16 id) const { return id < 2 ? &Defs[id] : nullptr; }
	u8* getParameterBlockInternal() { return Block; }
	const u8* getParameterBlockInternal() const { return Block; }
	void setDirtyInternal() { Stale = 0xFF; }
	template <class F>
	void forEachParameterIdInternal(F&& f) const
	{
		f(0);
		f(1);
	}

	SShaderParameterDef Defs[2];
	u8 Block[32] = {};
};

const int MaterialCount = 10000;

void BM_SetColorfFromSColor(benchmark::State& state)
{
	std::vector<CBenchMaterial> materials(MaterialCount);
	u32 frame = 0;
	// Argument 0 sends the same colour each frame, so only the first pass changes the zeroed
	// block. Argument 1 steps one component through 0 to 255 and wraps, so frame 256 sends 0
	// again.
	const bool changing = state.range(0) != 0;
	for (auto _ : state)
	{
		SColor c;
		c.set(255, changing ? (frame & 0xFF) : 7, 128, 64);
		for (CBenchMaterial& m : materials)
			m.setParameterCvt(0, 0, c);
		++frame;
		// Makes the compiler treat the stored parameters as observed, so it cannot drop the
		// writes.
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * MaterialCount);
}
BENCHMARK(BM_SetColorfFromSColor)->Arg(0)->Arg(1);

void BM_SetFloat4FromSColorf(benchmark::State& state)
{
	std::vector<CBenchMaterial> materials(MaterialCount);
	f32 t = 0.0f;
	const bool changing = state.range(0) != 0;
	for (auto _ : state)
	{
		const SColorf c(changing ? t : 0.5f, 0.25f, 0.125f, 1.0f);
		for (CBenchMaterial& m : materials)
			m.setParameterCvt(1, 0, c);
		t += 0.001f;
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * MaterialCount);
}
BENCHMARK(BM_SetFloat4FromSColorf)->Arg(0)->Arg(1);

// The value already has the parameter's own type, so this uses setParameter() without conversion
// and gives a baseline for the converting setters.
void BM_SetColorfExact(benchmark::State& state)
{
	std::vector<CBenchMaterial> materials(MaterialCount);
	f32 t = 0.0f;
	for (auto _ : state)
	{
		const SColorf c(t, 0.25f, 0.125f, 1.0f);
		for (CBenchMaterial& m : materials)
			m.setParameter(0, 0, c);
		t += 0.001f;
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * MaterialCount);
}
BENCHMARK(BM_SetColorfExact);

} // namespace

BENCHMARK_MAIN();
