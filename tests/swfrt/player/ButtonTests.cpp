// Buttons: reading DefineButton, DefineButton2 and DefineButtonSound, the states their records
// show in, picking, bounds, and the events that switch states, play sounds and run actions.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/swf_event.h"
#include "swfrt/base/sound_handler.h"
#include "swfrt/player/button_character_def.h"
#include "swfrt/player/button_character_instance.h"
#include "swfrt/player/button_loaders.h"
#include "swfrt/player/event_id.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/DisplayListRecorder.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

namespace
{

//! An action list that appends text to the root's member "log".
std::string buttonLog(const std::string& text)
{
	// The name is pushed twice: GetVariable uses up the upper one and the lower one waits as the
	// target of SetVariable. The slash path reaches the root from whichever clip runs the action.
	return "Push \"/:log\" \"/:log\"\nGetVariable\nPush \"" + text + "\"\nAdd2\nSetVariable\n";
}

// The size is in twips, 20 to the pixel, so the stage is 480 by 320 pixels.
const std::string k_button_header = "movie fws size 0,9600,0,6400 rate 30 frames 1\n";

//! Bitmap 1 (2x2 pixels) shows in the up state, bitmap 2 (4x4) in over (at x 100 twips) and
//! down (at x 200); bitmap 2 alone is the hit area. Every transition logs its name.
std::string buttonMovie(const std::string& extra = "")
{
	std::string text = k_button_header + "button id 10 type 2\n"
		  "record states up id 1 depth 1\n"
		  "record states over id 2 depth 2 matrix 100,0\n"
		  "record states down id 2 depth 3 matrix 200,0\n"
		  "record states hit id 2 depth 4\n";
	// Each transition has its own word, so a log shows which conditions ran and in what order. The
	// last entry covers two transitions that no test expects, and its word would spoil any log it
	// got into.
	const char* const conditions[][2] = {{"IdleToOverUp", "rollover "}, {"OverUpToIdle", "rollout "},
		{"OverUpToOverDown", "press "}, {"OverDownToOverUp", "release "}, {"OverDownToOutDown", "dragout "},
		{"OutDownToOverDown", "dragover "}, {"OutDownToIdle", "releaseoutside "}, {"IdleToOverDown,OverDownToIdle", "never "}};
	for (const auto& c : conditions)
		text += std::string("condition ") + c[0] + "\n" + buttonLog(c[1]) + "endactions\n";
	// A condition's key number need not be the key code of the event: the key test reaches 16 with
	// code 34 and 17 with code 33, while 65 answers to 65.
	text += "condition 0 key 16\n" + buttonLog("pagedown ") + "endactions\n";
	text += "condition 0 key 17\n" + buttonLog("pageup ") + "endactions\n";
	text += "condition 0 key 65\n" + buttonLog("A ") + "endactions\n";
	// The frame's own action sets "log" to an empty string, so the conditions append to text and
	// not to undefined. Whatever extra holds is defined after the button and before that frame is
	// shown.
	return text + "endbutton\n" + extra + "doaction\nPush \"log\" \"\"\nSetVariable\nendactions\nshow\nend\n";
}

//! A movie whose buttons are read by the player's loaders. Its dictionary gets two bitmaps (1:
//! 40 twips square, 2: 80) and button 10, when there is one, is placed as "btn" at depth 1.
struct ButtonFixture
{
	test::DisplayRecorder recorder;
	test::LoadedMovie movie;

