/*
 * Turns ADPCM codes into 16-bit samples by adding a scaled step to the previous sample of each
 * channel. The stream opens with the code width, and each block then restarts every channel from a
 * raw sample and step index, after which step() advances that state code by code. Frames that are
 * not decoded are not written, so a caller that wants silence there must clear the output first.
 */
#include "swfrt/base/adpcm_decoder.h"

#include "swfrt/base/stream.h"

namespace swfrt
{

namespace
{

const int k_step_sizes[89] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60,
	66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
	598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327,
	3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818,
	18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int k_index_2[2] = {-1, 2};
const int k_index_3[4] = {-1, -1, 2, 4};
const int k_index_4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int k_index_5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
const int* const k_index_tables[4] = {k_index_2, k_index_3, k_index_4, k_index_5};

const int k_block_frames = 4096;

struct channel_state
{
	int sample;
	int index;
};

void step(channel_state& ch, unsigned code, int bits)
{
	const unsigned sign = 1u << (bits - 1);
	const unsigned magnitude = code & (sign - 1);
	// The top bit of the code is the sign, the rest the magnitude. With 4 bits, step 7 and code 3
	// the change is 7 * 7 >> 3 = 6; code 11 gives -6.
	const int difference = (k_step_sizes[ch.index] * static_cast<int>(2 * magnitude + 1)) >> (bits - 1);
	ch.sample += (code & sign) ? -difference : difference;
	// The clamped value is kept as the state, so the next difference builds on it.
	if (ch.sample > 32767)
		ch.sample = 32767;
	if (ch.sample < -32768)
		ch.sample = -32768;
	ch.index += k_index_tables[bits - 2][magnitude];
	if (ch.index < 0)
		ch.index = 0;
	if (ch.index > 88)
		ch.index = 88;
}

} // namespace

int decode_adpcm(stream* in, int end, int sample_count, bool stereo, int16_t* out)
{
	const int channels = stereo ? 2 : 1;
	// The two-bit field gives 2 to 5 bits per code, which also selects the index table.
	const int bits = static_cast<int>(in->read_uint(2)) + 2;
	int done = 0;
	channel_state state[2] = {};
	while (done < sample_count && in->get_position() < end && !in->is_at_end())
	{
		for (int c = 0; c < channels; ++c)
		{
			state[c].sample = in->read_sint(16);
			state[c].index = static_cast<int>(in->read_uint(6));
			if (state[c].index > 88)
				state[c].index = 88;
			out[done * channels + c] = static_cast<int16_t>(state[c].sample);
		}
		++done;
		// The raw sample was the block's first frame, hence done - 1. For 5000 frames the blocks
		// end at 4096 and 5000.
		const int block_end = done - 1 + k_block_frames < sample_count ? done - 1 + k_block_frames : sample_count;
		for (; done < block_end; ++done)
		{
			// The last byte's unread bits may still hold codes: stop only past the tag.
			if (in->get_position() > end || in->is_at_end())
				return done;
			for (int c = 0; c < channels; ++c)
			{
				step(state[c], in->read_uint(bits), bits);
				out[done * channels + c] = static_cast<int16_t>(state[c].sample);
			}
		}
	}
	return done;
}

} // namespace swfrt
