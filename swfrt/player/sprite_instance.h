#ifndef SWFRT_PLAYER_SPRITE_INSTANCE_H
#define SWFRT_PLAYER_SPRITE_INSTANCE_H

#include <cstdarg>
#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/display_target.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/character.h"
#include "swfrt/player/display_list.h"

namespace swfrt
{

class as_environment;
class as_function;
class drawing_api;
class edit_text_character;
class movie_def_impl;
class movie_definition_sub;
class root;

//! A running movie clip: the timeline of a sprite definition or of a whole movie, played frame
//! by frame, with its children in a depth-ordered display list, its queued frame actions, its
//! own script environment and the members and events scripts see.
class sprite_instance : public character, public display_target
{
public:
	enum { class_id = AS_SPRITE };

	sprite_instance(player* p, movie_definition_sub* def, root* r, character* parent, int id);
	~sprite_instance() override;

	bool is(int type_id) const override { return type_id == AS_SPRITE || character::is(type_id); }
	const char* _typeof() override { return "movieclip"; }

	// Life cycle and timeline.
	void recycle(character* parent, int id) override;
	void construct() override;
	void advance(float dt) override;
	bool goto_frame(int target) override;
	//! A whole number text is a 1-based frame, anything else a label.
	bool goto_frame(const kx_string& target);
	bool goto_labeled_frame(const kx_stringi& label) override;
	void execute_frame_tags(int frame, bool state_only) override;
	void execute_frame_tags_reverse(int frame);
	void execute_remove_tags(int frame);
	void do_actions();
	void do_actions(const array<action_buffer*>& list) override;
	void do_init_actions();
	void call_frame_actions(const as_value& frame) override;
	void add_action_buffer(action_buffer* buffer) override { m_action_list.push_back(buffer); }
	void set_play_state(play_state state) override;
	play_state get_play_state() const override { return m_play_state; }
	int get_current_frame() const override { return m_current_frame; }
	int get_frame_count() const;
	int get_loading_frame() const;
	int get_frameid_from_label(const kx_stringi& label) const;
	//! True once the timeline has wrapped back to frame 0.
	bool has_looped() const { return m_has_looped; }
	void add_script(int frame, as_function* fn);
	void set_frame_script(int frame);
	void set_root(root* r);
	root* get_root() override;
	movie_definition_sub* get_definition() const { return m_def.get_ptr(); }
	void set_definition(movie_definition_sub* def);
	void set_fps(float fps);
	uint32_t get_loaded_bytes() const;
	uint32_t get_file_bytes() const;

	// Display list (the timeline's tags call the display_target operations).
	void add_display_object(int character_id, const char* name, const array<swf_event*>& events, int depth,
		bool replace_if_depth_is_occupied, const cxform* color_transform, const matrix* mat, const effect* fx,
		float ratio, int clip_depth) override;
	void move_display_object(int depth, const cxform* color_transform, const matrix* mat, const effect* fx,
		float ratio, int clip_depth) override;
	void replace_display_object(int character_id, const char* name, int depth, const cxform* color_transform,
		const matrix* mat, const effect* fx, float ratio, int clip_depth) override;
	void replace_display_object(character* ch, const char* name, int depth, const cxform* color_transform,
		const matrix* mat, const effect* fx, float ratio, int clip_depth);
	void remove_display_object(int depth, int character_id) override;
	void remove_display_object(character* ch) override { m_display_list.remove_display_object(ch); }
	void remove_display_object(const kx_string& name);
	void clear_display_objects() override { m_display_list.clear(); }
	void notify_child_renamed(character* child, const kx_string& old_name) override
	{
		m_display_list.notify_renamed(child, old_name);
	}
	execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int character_id) override;
	void set_background_color(const rgba& color) override;
	float get_background_alpha() const override;
	int get_id_at_depth(int depth) const;
	int get_highest_depth() const { return m_display_list.get_highest_depth(); }
	const display_list& get_display_list() const { return m_display_list; }
	//! For the script functions that rearrange depths (swapDepths).
	display_list& get_display_list() { return m_display_list; }

	// Dynamic creation.
	character* clone_display_object(const kx_string& name, int depth) override;
	sprite_instance* attach_movie(const kx_string& export_name, const kx_string& new_name, int depth);
	sprite_instance* add_empty_movieclip(const kx_string& name, int depth);
	character* create_text_field(const kx_string& name, int depth, float x, float y, float width, float height);
	//! The drawing canvas's pen, made on first use at the next free depth; null without a renderer.
	drawing_api* get_canvas();
	//! Removes the canvas's instance and forgets the canvas; the next drawing call starts a new one.
	void clear_canvas();
	character* replace_me(character_def* def);
	character* replace_me(movie_definition_sub* movie);
	character_def* find_exported_resource(const kx_stringi& name) override;

