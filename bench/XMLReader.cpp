// Pull-parsing a generated scene-like file with the engine's XML reader against TinyXML
// parsing the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <tinyxml.h>

#include "core/io/CXMLReaderImpl.h"
#include "core/io/IFileReadCallBack.h"

namespace
{

// About 5 MB: nodes with attribute blocks, as the scene writer lays them out.
const std::string& sceneText()
{
	// Filled on the first call and kept for the whole run, so references to it stay valid and all
	// parsers see the same bytes.
	static std::string text;
	if (!text.empty())
		return text;
	text = "<?xml version=\"1.0\"?>\n<zar_scene>\n";
	// Must be big enough for either formatted block below, since snprintf would cut a longer one
	// short and leave broken XML.
	char line[256];
	// The size is tested before each node, so the text passes 5 MB by at most one node plus the
	// closing tag.
	for (int n = 0; text.size() < 5 * 1024 * 1024; ++n)
	{
		// The number makes each node different, and the &amp; gives the parsers an entity to
		// decode in every name.
		std::snprintf(line, sizeof(line), "\t<node type=\"mesh\">\n\t\t<attributes>\n"
			"\t\t\t<string name=\"Name\" value=\"node_%d &amp; child\" />\n"
			"\t\t\t<int name=\"Id\" value=\"%d\" />\n", n, n);
		text += line;
		// For n = 7 the position reads "7.25, 14.5, -21.75".
		std::snprintf(line, sizeof(line), "\t\t\t<vector3d name=\"Position\" value=\"%d.25, %d.5, -%d.75\" />\n"
			"\t\t\t<vector3d name=\"Rotation\" value=\"0, 90, 0\" />\n"
			"\t\t\t<vector3d name=\"Scale\" value=\"1, 1, 1\" />\n", n, n * 2, n * 3);
		text += line;
		text += "\t\t\t<bool name=\"Visible\" value=\"true\" />\n"
			"\t\t\t<color name=\"Ambient\" value=\"ff808080\" />\n"
			"\t\t\t<texture name=\"Texture1\" value=\"maps/stone.png;stone\" />\n"
			"\t\t\t<!-- material -->\n"
			"\t\t\t<float name=\"Shininess\" value=\"20.5\" />\n"
			"\t\t</attributes>\n\t</node>\n";
	}
	text += "</zar_scene>\n";
	return text;
}

// Serves a string as if it were a file. It holds only a reference, so the string must outlive the
// reader. There is no read position: each call copies from the start, which suits a reader that
// fetches the whole of getSize() in one call.
class MemorySource : public pelune::io::IFileReadCallBack
{
public:
	explicit MemorySource(const std::string& s) : Text(s) {}
	int read(void* buffer, int sizeToRead) override
	{
		const int n = sizeToRead < static_cast<int>(Text.size()) ? sizeToRead : static_cast<int>(Text.size());
		std::memcpy(buffer, Text.data(), static_cast<std::size_t>(n));
		return n;
	}
	int getSize() override { return static_cast<int>(Text.size()); }

private:
	const std::string& Text;
};

// Walks the document to its end with C as the reader's character type. The returned sum has no
// meaning of its own; it makes the loop look at every node type and the first character of every
// attribute value, so that work cannot be dropped.
template <class C>
std::size_t pullParse(const std::string& text)
{
	pelune::io::CXMLReaderImpl<C, pelune::IReferenceCounted> reader(new MemorySource(text), true);
	std::size_t work = 0;
	while (reader.read())
	{
		work += static_cast<std::size_t>(reader.getNodeType());
		// An attribute adds 1 if its value is not empty, so a node with two filled attributes adds
		// its type plus 2.
		for (int i = 0; i < reader.getAttributeCount(); ++i)
			work += reader.getAttributeValue(i)[0] != 0;
	}
	return work;
}

// TinyXML builds a full document tree, and freeing it on return is part of the measured time; the
// pull reader has no such tree. Gives 1 on success and 0 on a parse error.
std::size_t tinyParse(const std::string& text)
{
	TiXmlDocument doc;
	doc.Parse(text.c_str());
	return doc.Error() ? 0 : 1;
}

void BM_PelunePullParse8(benchmark::State& state)
{
	const std::string& text = sceneText();
	for (auto _ : state)
		benchmark::DoNotOptimize(pullParse<char>(text));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
	// Decimal gigabytes a CPU second of this thread.
	state.counters["GB_per_s"] = benchmark::Counter(
		static_cast<double>(state.iterations()) * static_cast<double>(text.size()) * 1e-9, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PelunePullParse8)->Unit(benchmark::kMillisecond);

// Reads the same 8-bit text but yields wide characters. The byte rate still counts source bytes,
// so it compares directly with the 8-bit run.
void BM_PelunePullParseWide(benchmark::State& state)
{
	const std::string& text = sceneText();
	for (auto _ : state)
		benchmark::DoNotOptimize(pullParse<wchar_t>(text));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PelunePullParseWide)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse(benchmark::State& state)
{
	const std::string& text = sceneText();
	for (auto _ : state)
		benchmark::DoNotOptimize(tinyParse(text));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

// Shortest wall time of five runs, because interruptions by other programs can only make a run
// longer.
template <class F>
double bestSeconds(F f)
{
	double best = 1e30;
	for (int i = 0; i < 5; ++i)
	{
		const auto t0 = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(f());
		const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
		if (s < best)
			best = s;
	}
	return best;
}

} // namespace

// Has its own main so that the comparison line is printed before the registered benchmarks,
// whatever filter is given.
int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	// Generates the text here, so that the first timed run does not include it.
	const std::string& text = sceneText();
	const double ours = bestSeconds([&] { return pullParse<char>(text); });
	const double tiny = bestSeconds([&] { return tinyParse(text); });
	// Above 1 the pull reader is faster: 10 ms against 40 ms prints 4.00.
	std::printf("scene XML %.1f MB: pull reader %.2f ms, TinyXML %.2f ms, TinyXML/pull ratio %.2f\n",
		text.size() / (1024.0 * 1024.0), ours * 1e3, tiny * 1e3, tiny / ours);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
