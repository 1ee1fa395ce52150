/*
 * Loads a grid of bit-packed cell values from a file and reads single cells out of it. CreateSGM
 * checks the header, the sizes and the file's length before it touches a member, so a failed load
 * keeps the old grid. GetValue_uv scales fractions to cell numbers and leaves the bounds checks to
 * GetValue_xy, which unpacks the value bit by bit.
 */
#include "game/world/CShadowGridMap.h"

#include <cstdio>
#include <cstdlib>

#include "core/ByteReader.h"
#include "core/os.h"

using pelune::u32;
using pelune::u64;
using pelune::u8;

namespace
{

const u32 SGM_VERSION = 1;
const std::size_t HEADER_SIZE = 16;
const int NO_GRID = 255;
// A value keeps only its last 32 bits, so wider cells start reading there.
const u64 VALUE_BITS = 32;

struct SHeader
{
	u32 version;
	u32 width;
	u32 height;
	u32 bits;
};

class CFileCloser
{
public:
	explicit CFileCloser(std::FILE* f) : m_file(f) {}
	~CFileCloser() { std::fclose(m_file); }

private:
	std::FILE* m_file;
};

// Bytes of the file after the header, or -1 when its length cannot be told.
long long bytesAfterHeader(std::FILE* f)
{
	if (std::fseek(f, 0, SEEK_END) != 0)
		return -1;
	const long end = std::ftell(f);
	// Also leaves the file just past the header, where the cell read goes on.
	if (end < 0 || std::fseek(f, static_cast<long>(HEADER_SIZE), SEEK_SET) != 0)
		return -1;
	return static_cast<long long>(end) - static_cast<long long>(HEADER_SIZE);
}

bool readHeader(std::FILE* f, SHeader& h)
{
	u8 raw[HEADER_SIZE];
	if (std::fread(raw, 1, HEADER_SIZE, f) != HEADER_SIZE)
		return false;
	pelune::core::ByteReader r(raw, sizeof(raw));
	return r.readU32(h.version) && r.readU32(h.width) && r.readU32(h.height) && r.readU32(h.bits);
}

float clampToCell(float p)
{
	// The negated test catches NaN as well. The upper limit is the largest float below 2^32, so
	// the cast to unsigned stays defined.
	if (!(p > 0))
		return 0;
	return p < 4294967040.0f ? p : 4294967040.0f;
}

} // namespace

CShadowGridMap::CShadowGridMap() : m_pCells(nullptr), m_uWidth(0), m_uHeight(0), m_uBits(0), m_uSize(0) {}

CShadowGridMap::~CShadowGridMap()
{
	std::free(m_pCells);
}

void CShadowGridMap::CreateSGM(const char* path)
{
	if (!path)
		return;
	std::FILE* f = std::fopen(path, "rb");
	if (!f)
		return;
	const CFileCloser closer(f);

	SHeader h;
	if (!readHeader(f, h))
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "shadow grid %s: header cut short", path);
		return;
	}
	if (h.version != SGM_VERSION)
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "shadow grid %s: version %u is not %u", path, h.version,
		                          SGM_VERSION);
		return;
	}

	// Sizes are 64-bit, so that a large grid cannot wrap into a small allocation.
	u64 bitCount = 0;
	// Only the second product can overflow: two 32-bit factors fit in 64 bits.
	if (__builtin_mul_overflow(u64(h.width) * h.height, u64(h.bits), &bitCount))
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "shadow grid %s: %u x %u cells of %u bits is too large",
		                          path, h.width, h.height, h.bits);
		return;
	}
	const u64 size = bitCount / 8;
	const long long available = bytesAfterHeader(f);
	if (available < 0 || size > static_cast<u64>(available))
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "shadow grid %s: %llu cell bytes announced, %lld present",
		                          path, static_cast<unsigned long long>(size), available);
		return;
	}

	// One byte for an empty grid, since malloc(0) may return null and look like a failure.
	u8* cells = static_cast<u8*>(std::malloc(size ? size : 1));
	if (!cells || std::fread(cells, 1, size, f) != size)
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "shadow grid %s: cells could not be read", path);
		std::free(cells);
		return;
	}
	std::free(m_pCells);
	m_pCells = cells;
	m_uWidth = h.width;
	m_uHeight = h.height;
	m_uBits = h.bits;
	m_uSize = size;
}

int CShadowGridMap::GetValue_xy(unsigned x, unsigned y) const
{
	if (!m_pCells || x >= m_uWidth || y >= m_uHeight)
		return NO_GRID;
	// Cells of no bits read as 0, and b - 1 below would wrap.
	if (m_uBits == 0)
		return 0;
	const u64 b = m_uBits;
	u64 p = u64(y) * m_uWidth * b / 8 + u64(x) * b / 8;
	u64 s = u64(x) * b % 8;
	// The cell's last bit must lie inside the buffer: with p = 10, s = 6 and b = 4 it is in byte
	// 11.
	if (p + (s + b - 1) / 8 >= m_uSize)
		return NO_GRID;

	u64 count = b;
	if (count > VALUE_BITS)
	{
		// For b = 40 and s = 4 the first 8 bits are skipped: p moves on by 1 and s stays 4.
		const u64 skip = count - VALUE_BITS;
		p += (s + skip) / 8;
		s = (s + skip) % 8;
		count = VALUE_BITS;
	}
	u32 value = 0;
	for (u64 i = 0; i < count; ++i)
	{
		// Each bit shifts the earlier ones up: 1, 0, 1 build 1, 2, 5.
		value = value * 2 + ((m_pCells[p] >> (7 - s)) & 1);
		if (++s == 8)
		{
			s = 0;
			++p;
		}
	}
	return static_cast<int>(value);
}

int CShadowGridMap::GetValue_uv(float u, float v) const
{
	const unsigned x = static_cast<unsigned>(clampToCell(u * static_cast<float>(m_uWidth)));
	const unsigned y = static_cast<unsigned>(clampToCell(v * static_cast<float>(m_uHeight)));
	return GetValue_xy(x, y);
}
