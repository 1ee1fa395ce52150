/*
 * Resolves names for running actions and keeps the state they work on. A name with a path is split
 * by parse_path and looked up through the target; a plain name walks the scopes from the
 * with-stack outwards. Locals of all running calls share one array, in which nameless slots mark
 * where a call begins, while an index maps each name to its newest slot. add_local and drop_locals
 * must keep array, index and frame start in step. The file also loads movies and images into
 * clips, and hands the references held here to the reference sweep.
 */
#include "swfrt/player/as_environment.h"

#include <cstring>

#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/log.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/render.h"
#include "swfrt/base/texture_substitution.h"
#include "swfrt/player/as_stage.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_sweep.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/player/standard_member.h"

namespace swfrt
{

namespace
{

// Shared by all environments and never reset, so a caller measures a lookup by the difference
// between two readings.
long s_lookup_steps = 0;

} // namespace

as_environment::as_environment(player* p) : m_local_register_block(0), m_player(p), m_frame_start(-1) {}

as_environment::~as_environment()
{
	// Cleared first, so that whatever runs while the values below are released finds get_player()
	// null.
	m_player = nullptr;
	m_local_frames.release_buffer();
	m_local_index.clear();
	m_target = nullptr;
	m_local_register.release_buffer();
	for (as_value& r : m_global_register)
		r.drop_refs();
	m_stack.release_buffer();
}

player* as_environment::get_player() const
{
	return m_player.get_ptr();
}

character* as_environment::get_target() const
{
	return cast_to<character>(m_target.get_ptr());
}

void as_environment::set_target(const as_value& target, as_object* start_target)
{
	if (target.is_string())
	{
		// The empty string is caught before any lookup and takes start_target as it is, even when
		// that is null. Any other path that leads to no character leaves the old target in place.
		if (target.to_kx_string().empty())
		{
			set_target(start_target);
			return;
		}
		if (character* found = cast_to<character>(find_target(target.to_string())))
			set_target(found);
		return;
	}
	if (target.is_object())
	{
		if (character* found = cast_to<character>(find_target(target)))
			set_target(found);
	}
}

namespace
{

//! The part of path after a leading "this" (any case) and its separator, or null when path
//! does not start with "this" alone: "thisClip" and "this..x" are ordinary names.
const char* env_path_after_this(const char* path)
{
	static const char k_this[] = "this";
	for (int i = 0; i < 4; ++i)
	{
		// A path shorter than four characters ends the loop here, as its terminating zero matches
		// no letter, so nothing beyond it is read.
		const char c = path[i];
		if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != k_this[i])
			return nullptr;
	}
	const char* rest = path + 4;
	if (*rest == '\0')
		return rest;
	// "this/a" and "this.a" both give "a", while "this" alone gives the empty rest above.
	if (*rest == '/' || (*rest == '.' && rest[1] != '.'))
		return rest + 1;
	return nullptr;
}

} // namespace

as_object* as_environment::find_target(const char* path) const
{
	if (!m_target || !path)
		return nullptr;
	// A leading "this" is the target itself, not a member of that name.
	if (const char* rest = env_path_after_this(path))
		return m_target->find_target(rest);
	return m_target->find_target(path);
}

as_object* as_environment::find_target(const as_value& target) const
{
	if (target.is_string())
		return find_target(target.to_string());
	return m_target ? m_target->find_target(target) : nullptr;
}

as_value as_environment::pop()
{
	if (m_stack.empty())
		return as_value();
	// The value is moved out before pop_back destroys its slot.
	as_value top(std::move(m_stack.back()));
	m_stack.pop_back();
	return top;
}

bool as_environment::get_member(const kx_stringi& name, as_value* out) const
{
	return m_target && m_target->get_member(name, out);
}

void as_environment::set_member(const kx_stringi& name, const as_value& value)
{
	if (m_target)
		m_target->set_member(name, value);
}

int as_environment::find_local(const kx_string& name, bool ignore_barrier) const
{
	++s_lookup_steps;
	int index = -1;
	if (name.empty() || !m_local_index.get(name, &index))
		return -1;
	// The index knows only the newest slot of a name, and that is enough: if it lies below the
	// frame start, the innermost call has no such local. With the frame start at 3 and x at 2, the
	// answer is -1, or 2 when the barrier is ignored.
	return ignore_barrier || index > m_frame_start ? index : -1;
}

