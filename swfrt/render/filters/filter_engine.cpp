/*
 * Runs bitmap filters on a pair of rasters, with a Gaussian blur split into a horizontal and a
 * vertical pass. Both passes describe their rows or columns as a filter_pass and share one loop,
 * which builds the kernel once and then weighs the neighbours of each pixel. apply picks the work
 * by filter type and swaps the two rasters between passes, so that the second blur reads what the
 * first one wrote. Callers have to look at the rasters in params after the call, since they may
 * have changed places.
 */
#include "swfrt/render/filters/filter_engine.h"

#include <cmath>
#include <cstring>

namespace swfrt
{

namespace
{

// The radius of a pass: the blur's integer part within the kernel's limit. A blur above 0 and
// below 1 has radius 0, a copy, so that apply's swaps still end on a written picture; a blur
// that is not above 0 (or not a number) has no pass.
int filter_radius_of(float blur, bool* has_pass)
{
	*has_pass = blur > 0;
	if (!*has_pass)
		return 0;
	// The limit is tested before the cast, because converting a float too large for int is
	// undefined. Below the limit the fraction is cut, so 2.9 gives radius 2.
	if (blur >= static_cast<float>(filter_engine::k_max_blur_radius))
		return filter_engine::k_max_blur_radius;
	return static_cast<int>(blur);
}

uint8_t filter_to_byte(float sum)
{
	// Written as a negation so that a sum that is not a number also gives 0. Fractions are cut,
	// not rounded: 100.4 becomes 100.
	if (!(sum > 0))
		return 0;
	return sum >= 255 ? 255 : static_cast<uint8_t>(sum);
}

// One pass over count lines of length pixels: a line starts line_step bytes after the last and
// its pixels are pixel_step bytes apart, in the source and the destination alike but for their
// own steps.
struct filter_pass
{
	const uint8_t* source;
	uint8_t* destination;
	int lines, length, bpp;
	int source_line_step, source_pixel_step;
	int destination_line_step, destination_pixel_step;
};

void filter_blur_pixel(const filter_pass& p, const uint8_t* line, int at, const float* kernel, int radius,
	uint8_t* out)
{
	// The taps are cut to those inside the line. With at 1, radius 3 and length 4 they run from -1
	// to 2, which reads pixels 0 to 3. The weights cut off are not made up for, so the picture
	// fades towards its edges.
	const int first = at - radius < 0 ? -at : -radius;
	const int last = at + radius > p.length - 1 ? p.length - 1 - at : radius;
	if (p.bpp == 1)
	{
		float sum = 0;
		for (int tap = first; tap <= last; ++tap)
			sum += kernel[tap + radius] * line[(at + tap) * p.source_pixel_step];
		out[0] = filter_to_byte(sum);
		return;
	}
	// A pixel size other than 1 is handled as four bytes with alpha in the last. Each colour is
	// weighted by its alpha, so a fully transparent pixel adds none of its hidden colour: at
	// radius 0, colour 200 with alpha 128 gives 128 / 255 * 200, stored as 100.
	float sums[4] = {0, 0, 0, 0};
	for (int tap = first; tap <= last; ++tap)
	{
		const uint8_t* pixel = line + (at + tap) * p.source_pixel_step;
		const float alpha = kernel[tap + radius] * pixel[3];
		for (int c = 0; c < 3; ++c)
			sums[c] += alpha / 255 * pixel[c];
		sums[3] += alpha;
	}
	for (int c = 0; c < 4; ++c)
		out[c] = filter_to_byte(sums[c]);
}

// Source and destination must be separate memory: a pixel also reads neighbours before it on the
// line, which would already be overwritten.
void filter_run_pass(const filter_pass& p, float blur)
{
	bool has_pass = false;
	const int radius = filter_radius_of(blur, &has_pass);
	if (!has_pass)
		return;
	// Sized for the largest radius, which filter_radius_of never exceeds, so no heap block is
	// needed.
	float kernel[2 * filter_engine::k_max_blur_radius + 1];
	gaussian_kernel(kernel, radius);
	for (int l = 0; l < p.lines; ++l)
	{
		const uint8_t* line = p.source + l * p.source_line_step;
		uint8_t* out = p.destination + l * p.destination_line_step;
		for (int at = 0; at < p.length; ++at)
			filter_blur_pixel(p, line, at, kernel, radius, out + at * p.destination_pixel_step);
	}
}

} // namespace

// Writes 2 * radius + 1 weights, the centre at out[radius], and out must have room for them. The
// division by the sum makes them add up to 1, so flat areas keep their brightness. Radius 1 has
// sigma 0.5 and gives about 0.107, 0.787, 0.107.
void gaussian_kernel(float* out, int radius)
{
	if (radius > filter_engine::k_max_blur_radius)
		radius = filter_engine::k_max_blur_radius;
	if (radius <= 0)
	{
		out[0] = 1;
		return;
	}
	const float sigma = radius / 2.0f;
	const float scale = 1 / (sigma * std::sqrt(6.2831855f));
	float sum = 0;
	for (int i = -radius; i <= radius; ++i)
	{
		out[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma)) * scale;
		sum += out[i + radius];
	}
	for (int i = 0; i <= 2 * radius; ++i)
		out[i] /= sum;
}

