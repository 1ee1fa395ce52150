// Outlines over arbitrary bytes for the two triangulators: the first byte picks how points are
// read (signed bytes, on a small grid where points repeat and edges touch; 16-bit whole
// numbers; or raw floats), a point of the marker value ends a path. The sweep is run on every
// set and the triangulator (ear clipping below 64 points) after it. Where the sweep takes the
// outlines, its triangles must cover exactly the rings' signed area; a difference aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "swfrt/base/array.h"
#include "swfrt/base/log.h"
#include "swfrt/render/tessellation/ear_clip_triangulate.h"
#include "swfrt/render/tessellation/sweep_triangulate.h"

namespace
{

void outlines_quiet(bool, const char*) {}

std::vector<swfrt::array<float> > outline_paths(const uint8_t* data, size_t size)
{
	std::vector<swfrt::array<float> > paths(1);
	const int mode = data[0] % 3;
	const size_t step = mode == 0 ? 2 : (mode == 1 ? 4 : 8);
	for (size_t i = 1; i + step <= size; i += step)
	{
		float x, y;
		if (mode == 0)
		{
			if (data[i] == 0x80)
			{
				paths.emplace_back();
				continue;
			}
			x = static_cast<float>(static_cast<int8_t>(data[i]) % 16);
			y = static_cast<float>(static_cast<int8_t>(data[i + 1]) % 16);
		}
		else if (mode == 1)
		{
			int16_t v[2];
			std::memcpy(v, data + i, 4);
			if (v[0] == -32768)
			{
				paths.emplace_back();
				continue;
			}
			x = v[0];
			y = v[1];
		}
		else
		{
			std::memcpy(&x, data + i, 4);
			std::memcpy(&y, data + i + 4, 4);
			if (std::isnan(x))
			{
				paths.emplace_back();
				continue;
			}
		}
		paths.back().push_back(x);
		paths.back().push_back(y);
	}
	return paths;
}

double signed_area(const std::vector<swfrt::array<float> >& paths)
{
	double a = 0;
	for (const swfrt::array<float>& p : paths)
	{
		const int n = p.size() / 2;
		for (int i = 0; i < n; ++i)
		{
			const int j = (i + 1) % n;
			a += 0.5 * (static_cast<double>(p[2 * i]) * p[2 * j + 1] - static_cast<double>(p[2 * j]) * p[2 * i + 1]);
		}
	}
	return a;
}

double triangle_area(const swfrt::array<float>& tris)
{
	double a = 0;
	for (int i = 0; i + 6 <= tris.size(); i += 6)
		a += 0.5
			* ((static_cast<double>(tris[i + 2]) - tris[i]) * (static_cast<double>(tris[i + 5]) - tris[i + 1])
				- (static_cast<double>(tris[i + 3]) - tris[i + 1]) * (static_cast<double>(tris[i + 4]) - tris[i]));
	return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (swfrt::register_log_callback(outlines_quiet), true);
	(void)ready;
	if (size < 1)
		return 0;
	std::vector<swfrt::array<float> > paths = outline_paths(data, size);
	swfrt::array<float> swept;
	if (swfrt::sweep_triangulate::compute(&swept, static_cast<int>(paths.size()), paths.data()).m_done)
	{
		const double want = signed_area(paths);
		const double got = triangle_area(swept);
		double scale = 0;
		for (const swfrt::array<float>& p : paths)
			for (float v : p)
				scale = std::fmax(scale, std::fabs(v));
		const double allowed = 1e-12 * scale * scale * (swept.size() / 6 + 1);
		if (std::fabs(got - want) > allowed)
			std::abort();
	}
	swfrt::array<float> tris;
	swfrt::ear_clip_triangulate::compute(&tris, static_cast<int>(paths.size()), paths.data());
	return 0;
}
