/*
 * Implements the TextFormat constructor, which turns positional script arguments into named
 * members by pairing them with a table of names.
 */
#include "swfrt/player/as_textformat.h"

#include <new>

#include "swfrt/player/as_environment.h"

namespace swfrt
{

namespace
{

// Entry i names argument i, so reordering the table changes which member an argument sets.
const kx_string k_textformat_arguments[] = {"font", "size", "color", "bold", "italic", "underline", "url", "target",
	"align", "leftMargin", "rightMargin", "indent", "leading"};

const int k_textformat_argument_count = sizeof k_textformat_arguments / sizeof k_textformat_arguments[0];

} // namespace

void as_global_textformat_ctor(const fn_call& fn)
{
	as_textformat* format = new (swf::MEMHINT_DEFAULT) as_textformat(fn.env->get_player());
	fn.result->set_as_object(format);
	if (!format)
		return;
	// Members without a matching argument are not set here.
	const int count = fn.nargs < k_textformat_argument_count ? fn.nargs : k_textformat_argument_count;
	for (int i = 0; i < count; ++i)
		format->set_member(kx_stringi(k_textformat_arguments[i]), fn.arg(i));
}

} // namespace swfrt
