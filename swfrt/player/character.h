#ifndef SWFRT_PLAYER_CHARACTER_H
#define SWFRT_PLAYER_CHARACTER_H

#include <cstdarg>
#include <cstdint>

#include "swfrt/base/character_def.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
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

// stand-in until display characters are built
//! A display character: an object that scripts target, with its definition id, its parent and
//! depth, its name, transforms and visibility, and the flags that decide whether its parent
//! advances it and whether it takes the mouse. Movie clips override the timeline and display
//! list operations, which a plain character answers with nothing.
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

	bool is(int type_id) const override { return type_id == AS_CHARACTER || as_object::is(type_id); }
	//! Display properties after the object's own members and prototype.
	bool get_member(const kx_stringi& name, as_value* out) override;
	//! The writable display properties change the character; other names are object members.
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using as_object::get_member;
	using as_object::set_member;

	int get_id() const { return m_id; }
	int get_type() const { return m_type; }
	//! Null once the parent is gone.
	character* get_parent() const { return m_parent.get_ptr(); }
	void set_parent(character* parent) { m_parent = parent; }
	uint16_t get_depth() const { return m_depth; }
	void set_depth(uint16_t depth) { m_depth = depth; }
	const kx_string& get_name() const { return m_name; }
	void set_name(const kx_string& name) { m_name = name; }
	float get_ratio() const { return m_ratio; }
	void set_ratio(float ratio) { m_ratio = ratio; }
	int get_clip_depth() const { return m_clip_depth; }
	void set_clip_depth(int depth) { m_clip_depth = depth; }
	const matrix& get_matrix() const { return m_matrix; }
	void set_matrix(const matrix& m) { m_matrix = m; }
	const cxform& get_cxform() const { return m_cxform; }
	void set_cxform(const cxform& c) { m_cxform = c; }
	const effect& get_effect() const { return m_effect; }
	void set_effect(const effect& fx) { m_effect = fx; }
	//! This character's matrix concatenated with every ancestor's.
	matrix get_world_matrix() const;
	bool get_visible() const { return m_visible; }
	void set_visible(bool visible) { m_visible = visible; }
	bool get_needs_advance() const { return m_needs_advance; }
	void set_needs_advance(bool needs) { m_needs_advance = needs; }
	//! The character and every ancestor are advanced from now on.
	void notify_need_advance();
	bool has_mouse_handlers() const { return m_has_mouse_handlers; }
	void set_has_mouse_handlers(bool has) { m_has_mouse_handlers = has; }
	//! The slash path from the root clip ("/" for the root itself).
	kx_string get_target_path() const;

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
	//! The bounds in this character's own space; empty (min above max) when it has none.
	virtual void get_bound(rect* bound);
	virtual bool can_handle_mouse_event() { return false; }
	virtual bool is_enabled() { return true; }
	virtual bool get_track_as_menu() const { return false; }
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
	//! Queues a frame's actions to run after the frame's tags; a plain character runs none.
	virtual void add_action_buffer(action_buffer*) {}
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

protected:
	//! The size of the character's bound in its parent's space, in twips.
	void get_parent_space_size(float* width, float* height);

private:
	bool get_display_property(int member, as_value* out);
	bool set_display_property(int member, const as_value& value);

	int m_id;
	int m_type;
	weak_ptr<character> m_parent;
	uint16_t m_depth;
	float m_ratio;
	int m_clip_depth;
	kx_string m_name;
	matrix m_matrix;
	cxform m_cxform;
	effect m_effect;
	bool m_visible;
	bool m_needs_advance;
	bool m_has_mouse_handlers;
	stringi_hash<smart_ptr<character_def> > m_exports;
};

} // namespace swfrt

#endif