void filter_engine::apply_blur_h(const params& p)
{
	const raster& s = p.m_source;
	const raster& d = p.m_destination;
	if (s.m_height <= 0)
		return;
	const int bpp = s.m_bytes_per_pixel;
	// Size and pixel width come from the source alone, so the destination must be at least as
	// large and of the same format.
	filter_run_pass({s.first_pixel(), d.first_pixel(), s.m_height, s.m_width, bpp, s.m_pitch, bpp, d.m_pitch, bpp},
		p.m_blur_x);
}

void filter_engine::apply_blur_v(const params& p)
{
	const raster& s = p.m_source;
	const raster& d = p.m_destination;
	if (s.m_width <= 0)
		return;
	const int bpp = s.m_bytes_per_pixel;
	// The steps trade places with those of the horizontal pass: a line is now a column, the next
	// one starts bpp bytes on, and its pixels lie a pitch apart.
	filter_run_pass({s.first_pixel(), d.first_pixel(), s.m_width, s.m_height, bpp, bpp, s.m_pitch, bpp, d.m_pitch},
		p.m_blur_y);
}

void filter_engine::apply(params& p)
{
	switch (p.m_type)
	{
	case k_blur:
		if (p.m_blur_x > 0)
		{
			apply_blur_h(p);
			swap(p.m_source, p.m_destination);
		}
		if (p.m_blur_y > 0)
		{
			apply_blur_v(p);
			swap(p.m_source, p.m_destination);
		}
		// Undoes the last swap, so the result ends in m_destination. With both blurs on, that is
		// the memory the source began in, and its first picture is gone; with neither, it is the
		// untouched source.
		swap(p.m_source, p.m_destination);
		break;
	case k_glow:
		swap(p.m_source, p.m_destination);
		clear(p.m_destination);
		break;
	case k_drop_shadow:
		copy(p.m_source, p.m_destination);
		break;
	default:
		break;
	}
}

void filter_engine::copy(const raster& source, const raster& destination)
{
	const int row_bytes = source.m_width * source.m_bytes_per_pixel;
	if (row_bytes <= 0)
		return;
	for (int row = 0; row < source.m_height; ++row)
		std::memmove(destination.first_pixel() + row * destination.m_pitch, source.first_pixel() + row * source.m_pitch,
			static_cast<size_t>(row_bytes));
}

void filter_engine::clear(const raster& r)
{
	// Clears whole pitches, so any padding at the row ends is zeroed along with the pixels.
	if (r.m_pixels && r.m_height > 0 && r.m_pitch > 0)
		std::memset(r.m_pixels, 0, static_cast<size_t>(r.m_height) * static_cast<size_t>(r.m_pitch));
}

void swap(filter_engine::raster& a, filter_engine::raster& b)
{
	const filter_engine::raster t = a;
	a = b;
	b = t;
}

} // namespace swfrt
