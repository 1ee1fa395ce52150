#ifndef PELUNE_GUI_GUIITEMCOUNT_H
#define PELUNE_GUI_GUIITEMCOUNT_H

#include "core/attributes/IAttributes.h"
#include "core/os.h"

namespace pelune
{
namespace gui
{

//! A count of stored items read back: every stored item has at least one attribute of its
//! own, so a count beyond the attributes present is refused with a log line and gives 0,
//! and so does a negative one.
inline s32 readItemCount(io::IAttributes* in, const char* name)
{
	const s32 count = in->getInt(name);
	if (count > in->getAttributeCount())
	{
		os::Printer::log(name, "exceeds the attributes stored: no items are read", ELL_WARNING);
		return 0;
	}
	return count > 0 ? count : 0;
}

} // namespace gui
} // namespace pelune

#endif
