#ifndef KV_TESTS_SWFRT_PLAYER_DISPLAYLISTRECORDER_H
#define KV_TESTS_SWFRT_PLAYER_DISPLAYLISTRECORDER_H

// A render handler that records, as words, what the display list and its characters ask of it,
// and a leaf character that records itself when drawn.

#include <string>
#include <vector>

#include "swfrt/base/render_handler.h"
#include "swfrt/player/character.h"
#include "tests/support/RenderHandlerStub.h"

namespace swfrt
{
namespace test
{

//! Installs itself while it lives; Calls holds "mask", "endmask", "unmask", "blend N",
//! "bitmap", "callback", "endcallback", "cursor N" and what probes add.
class DisplayRecorder : public swfrttest::RenderHandlerStub
{
public:
	void begin_submit_mask() override { Calls.push_back("mask"); }
	void end_submit_mask() override { Calls.push_back("endmask"); }
	void disable_mask() override { Calls.push_back("unmask"); }
	void set_blend_mode(blend_mode::id mode) override { Calls.push_back("blend " + std::to_string(mode)); }
	void draw_bitmap(const matrix& m, bitmap_info*, const rect& coords, const rect&, rgba color) override
	{
		Calls.push_back("bitmap");
		LastMatrix = m;
		LastCoords = coords;
		LastColor = color;
	}
	void begin_display_callback() override { Calls.push_back("callback"); }
	void end_display_callback() override { Calls.push_back("endcallback"); }
	void set_cursor(cursor_type cursor) override { Calls.push_back("cursor " + std::to_string(cursor)); }
	void set_context(player_context* context) override { Calls.push_back(context ? "context" : "nocontext"); }
	void begin_display(rgba background, int vx, int vy, int vw, int vh, float x0, float x1, float y0, float y1) override
	{
		Calls.push_back("begin");
		Background = background;
		Viewport = {vx, vy, vw, vh};
		Frame = {x0, x1, y0, y1};
	}
	void end_display() override { Calls.push_back("end"); }
	int get_orientation() override { return Orientation; }

	//! The calls joined by spaces.
	std::string text() const
	{
		std::string out;
		for (const std::string& c : Calls)
			out += (out.empty() ? "" : " ") + c;
		return out;
	}

	std::vector<std::string> Calls;
	rgba Background;
	std::vector<int> Viewport;
	std::vector<float> Frame;
	int Orientation = ORIENTATION_UP;
	matrix LastMatrix;
	rect LastCoords;
	rgba LastColor;
};

//! A leaf that adds its name to the installed recorder whenever it is drawn.
class DrawProbe : public character
{
public:
	DrawProbe(player* p, character* parent) : character(p, parent, 7) {}
	void display() override
	{
		if (DisplayRecorder* r = dynamic_cast<DisplayRecorder*>(s_render_handler))
			r->Calls.push_back(get_name().c_str());
	}
};

} // namespace test
} // namespace swfrt

#endif
