#ifndef SWFRT_RENDER_FILTER_ENGINE_H
#define SWFRT_RENDER_FILTER_ENGINE_H

#include <cstdint>

namespace swfrt
{

//! The raster side of Flash filters: pictures held in memory (one byte a pixel for alpha, or
//! four with alpha last) blurred by a Gaussian in two passes, copied, cleared and swapped.
class filter_engine
{
public:
	//! The kernel of a pass has at most 2 x this + 1 weights; larger blurs use this radius.
	enum { k_max_blur_radius = 128 };
	//! SWF filter types.
	enum { k_drop_shadow = 0, k_blur = 1, k_glow = 2 };

	//! A picture inside a buffer: its first pixel is at pixels + y x pitch + x (x in bytes).
	struct raster
	{
		uint8_t* m_pixels = nullptr;
		int m_x = 0;
		int m_y = 0;
		int m_width = 0;
		int m_height = 0;
		int m_pitch = 0;
		int m_bytes_per_pixel = 1;

		uint8_t* first_pixel() const { return m_pixels + m_y * m_pitch + m_x; }
	};

	//! What a filter asks of the rasters: its SWF type and blur sizes in pixels.
	struct params
	{
		int m_type = k_blur;
		float m_blur_x = 0;
		float m_blur_y = 0;
		raster m_source;
		raster m_destination;
	};

	//! Applies the filter; the rasters are swapped along the way, so the result is in the
	//! raster that m_destination describes afterwards. A blur with neither size positive
	//! leaves the untouched source there.
	static void apply(params& p);
	//! One Gaussian pass from source to destination along rows (blur x) or columns (blur y).
	//! A blur above 0 and below 1 copies; sizes above the kernel's limit use its largest radius.
	static void apply_blur_h(const params& p);
	static void apply_blur_v(const params& p);
	//! Copies the source's height rows of width pixels.
	static void copy(const raster& source, const raster& destination);
	//! Zeroes height rows of pitch bytes from the buffer's start (x and y not applied).
	static void clear(const raster& r);
};

void swap(filter_engine::raster& a, filter_engine::raster& b);

//! 2 x radius + 1 Gaussian weights of sigma radius / 2, summing to 1; radius 0 gives the single
//! weight 1. The radius is limited to filter_engine::k_max_blur_radius.
void gaussian_kernel(float* out, int radius);

} // namespace swfrt

#endif
