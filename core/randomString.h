#ifndef PELUNE_CORE_RANDOMSTRING_H
#define PELUNE_CORE_RANDOMSTRING_H

#include "core/String.h"
#include "core/Types.h"
#include "core/os.h"

namespace pelune
{
namespace core
{

//! length characters drawn from 0-9, A-Z and a-z (empty for length <= 0).
inline stringc randomString(s32 length)
{
	static const char Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
	stringc s;
	if (length <= 0)
		return s;
	s.reserve(static_cast<std::size_t>(length));
	for (s32 i = 0; i < length; ++i)
		s.push_back(Alphabet[os::rand15() % (sizeof(Alphabet) - 1)]);
	return s;
}

} // namespace core
} // namespace pelune

#endif
