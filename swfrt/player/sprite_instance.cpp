/*
 * Runs a movie clip's timeline: executing frame tags queues action blocks, and the blocks run
 * later from the queues. An advance runs the blocks left by a goto, steps the playhead, raises the
 * enter-frame event, runs the new frame's blocks and frame script, then advances the children. A
 * goto applies or undoes the frames in between and puts its blocks in a separate queue for advance
 * to run. Scripts can re-enter these methods, so queues are emptied before their blocks run, and a
 * local smart pointer keeps the clip alive meanwhile. Drag, mouse and background requests are
 * passed to the root, when there is one.
 */
#include "swfrt/player/sprite_instance.h"

#include <new>

#include "swfrt/base/execute_tag.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/sprite_definition.h"
#include "swfrt/player/action_buffer.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_function.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/player/string_to_number.h"

namespace swfrt
{

namespace
{

// Batches one run_goto_actions call will run: twelve go through, and the check ahead of a
// thirteenth gives up.
const int k_max_goto_runs = 12;

//! Moves the blocks out of list (emptied first) into the returned one.
array<action_buffer*> sprite_take_list(array<action_buffer*>& list)
{
	// The copy lets a running block queue new ones in the member list without disturbing the list
	// being walked.
	array<action_buffer*> taken(list);
	list.resize(0);
	return taken;
}

} // namespace

void execute_actions(as_environment* env, const array<action_buffer*>& list)
{
	for (action_buffer* ab : list)
		ab->execute(env);
}

sprite_instance::sprite_instance(player* p, movie_definition_sub* def, root* r, character* parent, int id)
	: character(p, parent, id, AS_SPRITE), m_def(def), m_root(r), m_init_actions(nullptr), m_environment(nullptr),
	  m_current_frame(0), m_play_state(PLAY), m_enter_frame(false), m_enabled(true), m_constructed(false),
	  m_advanced(false), m_has_looped(false), m_frame_scripts(nullptr)
{
	// Deletes the owned pointers before renewing them, so the initialiser list has to null them
	// first.
	reset_timeline_state();
	if (p)
	{
		set_generation(p->get_garbage_generation());
		set_ctor(p->get_movie_clip_ctor());
	}
}

sprite_instance::~sprite_instance()
{
	delete m_frame_scripts;
	delete m_init_actions;
	delete m_environment;
}

void sprite_instance::set_root(root* r)
{
	m_root = r;
}

root* sprite_instance::get_root()
{
	return m_root.get_ptr();
}

void sprite_instance::set_definition(movie_definition_sub* def)
{
	m_def = def;
}

// Shared by the constructor and recycle. The definition and root are kept, while the environment,
// init-action record and frame scripts are deleted, so pointers to them must not outlive this
// call. The init-action record exists only when the definition has such actions, with one done
// flag per frame.
void sprite_instance::reset_timeline_state()
{
	m_play_state = PLAY;
	m_current_frame = 0;
	m_enter_frame = false;
	m_enabled = true;
	m_constructed = false;
	m_advanced = false;
	m_has_looped = false;
	delete m_init_actions;
	m_init_actions = nullptr;
	delete m_environment;
	m_environment = nullptr;
	m_action_list.resize(0);
	m_goto_action_list.resize(0);
	m_canvas = nullptr;
	m_canvas_pen = nullptr;
	delete m_frame_scripts;
	m_frame_scripts = nullptr;
	m_current_frame_script = nullptr;
	if (m_def && m_def->has_init_actions())
	{
		m_init_actions = new (swf::MEMHINT_DEFAULT) init_actions();
		if (m_init_actions)
			m_init_actions->m_done.resize(m_def->get_frame_count());
	}
}

void sprite_instance::recycle(character* parent, int id)
{
	character::recycle(parent, id);
	m_display_list.clear();
	reset_timeline_state();
}

void sprite_instance::construct()
{
	// The flag goes up before any script runs, so a constructor that leads back here returns at
	// once instead of constructing twice. The clip's own class constructor runs before its
	// children are constructed.
	if (m_constructed)
		return;
	m_constructed = true;
	const smart_ptr<sprite_instance> hold(this);
	instanciate_registered_class(m_def.get_ptr(), this);
	m_display_list.construct();
}

// The first call constructs the clip and raises onLoad but does not step the playhead, so the
// starting frame gets its turn. The clip asks for further advances through the needs-advance flag,
// which is lowered once near the top and then only raised here.
void sprite_instance::advance(float dt)
{
	const smart_ptr<sprite_instance> hold(this);
	if (!m_advanced)
	{
		construct();
		// The root clip hears onLoad from its root once its first frame has run.
		if (get_parent() || get_id() != -1)
			on_event(event_id(event_id::ON_LOAD));
	}
	// A hidden clip stops here after its first advance, with its needs-advance flag left as it
	// was.
	if (!get_visible() && m_advanced)
		return;
	// Must come before any script runs, or it would wipe out a request the script makes for
	// another advance.
	set_needs_advance(!m_goto_action_list.empty());
	do_mouse_drag();
	run_goto_actions();
	const int frames = get_frame_count();
	if (m_play_state == PLAY)
	{
		if (frames > 1)
			set_needs_advance(true);
		if (m_advanced)
		{
			// With 5 frames, frame 4 gives 4 + 1 >= 5 and wraps to 0. With one frame the result is
			// 0 again, equal to the current frame, so its tags are not executed a second time.
			const int next = m_current_frame + 1 >= frames ? 0 : m_current_frame + 1;
			if (next != m_current_frame)
			{
				m_current_frame = static_cast<uint16_t>(next);
				if (next == 0 && frames > 1)
				{
					m_has_looped = true;
					// Trimming comes before frame 0's tags execute, so they work on the already
					// trimmed list.
					trim_display_list_on_wrap();
				}
				execute_frame_tags(next, false);
				set_needs_advance(true);
			}
		}
	}
	if (m_enter_frame)
	{
		// No event on the first advance, but the flag below still keeps the clip advancing so that
		// the next one raises it.
		if (m_advanced)
			on_event(event_id(event_id::ENTER_FRAME));
		set_needs_advance(true);
	}
	do_actions();
	if (m_display_list.advance(dt))
		set_needs_advance(true);
	// Set last, because the tests above need to tell the first advance from later ones.
	m_advanced = true;
}

// A block may itself call goto and refill the queue, so batches are taken until none is left. When
// the limit is reached, the waiting batch stays queued rather than being dropped.
void sprite_instance::run_goto_actions()
{
	for (int runs = 0; !m_goto_action_list.empty(); ++runs)
	{
		if (runs == k_max_goto_runs)
		{
			log_msg("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)");
			return;
		}
		const array<action_buffer*> list = sprite_take_list(m_goto_action_list);
		execute_actions(get_environment(), list);
	}
}

void sprite_instance::trim_display_list_on_wrap()
{
	const array<execute_tag*>& tags = m_def->get_playlist(0);
	if (tags.empty())
	{
		m_display_list.clear();
		return;
	}
	array<int> depths;
	// The key holds the depth in its upper 16 bits: depth 3 with id 7 is 0x00030007, and the shift
	// gives 3. The unsigned cast keeps the sign bit from spreading into the result.
	for (execute_tag* tag : tags)
		depths.push_back(static_cast<uint32_t>(tag->get_depth_id_of_replace_or_add_tag()) >> 16);
	m_display_list.clear_unaffected(depths);
}

// Takes a frame counted from 0. A target out of range or equal to the current frame returns false,
// yet still stops the clip. Success stops it as well, so a caller that wants playback must set
// PLAY afterwards.
bool sprite_instance::goto_frame(int target)
{
	if (target >= get_frame_count() || target < 0 || target == m_current_frame)
	{
		m_play_state = STOP;
		return false;
	}
	const smart_ptr<sprite_instance> hold(this);
	// Blocks already waiting are set aside to run ahead of the target's. This assignment replaces
	// whatever an earlier goto left in the queue.
	m_goto_action_list = sprite_take_list(m_action_list);
	if (target < m_current_frame)
	{
		// Going from 5 to 2 undoes frames 5, 4 and 3, then executes 2 in full.
		for (int f = m_current_frame; f > target; --f)
			execute_frame_tags_reverse(f);
	}
	else
	{
		// Going from 2 to 5 applies only the state of frames 3 and 4, then executes 5 in full.
		for (int f = m_current_frame + 1; f < target; ++f)
			execute_frame_tags(f, true);
	}
	// Discards anything queued by the frames passed over, so only the target's blocks join the
	// goto queue below.
	m_action_list.resize(0);
	execute_frame_tags(target, false);
	m_current_frame = static_cast<uint16_t>(target);
	m_play_state = STOP;
	for (action_buffer* ab : sprite_take_list(m_action_list))
		m_goto_action_list.push_back(ab);
	notify_need_advance();
	return true;
}

bool sprite_instance::goto_frame(const kx_string& target)
{
	double number = 0;
	if (string_to_number(&number, target.c_str()))
	{
		// Scripts count frames from 1, so "5" becomes 4, while "0" and negative numbers become -1,
		// which goto_frame refuses. The 64-bit type keeps the subtraction from overflowing at the
		// smallest 32-bit value.
		const int64_t frame = static_cast<int64_t>(to_int32(number)) - 1;
		return goto_frame(frame < 0 ? -1 : static_cast<int>(frame));
	}
	return goto_labeled_frame(kx_stringi(target));
}

// True means the label exists, even if the clip already stood on that frame and goto_frame
// returned false. An unknown label leaves the play state alone.
bool sprite_instance::goto_labeled_frame(const kx_stringi& label)
{
	const int frame = get_frameid_from_label(label);
	if (frame < 0)
		return false;
	goto_frame(frame);
	return true;
}

void sprite_instance::execute_frame_tags(int frame, bool state_only)
{
	const smart_ptr<sprite_instance> hold(this);
	const smart_ptr<movie_definition_sub> def(m_def);
	if (!def)
		return;
	// Init tags execute once per frame, even on a state-only pass, and ahead of the frame's
	// ordinary tags.
	if (m_init_actions && frame >= 0 && frame < m_init_actions->m_done.size() && !m_init_actions->m_done[frame])
	{
		const int queued_before = m_action_list.size();
		const array<execute_tag*>* init = def->get_init_actions(frame);
		if (init && !init->empty())
		{
			for (execute_tag* tag : *init)
				tag->execute(this);
			m_init_actions->m_done[frame] = true;
		}
		// Moves just the blocks the init tags added into their own queue, for do_init_actions.
		// With 2 blocks queued before and 3 added, indexes 2 to 4 move and the list shrinks back
		// to 2.
		for (int i = queued_before; i < m_action_list.size(); ++i)
			m_init_actions->m_queued.push_back(m_action_list[i]);
		m_action_list.resize(queued_before);
	}
	for (execute_tag* tag : def->get_playlist(frame))
	{
		if (state_only)
			tag->execute_state(this);
		else
			tag->execute(this);
	}
	// Done for passed-over frames too; each call overwrites the last, so after a goto the target's
	// script is the one left.
	set_frame_script(frame);
}

void sprite_instance::execute_frame_tags_reverse(int frame)
{
	const smart_ptr<sprite_instance> hold(this);
	const array<execute_tag*>& tags = m_def->get_playlist(frame);
	// Last tag first, so that changes are undone in the opposite order to the one they were made
	// in.
	for (int i = tags.size() - 1; i >= 0; --i)
		tags[i]->execute_state_reverse(this, frame);
}

void sprite_instance::execute_remove_tags(int frame)
{
	for (execute_tag* tag : m_def->get_playlist(frame))
		if (tag->is_remove_tag())
			tag->execute_state(this);
}

void sprite_instance::do_actions()
{
	if (!m_action_list.empty())
	{
		set_needs_advance(true);
		const smart_ptr<sprite_instance> hold(this);
		// Blocks queued while this batch runs wait for the next call.
		const array<action_buffer*> list = sprite_take_list(m_action_list);
		execute_actions(get_environment(), list);
	}
	if (m_current_frame_script)
	{
		const smart_ptr<as_function> script(m_current_frame_script);
		// Cleared before the call, so the script runs once per entry into the frame, and a script
		// set by a goto inside it is not erased afterwards. The local pointer keeps the function
		// alive.
		m_current_frame_script = nullptr;
		as_environment* env = get_environment();
		if (env)
			swfrt::call_method(as_value(script.get_ptr()), env, as_value(this), 0, env->get_top_index(), "???");
	}
}

void sprite_instance::do_actions(const array<action_buffer*>& list)
{
	as_environment* env = get_environment();
	for (action_buffer* ab : list)
		ab->execute(env);
}

void sprite_instance::do_init_actions()
{
	if (!m_init_actions)
		return;
	const smart_ptr<sprite_instance> hold(this);
	const array<action_buffer*> list = sprite_take_list(m_init_actions->m_queued);
	execute_actions(get_environment(), list);
}

// Runs another frame's action blocks at once without moving the playhead or touching its display
// tags. Blocks queued earlier stay where they are.
void sprite_instance::call_frame_actions(const as_value& frame_value)
{
	// Frame numbers in scripts count from 1; far-out numbers saturate before the step down.
	int64_t index = -1;
	if (frame_value.is_string())
		index = get_frameid_from_label(kx_stringi(frame_value.to_kx_string()));
	// A string that matches no label is read as a number, so "3" then means index 2.
	if (index < 0)
		index = static_cast<int64_t>(to_int32(frame_value.to_number())) - 1;
	if (index < 0 || index >= get_frame_count())
	{
		log_error("error: call_frame('%s') -- unknown frame\n", frame_value.to_kx_string().c_str());
		return;
	}
	const smart_ptr<sprite_instance> hold(this);
	const int before = m_action_list.size();
	for (execute_tag* tag : m_def->get_playlist(static_cast<int>(index)))
		if (tag->is_action_tag())
			tag->execute(this);
	as_environment* env = get_environment();
	// Each block is unlinked before it runs, and the size is read again every round, so blocks
	// that scripts append are run here too. With 2 queued before, index 2 is taken repeatedly as
	// later ones shift down.
	while (m_action_list.size() > before)
	{
		action_buffer* ab = m_action_list[before];
		for (int i = before; i + 1 < m_action_list.size(); ++i)
			m_action_list[i] = m_action_list[i + 1];
		m_action_list.pop_back();
		ab->execute(env);
	}
}

void sprite_instance::set_play_state(play_state state)
{
	m_play_state = state;
	set_needs_advance(true);
	// The parent is notified as well, since children are advanced through their parent's display
	// list.
	if (character* parent = get_parent())
		parent->notify_need_advance();
}

int sprite_instance::get_frame_count() const
{
	return m_def ? m_def->get_frame_count() : 0;
}

int sprite_instance::get_loading_frame() const
{
	return m_def ? m_def->get_loading_frame() : 0;
}

int sprite_instance::get_frameid_from_label(const kx_stringi& label) const
{
	int frame = -1;
	if (!m_def || !m_def->get_labeled_frame(label, &frame))
		return -1;
	return frame;
}

// Frames count from 0, and one out of range is ignored. A script added for the current frame is
// armed immediately and runs at the next do_actions.
void sprite_instance::add_script(int frame, as_function* fn)
{
	if (frame < 0 || frame >= get_frame_count())
		return;
	if (!m_frame_scripts)
		m_frame_scripts = new (swf::MEMHINT_DEFAULT) frame_scripts();
	if (!m_frame_scripts)
		return;
	m_frame_scripts->m_table.set(frame, fn);
	if (frame == m_current_frame)
		set_frame_script(frame);
}

void sprite_instance::set_frame_script(int frame)
{
	// Clearing first means a frame without a script leaves none pending from the frame before.
	m_current_frame_script = nullptr;
	smart_ptr<as_function> fn;
	if (m_frame_scripts && m_frame_scripts->m_table.get(frame, &fn))
		m_current_frame_script = fn;
}

void sprite_instance::set_fps(float fps)
{
	if (root* r = m_root.get_ptr())
		r->set_frame_rate(fps);
}

uint32_t sprite_instance::get_loaded_bytes() const
{
	// Only a whole movie's definition carries byte counts; a clip with any other definition
	// reports 0.
	const movie_def_impl* movie = cast_to<movie_def_impl>(m_def.get_ptr());
	return movie ? movie->get_loaded_bytes() : 0;
}

uint32_t sprite_instance::get_file_bytes() const
{
	const movie_def_impl* movie = cast_to<movie_def_impl>(m_def.get_ptr());
	return movie ? movie->get_file_bytes() : 0;
}

// Searches backwards from the frame before the given one, last tag first, so the nearest earlier
// match wins. Depth 2 with id 5 makes the key 0x00020005.
execute_tag* sprite_instance::find_previous_replace_or_add_tag(int frame, int depth, int character_id)
{
	const int key = (depth << 16) | (character_id & 0xFFFF);
	for (int f = frame - 1; f >= 0; --f)
	{
		const array<execute_tag*>& tags = m_def->get_playlist(f);
		for (int i = tags.size() - 1; i >= 0; --i)
			if (tags[i]->get_depth_id_of_replace_or_add_tag() == key)
				return tags[i];
	}
	return nullptr;
}

void sprite_instance::set_background_color(const rgba& color)
{
	if (root* r = m_root.get_ptr())
		r->set_background_color(color);
}

float sprite_instance::get_background_alpha() const
{
	const root* r = m_root.get_ptr();
	return r ? r->get_background_alpha() : 1.0f;
}

character* sprite_instance::get_root_movie()
{
	root* r = m_root.get_ptr();
	return r ? r->get_root_movie() : nullptr;
}

// Without a root the caller's record is left unchanged, so it should be initialised beforehand.
void sprite_instance::get_drag_state(drag_state* state)
{
	if (root* r = m_root.get_ptr())
		*state = r->get_drag_state();
}

void sprite_instance::set_drag_state(const drag_state& state)
{
	root* r = m_root.get_ptr();
	if (!r)
		return;
	r->set_drag_state(state);
	// Wakes the dragged character, because a sprite applies the drag during its advance.
	if (character* dragged = state.m_character.get_ptr())
		dragged->notify_need_advance();
}

void sprite_instance::stop_drag()
{
	if (root* r = m_root.get_ptr())
		r->stop_drag();
}

void sprite_instance::get_mouse_state(int* x, int* y, int* buttons)
{
	*x = *y = *buttons = 0;
	if (root* r = m_root.get_ptr())
		r->get_mouse_state(x, y, buttons);
}

// Created on first use and owned by the clip. The result can be null if the allocation fails, and
// it is deleted by reset_timeline_state, so callers should not store it.
as_environment* sprite_instance::get_environment()
{
	if (!m_environment)
	{
		m_environment = new (swf::MEMHINT_DEFAULT) as_environment(get_player());
		if (m_environment)
			m_environment->set_target(this);
	}
	return m_environment;
}

// Gives 1 while the clip's own environment targets it, as get_environment arranges, and 0 before
// an environment exists or once it targets something else.
int sprite_instance::get_self_reference_count() const
{
	return m_environment && m_environment->get_target_object() == this ? 1 : 0;
}

namespace
{

// Both hooks are shared by all players in the process and stay null until the host registers them,
// so each use tests for null.
sprite_mouse_callback s_sprite_mouse_callback = nullptr;
class_constructor_finder s_class_constructor_finder = nullptr;

} // namespace

void register_sprite_can_handle_mouse_event_callback(sprite_mouse_callback callback)
{
	s_sprite_mouse_callback = callback;
}

bool sprite_can_handle_mouse_event_callback(character* clip)
{
	return s_sprite_mouse_callback && s_sprite_mouse_callback(clip);
}

void register_class_constructor_finder(class_constructor_finder finder)
{
	s_class_constructor_finder = finder;
}

// Prefers the constructor stored on the definition and asks the finder only for a whole movie's
// definition. Without a constructor the character is left as it is.
void instanciate_registered_class(character_def* def, character* ch)
{
	if (!def || !ch)
		return;
	as_function* ctor = cast_to<as_function>(def->get_registered_class_constructor());
	movie_def_impl* movie = cast_to<movie_def_impl>(def);
	if (!ctor && movie && s_class_constructor_finder)
	{
		// The ActionScript 3 class of the character's symbol, when the movie has one.
		ctor = s_class_constructor_finder(movie, ch);
		// Stores a constructor that was found, so later instances skip the search; a null result
		// leads to a new search next time.
		def->set_registered_class_constructor(ctor);
	}
	if (!ctor)
		return;
	const smart_ptr<as_function> hold(ctor);
	const smart_ptr<character> target(ch);
	// The prototype is set up before the constructor is called, so the constructor can already use
	// the class's members.
	ch->create_proto(as_value(ctor));
	as_environment* env = ch->get_environment();
	// Stands in for a character that has no environment of its own, and lasts only for this call.
	as_environment local(ch->get_player());
	if (!env)
		env = &local;
	swfrt::call_method(as_value(ctor), env, as_value(ch), 0, env->get_top_index(), "???");
}

} // namespace swfrt
