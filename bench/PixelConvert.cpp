// Conversion throughput on 1024 x 1024 images. Each case also copies with memcpy, between
// buffers of its own, in the same iteration; both sides are warmed first. "of_memcpy" is
// memcpy time over conversion time (1: as fast as memcpy) for a copy of the larger of the
// two images (the bytes a widening conversion writes), "of_memcpy_src" for a copy of the
// source image's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/intrusive_ptr.hpp>
#include <cstring>
#include <vector>

#include "bench/ThreadClock.h"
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

//! Processor seconds of one memcpy of bytes between warm buffers of its own.
struct SCopyTimer
{
	explicit SCopyTimer(size_t bytes) : From(pattern(bytes)), To(bytes) { copy(); }
	double copy()
	{
		const double t0 = threadCpuSeconds();
		std::memcpy(To.data(), From.data(), From.size());
		benchmark::DoNotOptimize(To.data());
		benchmark::ClobberMemory();
		return threadCpuSeconds() - t0;
	}
	std::vector<u8> From, To;
};

void BM_Convert(benchmark::State& state, E_PIXEL_FORMAT from, E_PIXEL_FORMAT to)
{
	const std::vector<u8> src = pattern(pixel_format::computeSizeInBytes(from, Side, Side));
	std::vector<u8> dst(pixel_format::computeSizeInBytes(to, Side, Side));
	SCopyTimer larger(std::max(src.size(), dst.size())), source(src.size());
	pixel_format::convert(from, src.data(), 0, to, dst.data(), 0, Side, Side, false);
	double convertSeconds = 0, largerSeconds = 0, sourceSeconds = 0;
	for (auto _ : state)
	{
		const double t0 = threadCpuSeconds();
		pixel_format::convert(from, src.data(), 0, to, dst.data(), 0, Side, Side, false);
		benchmark::DoNotOptimize(dst.data());
		benchmark::ClobberMemory();
		convertSeconds += threadCpuSeconds() - t0;
		largerSeconds += larger.copy();
		sourceSeconds += source.copy();
	}
	state.counters["of_memcpy"] = convertSeconds > 0 ? largerSeconds / convertSeconds : 0;
	state.counters["of_memcpy_src"] = convertSeconds > 0 ? sourceSeconds / convertSeconds : 0;
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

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

// Warmed up: the first case would otherwise also pay for the processor waking up.
#define KV_CONVERT(name, from, to) \
	BENCHMARK_CAPTURE(BM_Convert, name, from, to)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond)
KV_CONVERT(ExchangeBGRAToRGBA, EPF_B8G8R8A8, EPF_R8G8B8A8);
KV_CONVERT(ExchangeRGBAToARGB, EPF_R8G8B8A8, EPF_A8R8G8B8);
KV_CONVERT(ExchangeARGBToBGRA, EPF_A8R8G8B8, EPF_B8G8R8A8);
KV_CONVERT(PackedRGBAToR5G6B5, EPF_R8G8B8A8, EPF_R5G6B5);
KV_CONVERT(PackedRGBAToA1R5G5B5, EPF_R8G8B8A8, EPF_A1R5G5B5);
KV_CONVERT(PackedRGBAToR4G4B4A4, EPF_R8G8B8A8, EPF_R4G4B4A4);
KV_CONVERT(PackedR5G6B5ToARGB, EPF_R5G6B5, EPF_A8R8G8B8);
KV_CONVERT(PackedR5G6B5ToRGBA, EPF_R5G6B5, EPF_R8G8B8A8);
KV_CONVERT(PackedA1R5G5B5ToRGBA, EPF_A1R5G5B5, EPF_R8G8B8A8);
KV_CONVERT(PackedR4G4B4A4ToRGBA, EPF_R4G4B4A4, EPF_R8G8B8A8);
KV_CONVERT(LuminanceRGBAToL8, EPF_R8G8B8A8, EPF_L8);
KV_CONVERT(LuminanceBGRAToL8, EPF_B8G8R8A8, EPF_L8);
#undef KV_CONVERT
BENCHMARK(BM_PVRTCDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxFilterHalf)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
