#ifndef SWFRT_RENDER_CANVAS_H
#define SWFRT_RENDER_CANVAS_H

#include <cstdint>

#include "swfrt/base/rgba.h"
#include "swfrt/player/drawing_api.h"
#include "swfrt/render/shapes/shape_character_def.h"

namespace swfrt
{

class player;

//! A shape built at run time by a pen: the drawing methods of a clip and the glyph provider
//! draw into it. Coordinates are twips. It only edits the styles and paths of its shape and
//! flushes the shape's tessellation cache; tessellating and drawing stay the shape's job.
class canvas : public shape_character_def, public drawing_api
{
public:
	enum { class_id = AS_CANVAS };

	explicit canvas(player* p);
	~canvas() override;

	bool is(int type_id) const override { return type_id == AS_CANVAS || shape_character_def::is(type_id); }

	character_def* get_definition() override { return this; }
	//! A new solid fill style and a new path at the pen.
	void begin_fill(const rgba& color) override;
	//! Closes and ends the open path; no fill is current afterwards.
	void end_fill() override;
	//! A new line style and a new path at the pen.
	void set_line_style(uint16_t width, const rgba& color) override;
	//! No line from here on; a new path at the pen.
	void clear_line_style() override;
	//! Moves the pen and opens a new path there; nothing when the pen is already there.
	void move_to(float x, float y) override;
	void line_to(float x, float y) override;
	void curve_to(float control_x, float control_y, float anchor_x, float anchor_y) override;
	//! Joins the open path's last anchor back to its start with a straight edge.
	void close_path();
	//! Opens a path at the pen with the current styles, closing a filled open path first.
	void add_path(bool new_shape);

	float get_pen_x() const { return m_pen_x; }
	float get_pen_y() const { return m_pen_y; }
	//! 1-based indices of the current styles, 0 for none.
	int get_current_fill() const { return m_current_fill; }
	int get_current_line() const { return m_current_line; }
	//! The index of the open path in the shape's paths, -1 for none.
	int get_current_path() const { return m_current_path; }

private:
	void append_edge(float control_x, float control_y, float anchor_x, float anchor_y);

	float m_pen_x;
	float m_pen_y;
	int m_current_fill;
	int m_current_line;
	int m_current_path;
};

//! Makes the clips' drawing methods draw into canvases (registers the pen factory).
void register_canvas();

} // namespace swfrt

#endif
