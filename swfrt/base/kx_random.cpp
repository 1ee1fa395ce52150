/*
 * Produces 32-bit pseudo-random words from eight state slots and a carry, each draw replacing one
 * slot in turn. The free functions share one global generator, so their callers draw from a single
 * sequence.
 */
#include "swfrt/base/kx_random.h"

namespace swfrt
{
namespace kx_random
{

namespace
{

const uint64_t k_multiplier = 716514398u;
const uint32_t k_seed_carry = 362436u;
const uint32_t k_zero_seed = 12345u;
const uint32_t k_default_seed = 987654321u;

generator s_generator;

} // namespace

generator::generator()
{
	seed_random(k_default_seed);
}

void generator::seed_random(uint32_t seed)
{
	// Xorshift turns zero into zero, which would fill the whole table with zeros.
	if (seed == 0)
		seed = k_zero_seed;
	for (uint32_t& slot : m_state)
	{
		seed ^= seed << 13;
		seed ^= seed >> 17;
		seed ^= seed << 5;
		slot = seed;
	}
	m_carry = k_seed_carry;
	// The index is advanced before use, so the first draw takes slot 0.
	m_index = 7;
}

uint32_t generator::next_random()
{
	m_index = (m_index + 1) & 7;
	const uint64_t t = m_state[m_index] * k_multiplier + m_carry;
	m_carry = static_cast<uint32_t>(t >> 32);
	uint32_t x = static_cast<uint32_t>(t) + m_carry;
	// A sum smaller than one of its addends has wrapped past 32 bits.
	if (x < m_carry)
	{
		++x;
		++m_carry;
	}
	m_state[m_index] = 0xFFFFFFFEu - x;
	return m_state[m_index];
}

float generator::get_unit_float()
{
	return static_cast<float>(next_random() >> 8) / 16777215.0f;
}

void seed_random(uint32_t seed)
{
	s_generator.seed_random(seed);
}

uint32_t next_random()
{
	return s_generator.next_random();
}

float get_unit_float()
{
	return s_generator.get_unit_float();
}

} // namespace kx_random
} // namespace swfrt
