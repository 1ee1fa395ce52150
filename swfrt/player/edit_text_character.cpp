/*
 * Runs a text field: it keeps the UTF-8 text with a byte cursor and the current format, and leaves
 * layout and drawing to an engine made by a registered factory. Without a factory the field still
 * holds text and answers scripts. New text goes through set_text(), which cuts it, clamps the
 * cursor and lays out again; set_text_value() also copies the result to the variable the
 * definition names, and to_string(), called on each advance, pulls that variable back. Focus
 * events decide whether the field listens for keys, and on_key() sends its edits down the same
 * path.
 */
#include "swfrt/player/edit_text_character.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "swfrt/base/effect.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/point.h"
#include "swfrt/base/utf8.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_member.h"
#include "swfrt/player/standard_method_map.h"

namespace swfrt
{

namespace
{

edit_text_engine_factory s_edit_text_engine_factory = nullptr;

// UTF-8 bytes after the first one of a character have the form 10xxxxxx; masking with 0xC0 leaves
// 0x80 for just those.
bool edit_text_is_continuation(char c)
{
	return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

//! The start of the character before byte at (0 at the start).
int edit_text_previous_char(const kx_string& text, int at)
{
	if (at <= 0)
		return 0;
	--at;
	while (at > 0 && edit_text_is_continuation(text[at]))
		--at;
	return at;
}

//! The byte after the character at byte at (the length at the end).
int edit_text_next_char(const kx_string& text, int at)
{
	if (at >= text.size())
		return text.size();
	++at;
	while (at < text.size() && edit_text_is_continuation(text[at]))
		++at;
	return at;
}

//! The largest cut of at most bytes that does not split a character.
int edit_text_whole_chars(const kx_string& text, int bytes)
{
	if (bytes >= text.size())
		return text.size();
	// text[bytes] is the first byte to be dropped; if it continues a character, the cut moves back
	// to that character's start. For "aé", three bytes long, a limit of 2 lands inside é and gives
	// 1.
	while (bytes > 0 && edit_text_is_continuation(text[bytes]))
		--bytes;
	return bytes;
}

int edit_text_to_int(double n)
{
	// The limits are exact because the cast truncates: -2147483648.5 still fits an int, while
	// casting a value outside them, NaN or infinity would be undefined behaviour, so those give 0.
	if (!std::isfinite(n) || n >= 2147483648.0 || n <= -2147483649.0)
		return 0;
	return static_cast<int>(n);
}

int edit_text_rgb(const rgba& c)
{
	return c.m_r * 65536 + c.m_g * 256 + c.m_b;
}

} // namespace

void set_edit_text_engine_factory(edit_text_engine_factory factory)
{
	s_edit_text_engine_factory = factory;
}

edit_text_character_def::edit_text_character_def(movie_definition_sub* m) : m_movie_def(m) {}

edit_text_character_def::edit_text_character_def(float width, float height)
	: m_rect(0, width * 20.0f, 0, height * 20.0f)
{
}

character* edit_text_character_def::create_character_instance(character* parent, int id)
{
	player* p = parent ? parent->get_player() : nullptr;
	if (!p)
		return nullptr;
	if (!m_font && m_movie_def)
	{
		m_font = m_movie_def->get_font(m_font_id);
		if (!m_font)
			log_error("error: text style with undefined font; font_id = %d\n", m_font_id);
	}
	return p->create_edit_text_character(this, parent, id);
}

edit_text_character::edit_text_character(player* p, character* parent, edit_text_character_def* def, int id)
	: character(p, parent, id, AS_EDIT_TEXT), m_def(def)
{
	// Made before init(), whose set_text() already asks the engine for a layout.
	if (s_edit_text_engine_factory)
		m_engine = s_edit_text_engine_factory(*this);
	init();
}

edit_text_character::~edit_text_character()
{
	delete m_engine;
}

void edit_text_character::init()
{
	m_has_focus = false;
	m_cursor = 0;
	m_letter_spacing = 0;
	m_background_color = rgba(255, 255, 255, 255);
	if (!m_def)
		return;
	m_color = m_def->m_color;
	m_text_height = m_def->m_text_height;
	m_font = m_def->m_font;
	m_alignment = m_def->m_alignment;
	m_left_margin = m_def->m_left_margin;
	m_right_margin = m_def->m_right_margin;
	m_indent = m_def->m_indent;
	m_leading = m_def->m_leading;
	// Emptied first because set_text() ignores text equal to the present one; a reused field would
	// otherwise skip the layout for a non-empty default it already holds.
	m_text = kx_string();
	set_text(m_def->m_default_text.c_str(), false);
	// A bound variable that already exists wins over the default text; writing the result back
	// then defines the variable when it was absent.
	const kx_string bound(to_string());
	set_text_value(bound.c_str(), false);
	set_needs_advance(!m_def->m_variable_name.empty());
}

void edit_text_character::recycle(character* parent, int id)
{
	// The new parent must be in place before init(), which resolves the bound variable through it.
	character::recycle(parent, id);
	init();
}

void edit_text_character::format_text(bool html)
{
	if (m_engine)
		m_engine->format_text(*this, html);
}

void edit_text_character::set_text(const char* text, bool html)
{
	// Null and unchanged text leave both text and layout alone; callers that changed only the
	// format call format_text() themselves.
	if (!text || text == m_text.c_str() || m_text == text)
		return;
	m_text = text;
	// The limit counts bytes, and 0 or less means none. The cursor is clamped after the cut so
	// that it stays inside the text.
	if (m_def && m_def->m_max_length > 0 && m_text.size() > m_def->m_max_length)
		m_text = kx_string(m_text.c_str(), edit_text_whole_chars(m_text, m_def->m_max_length));
	if (m_cursor > m_text.size())
		m_cursor = m_text.size();
	format_text(html);
}

as_object* edit_text_character::get_binding_target(kx_string* variable) const
{
	if (!m_def || m_def->m_variable_name.empty())
		return nullptr;
	character* parent = get_parent();
	if (!parent)
		return nullptr;
	kx_string path;
	if (!as_environment::parse_path(m_def->m_variable_name, &path, variable))
	{
		*variable = m_def->m_variable_name;
		return parent;
	}
	return parent->find_target(path.c_str());
}

void edit_text_character::set_text_value(const char* text, bool html)
{
	set_text(text, html);
	kx_string variable;
	// m_text is written, not text, so the variable gets the shortened value when the length limit
	// cut it.
	if (as_object* target = get_binding_target(&variable))
		target->set_member(kx_stringi(variable), as_value(m_text.c_str()));
}

const char* edit_text_character::to_string()
{
	kx_string variable;
	as_object* target = get_binding_target(&variable);
	as_value value;
	// A variable that resolves to this field itself is skipped, so the field does not take its own
	// string form as its text.
	if (target && target->get_member(kx_stringi(variable), &value) && value.to_object() != this)
	{
		kx_string buffer;
		const kx_string& text = value.to_string(buffer);
		if (text != m_text)
			set_text(text.c_str(), false);
	}
	return m_text.c_str();
}

kx_string edit_text_character::get_display_text(int* cursor) const
{
	if (!m_def || !m_def->m_password)
		return m_text;
	// Each character becomes one single-byte star, so a byte cursor has to turn into a character
	// count: in "aé" the cursor 3 becomes 2. Without a password the byte offset stands.
	if (cursor)
		*cursor = kx_string::utf8_char_count(m_text.c_str(), *cursor);
	kx_string masked;
	for (int i = m_text.utf8_length(); i > 0; --i)
		masked += '*';
	return masked;
}

void edit_text_character::advance(float)
{
	to_string();
}

void edit_text_character::preload_glyphs()
{
	const array<filter>& filters = get_effect().m_filters;
	for (int i = 0; i < filters.size(); ++i)
		preload_glyphs(&filters[i]);
	preload_glyphs(nullptr);
}

void edit_text_character::preload_glyphs(const filter* fx)
{
	if (m_engine)
		m_engine->preload_glyphs(*this, fx);
}

void edit_text_character::display()
{
	// A buffering root draws its texts after everything else, when it flushes them.
	root* r = get_player() ? get_player()->get_root() : nullptr;
	if (r && r->m_text_buffering && !r->m_flushing_buffered_text)
	{
		// The buffer holds a reference, so the field stays alive until the flush, whose flag lets
		// the second call past this test to draw.
		r->m_buffered_texts.push_back(smart_ptr<character>(this));
		return;
	}
	if (m_engine)
		m_engine->display(*this);
	do_display_callback();
}

void edit_text_character::get_bound(rect* bound)
{
	character::get_bound(bound);
	if (!m_def)
		return;
	*bound = m_def->m_rect;
	get_matrix().transform(bound);
}

void edit_text_character::update_world_matrix()
{
	character::update_world_matrix();
	if (m_engine)
		m_engine->invalidate_cache();
}

void edit_text_character::update_world_cxform()
{
	character::update_world_cxform();
	if (m_engine)
		m_engine->invalidate_cache();
}

character* edit_text_character::get_topmost_mouse_entity(float x, float y)
{
	if (!get_visible() || !m_def)
		return nullptr;
	point local;
	// The point comes in the parent's space and is taken back into the field's, so the test
	// against the upright rectangle also holds for rotated or scaled fields; the edges count as
	// inside.
	get_matrix().transform_by_inverse(&local, point(x, y));
	const rect& r = m_def->m_rect;
	const bool inside =
		local.m_x >= r.m_x_min && local.m_x <= r.m_x_max && local.m_y >= r.m_y_min && local.m_y <= r.m_y_max;
	return inside ? this : nullptr;
}

void edit_text_character::set_color_member(rgba& target, const as_value& value)
{
	// Reads the number as 0xRRGGBB: 16744448 is 0xFF8000 and gives 255, 128, 0. Higher bits fall
	// away in the casts and alpha is set opaque.
	const int n = edit_text_to_int(value.to_number());
	target = rgba(static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 255);
	format_text(false);
}

bool edit_text_character::get_member(const kx_stringi& name, as_value* out)
{
	as_value ignored;
	as_value& value = out ? *out : ignored;
	const rect bounds = m_engine ? m_engine->get_text_bounds() : rect();
	switch (get_standard_member(name))
	{
	case M_TEXT:
	case M_HTMLTEXT:
		value.set_string(m_text.c_str());
		return true;
	case M_TEXTWIDTH:
		value.set_double((bounds.m_x_max - bounds.m_x_min) / 20.0);
		return true;
	case M_TEXTHEIGHT:
		value.set_double((bounds.m_y_max - bounds.m_y_min) / 20.0);
		return true;
	case M_TEXTCOLOR:
		value.set_double(edit_text_rgb(m_color));
		return true;
	case M_BACKGROUNDCOLOR:
		value.set_double(edit_text_rgb(m_background_color));
		return true;
	case M_BORDER:
		value.set_bool(m_def && m_def->m_border);
		return true;
	case M_MULTILINE:
		value.set_bool(m_def && m_def->m_multiline);
		return true;
	case M_WORDWRAP:
		value.set_bool(m_def && m_def->m_word_wrap);
		return true;
	case M_TYPE:
		value.set_string(m_def && m_def->m_readonly ? "dynamic" : "input");
		return true;
	default:
		break;
	}
	if (get_builtin(BUILTIN_EDIT_TEXT_METHOD, name, out))
		return true;
	return character::get_member(name, out);
}

bool edit_text_character::set_member(const kx_stringi& name, const as_value& value)
{
	kx_string buffer;
	switch (get_standard_member(name))
	{
	case M_TEXT:
		set_text_value(value.to_string(buffer).c_str(), false);
		break;
	case M_HTMLTEXT:
		set_text_value(value.to_string(buffer).c_str(), true);
		break;
	case M_TEXTCOLOR:
		set_color_member(m_color, value);
		break;
	case M_BACKGROUNDCOLOR:
		set_color_member(m_background_color, value);
		break;
	case M_BORDER:
	case M_MULTILINE:
	case M_WORDWRAP:
		if (m_def)
		{
			const as_standard_member which = get_standard_member(name);
			bool& flag = which == M_BORDER ? m_def->m_border : (which == M_MULTILINE ? m_def->m_multiline : m_def->m_word_wrap);
			flag = value.to_bool();
			format_text(false);
		}
		break;
	case M_TYPE:
		if (m_def && kx_string::stricmp(value.to_string(buffer).c_str(), "input") == 0)
			m_def->m_readonly = false;
		else if (m_def && kx_string::stricmp(value.to_string(buffer).c_str(), "dynamic") == 0)
			m_def->m_readonly = true;
		break;
	default:
		break;
	}
	// Handled names go on to the base class as well, which is why the cases above break instead of
	// returning.
	return character::set_member(name, value);
}

namespace
{

const char* const k_edit_text_alignments[] = {"left", "right", "center", "justify"};

//! The member as a number into target (times scale); false when the format has none.
bool edit_text_format_number(as_object* format, const char* name, float scale, float& target)
{
	as_value value;
	if (!format->get_member(kx_stringi(name), &value))
		return false;
	target = static_cast<float>(value.to_number() * scale);
	return true;
}

//! The format's "size" in twips, held to the heights a field takes; false when the format has
//! none or it is not a number.
bool edit_text_format_height(as_object* format, float& height)
{
	as_value value;
	if (!format->get_member(kx_stringi("size"), &value))
		return false;
	const double twips = value.to_number() * 20;
	// NaN fails both comparisons and would pass through min and max unchanged, so it is turned
	// away first. A size of 12 gives 240 twips before the clamp.
	if (std::isnan(twips))
		return false;
	height = static_cast<float>(std::min<double>(std::max<double>(twips, edit_text_character::k_min_text_height),
		edit_text_character::k_max_text_height));
	return true;
}

} // namespace

void edit_text_character::reset_format(as_object* format)
{
	if (!format)
		return;
	// Numbers the format lacks leave the field's values as they are, so a partial format changes
	// just what it names. Lengths come in pixels and are stored as twips.
	edit_text_format_number(format, "leftMargin", 20, m_left_margin);
	edit_text_format_number(format, "indent", 20, m_indent);
	edit_text_format_number(format, "rightMargin", 20, m_right_margin);
	edit_text_format_number(format, "leading", 20, m_leading);
	edit_text_format_number(format, "letterSpacing", 20, m_letter_spacing);
	edit_text_format_height(format, m_text_height);
	as_value value;
	if (format->get_member(kx_stringi("color"), &value))
	{
		const int n = edit_text_to_int(value.to_number());
		m_color = rgba(static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 255);
	}
	kx_string buffer;
	if (format->get_member(kx_stringi("align"), &value))
		for (int i = 0; i < 4; ++i)
			if (value.to_string(buffer) == k_edit_text_alignments[i])
				m_alignment = i;
	if (m_engine)
		m_engine->set_font_format(*this, format);
	format_text(false);
}

void edit_text_character::get_textformat(as_object* format)
{
	if (!format)
		return;
	format->set_member(kx_stringi("leftMargin"), as_value(m_left_margin / 20.0));
	format->set_member(kx_stringi("indent"), as_value(m_indent / 20.0));
	format->set_member(kx_stringi("rightMargin"), as_value(m_right_margin / 20.0));
	format->set_member(kx_stringi("leading"), as_value(m_leading / 20.0));
	format->set_member(kx_stringi("letterSpacing"), as_value(m_letter_spacing / 20.0));
	// Scripts get the colour as a signed 32-bit number with alpha on top: opaque red is
	// 0xFFFF0000, so -65536. reset_format() takes that back to 255, 0, 0, as its casts keep the
	// low eight bits of each shift.
	const uint32_t argb = static_cast<uint32_t>(m_color.m_a) << 24 | static_cast<uint32_t>(m_color.m_r) << 16 |
						  static_cast<uint32_t>(m_color.m_g) << 8 | m_color.m_b;
	format->set_member(kx_stringi("color"), as_value(static_cast<double>(static_cast<int32_t>(argb))));
	format->set_member(kx_stringi("size"), as_value(m_text_height / 20.0));
	player* p = get_player();
	if (m_alignment >= 0 && m_alignment < 4 && p)
	{
		as_value align;
		if (const kx_string* permanent = p->get_const_string(kx_string(k_edit_text_alignments[m_alignment])))
			align.set_kx_string(*permanent);
		format->set_member(kx_stringi("align"), align);
	}
	if (m_engine)
		m_engine->get_font_format(*this, format);
}

bool edit_text_character::on_focus(bool gained)
{
	root* r = get_player() ? get_player()->get_root() : nullptr;
	if (gained && r)
		r->set_active_entity(this);
	if (gained == m_has_focus)
		return true;
	const char* handler = gained ? "onSetFocus" : "onKillFocus";
	as_value method;
	// The handler sees the old focus state: m_has_focus, the key listener and the cursor change
	// only after it returns. A field without such a function just skips the call.
	if (get_member(kx_stringi(handler), &method) && method.is_function())
	{
		as_environment env(get_player());
		const as_value argument;
		swfrt::call_method(&env, static_cast<as_object*>(this), handler, &argument, 1);
	}
	m_has_focus = gained;
	if (r && gained)
		r->get_keypress_listeners().add(this);
	else if (r)
		r->get_keypress_listeners().remove(this);
	if (gained)
		m_cursor = m_text.size();
	format_text(false);
	return true;
}

void edit_text_character::on_key(int key_code)
{
	if (m_cursor > m_text.size())
		m_cursor = m_text.size();
	// Edits are made on a copy because set_text() compares the new text with m_text; changing
	// m_text in place would look like no change and skip the layout.
	kx_string copy(m_text);
	switch (key_code)
	{
	case 8:
		if (m_cursor > 0)
		{
			// For "aé" with the cursor at 3 the start is 1, so two bytes go. The cursor is set
			// before set_text_value(), since the layout is redone inside that call.
			const int start = edit_text_previous_char(copy, m_cursor);
			copy.erase(start, m_cursor - start);
			m_cursor = start;
			set_text_value(copy.c_str(), false);
		}
		return;
	case 33:
	case 35:
	case 40:
		m_cursor = m_text.size();
		break;
	case 34:
	case 36:
	case 38:
		m_cursor = 0;
		break;
	case 37:
		m_cursor = edit_text_previous_char(m_text, m_cursor);
		break;
	case 39:
		m_cursor = edit_text_next_char(m_text, m_cursor);
		break;
	case 46:
		if (m_cursor < copy.size())
		{
			copy.erase(m_cursor, edit_text_next_char(copy, m_cursor) - m_cursor);
			set_text_value(copy.c_str(), false);
		}
		return;
	default:
	{
		// Other codes are taken as Unicode code points and inserted as UTF-8 at the cursor.
		// m_cursor moves first; if the length limit then cuts the text, set_text() pulls it back
		// to the end.
		char encoded[8] = {};
		int length = 0;
		encode_unicode_character(encoded, &length, static_cast<uint32_t>(key_code));
		const kx_string tail(copy.c_str() + m_cursor);
		kx_string edited(copy.c_str(), m_cursor);
		edited += kx_string(encoded, length);
		edited += tail;
		m_cursor += length;
		set_text_value(edited.c_str(), false);
		return;
	}
	}
	format_text(false);
}

bool edit_text_character::on_event(const event_id& id)
{
	// A read-only field answers no event here, so it takes neither focus nor keys through them.
	if (!m_def || m_def->m_readonly)
		return false;
	switch (id.m_id)
	{
	case event_id::SET_FOCUS:
		return on_focus(true);
	case event_id::KILL_FOCUS:
		return on_focus(false);
	case event_id::KEY_PRESS:
		on_key(id.m_key_code);
		return false;
	default:
		return false;
	}
}

} // namespace swfrt
