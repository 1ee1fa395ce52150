// String: the global "String" and the methods of string values. Positions count UTF-8
// characters, except "length" and the start offsets of indexOf and lastIndexOf (bytes).
#include <cmath>
#include <cstring>
#include <new>

#include "swfrt/base/utf8.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_array.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"

namespace swfrt
{

namespace
{

//! The text a method works on: the this value's string, empty for any other this.
const kx_string& string_subject(const fn_call& fn)
{
	// The function returns a reference, so the fallback text has to outlive the call.
	static const kx_string s_empty;
	return fn.this_value && fn.this_value->is_string() ? fn.this_value->to_kx_string() : s_empty;
}

int string_int_arg(const fn_call& fn, int n)
{
	return to_int32(fn.arg(n).to_number());
}

// Limits v to 0..n with both ends included, since n is a valid end position: for n = 5, -2 gives 0
// and 9 gives 5.
int string_clamp(int v, int n)
{
	return v < 0 ? 0 : (v > n ? n : v);
}

kx_string string_text_arg(const fn_call& fn, int n)
{
	// The text is returned by value, so callers do not depend on this local buffer.
	kx_string buffer;
	return fn.arg(n).to_string(buffer);
}

void string_set_text(const fn_call& fn, const kx_string& text)
{
	if (fn.result)
		fn.result->set_kx_string(text);
}

void string_set_number(const fn_call& fn, double d)
{
	if (fn.result)
		fn.result->set_double(d);
}

//! The byte offset argument n, 0 when absent, kept inside the text.
int string_byte_offset(const fn_call& fn, int n, const kx_string& subject)
{
	// The upper limit is size() itself, which points at the terminating null, so a search from
	// there sees an empty text instead of reading beyond it.
	return fn.nargs > n ? string_clamp(string_int_arg(fn, n), subject.size()) : 0;
}

//! The character position of a byte position of the subject.
double string_char_position(const kx_string& subject, const char* at)
{
	// Counts the characters in the bytes before the match: after a single two-byte character, byte
	// offset 2 becomes position 1.
	return kx_string::utf8_char_count(subject.c_str(), static_cast<int>(at - subject.c_str()));
}

//! Moves the cursor past one character, and at least one byte, but not past end.
void string_step(const char** cursor, const char* end)
{
	// The decoder's step is corrected both ways. Without the one-byte minimum the loops in split
	// could stand still, and without the limit a multi-byte sequence cut short at the end could
	// carry the cursor past the text.
	const char* start = *cursor;
	decode_next_unicode_character(cursor);
	if (*cursor <= start)
		*cursor = start + 1;
	if (*cursor > end)
		*cursor = end;
}

} // namespace

void as_global_string_ctor(const fn_call& fn)
{
	// Exactly one argument is converted; none, or more than one, gives an empty text.
	string_set_text(fn, fn.nargs == 1 ? string_text_arg(fn, 0) : kx_string());
}

void string_to_string(const fn_call& fn)
{
	string_set_text(fn, string_subject(fn));
}

void string_from_char_code(const fn_call& fn)
{
	kx_string text;
	for (int i = 0; i < fn.nargs; ++i)
	{
		const double d = fn.arg(i).to_number();
		// Written as !(d > 0) so that NaN also becomes 0. The upper bound is tested before the
		// cast because converting a double outside the range of uint32_t is undefined. Fractions
		// are cut, so 65.9 becomes 65.
		const uint32_t code = !(d > 0) ? 0 : (d >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(d));
		// Zero codes add nothing: the arguments 72, 0, 105 give "Hi".
		if (code != 0)
			text.append_wide_char(code);
	}
	string_set_text(fn, text);
}

void string_char_code_at(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	const int i = string_int_arg(fn, 0);
	const bool inside = i >= 0 && i < subject.utf8_length();
	string_set_number(fn, inside ? static_cast<double>(subject.utf8_char_at(i)) : std::nan(""));
}

void string_char_at(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	const int i = string_int_arg(fn, 0);
	if (i >= 0 && i < subject.utf8_length())
		string_set_text(fn, subject.utf8_substring(i, i + 1));
}

void string_concat(const fn_call& fn)
{
	// Appends to a copy, so the string value the method was called on keeps its text.
	kx_string text(string_subject(fn));
	for (int i = 0; i < fn.nargs; ++i)
		text += string_text_arg(fn, i);
	string_set_text(fn, text);
}

void string_index_of(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	if (fn.nargs < 1)
	{
		string_set_number(fn, -1);
		return;
	}
	const kx_string search = string_text_arg(fn, 0);
	// The search begins at a byte offset, but the answer is a character position counted from the
	// start of the whole text, not from that offset.
	const char* found = std::strstr(subject.c_str() + string_byte_offset(fn, 1, subject), search.c_str());
	string_set_number(fn, found ? string_char_position(subject, found) : -1);
}

void string_last_index_of(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	if (fn.nargs < 1)
	{
		string_set_number(fn, -1);
		return;
	}
	const kx_string search = string_text_arg(fn, 0);
	const char* text = subject.c_str();
	const char* end = text + subject.size();
	const char* last = nullptr;
	// An empty search matches at every byte: the walk ends with the text either way.
	for (const char* from = text + string_byte_offset(fn, 1, subject); from <= end;)
	{
		const char* found = std::strstr(from, search.c_str());
		if (!found)
			break;
		last = found;
		// Continues one byte after the start of the match, not after its end, so overlapping
		// matches count: "aa" in "aaaa" is found at 0, 1 and 2, and the result is 2.
		from = found + 1;
	}
	string_set_number(fn, last ? string_char_position(subject, last) : -1);
}

void string_substring(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	const int n = subject.utf8_length();
	int start = fn.nargs >= 1 ? string_clamp(string_int_arg(fn, 0), n) : 0;
	int end = fn.nargs >= 2 ? string_clamp(string_int_arg(fn, 1), n) : n;
	// Reversed bounds are swapped after clamping, so (4, 1) on "abcdef" gives "bcd", the same as
	// (1, 4).
	if (end < start)
	{
		const int held = start;
		start = end;
		end = held;
	}
	string_set_text(fn, subject.utf8_substring(start, end));
}

void string_substr(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	if (fn.nargs < 1)
		return;
	const int n = subject.utf8_length();
	const int start = string_clamp(string_int_arg(fn, 0), n);
	// The length is clamped before it is added, which keeps the sum at or below 2n however large
	// the argument is. On "hello", (3, 10) gives start 3, length 5 and end 5, so the result is
	// "lo".
	const int length = fn.nargs >= 2 ? string_clamp(string_int_arg(fn, 1), n) : n;
	const int end = start + length < n ? start + length : n;
	if (start < end)
		string_set_text(fn, subject.utf8_substring(start, end));
}

void string_slice(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	const int n = subject.utf8_length();
	int start = fn.nargs >= 1 ? string_int_arg(fn, 0) : 0;
	int end = fn.nargs >= 2 ? string_int_arg(fn, 1) : n;
	// Negative positions count back from the end. They are shifted before the clamp, so one that
	// is still negative becomes 0. On "hello", (-3, -1) turns into 2 and 4 and gives "ll".
	if (start < 0)
		start += n;
	if (end < 0)
		end += n;
	start = string_clamp(start, n);
	end = string_clamp(end, n);
	string_set_text(fn, end > start ? subject.utf8_substring(start, end) : kx_string());
}

void string_split(const fn_call& fn)
{
	const kx_string& subject = string_subject(fn);
	// The smart pointer holds the array while it is filled and frees it on return if there is no
	// result to take it.
	const smart_ptr<as_array> pieces(new (swf::MEMHINT_DEFAULT) as_array(fn.env ? fn.env->get_player() : nullptr));
	if (!pieces)
		return;
	const kx_string delimiter = fn.nargs >= 1 ? string_text_arg(fn, 0) : kx_string();
	const int limit = fn.nargs >= 2 ? string_int_arg(fn, 1) : subject.utf8_length();
	const char* text = subject.c_str();
	const char* end = text + subject.size();
	// An empty delimiter cuts the text into single characters, at most limit of them. With a limit
	// of 0 or less neither branch runs and the array stays empty.
	if (limit > 0 && delimiter.empty())
	{
		const char* cursor = text;
		for (int count = 0; count < limit && cursor < end; ++count)
		{
			const char* start = cursor;
			string_step(&cursor, end);
			pieces->push(as_value(kx_string(start, static_cast<int>(cursor - start)).c_str()));
		}
	}
	else if (limit > 0)
	{
		const int length = delimiter.size();
		const char* piece = text;
		const char* scan = text;
		int count = 0;
		for (;;)
		{
			// The remaining length is checked first, so memcmp does not read past the text.
			const bool match = end - scan >= length && std::memcmp(scan, delimiter.c_str(), length) == 0;
			// A piece ends at a delimiter or at the end of the text. For "a,b" split at "," with
			// limit 3, the match at byte 1 pushes "a" and moves both pointers to byte 2; the end
			// at byte 3 then pushes "b" and stops the loop.
			if (match || scan >= end)
			{
				pieces->push(as_value(kx_string(piece, static_cast<int>(scan - piece)).c_str()));
				if (match)
					piece = scan = scan + length;
				if (scan >= end || ++count >= limit)
					break;
			}
			else
				string_step(&scan, end);
		}
	}
	if (fn.result)
		*fn.result = as_value(pieces.get_ptr());
}

void string_to_lowercase(const fn_call& fn)
{
	string_set_text(fn, string_subject(fn).utf8_to_lower());
}

void string_to_uppercase(const fn_call& fn)
{
	string_set_text(fn, string_subject(fn).utf8_to_upper());
}

void string_length(const fn_call& fn)
{
	string_set_number(fn, string_subject(fn).size());
}

} // namespace swfrt
