#ifndef SWFRT_PLAYER_CHARACTER_H
#define SWFRT_PLAYER_CHARACTER_H

#include <cstdarg>
#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/character_def.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/character_scene_link.h"
#include "swfrt/player/stringi_hash.h"

namespace swfrt
{

class action_buffer;
class character;
class movie_definition_sub;

//! What a dragged character follows: the mouse, inside optional bounds (movie pixels).
struct drag_state
{
	weak_ptr<character> m_character;
	bool m_origin_set;
	bool m_lock_centre;
	bool m_bound;
	float m_xmin, m_ymin, m_xmax, m_ymax;
	float m_origin_x, m_origin_y;

	drag_state()
		: m_origin_set(false), m_lock_centre(false), m_bound(false), m_xmin(0), m_ymin(0), m_xmax(1), m_ymax(1),
		  m_origin_x(0), m_origin_y(0)
	{
	}
};

//! What a display callback is handed: the character and copies of its world transforms.
struct render_state
{
	character* m_character;
	matrix m_world_matrix;
	cxform m_world_cxform;
};

//! Game drawing inside a movie, run after the character has drawn.
typedef void (*display_callback)(const render_state& state, void* user);

//! A display character: an object that scripts target, with its definition id, its parent and
//! depth, its name, its transforms and visibility, and the flags that decide whether its parent
//! advances it and whether it takes the mouse. The local transforms point at shared values (the
//! identities, or the placing tag's) until the character changes one: then a private record
//! holds its own copy. World transforms are cached and brought up to date when read.
class character : public as_object
{
public:
	enum { class_id = AS_CHARACTER };
	enum play_state
	{
		PLAY = 0,
		STOP = 1
	};

	//! type is the most derived type id the character answers (AS_CHARACTER, AS_SPRITE, ...).
	explicit character(player* p, character* parent = nullptr, int id = -1, int type = AS_CHARACTER);
	~character() override;

	bool is(int type_id) const override { return type_id == AS_CHARACTER || as_object::is(type_id); }
	//! Members scripts set first (get_script_member), then the display properties.
	bool get_member(const kx_stringi& name, as_value* out) override;
	//! What a name answers before the display properties: built-in methods, own members and the
	//! prototype's.
	virtual bool get_script_member(const kx_stringi& name, as_value* out);
	//! The writable display properties change the character; other names are object members.
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using as_object::get_member;
	using as_object::set_member;
	//! Clears the need-advance flag.
	void advance(float dt) override;

	int get_id() const { return m_id; }
	int get_type() const { return m_type; }
	//! Null once the parent is gone (the dead link is cleared then).
	character* get_parent() const;
	void set_parent(character* parent) { m_parent = parent; }
	uint16_t get_depth() const { return m_depth; }
	void set_depth(uint16_t depth) { m_depth = depth; }
	const kx_string& get_name() const { return m_name; }
	//! A listed child's new name also becomes its parent's key for it.
	void set_name(const kx_string& name);
	float get_ratio() const { return m_ratio; }
	void set_ratio(float ratio) { m_ratio = ratio; }
	int get_clip_depth() const { return m_clip_depth; }
	void set_clip_depth(int depth) { m_clip_depth = static_cast<uint16_t>(depth); }

	const matrix& get_matrix() const { return *m_matrix; }
	//! A private copy of m becomes the local matrix.
	void set_matrix(const matrix& m);
	const cxform& get_cxform() const { return *m_cxform; }
	void set_cxform(const cxform& c);
	const effect& get_effect() const { return *m_effect; }
	void set_effect(const effect& fx);
	//! The local values become the shared ones given (which must outlive the character); a
	//! changed matrix or colour transform marks the world value stale.
	void point_matrix_at(const matrix* m);
	void point_cxform_at(const cxform* c);
	void point_effect_at(const effect* fx);
	//! Whether the local value is the character's own copy (not a shared one).
	bool has_own_matrix() const { return m_custom && m_matrix == &m_custom->m_matrix; }
	bool has_own_cxform() const { return m_custom && m_cxform == &m_custom->m_cxform; }
	bool has_own_effect() const { return m_custom && m_effect == &m_custom->m_effect; }

	//! The local matrix after every ancestor's, recomputed only when one of them changed.
	const matrix& get_world_matrix();
	const cxform& get_world_cxform();
	//! Recomputes the cached world value from the parent's; clips do their children too.
	virtual void update_world_matrix();
	virtual void update_world_cxform();
	void set_world_matrix_dirty() { m_world_matrix_dirty = true; }
	void set_world_cxform_dirty() { m_world_cxform_dirty = true; }

	bool get_visible() const { return m_visible; }
	void set_visible(bool visible) { m_visible = visible; }
	bool get_needs_advance() const { return m_needs_advance; }
	void set_needs_advance(bool needs) { m_needs_advance = needs; }
	//! The character and every ancestor are advanced from now on.
	void notify_need_advance();
	bool has_mouse_handlers() const { return m_has_mouse_handlers; }
	void set_has_mouse_handlers(bool has) { m_has_mouse_handlers = has; }
	//! The slash path from the root clip ("/" for the root itself).
	kx_string get_target_path();

