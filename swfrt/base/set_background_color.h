#ifndef SWFRT_BASE_SET_BACKGROUND_COLOR_H
#define SWFRT_BASE_SET_BACKGROUND_COLOR_H

#include "swfrt/base/execute_tag.h"
#include "swfrt/base/rgba.h"

namespace swfrt
{

class stream;

//! SetBackgroundColor: the colour, with the alpha of the clip's background when it runs.
class set_background_color : public execute_tag
{
public:
	void read(stream* in) { m_color.read_rgb(in); }
	void execute(display_target* target) override;
	void execute_state(display_target* target) override { execute(target); }
	const rgba& get_color() const { return m_color; }

private:
	rgba m_color;
};

} // namespace swfrt

#endif
