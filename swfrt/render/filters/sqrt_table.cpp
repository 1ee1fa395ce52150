/*
 * Builds the table at compile time with integers alone, by counting each root upwards.
 */
#include "swfrt/render/filters/sqrt_table.h"

namespace swfrt
{

namespace
{

struct sqrt_table_values
{
	uint8_t v[256];
};

constexpr uint8_t sqrt_table_entry(int i)
{
	int root = 0;
	// For i = 2 the limit is 510: 22 x 22 = 484 fits and 23 x 23 = 529 does not, giving 22.
	while ((root + 1) * (root + 1) <= 255 * i)
		++root;
	return static_cast<uint8_t>(root);
}

constexpr sqrt_table_values sqrt_table_make()
{
	sqrt_table_values t = {};
	for (int i = 0; i < 256; ++i)
		t.v[i] = sqrt_table_entry(i);
	return t;
}

constexpr sqrt_table_values k_sqrt_table_values = sqrt_table_make();

} // namespace

const uint8_t (&sqrt_table)[256] = k_sqrt_table_values.v;

} // namespace swfrt