	//! Runs after the character draws, bracketed by the renderer.
	virtual void set_display_callback(display_callback callback, void* user);
	void do_display_callback();
	bool has_display_callback() const { return m_custom && m_custom->m_display_callback; }
	//! Shows the character through link (not owned) until detach_scene_node.
	void set_scene_link(character_scene_link* link);
	character_scene_link* get_scene_link() const { return m_custom ? m_custom->m_scene_link : nullptr; }
	void detach_scene_node();

	//! References the character holds to itself (a clip's own environment targets it).
	virtual int get_self_reference_count() const { return 0; }
	//! Whether only its owner (the display list) and the player's heap still hold it.
	bool is_unused_but_by_owner() const
	{
		return get_ref_count() - (is_in_heap() ? 1 : 0) - get_self_reference_count() == 1;
	}
	//! Back to a new character under parent with id (a pooled instance taken again).
	virtual void recycle(character* parent, int id);
	virtual void display() {}
	//! The entity that takes the mouse at (x, y) in the parent's space, or null.
	virtual character* get_topmost_mouse_entity(float, float) { return nullptr; }
	virtual bool hit_test(float, float) { return false; }
	//! The definition the character shows, or null.
	virtual character_def* get_character_def() { return nullptr; }
	//! The bounds in the parent's space (twips); empty (min above max) when there are none.
	virtual void get_bound(rect* bound);
	//! Of get_bound, in twips; 0 when there is no positive normal size.
	virtual float get_width();
	virtual float get_height();
	virtual float get_pixel_scale() const { return 1.0f; }
	virtual bool can_handle_mouse_event() { return false; }
	virtual bool has_keypress_event() { return false; }
	virtual bool is_enabled() { return true; }
	virtual bool get_track_as_menu() const { return false; }
	virtual bool get_accept_anim_moves() const { return true; }
	virtual character* get_root_movie();
	virtual movie_definition_sub* get_movie_definition();
	//! Its own exports, then the parent's; null when none has the name.
	virtual character_def* find_exported_resource(const kx_stringi& name);
	virtual void get_drag_state(drag_state* state);
	virtual void set_drag_state(const drag_state& state);
	virtual void stop_drag();
	virtual void get_mouse_state(int* x, int* y, int* buttons);
	//! Follows the mouse while the root drags this character.
	void do_mouse_drag();

	// The timeline and display-list operations of movie clips; a plain character has none.
	virtual void execute_frame_tags(int, bool) {}
	virtual void construct() {}
	virtual void remove_display_object(character*) {}
	virtual void clear_display_objects() {}
	//! A child of this character took a new name (its old one given).
	virtual void notify_child_renamed(character*, const kx_string&) {}
	//! Queues a frame's actions to run after the frame's tags; a plain character runs none.
	virtual void add_action_buffer(action_buffer*) {}
	//! Runs the blocks at once in the character's environment; a plain character has none.
	virtual void do_actions(const array<action_buffer*>&) {}
	virtual void set_play_state(play_state) {}
	virtual play_state get_play_state() const { return STOP; }
	virtual bool goto_frame(int) { return false; }
	virtual int get_current_frame() const { return 0; }
	virtual bool goto_labeled_frame(const kx_stringi&) { return false; }
	virtual void call_frame_actions(const as_value&) {}
	virtual character* clone_display_object(const kx_string&, int) { return nullptr; }
	//! Calls the function member name with arguments described by a printf-like format.
	const char* call_method(const char* name, const char* format, ...);
	virtual const char* call_method_args(const char*, const char*, va_list) { return ""; }

	void export_resource(const kx_stringi& name, character_def* def) { m_exports.set(name, def); }

private:
	//! The character's own values, made the first time one of them changes.
	struct custom : public player_allocated
	{
		cxform m_cxform;
		matrix m_matrix;
		effect m_effect;
		display_callback m_display_callback = nullptr;
		void* m_display_callback_user = nullptr;
		character_scene_link* m_scene_link = nullptr;
	};

	character(const character&) = delete;
	character& operator=(const character&) = delete;

	custom* get_custom();
	//! The topmost character from this one up whose flag (a member pointer) is set, or null.
	character* find_stale_ancestor(bool character::*flag);
	bool get_display_property(int member, as_value* out);
	bool set_display_property(int member, const as_value& value);
	void set_scale_rotation(float x_scale, float y_scale, float rotation);
	void set_alpha(float alpha);
	void get_local_mouse(int member, as_value* out);

	int m_id;
	int m_type;
	weak_ptr<character> m_parent;
	kx_string m_name;
	const cxform* m_cxform;
	const matrix* m_matrix;
	const effect* m_effect;
	custom* m_custom;
	cxform m_world_cxform;
	matrix m_world_matrix;
	float m_ratio;
	uint16_t m_depth;
	uint16_t m_clip_depth;
	bool m_world_matrix_dirty;
	bool m_world_cxform_dirty;
	bool m_visible;
	bool m_has_mouse_handlers;
	bool m_needs_advance;
	stringi_hash<smart_ptr<character_def> > m_exports;
};

} // namespace swfrt

#endif
