// 32 mono 22050 Hz sources resampled by linear interpolation into one 1024-frame block of
// 48 kHz stereo, as the output driver mixes it. The counter core_percent is the share of
// one core that mixing at the real rate takes; plain_sum_ratio compares the mixer with a
// plain loop that sums the same sources' samples (nearest frame, no gain, no ramp) into the
// same block, both timed in every iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "auvra/AuvraMemory.h"
#include "auvra/DriverCallbackInterface.h"
#include "auvra/DriverCallbackSourceInterface.h"
#include "auvra/DriverQSASource.h"

using namespace auvra;

namespace
{

const int kSources = 32;
const int kBlock = 1024;
const int kRate = 22050;
const int kChunkFrames = 2205;

//! The mixing driver without a device or a thread.
class BenchDriver : public DriverCallbackInterface
{
public:
	BenchDriver()
	{
		Init(nullptr);
		DriverCallbackSourceInterface::SetDriverSampleRate(48000);
		DriverCallbackSourceInterface::SetDriverCallbackPeriod(float(kBlock) / 48000.0f);
		SetDefaultParameter();
		m_active = true;
	}
	~BenchDriver() override
	{
		for (DriverCallbackSourceInterface* source : m_sources)
			AuvraDelete(source);
	}
	void Shutdown() override {}
	void Suspend() override {}
	void Resume() override {}
	void PrintDebug() override {}
	DriverSourceInterface* CreateDriverSource(void* format, void* data, int) override
	{
		DriverQSASource* source = AuvraNew<DriverQSASource>(static_cast<TrackParams*>(format), data, m_nextSourceId++);
		m_sources.push_back(source);
		return source;
	}
	void DestroyDriverSource(DriverSourceInterface*) override {}
};

struct Scene
{
	BenchDriver driver;
	std::vector<std::vector<int16_t>> chunks;
	std::vector<DriverSourceInterface*> sources;
	std::vector<std::size_t> plainPositions;
	std::vector<int32_t> plainMix;
	std::vector<short> out;

	Scene() : plainPositions(kSources, 0), plainMix(kBlock * 2), out(kBlock * 2)
	{
		TrackParams format = {1, kRate, 16, kChunkFrames};
		uint32_t seed = 12345;
		for (int s = 0; s < kSources; ++s)
		{
			chunks.emplace_back(kChunkFrames);
			for (int16_t& v : chunks.back())
			{
				seed = seed * 1664525u + 1013904223u;
				v = int16_t(seed >> 20);
			}
			DriverSourceInterface* source = driver.CreateDriverSource(&format, nullptr, 0);
			source->SetGain(0.5f);
			sources.push_back(source);
			Refill(s);
			source->Play();
		}
	}
	void Refill(int s)
	{
		while (sources[std::size_t(s)]->NeedData())
			sources[std::size_t(s)]->UploadData(chunks[std::size_t(s)].data(), kChunkFrames * 2);
	}
	void Mix()
	{
		driver.FillBuffer(out.data(), kBlock);
		for (int s = 0; s < kSources; ++s)
			Refill(s);
	}
	//! The same sources' frames at the same rate, summed without interpolation or gains.
	void PlainSum()
	{
		std::fill(plainMix.begin(), plainMix.end(), 0);
		const uint32_t step = uint32_t(kRate) * 16384u / 48000u;
		for (int s = 0; s < kSources; ++s)
		{
			const int16_t* data = chunks[std::size_t(s)].data();
			uint32_t p = 0;
			const std::size_t base = plainPositions[std::size_t(s)];
			for (int k = 0; k < kBlock; ++k, p += step)
			{
				const int32_t v = data[(base + (p >> 14)) % kChunkFrames];
				plainMix[2 * k] += v;
				plainMix[2 * k + 1] += v;
			}
			plainPositions[std::size_t(s)] = (base + (p >> 14)) % kChunkFrames;
		}
		for (int i = 0; i < kBlock * 2; ++i)
		{
			const int32_t v = plainMix[std::size_t(i)];
			out[std::size_t(i)] = short(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
		}
	}
};

void BM_Mix32InterpolatingMonoSources(benchmark::State& state)
{
	Scene scene;
	double mixSeconds = 0.0;
	double plainSeconds = 0.0;
	for (auto _ : state)
	{
		const auto t0 = std::chrono::steady_clock::now();
		scene.Mix();
		benchmark::DoNotOptimize(scene.out.data());
		const auto t1 = std::chrono::steady_clock::now();
		scene.PlainSum();
		benchmark::DoNotOptimize(scene.out.data());
		const auto t2 = std::chrono::steady_clock::now();
		mixSeconds += std::chrono::duration<double>(t1 - t0).count();
		plainSeconds += std::chrono::duration<double>(t2 - t1).count();
	}
	const double blocks = double(state.iterations());
	const double blockSeconds = double(kBlock) / 48000.0;
	state.counters["core_percent"] = 100.0 * mixSeconds / blocks / blockSeconds;
	state.counters["plain_core_percent"] = 100.0 * plainSeconds / blocks / blockSeconds;
	state.counters["plain_sum_ratio"] = plainSeconds > 0.0 ? mixSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_Mix32InterpolatingMonoSources);

} // namespace

BENCHMARK_MAIN();
