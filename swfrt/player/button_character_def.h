#ifndef SWFRT_PLAYER_BUTTON_CHARACTER_DEF_H
#define SWFRT_PLAYER_BUTTON_CHARACTER_DEF_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/character_def.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/sound_sample.h"
#include "swfrt/base/start_sound_tag.h"
#include "swfrt/player/action_buffer.h"

namespace swfrt
{

class movie_definition_sub;
class stream;

//! One character a button shows, in the states whose bits are set.
struct button_record
{
	bool m_has_blend_mode = false;
	bool m_has_filter_list = false;
	bool m_hit_test = false;
	bool m_down = false;
	bool m_over = false;
	bool m_up = false;
	int m_character_id = 0;
	//! Looked up on the first instance; null while the movie does not define the id.
	smart_ptr<character_def> m_character_def;
	int m_button_layer = 0;
	matrix m_matrix;
	cxform m_cxform;
	effect m_effect;
	uint8_t m_blend_mode = 0;
};

//! Actions run on the transitions (and the key) that the condition bits name.
struct button_action
{
	enum condition
	{
		IDLE_TO_OVER_UP = 0x0001,
		OVER_UP_TO_IDLE = 0x0002,
		OVER_UP_TO_OVER_DOWN = 0x0004,
		OVER_DOWN_TO_OVER_UP = 0x0008,
		OVER_DOWN_TO_OUT_DOWN = 0x0010,
		OUT_DOWN_TO_OVER_DOWN = 0x0020,
		OUT_DOWN_TO_IDLE = 0x0040,
		IDLE_TO_OVER_DOWN = 0x0080,
		OVER_DOWN_TO_IDLE = 0x0100,
		KEY_PRESS_MASK = 0xFE00
	};

	uint16_t m_conditions = 0;
	action_buffer m_actions;
};

//! A transition sound of DefineButtonSound: none while the sound id is 0.
struct button_sound
{
	uint16_t m_sound_id = 0;
	smart_ptr<sound_sample> m_sample;
	//! The SOUNDINFO record: stop or start, with the loop count.
	start_sound_tag m_info;
};

//! A button of a movie (DefineButton, DefineButton2, completed by DefineButtonSound): the
//! records of its states and hit area, its condition actions and its transition sounds.
class button_character_definition : public character_def
{
public:
	//! Until the type table of the base library names buttons.
	enum { class_id = AS_BUTTON_CHARACTER_DEF };
	//! The four sounds, in the tag's order.
	enum sound_slot
	{
		ROLL_OUT_SOUND = 0,
		ROLL_OVER_SOUND = 1,
		PRESS_SOUND = 2,
		RELEASE_SOUND = 3,
		SOUND_SLOTS = 4
	};

	button_character_definition() = default;

	bool is(int type_id) const override { return type_id == class_id || character_def::is(type_id); }
	//! The body after the character id of DefineButton (7), DefineButton2 (34) or
	//! DefineButtonSound (17); offsets that point past the tag end stop the reading there.
	void read(stream* in, int tag_type, movie_definition_sub* m);
	//! An instance for parent's player; null without a parent.
	character* create_character_instance(character* parent, int id) override;

	bool get_track_as_menu() const { return m_track_as_menu; }
	array<button_record>& get_records() { return m_records; }
	const array<button_record>& get_records() const { return m_records; }
	const array<button_action>& get_actions() const { return m_actions; }
	//! Null until DefineButtonSound.
	const button_sound* get_sound(sound_slot slot) const { return m_sounds.empty() ? nullptr : &m_sounds[slot]; }

private:
	button_character_definition(const button_character_definition&) = delete;
	button_character_definition& operator=(const button_character_definition&) = delete;

	void read_records(stream* in, int tag_type, movie_definition_sub* m);
	void read_condition_actions(stream* in, int first);
	void read_sounds(stream* in, movie_definition_sub* m);

	bool m_track_as_menu = false;
	array<button_record> m_records;
	array<button_action> m_actions;
	array<button_sound> m_sounds;
};

} // namespace swfrt

#endif