	// The comma expression registers the loaders before the movie member is constructed, which is
	// when the file is read. The recorder is declared ahead of the movie, so it is made first and
	// destroyed last.
	ButtonFixture(const std::string& name, const std::string& text, int button_id = 10)
		: movie(name, (register_button_loaders(), text))
	{
		movie_def_impl* def = movie.r->get_movie_definition();
		const rect small(0, 40, 0, 40), big(0, 80, 0, 80);
		def->add_character(1, new (swf::MEMHINT_DEFAULT) bitmap_character(nullptr, &small));
		def->add_character(2, new (swf::MEMHINT_DEFAULT) bitmap_character(nullptr, &big));
		// Some movies define no button under this id. Nothing is placed then and button() returns
		// null, but the test can still inspect the definitions.
		if (definition(button_id))
			movie.clip()->add_display_object(button_id, "btn", array<swf_event*>(), 1, false, nullptr, nullptr,
				nullptr, 0, 0);
		// Advancing after the placement runs the frame's action, so the log is set up before a
		// test sends events.
		movie.frame();
	}
	button_character_instance* button() const
	{
		return cast_to<button_character_instance>(movie.clip()->get_display_list().get_character_by_name_i("btn"));
	}
	button_character_definition* definition(int id) const
	{
		return cast_to<button_character_definition>(movie.r->get_movie_definition()->get_character_def(id));
	}
	std::string log() const { return test::memberText(movie.clip(), "log"); }
};

// Passes on the result of on_event, which the tests expect to be true when a condition runs and
// false when none matches.
bool sendButton(button_character_instance* b, uint8_t id, uint8_t key = 0)
{
	event_id ev(id);
	ev.m_key_code = key;
	return b->on_event(ev);
}

//! Counts what buttons ask of the sound output.
class ButtonSoundRecorder : public sound_handler
{
public:
	// Registers itself as the one sound handler, so it must be declared before the fixture: sounds
	// are created while the movie loads, and the handler then outlives the movie.
	ButtonSoundRecorder() { set_sound_handler(this); }
	~ButtonSoundRecorder() override { set_sound_handler(nullptr); }
	// Handles count up from 1 in the order the sounds are created, and the recorded calls name
	// these handles, not the ids in the movie.
	int create_sound(const void*, int, int, int, int, bool) override { return ++m_sounds; }
	void append_sound_data(int, const void*, int) override {}
	void play_sound(int id, int loops) override { calls.push_back("play " + std::to_string(id) + "x" + std::to_string(loops)); }
	void stop_sound(int id) override { calls.push_back("stop " + std::to_string(id)); }
	void release_sound(int) override {}
	bool is_sound_available() override { return true; }

	std::vector<std::string> calls;

private:
	int m_sounds = 0;
};

} // namespace

TEST(ButtonReading, DefineButtonActionsBecomeOneReleaseCondition)
{
	ButtonFixture f("button_db1", k_button_header 
			+ "button id 12\nrecord states up,hit id 1 depth 1 matrix 20,40\nactions\n" + buttonLog("released")
			+ "endactions\nendbutton\ndoaction\nPush \"log\" \"\"\nSetVariable\nendactions\nshow\nend\n",
		12);
	button_character_definition* def = f.definition(12);
	ASSERT_NE(nullptr, def);
	ASSERT_EQ(1, def->get_records().size());
	const button_record& r = def->get_records()[0];
	EXPECT_TRUE(r.m_up && r.m_hit_test && !r.m_over && !r.m_down);
	// The record's matrix moves it by 20,40 and element [1][2] is the y part, hence 40.
	EXPECT_FLOAT_EQ(40, r.m_matrix.m_[1][2]);
	ASSERT_EQ(1, def->get_actions().size());
	EXPECT_EQ(button_action::OVER_DOWN_TO_OVER_UP, def->get_actions()[0].m_conditions);
	button_character_instance* b = f.button();
	ASSERT_NE(nullptr, b);
	// None of these events has a condition here, so each is refused and the log stays empty.
	// RELEASE then runs the action even though DRAG_OUT was the last event before it.
	for (uint8_t ev : {event_id::PRESS, event_id::ROLL_OVER, event_id::ROLL_OUT, event_id::DRAG_OUT})
		EXPECT_FALSE(sendButton(b, ev));
	EXPECT_EQ("", f.log());
	EXPECT_TRUE(sendButton(b, event_id::RELEASE));
	EXPECT_EQ("released", f.log());
}

