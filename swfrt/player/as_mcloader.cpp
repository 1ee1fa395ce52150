/*
 * Runs movie loads for scripts and reports their progress as events. loadClip creates the movie
 * definition and records a load; the loader's advance then steps each record, puts the new clip in
 * place of the target once frames have arrived, and sends init, progress and complete events
 * through send. A finished load is removed from m_loads. The script functions check the receiver
 * first, and addListener is also what puts the loader in the root's advance list.
 */
#include "swfrt/player/as_mcloader.h"

#include <new>

#include "swfrt/base/movie_def_impl.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/class_method.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"

namespace swfrt
{

namespace
{

const class_method k_mcloader_methods[] = {{"addListener", as_mcloader_addlistener},
	{"removeListener", as_mcloader_removelistener}, {"loadClip", as_mcloader_loadclip},
	{"unloadClip", as_mcloader_unloadclip}, {"getProgress", as_mcloader_getprogress}};

//! Removes load i; the later ones move down one place.
void mcloader_remove_load(array<as_mcloader::loadable_movie>& loads, int i)
{
	for (int j = i + 1; j < loads.size(); ++j)
		loads[j - 1] = loads[j];
	loads.pop_back();
}

} // namespace

as_mcloader::as_mcloader(player* p) : as_object(p)
{
	add_class_methods(this, k_mcloader_methods);
}

// Only records the load. The definition and the later instance are held by strong references, the
// target by a weak one, so a load does not keep the clip it replaces alive.
void as_mcloader::add_load(movie_def_impl* def, character* target)
{
	loadable_movie load;
	load.m_def = def;
	load.m_target = target;
	m_loads.push_back(load);
}

// The event carries a pointer to args, not a copy, so the array must live until notify returns.
// The event number is narrowed to 8 bits.
void as_mcloader::send(int event, array<as_value>& args)
{
	event_id ev(static_cast<uint8_t>(event));
	ev.m_args = &args;
	m_listeners.notify(ev);
}

void as_mcloader::advance(float)
{
	if (m_loads.empty())
	{
		if (root* r = get_root())
			r->get_advance_listeners().remove(this);
		return;
	}
	// The index moves on only when the load stays. After a removal the next load has slid into
	// place i, and stepping past it would skip it for this frame.
	for (int i = 0; i < m_loads.size();)
	{
		if (advance_load(i))
			++i;
	}
}

bool as_mcloader::advance_load(int i)
{
	// The listeners run scripts that may add loads: work on a copy of the record.
	loadable_movie load = m_loads[i];
	array<as_value> args;
	args.push_back(as_value(load.m_instance.get_ptr()));
	if (load.m_def->get_loading_frame() > 0 && !load.m_instance)
	{
		// The outcome is written to m_loads[i] because load is only a copy; the stored instance is
		// what keeps the replacement from happening again on the next step.
		sprite_instance* target = cast_to<sprite_instance>(load.m_target.get_ptr());
		if (target)
			m_loads[i].m_instance = target->replace_me(load.m_def.get_ptr());
		else
			m_loads[i].m_target = nullptr;
		send(event_id::LOAD_INIT, args);
	}
	const double loaded = load.m_def->get_loaded_bytes();
	const double total = load.m_def->get_file_bytes();
	args.push_back(as_value(loaded));
	args.push_back(as_value(total));
	send(event_id::LOAD_PROGRESS, args);
	// Equal counts mean finished, so the last step sends progress and then complete. With 400 of
	// 1000 bytes the load stays for another step.
	if (loaded < total)
		return true;
	send(event_id::LOAD_COMPLETE, args);
	// add_load appends at the end, so i still names this load even if a listener has started
	// others.
	mcloader_remove_load(m_loads, i);
	return false;
}

void as_global_mcloader_ctor(const fn_call& fn)
{
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_mcloader(fn.env->get_player()));
}

void as_mcloader_addlistener(const fn_call& fn)
{
	as_mcloader* loader = cast_to<as_mcloader>(fn.this_ptr);
	if (!loader)
		return;
	// The answer is true only for exactly one argument; other counts change nothing.
	fn.result->set_bool(fn.nargs == 1);
	if (fn.nargs != 1)
		return;
	loader->get_listeners().add(fn.arg(0).to_object());
	if (root* r = loader->get_root())
		r->get_advance_listeners().add(loader);
}

void as_mcloader_removelistener(const fn_call& fn)
{
	as_mcloader* loader = cast_to<as_mcloader>(fn.this_ptr);
	if (!loader)
		return;
	fn.result->set_bool(fn.nargs == 1);
	if (fn.nargs == 1)
		loader->get_listeners().remove(fn.arg(0).to_object());
}

void as_mcloader_loadclip(const fn_call& fn)
{
	as_mcloader* loader = cast_to<as_mcloader>(fn.this_ptr);
	if (!loader)
		return;
	// Set ahead of the checks, so each later early return answers false.
	fn.result->set_bool(false);
	if (fn.nargs != 2)
		return;
	array<as_value> args;
	// The first argument is the clip's place in the other events; no clip exists yet, so an empty
	// value holds it and the error text comes second.
	args.push_back(as_value());
	player* p = fn.env->get_player();
	kx_string buffer;
	// The address is resolved against the player's working directory.
	const kx_string url = get_full_url(kx_string(p ? p->get_workdir() : ""), fn.arg(0).to_string(buffer).c_str());
	movie_def_impl* def = p ? p->create_movie(url.c_str()) : nullptr;
	if (!def)
	{
		args.push_back(as_value("URLNotFound"));
		loader->send(event_id::LOAD_ERROR, args);
		return;
	}
	// The load is recorded before the start event goes out, so listeners run with it already in
	// the list. A target that is not a character is stored as null.
	loader->add_load(def, cast_to<character>(fn.env->find_target(fn.arg(1))));
	loader->send(event_id::LOAD_START, args);
	fn.result->set_bool(true);
}

void as_mcloader_unloadclip(const fn_call& fn)
{
	if (!cast_to<as_mcloader>(fn.this_ptr))
		return;
	fn.result->set_bool(fn.nargs == 1);
	// The target is handed to the environment; the loader's own records are not touched.
	if (fn.nargs == 1)
		fn.env->load_file("", fn.arg(0));
}

void as_mcloader_getprogress(const fn_call& fn)
{
	if (!cast_to<as_mcloader>(fn.this_ptr))
		return;
	// Anything but a single sprite argument gives null here, and the script receives a null
	// object.
	sprite_instance* clip = fn.nargs == 1 ? cast_to<sprite_instance>(fn.arg(0).to_object()) : nullptr;
	if (!clip)
	{
		fn.result->set_as_object(nullptr);
		return;
	}
	as_object* progress = new (swf::MEMHINT_DEFAULT) as_object(fn.env->get_player());
	// Stored before the check, so a failed allocation also leaves a null object as the result.
	fn.result->set_as_object(progress);
	if (!progress)
		return;
	progress->set_member("bytesLoaded", as_value(static_cast<double>(clip->get_loaded_bytes())));
	progress->set_member("bytesTotal", as_value(static_cast<double>(clip->get_file_bytes())));
}

void as_mcloader::visit_refs(ref_visitor& v)
{
	as_object::visit_refs(v);
	// Reports the instances alone, since the weak target is not a reference that this object owns.
	for (loadable_movie& load : m_loads)
		v.visit(load.m_instance);
}

} // namespace swfrt
