/*
 * Reads colour transforms from the bit stream, chains them and applies them to colours. Results
 * pass through finite_or_zero before they are stored, so an overflow does not spread along a
 * chain.
 */
#include "swfrt/base/cxform.h"

#include "swfrt/base/allocator.h"
#include "swfrt/base/finite.h"
#include "swfrt/base/log.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

const cxform cxform::identity;

namespace
{

uint8_t transform_channel(uint8_t c, const float* mult_add)
{
	// Clamped before the cast, which drops the fraction: 255 * 0.5 gives 127.
	return static_cast<uint8_t>(fclamp(c * mult_add[0] + mult_add[1], 0.0f, 255.0f));
}

} // namespace

cxform::cxform()
{
	for (float* channel : m_)
	{
		channel[0] = 1;
		channel[1] = 0;
	}
}

void cxform::read(stream* in, int channels)
{
	in->align();
	*this = identity;
	const bool has_add = in->read_bool();
	const bool has_mult = in->read_bool();
	// One width serves all terms, and the multipliers come before the adds although their flag
	// comes second. A raw multiplier of 128 means 0.5. Channels not read keep the identity.
	const int bits = static_cast<int>(in->read_uint(4));
	if (has_mult)
		for (int i = 0; i < channels; ++i)
			m_[i][0] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 256.0f);
	if (has_add)
		for (int i = 0; i < channels; ++i)
			m_[i][1] = finite_or_zero(static_cast<float>(in->read_sint(bits)));
}

void cxform::read_rgb(stream* in)
{
	read(in, 3);
}

void cxform::read_rgba(stream* in)
{
	read(in, 4);
}

void cxform::concatenate(const cxform& c)
{
	for (int i = 0; i < 4; ++i)
	{
		// The add goes first because it needs the old multiplier: 0.5 and 10 joined with an add of
		// 20 give 10 + 0.5 * 20 = 20.
		m_[i][1] = finite_or_zero(m_[i][1] + m_[i][0] * c.m_[i][1]);
		m_[i][0] = finite_or_zero(m_[i][0] * c.m_[i][0]);
	}
}

rgba cxform::transform(const rgba& in) const
{
	return rgba(transform_channel(in.m_r, m_[0]), transform_channel(in.m_g, m_[1]), transform_channel(in.m_b, m_[2]),
		transform_channel(in.m_a, m_[3]));
}

void cxform::clamp()
{
	for (float* channel : m_)
	{
		channel[0] = finite_or_zero(fclamp(channel[0], 0.0f, 1.0f));
		channel[1] = finite_or_zero(fclamp(channel[1], -255.0f, 255.0f));
	}
}

void cxform::print() const
{
	log_msg("    *         +\n");
	for (const float* channel : m_)
		log_msg("| %4.4f %4.4f|\n", channel[0], channel[1]);
}

} // namespace swfrt