	// Drawing, bounds and picking.
	void display() override;
	//! The cached world values of the clip and of every child.
	void update_world_matrix() override;
	void update_world_cxform() override;
	void get_bound(rect* bound) override;
	bool hit_test(float x, float y) override { return hit_test(x, y, true); }
	bool hit_test(float x, float y, bool shape_flag);
	bool hit_test(character* other);
	character* get_topmost_mouse_entity(float x, float y) override;

	// Root and drag.
	character* get_root_movie() override;
	movie_definition_sub* get_movie_definition() override { return m_def.get_ptr(); }
	void get_drag_state(drag_state* state) override;
	void set_drag_state(const drag_state& state) override;
	void stop_drag() override;
	void get_mouse_state(int* x, int* y, int* buttons) override;

	// Members, variables and events.
	bool get_member(const kx_stringi& name, as_value* out) override;
	//! A child of that name (case ignored) comes before the members.
	bool get_script_member(const kx_stringi& name, as_value* out) override;
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using character::get_member;
	using character::set_member;
	void notify_set_member(const kx_stringi& name, const as_value& value) override;
	bool on_event(const event_id& id) override;
	void enumerate(as_environment* env) override;
	as_environment* get_environment() override;
	int get_self_reference_count() const override;
	//! Calls the function that name names (a path from this clip) with this clip as this;
	//! the result's text when it is a string, else empty.
	kx_string call_method(const char* name, const as_value* args, int n);
	const char* call_method_args(const char* name, const char* format, va_list args) override;
	void set_variable(const char* path, const char* value);
	void set_variable(const char* path, const wchar_t* value);
	//! The text of a string variable, empty for any other; a copy the caller keeps.
	kx_string get_variable(const char* path);
	bool has_keypress_event() override;
	bool is_enabled() override;
	bool can_handle_mouse_event() override;
	//! Members, prototype, constructor, the Transform object, the children, the environment
	//! and the frame scripts.
	void visit_refs(ref_visitor& v) override;
	void dump(kx_string& tabs) override;
	using as_object::dump;

private:
	//! Writes one member of the clip's own Transform, which applies it to the clip.
	void set_transform_part(const char* name, const as_value& value);
	//! The init-action blocks of a movie's timeline, waiting to run, and the frames done.
	struct init_actions : public player_allocated
	{
		array<action_buffer*> m_queued;
		array<bool> m_done;
	};

	void reset_timeline_state();
	void run_action_list(array<action_buffer*>& list);
	void run_goto_actions();
	void trim_display_list_on_wrap();
	//! The new child of a place tag, named and given its clip events.
	smart_ptr<character> make_child(int character_id, const char* name, const array<swf_event*>& events);

	smart_ptr<movie_definition_sub> m_def;
	weak_ptr<root> m_root;
	display_list m_display_list;
	array<action_buffer*> m_action_list;
	array<action_buffer*> m_goto_action_list;
	init_actions* m_init_actions;
	as_environment* m_environment;
	uint16_t m_current_frame;
	play_state m_play_state;
	bool m_enter_frame;
	bool m_enabled;
	bool m_constructed;
	bool m_advanced;
	bool m_has_looped;
	smart_ptr<character> m_canvas;
	//! The clip's flash.geom.Transform, made on first read of "transform".
	smart_ptr<as_object> m_transform;
	drawing_api* m_canvas_pen = nullptr;
	//! The frame scripts by frame, made on first use.
	struct frame_scripts : public player_allocated
	{
		hash<int, smart_ptr<as_function> > m_table;
	};
	frame_scripts* m_frame_scripts;
	smart_ptr<as_function> m_current_frame_script;
};

//! Whether the game handles the mouse on a clip without handlers of its own (a "btn" clip).
typedef bool (*sprite_mouse_callback)(character* clip);
void register_sprite_can_handle_mouse_event_callback(sprite_mouse_callback callback);
//! The registered callback's answer; false without one.
bool sprite_can_handle_mouse_event_callback(character* clip);

//! The class constructor of a movie's ActionScript 3 block for a character (its symbol class),
//! or null; it may set the class's trait members on ch first.
typedef as_function* (*class_constructor_finder)(movie_def_impl* def, character* ch);
//! The ActionScript 3 reader registers how a character's class is found in its movie's block.
void register_class_constructor_finder(class_constructor_finder finder);
//! Gives ch the class registered for def (registerClass, or the movie's ActionScript 3 class
//! found through the registered finder) and runs its constructor on ch.
void instanciate_registered_class(character_def* def, character* ch);

//! Runs each block in order in env.
void execute_actions(as_environment* env, const array<action_buffer*>& list);

} // namespace swfrt

#endif
