#ifndef SWFRT_PLAYER_AS_TEXTFORMAT_H
#define SWFRT_PLAYER_AS_TEXTFORMAT_H

#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! A TextFormat: character and paragraph settings held as ordinary members, which text fields
//! read and write by name.
class as_textformat : public as_object
{
public:
	// The type id of TextFormat.
	enum
	{
		class_id = AS_TEXTFORMAT
	};

	explicit as_textformat(player* p) : as_object(p) {}
	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
};

//! The "TextFormat" constructor: arguments in order set "font", "size", "color", "bold",
//! "italic", "underline", "url", "target", "align", "leftMargin", "rightMargin", "indent" and
//! "leading"; arguments after the thirteenth are ignored.
void as_global_textformat_ctor(const fn_call& fn);

} // namespace swfrt

#endif
