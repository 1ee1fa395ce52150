/*
 * Supplies the shared harness of the render tests: building movies, recording render calls,
 * capturing log lines and measuring triangle areas. movieOf wraps body text in a movie, writeMovie
 * converts it with the swfwrite program, and loadMovie reads the bytes back. Recorded calls belong
 * to their handler object, while captured log lines sit in one static list shared by the process.
 * A recorder or log capture therefore has to exist before the action it is meant to observe.
 */
#include "ShapeTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/render/shapes/shape_loaders.h"

namespace shapetest
{

namespace
{

// A plain function has no object to write to, which is why the list behind LogLines is static. The
// flag is dropped, so lines of both kinds end up in the same list.
void collectLine(bool, const char* text)
{
	LogLines::lines().push_back(text);
}

// Half the absolute cross product of two sides. The absolute value matters because neighbouring
// triangles of a strip wind in opposite directions and would otherwise cancel out.
double triangleArea(const float* a, const float* b, const float* c)
{
	return std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) * 0.5;
}

// Takes two floats per vertex and copies them, so the record does not depend on how long the
// renderer's caller keeps its buffer.
std::vector<float> copyCoords(const void* coords, int vertex_count)
{
	const float* f = static_cast<const float*>(coords);
	return std::vector<float>(f, f + 2 * vertex_count);
}

} // namespace

RecordingRenderHandler::RecordingRenderHandler() {}

RecordingRenderHandler::~RecordingRenderHandler() {}

void RecordingRenderHandler::fill_style_disable(int)
{
	DrawCall c;
	c.Kind = "disable";
	Calls.push_back(c);
}

// The side argument is not recorded, so tests cannot tell left fills from right ones through
// Calls.
void RecordingRenderHandler::fill_style_color(int, const swfrt::rgba& color)
{
	DrawCall c;
	c.Kind = "color";
	c.Color = color;
	Calls.push_back(c);
}

void RecordingRenderHandler::fill_style_bitmap(int, swfrt::bitmap_info* bi, const swfrt::matrix& m, bitmap_wrap_mode wrap)
{
	DrawCall c;
	c.Kind = "bitmap";
	// Kept as a raw pointer without a reference: it is usable only while something else, such as
	// the fill style, holds the bitmap.
	c.Bitmap = bi;
	c.Matrix = m;
	c.Wrap = wrap;
	Calls.push_back(c);
}

void RecordingRenderHandler::fill_style_smoothing(int, bool smooth)
{
	DrawCall c;
	c.Kind = "smoothing";
	c.Smooth = smooth;
	Calls.push_back(c);
}

void RecordingRenderHandler::line_style_disable()
{
	DrawCall c;
	c.Kind = "line_disable";
	Calls.push_back(c);
}

void RecordingRenderHandler::line_style_color(swfrt::rgba color)
{
	DrawCall c;
	c.Kind = "line_color";
	c.Color = color;
	Calls.push_back(c);
}

void RecordingRenderHandler::line_style_width(float width)
{
	DrawCall c;
	c.Kind = "line_width";
	c.Width = width;
	Calls.push_back(c);
}

void RecordingRenderHandler::draw_mesh_strip(const void* coords, int vertex_count)
{
	DrawCall c;
	c.Kind = "strip";
	c.Coords = copyCoords(coords, vertex_count);
	Calls.push_back(c);
}

void RecordingRenderHandler::draw_triangle_list(const void* coords, int vertex_count, const unsigned short* indices,
	int index_count)
{
	DrawCall c;
	c.Kind = "list";
	c.Coords = copyCoords(coords, vertex_count);
	c.Indices.assign(indices, indices + index_count);
	Calls.push_back(c);
}

void RecordingRenderHandler::draw_line_strip(const void* coords, int vertex_count)
{
	DrawCall c;
	c.Kind = "line";
	c.Coords = copyCoords(coords, vertex_count);
	Calls.push_back(c);
}

int RecordingRenderHandler::count(const std::string& kind) const
{
	int n = 0;
	for (const DrawCall& c : Calls)
		n += c.Kind == kind;
	return n;
}

