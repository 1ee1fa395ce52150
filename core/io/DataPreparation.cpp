#include "core/io/DataPreparation.h"

namespace pelune
{
namespace io
{
namespace prep
{

namespace
{

//! Running key of the name-map scramble after byte i restored as r.
struct SMapKey
{
	explicit SMapKey(u8 key) : Key(key), K(key), History{ 0, 0, 0 } {}

	// r is the restored value before cutting to 8 bits; every division truncates.
	void advance(std::size_t i, int r)
	{
		const int slot = static_cast<int>(i % 3);
		History[slot] = static_cast<s8>(static_cast<u8>(r));
		const int sum = History[0] + History[1] + History[2];
		int k = sum / 3 + (slot - 1) * (((r % 2) * (r / 2)) % Key) + K;
		k %= 256;
		if (k < 0)
			k += 256;
		K = k;
	}

	int Key;
	int K;
	s8 History[3];
};

} // namespace

void descrambleNameMap(u8* data, std::size_t size, u8 key)
{
	if (key == 0)
		return;
	SMapKey k(key);
	for (std::size_t i = 0; i < size; ++i)
	{
		int r = static_cast<s8>(data[i]) - k.K;
		if (r < 0)
			r += 256;
		data[i] = static_cast<u8>(r);
		k.advance(i, r);
	}
}

void scrambleNameMap(u8* data, std::size_t size, u8 key)
{
	if (key == 0)
		return;
	SMapKey k(key);
	for (std::size_t i = 0; i < size; ++i)
	{
		// The one stored byte whose restore gives data[i] under the running key.
		const s8 stored = static_cast<s8>(static_cast<u8>(data[i] + k.K));
		int r = stored - k.K;
		if (r < 0)
			r += 256;
		data[i] = static_cast<u8>(stored);
		k.advance(i, r);
	}
}

void restoreHeader(u8* buffer, long pos, std::size_t count)
{
	for (std::size_t i = 0; pos >= 0 && pos + static_cast<long>(i) < 4 && i < count; ++i)
		buffer[i] = static_cast<u8>(buffer[i] + HeaderDelta[pos + i]);
}

void changeHeader(u8* data, std::size_t size)
{
	for (std::size_t i = 0; i < 4 && i < size; ++i)
		data[i] = static_cast<u8>(data[i] - HeaderDelta[i]);
}

} // namespace prep
} // namespace io
} // namespace pelune
