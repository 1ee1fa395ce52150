// Breaking a long talk into lines and pages: through the box movie's measuring field (the
// game's own movie, compiled here by swfwrite), and with a fixed width per character, which
// leaves the cost of the paging itself. The counter "measures" is the number of width
// measurements a talk took; it grows with the talk's length.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/BenchSwfMovie.h"
#include "menus/UI_Dialog.h"
#include "menus/UTF8String.h"

namespace
{

//! Ten pixels a character.
class BenchPagingDialog : public UI_Dialog
{
public:
	int getStrWidth(const char* text) override
	{
		++measures;
		UTF8String view(text);
		return view.getLength() * 10;
	}
	long measures = 0;
};

//! A talk of about that many characters: words, sentence ends, some multi-byte letters and
//! a page break now and then.
std::string benchPagingTalk(int characters)
{
	static const char* const words[] = {"the", "old", "gate", "keeper", "\xC3\xA9t\xC3\xA9", "said,", "wait.",
		"north", "river", "why?", "road", "\xE3\x81\x82\xE3\x81\x84"};
	std::string text;
	int count = 0;
	for (int i = 0; count < characters; ++i)
	{
		const std::string word = words[i % 12];
		text += word;
		count += int(UTF8String(word.c_str()).getLength());
		text += i % 37 == 36 ? "|" : " ";
		++count;
	}
	return text;
}

struct BenchPagingScene
{
	BenchSwfEngine engine;
	UI_Dialog* dialog = nullptr;

	// Named outside the benchmarks' own bench_* (make bench runs each of those), and removed at the end.
	const std::string movie = std::string(KV_BINARY_DIR) + "/conversation_bench_" + std::to_string(getpid()) + ".swf";

	BenchPagingScene()
	{
		if (!benchSwfWrite(std::string(KV_SOURCE_DIR) + "/content/menus/dialog_ipad.txt", movie, true))
			return;
		dialog = new UI_Dialog(movie.c_str());
		if (!dialog->Load(dialog->m_swfPath, nullptr))
		{
			delete dialog;
			dialog = nullptr;
			return;
		}
		dialog->Update(33, true);
	}
	~BenchPagingScene()
	{
		delete dialog;
		std::remove(movie.c_str());
	}
};

BenchPagingScene& benchPagingScene()
{
	static BenchPagingScene scene;
	return scene;
}

void BM_PaginateThroughMovie(benchmark::State& state)
{
	UI_Dialog* dialog = benchPagingScene().dialog;
	if (!dialog)
	{
		state.SkipWithError("the box movie did not load");
		return;
	}
	const std::string talk = benchPagingTalk(int(state.range(0)));
	for (auto _ : state)
	{
		dialog->initPage(talk.c_str());
		benchmark::DoNotOptimize(dialog->getPageCount());
	}
	state.counters["pages"] = dialog->getPageCount();
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaginateThroughMovie)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PaginateFixedWidth(benchmark::State& state)
{
	BenchPagingDialog dialog;
	const std::string talk = benchPagingTalk(int(state.range(0)));
	long perTalk = 0;
	for (auto _ : state)
	{
		dialog.measures = 0;
		dialog.initPage(talk.c_str());
		perTalk = dialog.measures;
		benchmark::DoNotOptimize(dialog.getPageCount());
	}
	state.counters["measures"] = double(perTalk);
	state.counters["pages"] = dialog.getPageCount();
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaginateFixedWidth)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
