// The race HUD's readouts drawn with the compiled movie through the menu manager on Mesa's
// OpenGL ES over the grounds a race can put behind them: the time and the flag count stand
// out from what lies right behind their glyphs on every one.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/MenuMgr.h"
#include "menus/UI_Race.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/GLContext.h"
#include "tests/support/GameMenusOnMesa.h"
#include "tests/support/MenuSlotsOnMesa.h"

namespace racehud
{

typedef std::vector<int> Rgb;

//! The contrast ratio of two colours by their relative luminance (1 to 21).
double contrast(const Rgb& a, const Rgb& b)
{
	auto luminance = [](const Rgb& c) {
		double sum = 0;
		const double weight[3] = {0.2126, 0.7152, 0.0722};
		for (int k = 0; k < 3; ++k)
		{
			const double s = c[k] / 255.0;
			sum += weight[k] * (s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
		}
		return sum;
	};
	const double la = luminance(a), lb = luminance(b);
	return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class RaceHudOnMesa : public pelune::test::GameMenusOnMesa
{
protected:
	//! One step of the screens drawn over a clear of the ground's colour, read back.
	std::vector<pelune::u8> draw(const Rgb& ground)
	{
		Mgr->Update(16);
		Driver->setClearColor(pelune::video::SColor(255, ground[0], ground[1], ground[2]));
		Driver->clearBuffers(1);
		Mgr->Render();
		if (swfrt::s_render_handler)
			swfrt::s_render_handler->flush();
		std::vector<pelune::u8> frame(std::size_t(Width) * Height * 4, 0);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
		return frame;
	}
	static Rgb at(const std::vector<pelune::u8>& frame, std::size_t pixel)
	{
		return {frame[4 * pixel], frame[4 * pixel + 1], frame[4 * pixel + 2]};
	}
	static constexpr int Width = pelune::test::GLContext::Width;
	static constexpr int Height = pelune::test::GLContext::Height;
};

} // namespace racehud

using racehud::RaceHudOnMesa;
using racehud::Rgb;

// The readouts are drawn once with their texts and once without: within each field the pixels
// that differ are its glyphs, and the frame without the texts holds what lies behind them.
TEST_F(RaceHudOnMesa, TheTimeAndTheFlagCountStandOutOnEveryGround)
{
	if (!staged())
		return;
	UI_Race* race = menuTestSlot<UI_Race>(*Mgr, MenuMgr::SlotRace, "race_ipad");
	ASSERT_NE(nullptr, race);
	race->init();
	race->displayTime(1, 0, 0);
	race->displayFlag(2, 5);
	struct SReadout
	{
		const char* name;
		swfrt::character* field;
		swfrt::as_value text;
		int x0, y0, x1, y1;
	};
	std::vector<SReadout> readouts;
	for (const char* name : {"time_txt", "flag_txt", "flag_label_txt"})
	{
		SReadout r{name, race->Find(name), swfrt::as_value(), 0, 0, 0, 0};
		ASSERT_NE(nullptr, r.field) << name;
		ASSERT_TRUE(r.field->get_member(swfrt::kx_stringi("text"), &r.text));
		ASSERT_STRNE("", r.text.to_string()) << name;
		auto number = [&](const char* member) {
			swfrt::as_value v;
			r.field->get_member(swfrt::kx_stringi(member), &v);
			return static_cast<int>(v.to_number());
		};
		r.x0 = std::max(0, number("_x"));
		r.y0 = std::max(0, number("_y"));
		r.x1 = std::min(Width, r.x0 + number("_width"));
		r.y1 = std::min(Height, r.y0 + number("_height"));
		ASSERT_TRUE(r.x1 > r.x0 && r.y1 > r.y0) << name;
		readouts.push_back(r);
	}
	// Paper white, a night's black, the grey of a banner and the light sky over the field.
	const Rgb grounds[] = {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}, {170, 190, 215}};
	for (const Rgb& ground : grounds)
	{
		const std::vector<pelune::u8> shown = draw(ground);
		for (SReadout& r : readouts)
			r.field->set_member(swfrt::kx_stringi("text"), swfrt::as_value(""));
		const std::vector<pelune::u8> bare = draw(ground);
		for (SReadout& r : readouts)
			r.field->set_member(swfrt::kx_stringi("text"), r.text);
		for (const SReadout& r : readouts)
		{
			SCOPED_TRACE(std::string(r.name) + " over " + std::to_string(ground[0]) + "," +
						 std::to_string(ground[1]) + "," + std::to_string(ground[2]));
			int glyph = 0, clear = 0;
			for (int y = r.y0; y < r.y1; ++y)
				for (int x = r.x0; x < r.x1; ++x)
				{
					const std::size_t p = std::size_t(Height - 1 - y) * Width + std::size_t(x);
					if (std::equal(&shown[4 * p], &shown[4 * p + 3], &bare[4 * p]))
						continue;
					++glyph;
					clear += racehud::contrast(at(shown, p), at(bare, p)) >= 4.5 ? 1 : 0;
				}
			EXPECT_GT(glyph, 40) << "the text shows";
			// The glyphs' cores, not only their smoothed edges, stand out.
			EXPECT_GE(2 * clear, glyph) << clear << " of " << glyph << " pixels stand out";
		}
	}
}
