#ifndef SWFRT_PLAYER_AS_MCLOADER_H
#define SWFRT_PLAYER_AS_MCLOADER_H

#include "swfrt/base/array.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/listener.h"

namespace swfrt
{

class character;
class movie_def_impl;

//! A MovieClipLoader: loads movies into clips and tells its listeners how each load goes. Its
//! loads are stepped once a frame while it sits in the root's advance list, which "addListener"
//! joins and the first step without loads leaves.
class as_mcloader : public as_object
{
public:
	// The type id of MovieClipLoader.
	enum
	{
		class_id = AS_MCLOADER
	};

	//! One load: the movie, the clip it replaces and the clip made from it once it did.
	struct loadable_movie
	{
		smart_ptr<movie_def_impl> m_def;
		weak_ptr<character> m_target;
		smart_ptr<character> m_instance;
	};

	explicit as_mcloader(player* p);

	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
	//! One step of every load.
	void advance(float dt) override;
	//! What every object holds, and the clips its loads made.
	void visit_refs(ref_visitor& v) override;

	listener& get_listeners() { return m_listeners; }
	void add_load(movie_def_impl* def, character* target);
	int get_load_count() const { return m_loads.size(); }
	//! Sends the event with its arguments to every listener.
	void send(int event, array<as_value>& args);

private:
	//! Steps load i; false when it completed and was removed.
	bool advance_load(int i);

	listener m_listeners;
	array<loadable_movie> m_loads;
};

//! The "MovieClipLoader" constructor.
void as_global_mcloader_ctor(const fn_call& fn);
void as_mcloader_addlistener(const fn_call& fn);
void as_mcloader_removelistener(const fn_call& fn);
void as_mcloader_loadclip(const fn_call& fn);
void as_mcloader_unloadclip(const fn_call& fn);
void as_mcloader_getprogress(const fn_call& fn);

} // namespace swfrt

#endif