// Each slot remembers what it hides, which lets drop_locals undo it. With x at 0, a frame start at
// 1 and a new x at 2, slot 2 stores 0 and slot 1 stores -1.
void as_environment::add_local(const kx_string& name, const as_value& value)
{
	const int index = m_local_frames.size();
	int hidden = -1;
	if (name.empty())
		hidden = m_frame_start;
	else
		m_local_index.get(name, &hidden);
	// The index and frame start change only after the push has succeeded, so they never name a
	// slot that does not exist.
	if (!m_local_frames.push_back(frame_slot{name, value, hidden}))
		return;
	if (name.empty())
		m_frame_start = index;
	else
		m_local_index.set(name, index);
}

// Slots go strictly newest first, each one restoring what it hid. In the example of add_local,
// drop_locals(1) points x back to slot 0 and sets the frame start to -1. The size check also ends
// the loop for a negative count.
void as_environment::drop_locals(int count)
{
	while (m_local_frames.size() > count && m_local_frames.size() > 0)
	{
		// This refers into the array, so everything needed from it must be read before pop_back.
		const frame_slot& slot = m_local_frames.back();
		if (slot.m_name.empty())
			m_frame_start = slot.m_hidden;
		else if (slot.m_hidden >= 0)
			m_local_index.set(slot.m_name, slot.m_hidden);
		else
			m_local_index.remove(slot.m_name);
		m_local_frames.pop_back();
	}
}

long as_environment::get_lookup_steps()
{
	return s_lookup_steps;
}

void as_environment::declare_local(const kx_string& name)
{
	if (find_local(name, false) < 0)
		add_local(name, as_value());
}

void as_environment::set_local(const kx_string& name, const as_value& value)
{
	// The copy may run a getter that adds locals, so it is made before the lookup; otherwise the
	// index could be out of date.
	const as_value resolved(value);
	const int index = find_local(name, false);
	if (index < 0)
		add_local(name, resolved);
	else
		m_local_frames[index].m_value = resolved;
}

bool as_environment::parse_path(const kx_string& name, kx_string* path, kx_string* var)
{
	const char* text = name.c_str();
	const char* colon = std::strrchr(text, ':');
	if (colon)
	{
		// "a/b/:c" has its colon at 4 and gives the path "a/b"; "/:c" has it at 1 and keeps "/".
		const int at = static_cast<int>(colon - text);
		// A slash just before the colon belongs to neither part, unless it is the path itself.
		const int path_length = at > 1 && text[at - 1] == '/' ? at - 1 : at;
		*path = kx_string(text, path_length);
		*var = colon + 1;
		return true;
	}
	// Only reached without a colon: "a.b.c" splits at its last dot into "a.b" and "c".
	const char* dot = std::strrchr(text, '.');
	if (!dot)
		return false;
	*path = kx_string(text, static_cast<int>(dot - text));
	*var = dot + 1;
	return true;
}

as_value as_environment::get_variable(const kx_string& name, const array<with_stack_entry>& with_stack,
	int* with_index) const
{
	kx_string path;
	kx_string var;
	if (!parse_path(name, &path, &var))
		return get_variable_raw(name, with_stack, with_index);
	const kx_stringi member(var);
	as_value result;
	// Once the path resolves from the target, that object's answer is final: a missing member does
	// not lead on to _global. The with-stack and with_index play no part for paths.
	if (as_object* obj = find_target(path.c_str()))
	{
		obj->get_member(member, &result);
		return result;
	}
	player* p = get_player();
	as_object* global = p ? p->get_global() : nullptr;
	if (as_object* obj = global ? global->find_target(path.c_str()) : nullptr)
		obj->get_member(member, &result);
	return result;
}