namespace
{

// The offset in a body counts from the start of its own two-byte field: 2 for the field, 7 for the
// record and 1 for the closing zero make 10, written low byte first as 0A00. The actions field is
// the number of condition actions that must be kept, and logged tells whether the loader must
// report running past the tag.
struct RawButtonCase
{
	const char* name;
	//! DefineButton2 body after the id and flags: the action offset and what follows.
	const char* body;
	int actions;
	bool logged;
};

// One up record (character 1) is 7 bytes and the record list ends with a zero byte, so the
// first condition action lies 10 bytes after the offset field.
const RawButtonCase k_raw_button_cases[] = {
	{"no condition actions", "0000" "01010001000000" "00", 0, false},
	{"a zero size ends the list though bytes remain", "0A00" "01010001000000" "00" "000008000700" "060001000600", 1, false},
	{"a last action without a zero size ends at the tag end", "0A00" "01010001000000" "00" "060008000700" "060001000600", 2, false},
	{"an offset past the tag end reads no action", "0040" "01010001000000" "00" "000008000700", 0, true},
	{"a size past the tag end stops after its action", "0A00" "01010001000000" "00" "000108000700" "060001000600", 1, true},
};

} // namespace

TEST(ButtonReading, ConditionActionListsStopAtTheirEndAndNeverPastTheTag)
{
	for (const RawButtonCase& c : k_raw_button_cases)
	{
		SCOPED_TRACE(c.name);
		test::LogLines log;
		// The button's id is 11 while the fixture looks for 10, so it is read but not placed. The
		// log capture starts before this line because the messages appear during loading.
		ButtonFixture f("button_raw", k_button_header
				+ "tag 34 0B0000" + c.body + "\nbackground 1 2 3\nshow\nend\n");
		button_character_definition* def = f.definition(11);
		ASSERT_NE(nullptr, def);
		EXPECT_EQ(1, def->get_records().size());
		EXPECT_EQ(c.actions, def->get_actions().size());
		bool past_end = false;
		for (const std::string& line : log.lines())
			past_end = past_end || line.find("points past the end of the tag") != std::string::npos;
		EXPECT_EQ(c.logged, past_end);
		// The tag after the button is read in step.
		EXPECT_EQ(1, f.movie.r->get_movie_definition()->get_playlist(0).size());
	}
}

namespace
{

// The events are sent in order to a button in the up state; state and log are what must be found
// after the last one.
struct ButtonEventCase
{
	std::vector<uint8_t> events;
	int state;
	const char* log;
};

// PRESS works straight from the up state, without a ROLL_OVER before it. Dragging out of a pressed
// button shows the over state, and RELEASE_OUTSIDE then leads back to up. The last row holds
// events that must change nothing.
const ButtonEventCase k_button_event_cases[] = {
	{{event_id::ROLL_OVER}, button_character_instance::OVER, "rollover "},
	{{event_id::ROLL_OVER, event_id::PRESS}, button_character_instance::DOWN, "rollover press "},
	{{event_id::ROLL_OVER, event_id::PRESS, event_id::RELEASE}, button_character_instance::OVER, "rollover press release "},
	{{event_id::PRESS, event_id::DRAG_OUT}, button_character_instance::OVER, "press dragout "},
	{{event_id::PRESS, event_id::DRAG_OUT, event_id::DRAG_OVER}, button_character_instance::DOWN, "press dragout dragover "},
	{{event_id::PRESS, event_id::RELEASE_OUTSIDE}, button_character_instance::UP, "press releaseoutside "},
	{{event_id::ROLL_OVER, event_id::ROLL_OUT}, button_character_instance::UP, "rollover rollout "},
	{{event_id::INVALID, event_id::ON_LOAD, event_id::ENTER_FRAME}, button_character_instance::UP, ""},
};

} // namespace

TEST(ButtonEvents, EventsSwitchTheStateAndRunTheirConditionsOnly)
{
	ButtonFixture f("button_events", buttonMovie());
	for (const ButtonEventCase& c : k_button_event_cases)
	{
		button_character_instance* b = f.button();
		ASSERT_NE(nullptr, b);
		f.movie.clip()->set_member("log", as_value(""));
		// All cases share one button, so this brings it back to the up state from wherever the
		// previous case left it. It logs "releaseoutside " itself, which is why the log is cleared
		// again afterwards.
		sendButton(b, event_id::RELEASE_OUTSIDE);
		f.movie.clip()->set_member("log", as_value(""));
		for (uint8_t ev : c.events)
			sendButton(b, ev);
		EXPECT_EQ(c.state, b->get_mouse_state()) << c.log;
		EXPECT_EQ(c.log, f.log());
	}
}

