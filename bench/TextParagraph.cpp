// A 2,000-character paragraph in a text field: laid out (FreeType advances, wrapping at the
// box) and drawn through the glyph texture cache into a render handler that keeps nothing, so
// the times are those of the layout and of the glyph drawing code.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/player.h"
#include "swfrt/render/fonts/fontfile.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/text/edit_text_layout_engine.h"
#include "swfrt/render/text/text_loaders.h"
#include "tests/support/RenderHandlerStub.h"

namespace
{

// Measures layout and drawing of one long paragraph separately, on the same fixture. The fixture
// enters the run folder, registers this font callback and the text loaders, then builds a player
// whose context draws its glyphs from a FreeType provider, and finally the text field. Whatever
// font is asked for, the callback answers with the same file, so the result does not depend on the
// fonts of the machine. Both benchmarks set the text once and repeat only the step they measure; a
// null field means that the setup failed.
bool paragraphFontAnswer(const char*, bool, bool, char* out, int size)
{
	const char* name = "Vera.ttf";
	// The terminating zero needs room too: the 8 characters of the name take a size of at least 9.
	if (static_cast<int>(std::strlen(name)) >= size)
		return false;
	std::strcpy(out, name);
	return true;
}

std::string paragraphText()
{
	const std::string words = "The party rests at the inn while the storm passes over the hills. ";
	std::string text;
	// The sentence is 66 characters long, so 31 copies make 2046, which the return cuts to exactly
	// 2000.
	while (text.size() < 2000)
		text += words;
	return text.substr(0, 2000);
}

//! A field of 600 x 400 pixels with 12-pixel glyphs from Vera through FreeType.
struct ParagraphField
{
	ParagraphField()
	{
		// Leaves field null when the folder is not there; the benchmarks test for this and skip.
		if (chdir(KV_BINARY_DIR "/run") != 0)
			return;
		swfrt::register_fontfile_callback(paragraphFontAnswer);
		swfrt::register_text_loaders();
		context = new (swf::MEMHINT_DEFAULT) swfrt::player_context();
		host = new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr());
		provider = new (swf::MEMHINT_DEFAULT) swfrt::glyph_provider(512, 512, false, 1.0f);
		swfrt::glyph_sources sources;
		sources.m_freetype = provider;
		// The context must know its glyph source before the field is laid out. The provider stays
		// owned by this struct.
		swfrt::set_glyph_sources(context.get_ptr(), sources);
		parent = host->create_generic_character(nullptr, nullptr, 1);
		def = new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character_def(600, 400);
		// Text height is in twips, 20 to a pixel, so 240 is 12 pixels.
		def->m_text_height = 240;
		def->m_multiline = true;
		def->m_word_wrap = true;
		field = host->create_edit_text_character(def.get_ptr(), parent.get_ptr(), 0);
	}
	~ParagraphField()
	{
		// Order matters: first the characters go, then the context gets empty sources so that it
		// no longer refers to the provider, and only then is the provider deleted. The player and
		// its context follow.
		field = nullptr;
		parent = nullptr;
		swfrt::set_glyph_sources(context.get_ptr(), swfrt::glyph_sources());
		delete provider;
		host = nullptr;
		context = nullptr;
		swfrt::register_fontfile_callback(nullptr);
	}
	// As the first member, it is built before the others and destroyed after them.
	swfrttest::RenderHandlerStub handler;
	swfrt::smart_ptr<swfrt::player_context> context;
	swfrt::smart_ptr<swfrt::player> host;
	swfrt::glyph_provider* provider = nullptr;
	swfrt::smart_ptr<swfrt::character> parent;
	swfrt::smart_ptr<swfrt::edit_text_character_def> def;
	swfrt::smart_ptr<swfrt::edit_text_character> field;
};

void BM_TextParagraphLayout(benchmark::State& state)
{
	ParagraphField p;
	if (!p.field)
	{
		state.SkipWithError("no run folder with the fonts");
		return;
	}
	const std::string text = paragraphText();
	p.field->set_text(text.c_str(), false);
	for (auto _ : state)
		p.field->format_text(false);
	const auto* engine = static_cast<swfrt::edit_text_layout_engine*>(p.field->get_engine());
	// The number of layout records shows whether two runs laid out the same thing.
	state.counters["records"] = engine->get_layout().m_records.size();
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextParagraphLayout);

void BM_TextParagraphDraw(benchmark::State& state)
{
	ParagraphField p;
	if (!p.field)
	{
		state.SkipWithError("no run folder with the fonts");
		return;
	}
	const std::string text = paragraphText();
	p.field->set_text(text.c_str(), false);
	// One draw before timing fills the glyph cache, so the loop measures drawing with the glyphs
	// already there.
	p.field->display();
	for (auto _ : state)
		p.field->display();
	// Items are characters, so the rate is comparable with that of the layout benchmark.
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextParagraphDraw);

} // namespace

BENCHMARK_MAIN();
