#ifndef SWFRT_PLAYER_AS_SOUND_H
#define SWFRT_PLAYER_AS_SOUND_H

#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

class character;

//! A Sound: plays the exported sounds of a clip through the sound handler. Without a handler
//! (the game has none) every operation that would reach it does nothing.
class as_sound : public as_object
{
public:
	// The type id of Sound.
	enum
	{
		class_id = AS_SOUND
	};

	as_sound(player* p, character* target);
	~as_sound() override;

	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }

	//! The clip given at construction while it lives; the link is cleared once it is gone.
	character* get_target();
	int get_sound_id() const { return m_sound_id; }
	//! Takes sound_id; a sound this object loaded itself is released first.
	void set_sound(int sound_id, bool owned);

private:
	void release_owned_sound();

	int m_sound_id;
	bool m_owns_sound;
	weak_ptr<character> m_target;
};

//! The "Sound" constructor: a Sound of the clip that argument 1 names, or of none.
void as_global_sound_ctor(const fn_call& fn);
void as_sound_attach(const fn_call& fn);
void as_sound_start(const fn_call& fn);
void as_sound_stop(const fn_call& fn);
void as_sound_volume(const fn_call& fn);
void as_sound_load(const fn_call& fn);
void as_sound_get_position(const fn_call& fn);

} // namespace swfrt

#endif
