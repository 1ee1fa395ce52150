/*
 * Gives script sound objects an integer sample id and plays that id through the global sound
 * handler. The constructor resolves an optional clip, attaching looks up an exported sample by
 * name and keeps its handler id, and start and stop pass the kept id on. The id is -1 until a
 * sound is set, and an ownership flag decides whether the object hands the id back to the handler.
 */
#include "swfrt/player/as_sound.h"

#include <new>

#include "swfrt/base/log.h"
#include "swfrt/base/sound_handler.h"
#include "swfrt/base/sound_sample.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/character.h"
#include "swfrt/player/class_method.h"

namespace swfrt
{

namespace
{

const class_method k_sound_methods[] = {{"attachSound", as_sound_attach}, {"start", as_sound_start},
	{"stop", as_sound_stop}, {"setVolume", as_sound_volume}, {"loadSound", as_sound_load}};

//! "position": a getter and no setter, so writes change nothing.
void add_sound_position(as_sound* sound)
{
	as_value getter;
	getter.set_as_c_function(as_sound_get_position, sound->get_player());
	smart_ptr<as_property> prop(new (swf::MEMHINT_DEFAULT) as_property(getter, as_value()));
	if (!prop)
		return;
	as_value value;
	value.set_property(prop.get_ptr());
	sound->builtin_member("position", value);
}

} // namespace

as_sound::as_sound(player* p, character* target) : as_object(p), m_sound_id(-1), m_owns_sound(false), m_target(target)
{
	add_class_methods(this, k_sound_methods);
	add_sound_position(this);
}

as_sound::~as_sound()
{
	release_owned_sound();
}

character* as_sound::get_target()
{
	character* target = m_target.get_ptr();
	if (!target)
		m_target = nullptr;
	return target;
}

void as_sound::set_sound(int sound_id, bool owned)
{
	// The old id must go back before it is overwritten, because afterwards nothing here would
	// remember which sound to release.
	release_owned_sound();
	m_sound_id = sound_id;
	m_owns_sound = owned;
}

void as_sound::release_owned_sound()
{
	// A sound set by attachSound is stored with owned false, so it is skipped here and stays with
	// the handler for other users.
	if (m_owns_sound && m_sound_id >= 0)
	{
		if (sound_handler* handler = get_sound_handler())
			handler->release_sound(m_sound_id);
		// Resetting the id keeps a later call, such as the one in the destructor, from releasing
		// the same sound twice.
		m_sound_id = -1;
	}
}

void as_global_sound_ctor(const fn_call& fn)
{
	character* target = fn.nargs >= 1 ? cast_to<character>(fn.env->find_target(fn.arg(0))) : nullptr;
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_sound(fn.env->get_player(), target));
}

void as_sound_attach(const fn_call& fn)
{
	as_sound* sound = cast_to<as_sound>(fn.this_ptr);
	if (!sound)
		return;
	if (fn.nargs < 1)
	{
		log_error("attach sound needs one argument\n");
		return;
	}
	// The clip given at construction comes first; without one, or once it is gone, the export is
	// looked up from the calling environment's target.
	character* clip = sound->get_target();
	if (!clip)
		clip = fn.env->get_target();
	if (!clip)
		return;
	kx_string buffer;
	character_def* resource = clip->find_exported_resource(kx_stringi(fn.arg(0).to_string(buffer)));
	if (!resource)
		return;
	sound_sample* sample = cast_to<sound_sample>(resource);
	if (!sample)
	{
		log_error("sound sample is NULL\n");
		return;
	}
	sound->set_sound(sample->get_sound_handler_id(), false);
}

void as_sound_start(const fn_call& fn)
{
	as_sound* sound = cast_to<as_sound>(fn.this_ptr);
	sound_handler* handler = get_sound_handler();
	if (!sound || !handler)
		return;
	// The loop count is the second argument, so start(0, 3) passes 3; the first argument is not
	// read.
	const int loops = fn.nargs >= 2 ? to_int32(fn.arg(1).to_number()) : 0;
	handler->play_sound(sound->get_sound_id(), loops);
}

void as_sound_stop(const fn_call& fn)
{
	as_sound* sound = cast_to<as_sound>(fn.this_ptr);
	sound_handler* handler = get_sound_handler();
	if (sound && handler)
		handler->stop_sound(sound->get_sound_id());
}

// The sound handler has no volume control: a volume goes nowhere.
void as_sound_volume(const fn_call& fn)
{
	if (!cast_to<as_sound>(fn.this_ptr))
		return;
	if (fn.nargs < 1)
		log_error("set volume of sound needs one argument\n");
}

// The handler loads no sound from a URL: nothing is loaded.
void as_sound_load(const fn_call&)
{
}

// The handler reports no play position: the position reads undefined.
void as_sound_get_position(const fn_call&)
{
}

} // namespace swfrt
