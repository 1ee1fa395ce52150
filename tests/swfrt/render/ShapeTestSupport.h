#ifndef KV_TESTS_SWFRT_RENDER_SHAPETESTSUPPORT_H
#define KV_TESTS_SWFRT_RENDER_SHAPETESTSUPPORT_H

#include <string>
#include <vector>

#include "swfrt/base/cxform.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/render_handler.h"
#include "tests/support/RenderHandlerStub.h"

namespace shapetest
{

//! One call that reached the renderer.
struct DrawCall
{
	std::string Kind; //!< "color", "bitmap", "smoothing", "disable", "line_color", "line_width", "strip", "list", "line"
	swfrt::rgba Color;
	swfrt::bitmap_info* Bitmap = nullptr;
	swfrt::matrix Matrix;
	int Wrap = -1;
	bool Smooth = true;
	float Width = 0;
	std::vector<float> Coords;
	std::vector<unsigned short> Indices;
};

//! Installs itself as the render handler while it lives and records every call.
class RecordingRenderHandler : public swfrttest::RenderHandlerStub
{
public:
	RecordingRenderHandler();
	~RecordingRenderHandler() override;

	void set_matrix(const swfrt::matrix&) override {}
	void set_cxform(const swfrt::cxform&) override {}
	void fill_style_disable(int) override;
	void fill_style_color(int side, const swfrt::rgba& color) override;
	void fill_style_bitmap(int side, swfrt::bitmap_info* bi, const swfrt::matrix& m, bitmap_wrap_mode wrap) override;
	void fill_style_smoothing(int side, bool smooth) override;
	void line_style_disable() override;
	void line_style_color(swfrt::rgba color) override;
	void line_style_width(float width) override;
	void draw_mesh_strip(const void* coords, int vertex_count) override;
	void draw_triangle_list(const void* coords, int vertex_count, const unsigned short* indices, int index_count) override;
	void draw_line_strip(const void* coords, int vertex_count) override;

	int count(const std::string& kind) const;
	//! The area the recorded strips and lists cover (absolute triangle areas summed).
	double filledArea() const;

	std::vector<DrawCall> Calls;
};

//! Collects the player's log lines while it lives.
class LogLines
{
public:
	LogLines();
	~LogLines();
	bool contains(const std::string& text) const;
	//! Lines that contain the text.
	int count(const std::string& text) const;
	static std::vector<std::string>& lines();
};

//! A folder of this test process in the build tree.
std::string fixtureDir();
bool run(const std::string& command);
std::string readFile(const std::string& path);
//! The movie text written by swfwrite into this process's folder; the .swf bytes ("" on failure).
std::string writeMovie(const std::string& name, const std::string& text);
//! A movie read from bytes with the shape loaders registered.
swfrt::smart_ptr<swfrt::movie_def_impl> loadMovie(const std::string& bytes);
//! A movie "movie fws" text with the given body lines, written and read.
swfrt::smart_ptr<swfrt::movie_def_impl> movieOf(const std::string& name, const std::string& body);
double stripArea(const std::vector<float>& coords);
double triangleListArea(const std::vector<float>& coords, const std::vector<unsigned short>& indices);

} // namespace shapetest

#endif
