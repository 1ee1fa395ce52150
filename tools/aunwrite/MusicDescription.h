#ifndef KV_TOOLS_AUNWRITE_MUSICDESCRIPTION_H
#define KV_TOOLS_AUNWRITE_MUSICDESCRIPTION_H

// The text form of an interactive-music piece, one statement a line ('#' starts a comment):
//   segment NAME WAV [cue FRAME]...
//   playlist NAME [mode M] [passes N]
//   group PLAYLIST [select sequential|random] [norepeat D] [passes N] [budget B]
//   element PLAYLIST GROUP SEGMENT [start 0|1] [toend 0|1] [loops N] [weight W]
//   rule NAME [sync 0|1] [exit E] [start 0|1] [toend 0|1] [fadein S] [fadeinend S]
//        [fadeout S] [delay S]
//   state NAME PLAYLIST
//   transition FROM TO RULE|none [restart 0|1]
// WAV paths are relative to the description's folder. GROUP counts the playlist's groups
// from 0; pairs of states without a transition line switch without a rule.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace aunwrite
{

struct SegmentEntry
{
	std::string name;
	std::string path;
	std::vector<int32_t> cues;
};

struct PlaylistEntry
{
	std::string name;
	int32_t mode = 0;
	int32_t passes = 1;
	int32_t groups = 0;
	int32_t elements = 0;
};

struct GroupEntry
{
	int32_t playlist = 0;
	int32_t select = 0;
	int32_t noRepeat = -1;
	int32_t passes = 1;
	int32_t budget = 1 << 30;
};

struct ElementEntry
{
	int32_t playlist = 0;
	int32_t number = 0;
	int32_t group = 0;
	int32_t segment = 0;
	int32_t start = 1;
	int32_t toEnd = 0;
	int32_t loops = 1;
	int32_t weight = 1;
};

struct RuleEntry
{
	std::string name;
	int32_t sync = 0;
	int32_t exit = 0;
	int32_t start = 0;
	int32_t toEnd = 0;
	float fadeIn = 0.0f;
	float fadeInEnd = 0.0f;
	float fadeOut = 0.0f;
	float delay = 0.0f;
};

struct StateEntry
{
	std::string name;
	int32_t playlist = 0;
};

struct TransitionEntry
{
	int32_t rule = -1;
	uint8_t restart = 0;
};

class MusicDescription
{
public:
	//! False with a message naming the line when the text is not a valid description.
	bool Parse(const std::string& text, std::string& error);

	std::vector<SegmentEntry> segments;
	std::vector<PlaylistEntry> playlists;
	std::vector<GroupEntry> groups;
	std::vector<ElementEntry> elements;
	std::vector<RuleEntry> rules;
	std::vector<StateEntry> states;
	//! Keyed by (from, to).
	std::map<std::pair<int32_t, int32_t>, TransitionEntry> transitions;

private:
	bool ParseLine(const std::vector<std::string>& words, std::string& error);
	bool Options(const std::vector<std::string>& words, std::size_t first,
		const std::map<std::string, float*>& floats, const std::map<std::string, int32_t*>& ints, std::string& error);
};

} // namespace aunwrite

#endif
