/*
 * Checks the Gaussian kernel, the blur and the raster copy and clear of the filter engine.
 * Expected values come either from a Python script run as a child process or from small pictures
 * worked out by hand. A test fills a picture, puts its raster in a parameter block, runs the
 * engine and compares the destination bytes. The rasters point into the pictures' own vectors, so
 * a picture has to stay alive and in place until its result has been read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "swfrt/render/filters/filter_engine.h"

using swfrt::filter_engine;

namespace
{

// Runs the script with args and parses the numbers on its first output line. If the process can't
// be started or prints nothing, the result is empty, so callers assert the size before they index
// into it.
std::vector<double> filterReference(const std::string& args)
{
	const std::string command = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/filter_gaussian_reference.py " + args;
	std::vector<double> values;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return values;
	char line[65536] = {};
	const bool got = fgets(line, sizeof(line), pipe) != nullptr;
	pclose(pipe);
	std::istringstream in(got ? line : "");
	for (double v; in >> v;)
		values.push_back(v);
	return values;
}

// A one-byte picture of its own buffer.
struct FilterPicture
{
	// Raster points into this object's Pixels. A copied FilterPicture would therefore still point
	// into the original's storage.
	FilterPicture(int width, int height, int bpp = 1) : Pixels(static_cast<size_t>(width * height * bpp))
	{
		Raster.m_pixels = Pixels.data();
		Raster.m_width = width;
		Raster.m_height = height;
		Raster.m_pitch = width * bpp;
		Raster.m_bytes_per_pixel = bpp;
	}
	std::vector<uint8_t> Pixels;
	filter_engine::raster Raster;
};

// Widens the bytes to int so that they compare with int vectors and print as numbers when a test
// fails.
std::vector<int> filterRow(const uint8_t* p, int count)
{
	return std::vector<int>(p, p + count);
}

// Runs the horizontal pass alone on a row one pixel high. The destination is as wide as the
// source, so whatever the blur spreads past either end is lost.
std::vector<int> blurRow(const std::vector<int>& row, float blur)
{
	FilterPicture source(static_cast<int>(row.size()), 1);
	FilterPicture destination(static_cast<int>(row.size()), 1);
	for (size_t i = 0; i < row.size(); ++i)
		source.Pixels[i] = static_cast<uint8_t>(row[i]);
	filter_engine::params p;
	p.m_blur_x = blur;
	p.m_source = source.Raster;
	p.m_destination = destination.Raster;
	filter_engine::apply_blur_h(p);
	return filterRow(destination.Pixels.data(), static_cast<int>(row.size()));
}

} // namespace

TEST(FilterKernel, WeightsMatchNumpyForSmallAndLargestRadii)
{
	for (int radius : {1, 2, 5, 40, 128})
	{
		const std::vector<double> expected = filterReference("kernel " + std::to_string(radius));
		// One weight for each pixel from -radius to +radius, so radius 128 gives 257. The relative
		// part of the tolerance below suits the centre weights, and the fixed 1e-6 suits the
		// tails, which are close to zero.
		ASSERT_EQ(expected.size(), static_cast<size_t>(2 * radius + 1)) << radius;
		std::vector<float> weights(expected.size());
		swfrt::gaussian_kernel(weights.data(), radius);
		for (size_t i = 0; i < expected.size(); ++i)
			EXPECT_NEAR(weights[i], expected[i], 1e-6 + expected[i] * 1e-5) << "radius " << radius << " tap " << i;
	}
}

TEST(FilterKernel, RadiusTwoHasTheFiveKnownWeights)
{
	float w[5];
	swfrt::gaussian_kernel(w, 2);
	// A Gaussian of deviation 1, scaled to a sum of 1: the raw values 1, 0.6065 and 0.1353 add up
	// to 2.484 over five taps, and 1 / 2.484 = 0.4026.
	const float expected[5] = {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f};
	for (int i = 0; i < 5; ++i)
		EXPECT_NEAR(w[i], expected[i], 1e-4);
}

TEST(FilterBlur, OneByteRowsMatchNumpyWithEdgesNotRenormalised)
{
	// Taps outside the row count as zero, and the rest aren't scaled up. The first pixel keeps
	// 0.4026 + 0.2442 + 0.0545 = 0.7013 of 255, which is 178; the second loses only one outer tap
	// and gets 241.
	EXPECT_EQ(blurRow({255, 255, 255, 255, 255, 255, 255}, 2), (std::vector<int>{178, 241, 255, 255, 255, 241, 178}));
	std::vector<int> row;
	std::string text;
	for (int i = 0; i < 40; ++i)
	{
		// 97 is odd, so the 40 values are all different, and the row jumps up and down without
		// needing a random source.
		row.push_back((i * 97 + 13) % 256);
		text += (i ? "," : "") + std::to_string(row.back());
	}
	for (int radius : {1, 3, 7})
	{
		const std::vector<double> expected = filterReference("blur " + std::to_string(radius) + " " + text);
		// The extra 0.25 has to be dropped: a blur of 3.25 is compared with the reference for
		// radius 3.
		const std::vector<int> got = blurRow(row, static_cast<float>(radius) + 0.25f);
		ASSERT_EQ(expected.size(), got.size());
		for (size_t i = 0; i < got.size(); ++i)
			EXPECT_NEAR(got[i], expected[i], 1) << "radius " << radius << " column " << i;
	}
}

TEST(FilterBlur, FourBytePixelsComeOutPremultipliedByAlpha)
{
	FilterPicture source(1, 1, 4);
	FilterPicture destination(1, 1, 4);
	source.Pixels = {200, 100, 50, 128};
	// Assigning to the vector may move its storage, so the raster is pointed at it again before
	// use.
	source.Raster.m_pixels = source.Pixels.data();
	filter_engine::params p;
	p.m_blur_x = 2;
	p.m_source = source.Raster;
	p.m_destination = destination.Raster;
	filter_engine::apply_blur_h(p);
	// One pixel: only the centre weight 0.4026 remains.
	EXPECT_EQ(filterRow(destination.Pixels.data(), 4), (std::vector<int>{40, 20, 10, 51}));
}

TEST(FilterBlur, ApplyLeavesTheResultInTheDestinationForEachAxisChoice)
{
	struct Case
	{
		float BlurX, BlurY;
		uint8_t Centre;
	};
	// A 5 x 5 picture with one lit pixel in the middle.
	const Case cases[] = {{0, 3, 0}, {3, 0, 0}, {2, 2, 0}, {0, 0, 255}};
	for (const Case& c : cases)
	{
		FilterPicture a(5, 5), b(5, 5);
		a.Pixels[12] = 255;
		filter_engine::params p;
		p.m_blur_x = c.BlurX;
		p.m_blur_y = c.BlurY;
		p.m_source = a.Raster;
		p.m_destination = b.Raster;
		filter_engine::apply(p);
		// The result is read through the parameter block and not from b, because the call may
		// change which buffer is the destination. With no blur at all it is a's buffer, as the
		// first check below expects.
		const uint8_t* out = p.m_destination.first_pixel();
		// In a picture 5 wide the lit pixel is 12, so 11 is its left neighbour and 7 the one
		// above. Each shows whether the blur ran along that axis.
		const int spreadX = out[11], spreadY = out[7];
		if (c.BlurX == 0 && c.BlurY == 0)
		{
			EXPECT_EQ(out, a.Pixels.data());
			EXPECT_EQ(out[12], 255);
			continue;
		}
		EXPECT_GT(out[12], 0) << c.BlurX << "," << c.BlurY;
		EXPECT_LT(out[12], 255);
		EXPECT_EQ(spreadX > 0, c.BlurX > 0) << c.BlurX << "," << c.BlurY;
		EXPECT_EQ(spreadY > 0, c.BlurY > 0) << c.BlurX << "," << c.BlurY;
	}
}

TEST(FilterBlur, RadiusAboveTheKernelLimitBlursAsTheLargestRadius)
{
	// With the lit pixel at 150, a radius of 128 reaches columns 22 to 278, so the whole spread
	// fits in the row and a larger radius would show.
	std::vector<int> row(300, 0);
	row[150] = 255;
	EXPECT_EQ(blurRow(row, 200), blurRow(row, 128));
	// 1e30 doesn't fit an int, so the limit has to be applied before the blur is turned into a
	// whole radius.
	EXPECT_EQ(blurRow(row, 1e30f), blurRow(row, 128));
}

TEST(FilterBlur, BlurBelowOneCopiesTheSource)
{
	const std::vector<int> row = {0, 10, 200, 255, 3};
	for (float blur : {0.25f, 0.5f, 0.75f})
		EXPECT_EQ(blurRow(row, blur), row) << blur;
	// A blur of exactly 0 is another case than 0.25: the pass doesn't even copy. The source is all
	// zeros, so the sevens survive only if the destination isn't written.
	std::vector<int> none(5, 7);
	FilterPicture source(5, 1), destination(5, 1);
	filter_engine::params p;
	p.m_blur_x = 0;
	p.m_source = source.Raster;
	p.m_destination = destination.Raster;
	destination.Pixels.assign(5, 7);
	filter_engine::apply_blur_h(p);
	EXPECT_EQ(filterRow(destination.Pixels.data(), 5), none);
}

TEST(FilterRaster, CopyAndClearUseTheirOwnOffsetsAndPitch)
{
	FilterPicture source(3, 2), destination(8, 4);
	source.Pixels = {1, 2, 3, 4, 5, 6};
	source.Raster.m_pixels = source.Pixels.data();
	filter_engine::raster d = destination.Raster;
	// The first target pixel is at 1 x 8 + 2 = 10, which is why the copied rows show up at columns
	// 2 to 4 of rows 1 and 2. The source advances 3 bytes a row and the destination 8.
	d.m_x = 2;
	d.m_y = 1;
	filter_engine::copy(source.Raster, d);
	EXPECT_EQ(filterRow(&destination.Pixels[8], 8), (std::vector<int>{0, 0, 1, 2, 3, 0, 0, 0}));
	EXPECT_EQ(filterRow(&destination.Pixels[16], 8), (std::vector<int>{0, 0, 4, 5, 6, 0, 0, 0}));
	// Two rows from the start of the buffer are bytes 0 to 15, whatever m_y says. Row 2 begins at
	// 16, so the 4 copied to byte 18 must remain.
	d.m_height = 2;
	filter_engine::clear(d);
	EXPECT_EQ(filterRow(&destination.Pixels[8], 8), std::vector<int>(8, 0));
	EXPECT_EQ(destination.Pixels[18], 4) << "clear covers height rows from the buffer's start";
}
