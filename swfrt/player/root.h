#ifndef SWFRT_PLAYER_ROOT_H
#define SWFRT_PLAYER_ROOT_H

#include <cstdarg>

#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/point.h"
#include "swfrt/base/ref_counted.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/character.h"
#include "swfrt/player/listener.h"

namespace swfrt
{

class movie_def_impl;
class player;

//! How set_display_bounds fits the movie into a rectangle.
enum scale_mode
{
	SCALE_EXACT = 0,
	//! One uniform scale that covers the rectangle (one side grows, centred).
	SCALE_COVER = 1,
	//! One uniform scale that shows the whole movie (one side shrinks, centred).
	SCALE_FIT = 2
};

//! The mouse-button state machine's record.
struct mouse_button_state
{
	smart_ptr<character> m_active_entity;
	smart_ptr<character> m_topmost_entity;
	bool m_mouse_button_state_last;
	bool m_mouse_button_state_current;
	bool m_mouse_inside_entity_last;

	mouse_button_state()
		: m_mouse_button_state_last(false), m_mouse_button_state_current(false), m_mouse_inside_entity_last(false)
	{
	}
};

//! One loaded movie as the host sees it: the definition and its root movie clip, the screen
//! rectangle it is drawn into, the frame clock that also drives the player's collector, and the
//! movie's input state (mouse, focus, dragging, key listeners).
class root : public ref_counted
{
public:
	root(player* p, movie_def_impl* def);
	//! A root over no movie, of the given frame size in pixels (scripts run without a timeline).
	root(player* p, int movie_width, int movie_height);
	~root() override;

	//! Runs the frames dt seconds bring: all of them with catch_up, else at most one.
	void advance(float dt, bool catch_up);
	//! Marks what the advance listeners and the root clip reach, then drops the rest.
	void collect_garbage();
	void display();
	void begin_display();
	void end_display();
	void flush_buffered_text();

	void set_display_viewport(int x0, int y0, int width, int height);
	void set_display_bounds(int x0, int y0, int width, int height, scale_mode mode);
	//! Screen pixels to movie pixels, in place.
	void screen_to_logical(point& p) const;
	//! Movie twips to the screen rectangle's twips, in place.
	void logical_to_screen(point& p) const;
	void get_viewport(int* x0, int* y0, int* width, int* height) const;
	void get_display_bounds(int* x0, int* y0, int* width, int* height) const;
	float get_pixel_scale() const { return m_pixel_scale; }

	void notify_mouse_state(int x, int y, int buttons);
	void get_mouse_state(int* x, int* y, int* buttons) const;
	void notify_key_event(player* p, int code, bool down);
	void generate_mouse_button_events(mouse_button_state* ms);
	void set_active_entity(character* ch);
	character* get_active_entity() const { return m_focus_entity.get_ptr(); }

	void start_drag(character* ch, bool lock_centre, bool bounded, const rect& bounds);
	void stop_drag();
	const drag_state& get_drag_state() const { return m_drag_state; }
	void set_drag_state(const drag_state& state) { m_drag_state = state; }

	//! Pairs name=value separated by commas become string members of the root movie clip.
	void set_flash_vars(const kx_string& vars);
	//! Ignored outside 1..120.
	void set_frame_rate(float fps);
	float get_frame_rate() const;
	void set_background_color(const rgba& color) { m_background_color = color; }
	const rgba& get_background_color() const { return m_background_color; }
	void set_background_alpha(float alpha);
	float get_background_alpha() const;

	void set_root_movie(character* movie) { m_movie = movie; }
	character* get_root_movie() const { return m_movie.get_ptr(); }
	movie_def_impl* get_movie_definition() const { return m_def.get_ptr(); }
	int get_movie_version() const;
	int get_movie_width() const;
	int get_movie_height() const;
	float get_movie_fps() const { return get_frame_rate(); }
	bool is_loaded() const { return m_loaded; }
	//! The frame clock's carry, in seconds (hosts resynchronising their clock set it).
	float get_time_remainder() const { return m_time_remainder; }
	void set_time_remainder(float seconds) { m_time_remainder = seconds; }

	// The root movie clip's operations.
	int get_current_frame() const;
	bool goto_frame(int frame);
	bool goto_labeled_frame(const kx_stringi& label);
	void set_play_state(character::play_state state);
	character::play_state get_play_state() const;
	bool has_looped() const;
	void set_visible(bool visible);
	bool get_visible() const;
	void set_variable(const char* path, const char* value);
	void set_variable(const char* path, const wchar_t* value);
	//! The text of a string variable, empty for any other; a copy the caller keeps.
	kx_string get_variable(const char* path) const;
	const char* call_method(const char* name, const char* format, ...);
	const char* call_method_args(const char* name, const char* format, va_list args);
	kx_string call_method(const char* name, const as_value* args, int n);

	void* get_userdata() const { return m_userdata; }
	void set_userdata(void* data) { m_userdata = data; }
	int get_active_controller() const { return m_active_controller; }
	void set_active_controller(int index) { m_active_controller = index; }
	void set_cursor_screen_position(float x, float y) { m_cursor_x = x; m_cursor_y = y; }
	float get_cursor_screen_x() const { return m_cursor_x; }
	float get_cursor_screen_y() const { return m_cursor_y; }

	listener& get_keypress_listeners() { return m_keypress_listeners; }
	listener& get_advance_listeners() { return m_advance_listeners; }
	bool m_text_buffering;
	bool m_flushing_buffered_text;
	bool m_auto_load_glyphs;
	array<smart_ptr<character> > m_buffered_texts;

private:
	root(const root&) = delete;
	root& operator=(const root&) = delete;

	void init(player* p, int movie_width, int movie_height, float frame_rate);
	void publish_viewport();
	//! Whether the renderer shows the movie turned a quarter (screen x along the movie's height).
	static bool is_sideways();
	float frame_width() const;
	float frame_height() const;

	smart_ptr<movie_def_impl> m_def;
	smart_ptr<character> m_movie;
	int m_viewport_x0, m_viewport_y0, m_viewport_width, m_viewport_height;
	int m_bounds_x0, m_bounds_y0, m_bounds_width, m_bounds_height;
	float m_pixel_scale;
	rgba m_background_color;
	int m_mouse_x, m_mouse_y, m_mouse_buttons;
	float m_cursor_x, m_cursor_y;
	int m_active_controller;
	void* m_userdata;
	drag_state m_drag_state;
	mouse_button_state m_mouse_button_state;
	bool m_loaded;
	smart_ptr<character> m_focus_entity;
	float m_time_remainder;
	float m_frame_period;
	float m_collection_timer;
	float m_frame_width;
	float m_frame_height;
	listener m_keypress_listeners;
	listener m_advance_listeners;
	weak_ptr<player> m_player;
};

} // namespace swfrt

#endif
