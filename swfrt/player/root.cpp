/*
 * Runs one movie on behalf of its player: it turns elapsed time into frames, draws, maps between
 * screen and movie coordinates, and turns mouse and key input into events for characters. Time
 * enters through advance, which runs whole frames and, every so often, a garbage collection;
 * display runs a first frame itself if none has run yet. The viewport is the screen area drawn to,
 * while the display bounds are where the whole movie frame lies on that screen, and both
 * coordinate conversions depend on them. Most calls about the movie are forwarded to the movie
 * clip and do nothing, or answer a neutral value, when there is none.
 */
#include "swfrt/player/root.h"

#include <cmath>
#include <cstring>
#include <new>

#include "swfrt/base/kx_random.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/sprite_instance.h"

namespace swfrt
{

namespace
{

// In seconds, like the dt given to advance.
const float k_collection_period = 2.0f;

//! The clip as a movie clip, or null.
sprite_instance* root_clip(character* movie)
{
	return cast_to<sprite_instance>(movie);
}

} // namespace

root::root(player* p, movie_def_impl* def) : m_def(def)
{
	init(p, def ? static_cast<int>(def->get_width_pixels()) : 0, def ? static_cast<int>(def->get_height_pixels()) : 0,
		def ? def->get_frame_rate() : 30.0f);
}

root::root(player* p, int movie_width, int movie_height)
{
	init(p, movie_width, movie_height, 30.0f);
}

void root::init(player* p, int movie_width, int movie_height, float frame_rate)
{
	// The fields are set before set_display_viewport is called at the end, because that call
	// compares against the old viewport and bounds, divides by the frame size and publishes
	// through m_player.
	m_text_buffering = false;
	m_flushing_buffered_text = false;
	m_auto_load_glyphs = false;
	m_viewport_x0 = m_viewport_y0 = m_viewport_width = m_viewport_height = 0;
	m_bounds_x0 = m_bounds_y0 = m_bounds_width = m_bounds_height = 0;
	m_pixel_scale = 1.0f;
	m_background_color = rgba(0, 0, 0, 255);
	m_mouse_x = m_mouse_y = m_mouse_buttons = 0;
	m_cursor_x = m_cursor_y = 0;
	m_active_controller = 0;
	m_userdata = nullptr;
	m_loaded = false;
	// Starting with a whole second makes the first advance run a frame at once, even with a dt of
	// 0, for any rate of at least one frame per second.
	m_time_remainder = 1.0f;
	m_frame_period = 1.0f / frame_rate;
	m_collection_timer = 0;
	m_player = p;
	if (m_def)
	{
		const rect& frame = m_def->get_frame_size();
		// The definition's frame is in twips, 20 to a pixel: a width of 11000 becomes 550.
		m_frame_width = (frame.m_x_max - frame.m_x_min) / 20.0f;
		m_frame_height = (frame.m_y_max - frame.m_y_min) / 20.0f;
	}
	else
	{
		m_frame_width = static_cast<float>(movie_width);
		m_frame_height = static_cast<float>(movie_height);
	}
	set_display_viewport(0, 0, movie_width, movie_height);
	if (p)
		p->set_root(this);
}

root::~root()
{
	// The clip is let go first, while the definition and the player link are still in place.
	m_movie = nullptr;
	m_def = nullptr;
	m_player = nullptr;
	m_keypress_listeners.clear();
	m_advance_listeners.clear();
	m_buffered_texts.release_buffer();
	m_focus_entity = nullptr;
	m_mouse_button_state.m_active_entity = nullptr;
	m_mouse_button_state.m_topmost_entity = nullptr;
}

float root::frame_width() const
{
	return m_frame_width;
}

float root::frame_height() const
{
	return m_frame_height;
}

void root::advance(float dt, bool catch_up)
{
	// Listeners get the time of every call, including calls too short to reach a new frame.
	m_advance_listeners.advance(dt);
	m_time_remainder += dt;
	m_collection_timer -= dt;
	if (m_time_remainder < m_frame_period)
		return;
	kx_random::next_random();
	// The clip may remove itself from the root through a script: hold it for the frames.
	const smart_ptr<character> movie(m_movie);
	sprite_instance* clip = root_clip(movie.get_ptr());
	// The variables are set before the first frame's init actions, so that those scripts can
	// already read them.
	if (!m_loaded)
	{
		player* p = m_player.get_ptr();
		if (p)
			set_flash_vars(p->get_flash_vars());
	}
	// With a period of 0.1 and 0.35 collected, catching up runs three frames of 0.1 each.
	// Otherwise one frame runs with the caller's dt, and the fmod below drops the two whole
	// periods left over. Both ways keep about 0.05 for the next call.
	while (m_time_remainder >= m_frame_period)
	{
		if (!m_loaded && clip)
		{
			clip->do_init_actions();
			clip->construct();
		}
		if (movie)
			movie->advance(catch_up ? m_frame_period : dt);
		if (!m_loaded)
		{
			// Set before the load event goes out, so a handler that leads back into display or
			// advance does not start the movie a second time.
			m_loaded = true;
			if (movie)
				movie->on_event(event_id(event_id::ON_LOAD));
		}
		m_time_remainder -= m_frame_period;
		if (!catch_up)
			break;
	}
	// The timer runs down on every call but is looked at only after frames have run, so a
	// collection never falls between two frames of one catch-up.
	if (m_collection_timer <= 0)
		collect_garbage();
	m_time_remainder = std::fmod(m_time_remainder, m_frame_period);
}

void root::collect_garbage()
{
	player* p = m_player.get_ptr();
	if (p)
	{
		// The generation must rise before anything is marked. The listeners and the movie then
		// mark what they reach, and clear_garbage adds what the global object reaches before it
		// drops the rest; a holder that marks too late would lose its objects.
		p->set_as_garbage();
		m_advance_listeners.alive();
		if (m_movie)
			m_movie->this_alive();
		p->clear_garbage();
	}
	m_collection_timer = k_collection_period;
}

void root::display()
{
	if (!m_movie || !m_movie->get_visible())
		return;
	// A movie that has not run yet gets exactly one frame, so that there is something to draw.
	if (!m_loaded)
		advance(1.0f, false);
	begin_display();
	// Tested again because the scripts of that first frame may have removed the clip.
	if (m_movie)
		m_movie->display();
	// Buffered texts are drawn after the whole clip and so end up on top of it.
	flush_buffered_text();
	end_display();
}

void root::begin_display()
{
	if (!m_def)
		return;
	const rect& frame = m_def->get_frame_size();
	// The corners go in as twips and come back as twips: the part of the frame that the viewport
	// shows, not pixel positions.
	point corner_min(frame.m_x_min, frame.m_y_min);
	point corner_max(frame.m_x_max, frame.m_y_max);
	logical_to_screen(corner_min);
	logical_to_screen(corner_max);
	render_handler* rh = s_render_handler;
	if (!rh)
		return;
	player* p = m_player.get_ptr();
	rh->set_blend_mode(blend_mode::NORMAL);
	rh->set_context(p ? p->get_context() : nullptr);
	rh->begin_display(m_background_color, m_viewport_x0, m_viewport_y0, m_viewport_width, m_viewport_height,
		corner_min.m_x, corner_max.m_x, corner_min.m_y, corner_max.m_y);
}

void root::end_display()
{
	if (render_handler* rh = s_render_handler)
	{
		rh->end_display();
		rh->set_context(nullptr);
	}
}

void root::flush_buffered_text()
{
	if (m_buffered_texts.empty())
		return;
	m_flushing_buffered_text = true;
	// The loop works on a copy that holds its own references, so a text that changes the list
	// while drawing cannot upset it. Whatever is added meanwhile is dropped with the list below.
	const array<smart_ptr<character> > texts(m_buffered_texts);
	for (const smart_ptr<character>& text : texts)
		text->display();
	m_flushing_buffered_text = false;
	m_buffered_texts.release_buffer();
}

void root::set_display_viewport(int x0, int y0, int width, int height)
{
	// Repeating the same viewport leaves bounds chosen through set_display_bounds alone. A changed
	// viewport resets them to fill it exactly, so set the viewport first and the bounds
	// afterwards.
	if (x0 == m_viewport_x0 && y0 == m_viewport_y0 && width == m_viewport_width && height == m_viewport_height)
		return;
	m_viewport_x0 = x0;
	m_viewport_y0 = y0;
	m_viewport_width = width;
	m_viewport_height = height;
	set_display_bounds(x0, y0, width, height, SCALE_EXACT);
}

void root::set_display_bounds(int x0, int y0, int width, int height, scale_mode mode)
{
	const bool sideways = is_sideways();
	const float fw = sideways ? frame_height() : frame_width();
	const float fh = sideways ? frame_width() : frame_height();
	float sx = width / fw;
	float sy = height / fh;
	// Above 1 the area is taller in proportion than the frame. A 550 by 400 frame in an area of
	// 1100 by 1200 has scales 2 and 3, so a is 1.5. SCALE_COVER widens the bounds to 1650 and
	// moves x0 left by 275; SCALE_FIT lowers the height to 800 and moves y0 down by 200. Either
	// way the frame keeps its proportions and stays centred.
	const float a = sy / sx;
	const bool wide = a >= 1.0f;
	if (mode == SCALE_COVER || mode == SCALE_FIT)
	{
		if (wide == (mode == SCALE_COVER))
		{
			const int w = static_cast<int>(width * a);
			x0 -= (w - width) / 2;
			width = w;
		}
		else
		{
			const int h = static_cast<int>(height / a);
			y0 -= (h - height) / 2;
			height = h;
		}
	}
	if (x0 == m_bounds_x0 && y0 == m_bounds_y0 && width == m_bounds_width && height == m_bounds_height)
		return;
	m_bounds_x0 = x0;
	m_bounds_y0 = y0;
	m_bounds_width = width;
	m_bounds_height = height;
	// Worked out again from the adjusted size; with SCALE_EXACT the two scales can differ, and the
	// larger one is kept.
	sx = width / fw;
	sy = height / fh;
	m_pixel_scale = sx > sy ? sx : sy;
	publish_viewport();
}

void root::publish_viewport()
{
	player* p = m_player.get_ptr();
	if (!p || !p->get_global())
		return;
	point top_left(0, 0);
	point bottom_right(static_cast<float>(m_viewport_x0 + m_viewport_width),
		static_cast<float>(m_viewport_y0 + m_viewport_height));
	screen_to_logical(top_left);
	screen_to_logical(bottom_right);
	// Scripts find the visible area as the global Viewport object, in movie pixels. A new object
	// replaces the old one each time; if none can be allocated, the old one stays.
	smart_ptr<as_object> viewport(new (swf::MEMHINT_DEFAULT) as_object(p));
	if (!viewport)
		return;
	viewport->set_member("xMin", as_value(static_cast<double>(top_left.m_x)));
	viewport->set_member("yMin", as_value(static_cast<double>(top_left.m_y)));
	viewport->set_member("xMax", as_value(static_cast<double>(bottom_right.m_x)));
	viewport->set_member("yMax", as_value(static_cast<double>(bottom_right.m_y)));
	p->get_global()->set_member("Viewport", as_value(viewport.get_ptr()));
}

bool root::is_sideways()
{
	// Without a render handler the screen counts as upright.
	const int orientation = s_render_handler ? s_render_handler->get_orientation() : ORIENTATION_UP;
	return orientation != ORIENTATION_UP && orientation != ORIENTATION_DOWN;
}

void root::screen_to_logical(point& p) const
{
	const float bx = static_cast<float>(m_bounds_x0);
	const float by = static_cast<float>(m_bounds_y0);
	const float bw = static_cast<float>(m_bounds_width);
	const float bh = static_cast<float>(m_bounds_height);
	if (is_sideways())
	{
		// On a sideways screen the movie's x runs along the screen's y. The old x is saved because
		// p is overwritten before it is needed.
		const float x = p.m_x;
		p.m_x = (p.m_y - by) / (bh / frame_width());
		p.m_y = (x - bx) / (bw / frame_height());
		return;
	}
	// With bounds starting at 100 and 1100 wide for a 550 wide frame, the scale is 2, so screen x
	// 650 becomes 275.
	p.m_x = (p.m_x - bx) / (bw / frame_width());
	p.m_y = (p.m_y - by) / (bh / frame_height());
}

void root::logical_to_screen(point& p) const
{
	const float gw = frame_width() * 20.0f;
	const float gh = frame_height() * 20.0f;
	const float bx = static_cast<float>(m_bounds_x0);
	const float by = static_cast<float>(m_bounds_y0);
	const float bw = static_cast<float>(m_bounds_width);
	const float bh = static_cast<float>(m_bounds_height);
	const float vw = static_cast<float>(m_viewport_width);
	const float vh = static_cast<float>(m_viewport_height);
	if (is_sideways())
	{
		p.m_x = (vh / bh) * p.m_x - (by * 20.0f) / (bh / (gw / 20.0f));
		p.m_y = (vw / bw) * p.m_y - (bx * 20.0f) / (bw / (gh / 20.0f));
		return;
	}
	// Takes and gives twips. For a 550 pixel frame, a viewport 550 wide and bounds 1100 wide
	// starting at -275, the frame edges 0 and 11000 become 2750 and 8250: the middle half, which
	// is what the viewport shows.
	p.m_x = (vw / bw) * p.m_x - (bx * 20.0f) / (bw / (gw / 20.0f));
	p.m_y = (vh / bh) * p.m_y - (by * 20.0f) / (bh / (gh / 20.0f));
}

void root::get_viewport(int* x0, int* y0, int* width, int* height) const
{
	*x0 = m_viewport_x0;
	*y0 = m_viewport_y0;
	*width = m_viewport_width;
	*height = m_viewport_height;
}

void root::get_display_bounds(int* x0, int* y0, int* width, int* height) const
{
	*x0 = m_bounds_x0;
	*y0 = m_bounds_y0;
	*width = m_bounds_width;
	*height = m_bounds_height;
}

void root::notify_mouse_state(int x, int y, int buttons)
{
	// Only stores the state; no event is sent from here.
	m_mouse_x = x;
	m_mouse_y = y;
	m_mouse_buttons = buttons;
}

void root::get_mouse_state(int* x, int* y, int* buttons) const
{
	*x = m_mouse_x;
	*y = m_mouse_y;
	*buttons = m_mouse_buttons;
}

void root::notify_key_event(player* p, int code, bool down)
{
	// The Key object is updated first, so a key press listener that asks it already sees the key
	// down. Releases stop after this step.
	if (p)
		p->notify_key_object(code, down);
	if (!down)
		return;
	event_id ev(event_id::KEY_PRESS);
	ev.m_key_code = static_cast<uint8_t>(code);
	m_keypress_listeners.notify(ev);
}

void root::set_active_entity(character* ch)
{
	// Moves the focus silently: neither KILL_FOCUS nor SET_FOCUS is sent.
	m_focus_entity = ch;
}

void root::generate_mouse_button_events(mouse_button_state* ms)
{
	// Compares the last call's button and entity with the present ones. Press on A, drag to B and
	// let go: A gets ROLL_OVER and PRESS, then DRAG_OUT, then RELEASE_OUTSIDE and ROLL_OUT, and B
	// gets ROLL_OVER. Both entities are held here because a handler may drop them.
	smart_ptr<character> active = ms->m_active_entity;
	const smart_ptr<character> topmost = ms->m_topmost_entity;
	const auto send = [](character* ch, uint8_t id) {
		if (ch)
			ch->on_event(event_id(id));
	};
	if (s_render_handler)
		s_render_handler->set_cursor(active && active->can_handle_mouse_event() ? render_handler::ACTIVE_CURSOR
																				   : render_handler::SYSTEM_CURSOR);
	if (ms->m_mouse_button_state_last)
	{
		const bool menu_target = topmost && topmost->get_track_as_menu();
		// Between menu entries a held button passes from one to the next: the new entry gets
		// DRAG_OVER and becomes active, and the old one gets no DRAG_OUT.
		if ((!active || active->get_track_as_menu()) && topmost && topmost != active && menu_target)
		{
			active = topmost;
			send(active.get_ptr(), event_id::DRAG_OVER);
			ms->m_mouse_inside_entity_last = true;
		}
		else if (ms->m_mouse_inside_entity_last)
		{
			if (topmost != active)
			{
				send(active.get_ptr(), event_id::DRAG_OUT);
				ms->m_mouse_inside_entity_last = false;
			}
		}
		else if (topmost == active)
		{
			send(active.get_ptr(), event_id::DRAG_OVER);
			ms->m_mouse_inside_entity_last = true;
		}
		if (ms->m_mouse_button_state_current)
		{
			// While the button stays down, no roll or press events are sent. The entity is written
			// back because the menu case may have changed it.
			ms->m_active_entity = active;
			ms->m_topmost_entity = topmost;
			return;
		}
		ms->m_mouse_button_state_last = false;
		if (active)
		{
			if (ms->m_mouse_inside_entity_last)
				send(active.get_ptr(), event_id::RELEASE);
			else if (!active->get_track_as_menu())
				send(active.get_ptr(), event_id::RELEASE_OUTSIDE);
		}
	}
	if (topmost != active)
	{
		send(active.get_ptr(), event_id::ROLL_OUT);
		active = topmost;
		send(active.get_ptr(), event_id::ROLL_OVER);
		ms->m_mouse_inside_entity_last = true;
	}
	if (ms->m_mouse_button_state_current)
	{
		// Pressing on nothing, or on another entity, takes the focus away first. The new entity
		// keeps it only if its SET_FOCUS handling answers true.
		if (m_focus_entity != active)
		{
			send(m_focus_entity.get_ptr(), event_id::KILL_FOCUS);
			m_focus_entity = nullptr;
			if (active && active->on_event(event_id(event_id::SET_FOCUS)))
				m_focus_entity = active;
		}
		send(active.get_ptr(), event_id::PRESS);
		ms->m_mouse_inside_entity_last = true;
		ms->m_mouse_button_state_last = true;
	}
	ms->m_active_entity = active;
	ms->m_topmost_entity = topmost;
}

void root::start_drag(character* ch, bool lock_centre, bool bounded, const rect& bounds)
{
	if (m_drag_state.m_character)
		stop_drag();
	// A fresh state keeps nothing of the previous drag. The limits are copied even when bounded is
	// false.
	m_drag_state = drag_state();
	m_drag_state.m_character = ch;
	m_drag_state.m_lock_centre = lock_centre;
	m_drag_state.m_bound = bounded;
	m_drag_state.m_xmin = bounds.m_x_min;
	m_drag_state.m_ymin = bounds.m_y_min;
	m_drag_state.m_xmax = bounds.m_x_max;
	m_drag_state.m_ymax = bounds.m_y_max;
	if (ch)
		ch->notify_need_advance();
}

void root::stop_drag()
{
	// The other fields keep their values, so a null character is what marks that no drag is on.
	m_drag_state.m_character = nullptr;
}

void root::set_flash_vars(const kx_string& vars)
{
	character* movie = m_movie.get_ptr();
	const char* text = vars.c_str();
	while (movie && text)
	{
		// Reads pairs such as "a=1,b=2", setting a and b as strings. A value ends at the next
		// comma, so it cannot contain one, but it may contain further equals signs. Reading stops
		// where no equals sign is left.
		const char* equals = std::strchr(text, '=');
		if (!equals)
			return;
		const char* comma = std::strchr(equals + 1, ',');
		const kx_string name(text, static_cast<int>(equals - text));
		const kx_string value = comma ? kx_string(equals + 1, static_cast<int>(comma - equals - 1)) : kx_string(equals + 1);
		movie->set_member(kx_stringi(name), as_value(value.c_str()));
		text = comma ? comma + 1 : nullptr;
	}
}

void root::set_frame_rate(float fps)
{
	if (fps < 1.0f || fps > 120.0f)
		return;
	m_frame_period = 1.0f / fps;
	// The definition must follow, because get_frame_rate prefers its rate to the period kept here.
	if (m_def)
		m_def->set_frame_rate(fps);
}

float root::get_frame_rate() const
{
	return m_def ? m_def->get_frame_rate() : 1.0f / m_frame_period;
}

void root::set_background_alpha(float alpha)
{
	// Rounds to the nearest step and clamps before the narrowing cast: 0.5 gives 128, which reads
	// back as about 0.502.
	const float scaled = std::trunc(0.5f + alpha * 255.0f);
	m_background_color.m_a = static_cast<uint8_t>(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

float root::get_background_alpha() const
{
	return m_background_color.m_a / 255.0f;
}

int root::get_movie_version() const
{
	return m_def ? m_def->get_version() : 0;
}

int root::get_movie_width() const
{
	return static_cast<int>(frame_width());
}

int root::get_movie_height() const
{
	return static_cast<int>(frame_height());
}

int root::get_current_frame() const
{
	return m_movie ? m_movie->get_current_frame() : 0;
}

bool root::goto_frame(int frame)
{
	return m_movie && m_movie->goto_frame(frame);
}

bool root::goto_labeled_frame(const kx_stringi& label)
{
	int frame = 0;
	if (!m_def || !m_def->get_labeled_frame(label, &frame))
		return false;
	// The answer says that the label exists, not that the jump succeeded.
	goto_frame(frame);
	return true;
}

void root::set_play_state(character::play_state state)
{
	if (m_movie)
		m_movie->set_play_state(state);
}

character::play_state root::get_play_state() const
{
	return m_movie ? m_movie->get_play_state() : character::STOP;
}

bool root::has_looped() const
{
	sprite_instance* clip = root_clip(m_movie.get_ptr());
	return clip && clip->has_looped();
}

void root::set_visible(bool visible)
{
	if (m_movie)
		m_movie->set_visible(visible);
}

bool root::get_visible() const
{
	return m_movie && m_movie->get_visible();
}

void root::set_variable(const char* path, const char* value)
{
	if (sprite_instance* clip = root_clip(m_movie.get_ptr()))
		clip->set_variable(path, value);
}

void root::set_variable(const char* path, const wchar_t* value)
{
	if (sprite_instance* clip = root_clip(m_movie.get_ptr()))
		clip->set_variable(path, value);
}

kx_string root::get_variable(const char* path) const
{
	sprite_instance* clip = root_clip(m_movie.get_ptr());
	return clip ? clip->get_variable(path) : kx_string();
}

const char* root::call_method(const char* name, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	// The result is stored because va_end must run before returning.
	const char* result = call_method_args(name, format, args);
	va_end(args);
	return result;
}

const char* root::call_method_args(const char* name, const char* format, va_list args)
{
	return m_movie ? m_movie->call_method_args(name, format, args) : "";
}

kx_string root::call_method(const char* name, const as_value* args, int n)
{
	sprite_instance* clip = root_clip(m_movie.get_ptr());
	return clip ? clip->call_method(name, args, n) : kx_string();
}

} // namespace swfrt