as_value as_environment::get_variable_raw(const kx_string& name, const array<with_stack_entry>& with_stack,
	int* with_index) const
{
	const kx_stringi member(name);
	as_value result;
	// The innermost with comes first. with_index is written only on a hit, so a caller must preset
	// it to notice a miss.
	for (int i = with_stack.size() - 1; i >= 0; --i)
	{
		++s_lookup_steps;
		as_object* obj = with_stack[i].m_object.get_ptr();
		if (obj && obj->get_member(member, &result))
		{
			if (with_index)
				*with_index = i;
			return result;
		}
	}
	// The target, the standard names and _global; find_local counts the locals.
	s_lookup_steps += 3;
	// Ignoring the barrier makes the locals of calling functions visible too, unlike in set_local
	// and declare_local.
	const int local = find_local(name, true);
	if (local >= 0)
		return m_local_frames[local].m_value;
	if (m_target && m_target->get_member(member, &result))
		return result;
	// Asked after the target, so a member of the target with a standard name hides the standard
	// one.
	if (get_standard_variable(name, &result))
		return result;
	player* p = get_player();
	if (as_object* global = p ? p->get_global() : nullptr)
		global->get_member(member, &result);
	return result;
}

bool as_environment::get_standard_variable(const kx_string& name, as_value* out) const
{
	// Every standard name starts with one of these letters; others skip the table.
	const char c = name.c_str()[0];
	if (c != '_' && c != 't' && c != 'T' && c != 's' && c != 'S')
		return false;
	player* p = get_player();
	// A standard name counts as found even when its object is null, which keeps the search from
	// going on to _global.
	switch (get_standard_member(kx_stringi(name)))
	{
	case MTHIS:
		out->set_as_object(m_target.get_ptr());
		return true;
	case M_ROOT:
	case M_LEVEL0:
	{
		root* r = p ? p->get_root() : nullptr;
		out->set_as_object(r ? r->get_root_movie() : nullptr);
		return true;
	}
	case M_GLOBAL:
		out->set_as_object(p ? p->get_global() : nullptr);
		return true;
	case M_STAGE:
		out->set_as_object(p ? p->get_stage() : nullptr);
		return true;
	default:
		return false;
	}
}

void as_environment::set_variable(const kx_string& name, const as_value& value,
	const array<with_stack_entry>& with_stack)
{
	kx_string path;
	kx_string var;
	if (!parse_path(name, &path, &var))
	{
		set_variable_raw(name, value, with_stack);
		return;
	}
	if (character* target = cast_to<character>(find_target(path.c_str())))
		target->set_member(kx_stringi(var), value);
}

void as_environment::set_variable_raw(const kx_string& name, const as_value& value,
	const array<with_stack_entry>& with_stack)
{
	const kx_stringi member(name);
	for (int i = with_stack.size() - 1; i >= 0; --i)
	{
		++s_lookup_steps;
		as_object* obj = with_stack[i].m_object.get_ptr();
		// Only an object's own member is assigned here; an inherited one, though readable through
		// get_variable_raw, lets the search go on outwards.
		if (obj && obj->find_own_member(member))
		{
			obj->set_member(member, value);
			return;
		}
	}
	// The getter of a bound property may add locals: run it before taking a slot.
	const as_value resolved(value);
	// The target; find_local counts the locals.
	++s_lookup_steps;
	const int local = find_local(name, true);
	if (local >= 0)
	{
		m_local_frames[local].m_value = resolved;
		return;
	}
	// An unknown name becomes a member of the target; only without a target does it become a local
	// of the innermost call.
	if (m_target)
		m_target->set_member(member, resolved);
	else
		add_local(name, resolved);
}

character* as_environment::load_file(const char* url, const as_value& target_value)
{
	character* clip = cast_to<character>(find_target(target_value));
	if (!clip)
		return nullptr;
	if (!url || !*url)
	{
		// A clip with a parent is taken off the parent's display list; one without stays and is
		// emptied.
		if (character* parent = clip->get_parent())
			parent->remove_display_object(clip);
		else
		{
			clip->set_parent(nullptr);
			clip->clear_display_objects();
		}
		return nullptr;
	}
	player* p = get_player();
	const kx_string full = get_full_url(kx_string(p ? p->get_workdir() : ""), url);
	switch (get_file_type(full.c_str()))
	{
	case 1:
	{
		sprite_instance* target = cast_to<sprite_instance>(clip);
		movie_def_impl* movie = p ? p->create_movie(full.c_str()) : nullptr;
		return target && movie ? target->replace_me(movie) : nullptr;
	}
	case 2:
		log_error("swfrt is not linked to jpeglib -- can't load jpeg image data!\n");
		return nullptr;
	case 3:
		log_error("swfrt is not linked to lib3ds -- can't load 3DS file\n");
		return nullptr;
	default:
		// Every extension that get_file_type does not know is tried as an image.
		return load_texture(clip, full);
	}
}

