#ifndef PELUNE_CORE_STRINGCONVERSIONS_H
#define PELUNE_CORE_STRINGCONVERSIONS_H

#include "core/String.h"

namespace pelune
{
namespace core
{

// One character for one character, nothing decoded: narrowing keeps the low 8 bits,
// widening sign-extends each byte (0x80 to 0xFF become -128 to -1). Null gives "".

stringc stringw2stringc(const stringw& s);
stringc stringw2stringc(const wchar_t* s);
stringw stringc2stringw(const stringc& s);
stringw stringc2stringw(const char* s);

//! The narrowing by another name, as the XML reader uses it.
inline stringc string2stringc(const stringw& s) { return stringw2stringc(s); }

} // namespace core
} // namespace pelune

#endif
