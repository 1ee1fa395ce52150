/*
 * Steps a movie's instance through its frames with the handlers suspended, and restores them
 * whether or not the instance could be created. The run ends at the last frame, after too many
 * stops in a row, or at the step limit.
 */
#include "swfrt/base/precompute_cached_data.h"

#include "swfrt/base/log.h"
#include "swfrt/base/precompute_target.h"

namespace swfrt
{

namespace
{

const int k_max_kicks = 10;
// A movie whose frames never get to the end (a broken timeline) must not hold the caller.
const int k_max_steps = 1000000;

void play_through(precompute_target& movie)
{
	int kick_count = 0;
	for (int step = 0; step < k_max_steps; ++step)
	{
		const int last_frame = movie.get_current_frame();
		movie.advance(0.01f);
		movie.display();
		const int frame = movie.get_current_frame();
		if (frame == movie.get_frame_count() - 1)
			return;
		if (movie.is_stopped())
		{
			// Counting from the frame before the advance keeps the movie going forward: one that
			// stops on frame 4 again is sent to 5.
			movie.goto_frame(last_frame + 1);
			movie.play();
			if (++kick_count > k_max_kicks)
				return;
		}
		else if (frame < last_frame)
		{
			log_msg("loop back; jumping to frame %d\n", last_frame);
			movie.goto_frame(last_frame + 1);
		}
		else
		{
			kick_count = 0;
		}
	}
	log_error("error: precompute_cached_data stopped after %d steps\n", k_max_steps);
}

} // namespace

void precompute_cached_data(precompute_target& movie)
{
	movie.suspend_handlers();
	if (movie.create_instance())
	{
		play_through(movie);
		movie.drop_instance();
	}
	else
	{
		log_error("error: precompute_cached_data can't create instance of movie\n");
	}
	movie.restore_handlers();
}

} // namespace swfrt