// Overlapping triangles count once per triangle, and lines add nothing. Coordinates are summed as
// passed, since set_matrix is ignored here.
double RecordingRenderHandler::filledArea() const
{
	double area = 0;
	for (const DrawCall& c : Calls)
		if (c.Kind == "strip")
			area += stripArea(c.Coords);
		else if (c.Kind == "list")
			area += triangleListArea(c.Coords, c.Indices);
	return area;
}

// Slides a window of three vertices along by one vertex, or two floats. Eight floats are four
// vertices and give two triangles; fewer than three vertices give zero. Adding 6 to i, not
// subtracting it from the unsigned size, avoids wraparound on short input.
double stripArea(const std::vector<float>& coords)
{
	double area = 0;
	for (std::size_t i = 0; i + 6 <= coords.size(); i += 2)
		area += triangleArea(&coords[i], &coords[i + 2], &coords[i + 4]);
	return area;
}

// Each index names a vertex, so it is doubled to reach the x coordinate. Indices must lie within
// coords; one or two left over at the end are ignored.
double triangleListArea(const std::vector<float>& coords, const std::vector<unsigned short>& indices)
{
	double area = 0;
	for (std::size_t i = 0; i + 3 <= indices.size(); i += 3)
		area += triangleArea(&coords[2 * indices[i]], &coords[2 * indices[i + 1]], &coords[2 * indices[i + 2]]);
	return area;
}

std::vector<std::string>& LogLines::lines()
{
	static std::vector<std::string> s_lines;
	return s_lines;
}

// Clearing first keeps lines of an earlier capture out of this one. Captures should not overlap: a
// second one empties the shared list, and its destructor ends the capture for both.
LogLines::LogLines()
{
	lines().clear();
	swfrt::register_log_callback(collectLine);
}

LogLines::~LogLines()
{
	swfrt::register_log_callback(swfrt::standard_logger);
}

// Counts matching lines, not occurrences: a line holding the text twice adds one.
int LogLines::count(const std::string& text) const
{
	int n = 0;
	for (const std::string& l : lines())
		n += l.find(text) != std::string::npos;
	return n;
}

bool LogLines::contains(const std::string& text) const
{
	return count(text) > 0;
}

// The process id in the path keeps test processes running in parallel from overwriting each
// other's fixtures. Repeated calls are harmless because mkdir -p accepts an existing folder.
std::string fixtureDir()
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/shape_fixtures/" + std::to_string(::getpid());
	run("mkdir -p " + dir);
	return dir;
}

bool run(const std::string& command)
{
	return std::system(command.c_str()) == 0;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string.
std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

std::string writeMovie(const std::string& name, const std::string& text)
{
	const std::string source = fixtureDir() + "/" + name + ".txt";
	// The temporary stream is closed at the end of this statement, so the text is on disk before
	// swfwrite opens it. A named stream would still be open, perhaps with unflushed text.
	std::ofstream(source) << text;
	const std::string out = fixtureDir() + "/" + name + ".swf";
	if (!run(std::string(KV_BINARY_DIR) + "/swfwrite " + source + " " + out))
		return "";
	return readFile(out);
}

// Registration comes before the read so that shape tags find their loaders. Empty bytes from a
// failed write still produce a movie object, so tests have to check the definition they ask for.
swfrt::smart_ptr<swfrt::movie_def_impl> loadMovie(const std::string& bytes)
{
	swfrt::register_shape_loaders();
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), const_cast<char*>(bytes.data()));
	swfrt::smart_ptr<swfrt::movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(nullptr, 0, 1);
	movie->read(file);
	return movie;
}

// The body needs no final newline, as one is added before the closing show and end. Names should
// differ within a process, because the same name reuses the same files.
swfrt::smart_ptr<swfrt::movie_def_impl> movieOf(const std::string& name, const std::string& body)
{
	return loadMovie(writeMovie(name, "movie fws version 8 size 0,8000,0,6000 frames 1\n" + body + "\nshow\nend\n"));
}

} // namespace shapetest
