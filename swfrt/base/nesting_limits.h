#ifndef SWFRT_BASE_NESTING_LIMITS_H
#define SWFRT_BASE_NESTING_LIMITS_H

namespace swfrt
{

//! How deep the player lets movies and scripts nest before it refuses to go further: each level
//! costs native stack, and a hostile file or script could otherwise nest until the stack runs out.
struct nesting_limits
{
	//! Sprites defined inside sprites; a deeper DefineSprite is skipped.
	static constexpr int k_max_sprite_depth = 64;
	//! Display objects inside clips, however they were placed (timeline, createEmptyMovieClip,
	//! attachMovie, duplicateMovieClip, createTextField), and placements running inside a
	//! placement; a deeper one is not placed.
	static constexpr int k_max_clip_depth = k_max_sprite_depth;
	//! Action runs nested through function calls; a deeper call is skipped.
	static constexpr int k_max_nested_runs = 128;
	//! With blocks in force in one run; a deeper With is ignored.
	static constexpr int k_max_with_depth = 8;
	//! Actions one script may run, its nested calls included, before every run of it stops: calls
	//! that fan out nest no deeper than the limit above, yet could run without end.
	static constexpr int k_max_actions_per_script = 1000000;
};

} // namespace swfrt

#endif
