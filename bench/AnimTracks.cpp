// 5,000 hinted channel evaluations per frame through the key accessor and the shared
// position track, against the same keys interpolated by a plain loop over arrays. The
// comparison benchmark runs both sides alternately in every iteration and reports the ratio
// of their processor times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ThreadClock.h"
#include "collada/animation/CTrackSelection.h"
#include "collada/animation/IAnimationTrackEx.h"
#include "collada/animation/SAnimationAccessor.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

const int Channels = 5000;
const int Keys = 120;
const int KeyStep = 33;
const int FrameStep = 16;
// Time of the last key, 119 * 33 = 3927. The benchmarks take t modulo this, so t stays below the
// last key and there is a next key to blend towards.
const int Length = (Keys - 1) * KeyStep;

//! Position channels (type 1, float keys), each with its own key vectors in one data block,
//! laid out as a resource's segment stores them.
struct SScene
{
	std::vector<u8> Block;
	std::vector<SAnimationSampler> Samplers;
	std::vector<SChannel> ChannelRecords;
	std::vector<SResolvedAnimation> Animations;
	std::vector<s32> Times;
	std::vector<f32> Values;
	// One slot per channel, handed to getValue on each call and kept between frames; Cursors does
	// the same for the plain loop.
	std::vector<int> Hints;
	std::vector<int> Cursors;
	std::vector<f32> Out;

	SScene()
	{
		// Two vectors per channel, times and values. The block holds a 4-byte vector count, 8
		// bytes of count and distance per vector, then the key data. The header thus takes 4 + 8 *
		// 10000 = 80004 bytes and each channel 480 + 1440 = 1920.
		const u32 vectors = 2 * Channels;
		const u32 header = 4 + 8 * vectors;
		const u32 perChannel = Keys * 4 + Keys * 12;
		Block.resize(header + perChannel * Channels);
		std::memcpy(Block.data(), &vectors, 4);
		Times.resize(static_cast<std::size_t>(Channels) * Keys);
		Values.resize(static_cast<std::size_t>(Channels) * Keys * 3);
		u32 at = header;
		for (int c = 0; c < Channels; ++c)
		{
			for (int k = 0; k < Keys; ++k)
			{
				Times[c * Keys + k] = k * KeyStep;
				for (int i = 0; i < 3; ++i)
					Values[(c * Keys + k) * 3 + i] = static_cast<f32>(c + k * (i + 1));
			}
			at = put(2 * c, &Times[c * Keys], Keys, Keys * 4, at);
			at = put(2 * c + 1, &Values[c * Keys * 3], Keys * 3, Keys * 12, at);
		}
		// Sized before the loop takes the addresses of their elements, since a later reallocation
		// would leave those pointers dangling.
		Samplers.resize(Channels);
		ChannelRecords.resize(Channels);
		Animations.resize(Channels);
		for (int c = 0; c < Channels; ++c)
		{
			// 2 * c and 2 * c + 1 are the indices under which put() stored this channel's times
			// and values.
			Samplers[c] = SAnimationSampler{1, 4, 0, 2 * c, 6, 3, 2 * c + 1};
			ChannelRecords[c] = SChannel{0, {0}, 1, 0};
			SResolvedAnimation& a = Animations[c];
			a = SResolvedAnimation{};
			a.setSamplers(&Samplers[c]);
			a.ChannelCount = 1;
			a.Channels = &ChannelRecords[c];
			a.OffsetScaleType = 2;
			CTrackSelection::SKeyLayout layout;
			a.Track = CTrackSelection::select(a, layout);
			a.setKeyVectors(data());
		}
		Hints.assign(Channels, 0);
		Cursors.assign(Channels, 0);
		Out.assign(static_cast<std::size_t>(Channels) * 3, 0.0f);
	}

	// Fills the header entry of one vector, copies its data to offset at and returns the offset
	// just past it, where the next vector goes. The distance counts from the distance field
	// itself: vector 0 has that field at 8, so data at 80004 is stored as 79996.
	u32 put(int index, const void* data, u32 count, u32 bytes, u32 at)
	{
		const u32 field = 4 + 8 * static_cast<u32>(index);
		const s32 distance = static_cast<s32>(at - (field + 4));
		std::memcpy(&Block[field], &count, 4);
		std::memcpy(&Block[field + 4], &distance, 4);
		std::memcpy(&Block[at], data, bytes);
		return at + bytes;
	}

