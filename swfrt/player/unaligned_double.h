#ifndef SWFRT_PLAYER_UNALIGNED_DOUBLE_H
#define SWFRT_PLAYER_UNALIGNED_DOUBLE_H

#include <cstring>

namespace swfrt
{

//! A double kept as its 8 bytes, so the value holding it needs no 8-byte alignment.
class unaligned_double
{
public:
	unaligned_double& operator=(double d)
	{
		std::memcpy(m_bytes, &d, sizeof(m_bytes));
		return *this;
	}
	operator double() const
	{
		double d;
		std::memcpy(&d, m_bytes, sizeof(d));
		return d;
	}

private:
	unsigned char m_bytes[8];
	static_assert(sizeof(double) == 8, "numbers are IEEE doubles");
};

} // namespace swfrt

#endif
