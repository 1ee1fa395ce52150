#include "core/fast_atof.h"

#include <cmath>

#include "core/Types.h"

namespace pelune
{
namespace core
{

const float fast_atof_table[16] = {0.f, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f, 0.000001f, 0.0000001f,
	0.00000001f, 0.000000001f, 0.0000000001f, 0.00000000001f, 0.000000000001f, 0.0000000000001f,
	0.00000000000001f, 0.000000000000001f};

namespace
{

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Integer digits: exact in 64 bits up to 19 digits, then carried on in float so that long
// numbers neither wrap nor lose their magnitude.
const char* readInteger(const char* p, float& out)
{
	u64 v = 0;
	int digits = 0;
	for (; isDigit(*p) && digits < 19; ++p, ++digits)
		v = v * 10 + static_cast<u64>(*p - '0');
	float f = static_cast<float>(v);
	for (; isDigit(*p); ++p)
		f = f * 10.f + static_cast<float>(*p - '0');
	out = f;
	return p;
}

// Fraction digits: the first nine are kept (enough for a float, no 32-bit wrap, and the
// scale table index stays in range); the rest are consumed.
const char* readFraction(const char* p, float& out)
{
	u32 f = 0;
	int k = 0;
	for (; isDigit(*p); ++p)
	{
		if (k < 9)
		{
			f = f * 10 + static_cast<u32>(*p - '0');
			++k;
		}
	}
	out = static_cast<float>(f) * fast_atof_table[k];
	return p;
}

} // namespace

const char* fast_atof_move(const char* text, float& out)
{
	const char* p = text;
	if (!p)
	{
		out = 0.f;
		return p;
	}
	const bool negative = (*p == '-');
	if (negative)
		++p;

	float value;
	p = readInteger(p, value);
	if (*p == '.')
	{
		float fraction;
		p = readFraction(p + 1, fraction);
		value += fraction;
		if (*p == 'e')
		{
			++p;
			const bool negativeExponent = (*p == '-');
			if (negativeExponent)
				++p;
			u32 e = 0;
			for (; isDigit(*p); ++p)
				if (e < 1000)
					e = e * 10 + static_cast<u32>(*p - '0');
			const float scale = std::pow(10.f, static_cast<float>(e));
			value = negativeExponent ? value / scale : value * scale;
		}
	}
	out = negative ? -value : value;
	return p;
}

float fast_atof(const char* text)
{
	float f = 0.f;
	fast_atof_move(text, f);
	return f;
}

} // namespace core
} // namespace pelune