	const SAnimationData* data() const { return reinterpret_cast<const SAnimationData*>(Block.data()); }

	void tracks(s32 t)
	{
		for (int c = 0; c < Channels; ++c)
		{
			const SAnimationAccessor acc = {&Animations[c], data(), nullptr};
			acc.getValue(t, &Out[c * 3], Hints[c], true);
		}
	}

	//! The same keys: a cursor per channel moved forward, then a linear blend.
	void arrays(s32 t)
	{
		for (int c = 0; c < Channels; ++c)
		{
			const s32* times = &Times[c * Keys];
			int& k = Cursors[c];
			// The cursor otherwise only moves forward, so it restarts when time goes back, as when
			// t wraps from 3920 to 9.
			if (times[k] > t)
				k = 0;
			// Leaves times[k] <= t < times[k + 1], or k on the last key. This needs a t that is
			// not before the first key.
			while (k + 1 < Keys && times[k + 1] <= t)
				++k;
			const f32* v = &Values[(c * Keys + k) * 3];
			if (k + 1 == Keys)
			{
				std::memcpy(&Out[c * 3], v, 12);
				continue;
			}
			// For t = 48 the keys are at 33 and 66, so f = 15 / 33 = 0.45, and the first component
			// of channel 0 blends 1 and 2 into 1.45.
			const f32 f = static_cast<f32>(t - times[k]) / static_cast<f32>(times[k + 1] - times[k]);
			for (int i = 0; i < 3; ++i)
				Out[c * 3 + i] = (1.0f - f) * v[i] + f * v[3 + i];
		}
	}
};

SScene& scene()
{
	// Built on the first call, which the benchmarks make before their timed loops. Hints and
	// Cursors carry over from one benchmark to the next.
	static SScene s;
	return s;
}

void BM_HintedTrackChannels(benchmark::State& state)
{
	SScene& s = scene();
	s32 t = 0;
	for (auto _ : state)
	{
		s.tracks(t);
		benchmark::DoNotOptimize(s.Out.data());
		t = (t + FrameStep) % Length;
	}
	state.SetItemsProcessed(state.iterations() * Channels);
}
BENCHMARK(BM_HintedTrackChannels);

void BM_PlainArrayChannels(benchmark::State& state)
{
	SScene& s = scene();
	s32 t = 0;
	for (auto _ : state)
	{
		s.arrays(t);
		benchmark::DoNotOptimize(s.Out.data());
		t = (t + FrameStep) % Length;
	}
	state.SetItemsProcessed(state.iterations() * Channels);
}
BENCHMARK(BM_PlainArrayChannels);

double seconds(double start)
{
	return threadCpuSeconds() - start;
}

void BM_TracksAgainstArrays(benchmark::State& state)
{
	SScene& s = scene();
	s32 t = 0;
	double tracks = 0.0;
	double arrays = 0.0;
	for (auto _ : state)
	{
		// Both sides get the same t and write the same Out; start is read again between them so
		// that each sum holds one side only.
		double start = threadCpuSeconds();
		s.tracks(t);
		benchmark::DoNotOptimize(s.Out.data());
		tracks += seconds(start);
		start = threadCpuSeconds();
		s.arrays(t);
		benchmark::DoNotOptimize(s.Out.data());
		arrays += seconds(start);
		t = (t + FrameStep) % Length;
	}
	// Turns the summed seconds into mean microseconds per frame.
	const double us = 1e6 / static_cast<double>(state.iterations());
	state.counters["tracks_us_per_frame"] = tracks * us;
	state.counters["arrays_us_per_frame"] = arrays * us;
	state.counters["ratio"] = arrays > 0.0 ? tracks / arrays : 0.0;
}
BENCHMARK(BM_TracksAgainstArrays);

} // namespace

BENCHMARK_MAIN();
