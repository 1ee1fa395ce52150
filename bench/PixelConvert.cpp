// Conversion throughput on 1024 x 1024 images; each case also times a plain memcpy of the
// same source bytes in the same iteration and reports the ratio.
#include <benchmark/benchmark.h>

#include <boost/intrusive_ptr.hpp>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/PVRTCDecompressor.h"
#include "video/texture/CImage.h"
#include "video/texture/PixelFormat.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

const u32 Side = 1024;

std::vector<u8> pattern(size_t bytes)
{
	std::vector<u8> v(bytes);
	u32 x = 12345;
	for (u8& b : v)
	{
		x = x * 1103515245u + 12345u;
		b = u8(x >> 16);
	}
	return v;
}

void convertAgainstMemcpy(benchmark::State& state, E_PIXEL_FORMAT from, E_PIXEL_FORMAT to)
{
	const std::vector<u8> src = pattern(pixel_format::computeSizeInBytes(from, Side, Side));
	std::vector<u8> dst(pixel_format::computeSizeInBytes(to, Side, Side));
	std::vector<u8> copy(src.size());
	double convertSeconds = 0, copySeconds = 0;
	for (auto _ : state)
	{
		const auto t0 = std::chrono::steady_clock::now();
		pixel_format::convert(from, src.data(), 0, to, dst.data(), 0, Side, Side, false);
		benchmark::DoNotOptimize(dst.data());
		const auto t1 = std::chrono::steady_clock::now();
		std::memcpy(copy.data(), src.data(), src.size());
		benchmark::DoNotOptimize(copy.data());
		const auto t2 = std::chrono::steady_clock::now();
		convertSeconds += std::chrono::duration<double>(t1 - t0).count();
		copySeconds += std::chrono::duration<double>(t2 - t1).count();
	}
	state.counters["x_memcpy"] = copySeconds > 0 ? convertSeconds / copySeconds : 0;
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void BM_ElementExchange(benchmark::State& state) { convertAgainstMemcpy(state, EPF_B8G8R8A8, EPF_R8G8B8A8); }
void BM_Packed32To16(benchmark::State& state) { convertAgainstMemcpy(state, EPF_R8G8B8A8, EPF_R5G6B5); }
void BM_Packed16To32(benchmark::State& state) { convertAgainstMemcpy(state, EPF_R5G6B5, EPF_A8R8G8B8); }
void BM_Luminance(benchmark::State& state) { convertAgainstMemcpy(state, EPF_R8G8B8A8, EPF_L8); }

void BM_PVRTCDecode(benchmark::State& state)
{
	const int twoBit = int(state.range(0));
	const std::vector<u8> src =
		pattern(pixel_format::computeSizeInBytes(twoBit ? EPF_COMPRESSED_RGBA_PVRTC_2BPP : EPF_COMPRESSED_RGBA_PVRTC_4BPP,
												 Side, Side));
	std::vector<u8> out(size_t(Side) * Side * 4);
	for (auto _ : state)
	{
		PVRTCDecompress(src.data(), twoBit, Side, Side, out.data());
		benchmark::DoNotOptimize(out.data());
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
}

void BM_BoxFilterHalf(benchmark::State& state)
{
	std::vector<u8> src = pattern(size_t(Side) * Side * 4);
	boost::intrusive_ptr<CImage> image(
		new CImage(EPF_R8G8B8A8, core::dimension2d<int>(Side, Side), src.data(), true, false));
	std::vector<u8> out(size_t(Side / 2) * (Side / 2) * 4);
	for (auto _ : state)
	{
		image->copyToScaling(out.data(), Side / 2, Side / 2, EPF_R8G8B8A8);
		benchmark::DoNotOptimize(out.data());
	}
}

} // namespace

BENCHMARK(BM_ElementExchange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Packed32To16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Packed16To32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Luminance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PVRTCDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxFilterHalf)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
