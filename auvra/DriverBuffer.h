#ifndef AUVRA_DRIVERBUFFER_H
#define AUVRA_DRIVERBUFFER_H

#include <cstdint>

namespace auvra
{

//! One queued chunk of a mixed source: the uploader's bytes (not owned), how many are
//! playable, the read position in frames with its Q14 fraction, and whether the slot is free.
struct DriverBuffer
{
	unsigned char* data;
	int32_t size;
	int32_t fraction;
	int32_t position;
	bool free;
};

} // namespace auvra

#endif