TEST(ButtonEvents, KeyPressesRunTheConditionsOfTheirKeyAndKeepTheState)
{
	ButtonFixture f("button_keys", buttonMovie());
	button_character_instance* b = f.button();
	ASSERT_NE(nullptr, b);
	EXPECT_TRUE(b->has_keypress_event());
	EXPECT_TRUE(sendButton(b, event_id::KEY_PRESS, 34));
	EXPECT_TRUE(sendButton(b, event_id::KEY_PRESS, 33));
	EXPECT_TRUE(sendButton(b, event_id::KEY_PRESS, 65));
	// 16 is the number stored in a condition, not the key code that leads to it, so sending it raw
	// must find nothing.
	EXPECT_FALSE(sendButton(b, event_id::KEY_PRESS, 16));
	EXPECT_FALSE(sendButton(b, event_id::KEY_PRESS, 0));
	EXPECT_EQ("pagedown pageup A ", f.log());
	EXPECT_EQ(button_character_instance::UP, b->get_mouse_state());
	// The root's key listeners reach the button.
	f.movie.r->notify_key_event(f.movie.p.get_ptr(), 34, true);
	EXPECT_EQ("pagedown pageup A pagedown ", f.log());
}

TEST(ButtonDisplay, EachStateDrawsItsRecordsAndBoundsCoverOnlyThem)
{
	ButtonFixture f("button_states", buttonMovie());
	button_character_instance* b = f.button();
	ASSERT_NE(nullptr, b);
	// Ten pixels are 200 twips, the offset that shows up in every matrix and bound below.
	b->set_member("_x", as_value(10));
	f.recorder.Calls.clear();
	f.movie.r->display();
	// Up shows bitmap 1 only; the hit record is never drawn.
	EXPECT_EQ(1, static_cast<int>(std::count(f.recorder.Calls.begin(), f.recorder.Calls.end(), "bitmap")));
	EXPECT_FLOAT_EQ(40, f.recorder.LastCoords.m_x_max);
	EXPECT_FLOAT_EQ(200, f.recorder.LastMatrix.m_[0][2]);
	rect bound;
	b->get_bound(&bound);
	// Bounds are in the parent's space: bitmap 1 is 40 twips wide and starts at 200, so it ends at
	// 240.
	EXPECT_FLOAT_EQ(200, bound.m_x_min);
	EXPECT_FLOAT_EQ(240, bound.m_x_max);
	sendButton(b, event_id::PRESS);
	f.recorder.Calls.clear();
	f.movie.r->display();
	EXPECT_FLOAT_EQ(80, f.recorder.LastCoords.m_x_max);
	// The button's 200 and the down record's own 200 add up to 400. Bitmap 2 is 80 wide, so the
	// bound ends at 480.
	EXPECT_FLOAT_EQ(400, f.recorder.LastMatrix.m_[0][2]);
	b->get_bound(&bound);
	EXPECT_FLOAT_EQ(400, bound.m_x_min);
	EXPECT_FLOAT_EQ(480, bound.m_x_max);
	// Script sees pixels: 80 twips divided by 20 is 4.
	EXPECT_EQ("4", test::memberText(b, "_width"));
}

TEST(ButtonPicking, OnlyHitRecordsMakeTheButtonHittable)
{
	ButtonFixture f("button_hits", buttonMovie());
	button_character_instance* b = f.button();
	ASSERT_NE(nullptr, b);
	// The point lies outside the 40 twips of the up bitmap but inside the 80 of the hit record, so
	// only the latter can have caught it.
	EXPECT_EQ(b, b->get_topmost_mouse_entity(70, 70));
	EXPECT_TRUE(b->hit_test(10, 10));
	// The hit record covers 0..80 twips; the shown records do not count.
	EXPECT_EQ(nullptr, b->get_topmost_mouse_entity(90, 10));
	EXPECT_EQ(b, f.movie.clip()->get_topmost_mouse_entity(70, 70));
	b->set_visible(false);
	EXPECT_EQ(nullptr, b->get_topmost_mouse_entity(70, 70));
	// Here the bitmap is drawn under the point in every state, yet without a hit record the button
	// cannot be picked.
	ButtonFixture plain("button_nohit", k_button_header
			+ "button id 10 type 2\nrecord states up,over,down id 1 depth 1\nendbutton\nshow\nend\n");
	ASSERT_NE(nullptr, plain.button());
	EXPECT_EQ(nullptr, plain.button()->get_topmost_mouse_entity(10, 10));
}

