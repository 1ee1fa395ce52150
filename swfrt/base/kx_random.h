#ifndef SWFRT_BASE_KX_RANDOM_H
#define SWFRT_BASE_KX_RANDOM_H

#include <cstdint>

namespace swfrt
{
namespace kx_random
{

//! Multiply-with-carry over a lag table of eight words, seeded by xorshift.
class generator
{
public:
	//! Seeded with 987654321.
	generator();

	//! Seed 0 is taken as 12345.
	void seed_random(uint32_t seed);
	uint32_t next_random();
	//! (next_random() >> 8) / 16777215: in [0, 1], 1 included.
	float get_unit_float();

private:
	uint32_t m_state[8];
	uint32_t m_carry;
	int m_index;
};

// The player's global generator.
void seed_random(uint32_t seed);
uint32_t next_random();
float get_unit_float();

} // namespace kx_random
} // namespace swfrt

#endif
