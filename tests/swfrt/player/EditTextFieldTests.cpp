// Text fields as the player sees them: the bound variable, the properties, focus and keys.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/sprite_instance.h"
#include "tests/swfrt/player/ClipTestSupport.h"

namespace swfrt
{

namespace
{

// Drives one text field through script members, key and focus events and advance, and checks its
// text, caret and box. EditTextField loads a two-frame movie and prepares a 100 by 20 pixel
// definition; a test adjusts that definition and any clip variable first, then calls make(), which
// creates the field on the movie's clip. The helpers text() and key() use the created field, so
// they need make() to have run. Text is UTF-8, and the caret and the length limit count bytes.
const char* const k_edit_text_movie = "movie fws size 0,9600,0,6400 rate 30 frames 2\nshow\nshow\nend\n";

struct EditTextField
{
	// A max_length of 0 sets no limit, and an empty variable name leaves the field unbound.
	explicit EditTextField(const char* name, const char* variable = "", int max_length = 0, bool readonly = false)
		: m(name, k_edit_text_movie), def(new (swf::MEMHINT_DEFAULT) edit_text_character_def(100, 20))
	{
		def->m_variable_name = variable;
		def->m_max_length = max_length;
		def->m_readonly = readonly;
	}
	edit_text_character* make()
	{
		field = m.p->create_edit_text_character(def.get_ptr(), m.clip(), 0);
		return field.get_ptr();
	}
	std::string text() const { return field->get_text_value().c_str(); }
	// Sends one key press. The code is narrowed to a byte, so 233 still fits. The field returns
	// false even for a key that edits the text, so callers check the text or the caret for the
	// effect.
	void key(int code)
	{
		event_id press(event_id::KEY_PRESS);
		press.m_key_code = static_cast<uint8_t>(code);
		EXPECT_FALSE(field->on_event(press));
	}
	// Members are destroyed in reverse order, so the field's reference goes before those to its
	// definition and movie.
	test::LoadedMovie m;
	smart_ptr<edit_text_character_def> def;
	smart_ptr<edit_text_character> field;
};

} // namespace

TEST(EditTextField, ABoundFieldFollowsItsVariableBothWays)
{
	EditTextField f("edit_bound", "score");
	f.m.clip()->set_member("score", as_value(5));
	f.make();
	EXPECT_EQ(f.text(), "5") << "the variable's value replaces the text";
	f.field->set_member("text", as_value("7"));
	EXPECT_EQ(test::memberText(f.m.clip(), "score"), "7");
	// Setting the variable does not notify the field, so the text stays "7" until the next advance
	// reads 9.
	f.m.clip()->set_member("score", as_value(9));
	EXPECT_EQ(f.text(), "7");
	f.field->advance(0);
	EXPECT_EQ(f.text(), "9") << "the advance reads the variable again";

	EditTextField fresh("edit_bound_new", "missing");
	// The default text has to be in the definition before make(), because creating the field is
	// what gives the missing variable its value.
	fresh.def->m_default_text = "start";
	fresh.make();
	EXPECT_EQ(test::memberText(fresh.m.clip(), "missing"), "start") << "a missing variable is created";

	EditTextField self("edit_bound_self", "me");
	self.make();
	self.field->set_member("text", as_value("kept"));
	self.m.clip()->set_member("me", as_value(self.field.get_ptr()));
	self.field->advance(0);
	EXPECT_EQ(self.text(), "kept") << "a variable holding the field itself is not read";
}

TEST(EditTextField, MaxLengthCutsBytesButNeverInsideACharacter)
{
	struct Case
	{
		const char* in;
		// With a limit of 3, "aa" plus a two-byte letter would be cut inside that letter, so it is
		// dropped whole. In the last case the letter ends exactly at byte 3 and stays.
		const char* out;
	} cases[] = {{"abcdef", "abc"}, {"ab", "ab"}, {"aa\xC3\xA9", "aa"}, {"a\xC3\xA9z", "a\xC3\xA9"}};
	for (const Case& c : cases)
	{
		EditTextField f("edit_max", "", 3);
		f.make();
		f.field->set_member("text", as_value(c.in));
		EXPECT_EQ(f.text(), c.out) << c.in;
	}
}

TEST(EditTextField, KeysEditWholeUtf8Characters)
{
	EditTextField f("edit_keys");
	f.make();
	// Four bytes for three characters. The literal is split because b is a hex digit and would
	// otherwise be read as part of the escape.
	f.field->set_member("text", as_value("a\xC3\xA9" "b"));
	ASSERT_TRUE(f.field->on_event(event_id(event_id::SET_FOCUS)));
	EXPECT_EQ(f.field->m_cursor, 4) << "focus puts the caret at the end";
	f.key(37);
	EXPECT_EQ(f.field->m_cursor, 3);
	f.key(8);
	EXPECT_EQ(f.text(), "ab") << "backspace removes both bytes of the accented letter";
	EXPECT_EQ(f.field->m_cursor, 1);
	f.key(233);
	EXPECT_EQ(f.text(), "a\xC3\xA9" "b") << "a typed code goes in as UTF-8";
	EXPECT_EQ(f.field->m_cursor, 3);
	// The caret steps from 3 to 1, over both bytes of the letter, so the delete finds a whole
	// character.
	f.key(37);
	f.key(46);
	EXPECT_EQ(f.text(), "ab") << "delete removes the whole character at the caret";

	f.key(36);
	EXPECT_EQ(f.field->m_cursor, 0);
	f.key(37);
	f.key(8);
	EXPECT_EQ(f.field->m_cursor, 0);
	EXPECT_EQ(f.text(), "ab") << "nothing before the caret";
	f.key(35);
	f.key(39);
	f.key(46);
	EXPECT_EQ(f.field->m_cursor, 2);
	EXPECT_EQ(f.text(), "ab") << "nothing after the caret";
	EXPECT_TRUE(f.field->on_event(event_id(event_id::KILL_FOCUS)));
	EXPECT_FALSE(f.field->m_has_focus);
}

TEST(EditTextField, AReadOnlyFieldTakesNoFocusAndNoKeys)
{
	EditTextField f("edit_readonly", "", 0, true);
	f.make();
	f.field->set_member("text", as_value("x"));
	EXPECT_FALSE(f.field->on_event(event_id(event_id::SET_FOCUS)));
	event_id press(event_id::KEY_PRESS);
	press.m_key_code = 'y';
	// Accepted keys return false as well, so it is the unchanged text that shows the key was
	// refused.
	EXPECT_FALSE(f.field->on_event(press));
	EXPECT_EQ(f.text(), "x");
	EXPECT_FALSE(f.field->m_has_focus);
	EXPECT_FALSE(f.field->can_handle_mouse_event());
}

TEST(EditTextField, APasswordFieldShowsOneStarACharacter)
{
	EditTextField f("edit_password");
	f.def->m_password = true;
	f.make();
	f.field->set_member("text", as_value("a\xC3\xA9z"));
	// Byte offset 3 lies after the one-byte a and the two-byte letter, so the caret belongs after
	// two stars.
	int cursor = 3;
	EXPECT_EQ(std::string(f.field->get_display_text(&cursor).c_str()), "***");
	EXPECT_EQ(cursor, 2) << "the caret moves to the same place among the stars";
	EXPECT_EQ(f.text(), "a\xC3\xA9z") << "the text itself is kept";
	// The definition is read again at each request, so the change shows on a field that already
	// exists.
	f.def->m_password = false;
	EXPECT_EQ(std::string(f.field->get_display_text(&cursor).c_str()), "a\xC3\xA9z");
}

TEST(EditTextField, PropertiesReadAndWriteTheCurrentFormat)
{
	EditTextField f("edit_props");
	f.make();
	// 1193046 is 0x123456, so red is 0x12 = 18, green 0x34 = 52 and blue 0x56 = 86. Alpha is not
	// part of the number and is 255.
	f.field->set_member("textColor", as_value(1193046));
	EXPECT_EQ(f.field->m_color.m_r, 18);
	EXPECT_EQ(f.field->m_color.m_g, 52);
	EXPECT_EQ(f.field->m_color.m_b, 86);
	EXPECT_EQ(f.field->m_color.m_a, 255);
	EXPECT_EQ(test::memberText(f.field.get_ptr(), "textColor"), "1193046");
	EXPECT_EQ(test::memberText(f.field.get_ptr(), "type"), "input");
	f.field->set_member("type", as_value("DYNAMIC"));
	EXPECT_EQ(test::memberText(f.field.get_ptr(), "type"), "dynamic");
	// An unknown type is ignored and the field stays dynamic. Member names and type values match
	// in any case.
	f.field->set_member("type", as_value("other"));
	EXPECT_EQ(test::memberText(f.field.get_ptr(), "type"), "dynamic");
	f.field->set_member("TYPE", as_value("Input"));
	EXPECT_EQ(test::memberText(f.field.get_ptr(), "type"), "input");
	// The flag is written to the definition, not to the field.
	f.field->set_member("wordWrap", as_value(true));
	EXPECT_TRUE(f.def->m_word_wrap);
	// The markup is kept as plain text; reading text gives the tags back.
	f.field->set_member("htmlText", as_value("<b>x</b>"));
	EXPECT_EQ(test::memberText(f.field.get_ptr(), "text"), "<b>x</b>");
	EXPECT_EQ(test::memberText(f.field.get_ptr(), "textWidth"), "0") << "no engine draws this field";
}

TEST(EditTextField, ItsBoundIsTheBoxMovedByItsMatrixAndGivesItsWidth)
{
	EditTextField f("edit_bound_box");
	f.make();
	matrix m;
	m.m_[0][2] = 300;
	m.m_[1][2] = -40;
	f.field->set_matrix(m);
	rect b;
	f.field->get_bound(&b);
	EXPECT_EQ(b.m_x_min, 300);
	// The box is 2000 by 400 twips, so it ends at 300 + 2000 across and -40 + 400 down. _width
	// turns the 2000 back into 100 pixels.
	EXPECT_EQ(b.m_x_max, 2300) << "100 pixels";
	EXPECT_EQ(b.m_y_min, -40);
	EXPECT_EQ(b.m_y_max, 360);
	as_value width;
	ASSERT_TRUE(f.field->get_member("_width", &width));
	EXPECT_EQ(width.to_number(), 100);
}

} // namespace swfrt