TEST(ButtonSounds, TransitionsPlayOrStopTheirSlotsSound)
{
	ButtonSoundRecorder sounds;
	ButtonFixture f("button_sounds",
		buttonMovie("sound id 30 format 3 count 2 data 00000000\nsound id 31 format 3 count 2 data 00000000\n"
					"buttonsound id 10 overuptoidle 30 idletooverup 31/loops=3 overuptooverdown 30/stop\n"));
	button_character_instance* b = f.button();
	ASSERT_NE(nullptr, b);
	sendButton(b, event_id::ROLL_OVER);
	sendButton(b, event_id::PRESS);
	sendButton(b, event_id::RELEASE);
	sendButton(b, event_id::ROLL_OUT);
	sendButton(b, event_id::DRAG_OUT);
	// ROLL_OVER plays handle 2 with 3 loops, PRESS stops handle 1 and ROLL_OUT plays handle 1 with
	// no loops. RELEASE and DRAG_OUT have no sound set and add nothing.
	EXPECT_EQ((std::vector<std::string>{"play 2x3", "stop 1", "play 1x0"}), sounds.calls);
}

TEST(ButtonFaults, ARecordOfAnUndefinedCharacterIsLeftOutWithALogLine)
{
	test::LogLines log;
	ButtonFixture f("button_undefined", k_button_header
			+ "button id 10 type 2\nrecord states up,hit id 99 depth 1\nrecord states up,hit id 1 depth 2\n"
			  "record states up id 10 depth 3\nendbutton\nshow\nend\n");
	button_character_instance* b = f.button();
	ASSERT_NE(nullptr, b);
	// Refused records keep their place with a null character, so record indexes still match the
	// definition.
	ASSERT_EQ(3, b->get_record_count());
	EXPECT_EQ(nullptr, b->get_record_character(0));
	EXPECT_NE(nullptr, b->get_record_character(1));
	// A record of the button itself would nest instances without end.
	EXPECT_EQ(nullptr, b->get_record_character(2));
	// Advancing, drawing and picking must all cope with the null characters; the pick succeeds
	// through record 1.
	f.movie.frame();
	f.movie.r->display();
	EXPECT_EQ(b, b->get_topmost_mouse_entity(10, 10));
	int refused = 0;
	for (const std::string& line : log.lines())
		refused += line.find("cannot be shown") != std::string::npos;
	// One line for id 99 and one for the button's own id 10. The frame and the drawing in between
	// add no more.
	EXPECT_EQ(2, refused);
}

TEST(ButtonFaults, ButtonSoundsForCharactersThatAreNoButtonsAreRefused)
{
	test::LogLines log;
	ButtonSoundRecorder sounds;
	ButtonFixture f("button_sound_on_sprite", k_button_header
			+ "sprite id 2\nshow\nendsprite\nsound id 3 format 3 count 2 data 00000000\nbuttonsound id 2 overuptoidle 3\n"
			  "buttonsound id 9 idletooverup 3/stop\nbackground 1 2 3\nshow\nend\n");
	std::vector<std::string> refused;
	for (const std::string& line : log.lines())
		if (line.find("is not a button") != std::string::npos)
			refused.push_back(line);
	// Id 2 is a character of another kind and id 9 is not defined at all; both are refused with
	// the same message.
	EXPECT_EQ((std::vector<std::string>{"button_sound_loader: id 2 is not a button\n",
				  "button_sound_loader: id 9 is not a button\n"}),
		refused);
	// The background tag alone fills the playlist, so reading went on correctly after the refused
	// tags.
	EXPECT_EQ(1, f.movie.r->get_movie_definition()->get_playlist(0).size());
}

} // namespace swfrt