character* as_environment::load_texture(character* clip, const kx_string& full) const
{
	sprite_instance* parent = cast_to<sprite_instance>(clip->get_parent());
	player* p = get_player();
	if (!parent || !p)
	{
		clip->set_parent(nullptr);
		log_error("character can't replace _root\n");
		return nullptr;
	}
	// The host's loader first, then the engine's texture manager behind the renderer.
	const texture_loader_callback loader = get_texture_loader_callback();
	pelune::video::ITexture* texture = loader ? loader(full.c_str(), 0, 0) : nullptr;
	const smart_ptr<bitmap_info> bitmap(
		texture ? render::create_bitmap_info_texture(texture) : render::create_bitmap_info_file(full.c_str()));
	if (!bitmap)
	{
		log_error("can't load '%s': neither the host nor the texture manager has that image\n", full.c_str());
		return nullptr;
	}
	// A bitmap of 64 by 32 gets bounds of 1280 by 640.
	const rect bounds(0, bitmap->get_width() * 20.0f, 0, bitmap->get_height() * 20.0f);
	smart_ptr<bitmap_character> def(new (swf::MEMHINT_DEFAULT) bitmap_character(bitmap.get_ptr(), &bounds));
	// The clip's place is taken over: keep what the replacement needs from it.
	const smart_ptr<character> keep(clip);
	// Copied, so that the name passed below does not depend on the clip being replaced.
	const kx_string name(clip->get_name());
	smart_ptr<character> image(def ? p->create_generic_character(def.get_ptr(), parent, 0) : nullptr);
	if (!image)
		return nullptr;
	image->set_parent(parent);
	parent->replace_display_object(image.get_ptr(), name.c_str(), clip->get_depth(), nullptr, nullptr, nullptr,
		clip->get_ratio(), clip->get_clip_depth());
	return image.get_ptr();
}

void as_environment::clear_refs(ref_sweep* sweep)
{
	sweep->walk_held(*this);
}

// Every strong reference the environment holds must be handed over here, and a new one added too,
// or the sweep will not see it. The player is left out because its link is weak.
void as_environment::visit_refs(ref_visitor& v)
{
	v.visit(m_target);
	for (frame_slot& slot : m_local_frames)
		v.visit(slot.m_value);
	for (as_value& value : m_stack)
		v.visit(value);
	for (as_value& r : m_global_register)
		v.visit(r);
	for (as_value& r : m_local_register)
		v.visit(r);
}

kx_string get_full_url(const kx_string& base, const char* url)
{
	if (url[0] == '/' || (url[0] && url[1] == ':'))
		return kx_string(url);
	// No separator is added, so base must end with its own: "movies/" and "a.swf" give
	// "movies/a.swf".
	kx_string full(base);
	full += url;
	return full;
}

int get_file_type(const char* path)
{
	const int length = static_cast<int>(std::strlen(path));
	// At least one character must precede the extension: "a.swf" is a movie, ".swf" alone is not.
	if (length < 5)
		return 0;
	const char* ext = path + length - 4;
	if (kx_string::stricmp(ext, ".swf") == 0)
		return 1;
	if (kx_string::stricmp(ext, ".jpg") == 0)
		return 2;
	if (kx_string::stricmp(ext, ".3ds") == 0)
		return 3;
	return 0;
}

const char* next_slash_or_dot(const char* path)
{
	for (const char* p = path; *p; ++p)
	{
		if (*p == '.' && p[1] == '.')
		{
			// Together with the loop's own step this passes both dots: "../x" yields the slash at
			// index 2.
			++p;
			continue;
		}
		if (*p == '.' || *p == '/')
			return p;
	}
	return nullptr;
}

} // namespace swfrt
