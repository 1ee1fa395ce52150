/*
 * Turns the text description into lists of entries, one statement at a time, and stops at the
 * first bad line. Parse strips comments and splits words, ParseLine picks the statement by its
 * first word, and Options reads the trailing name and number pairs. Names become list indices at
 * once, so whatever a line refers to must be declared above it. Those indices end up in the
 * written file, so entries may only be appended, never reordered. After a failure the entries read
 * so far remain.
 */
#include "MusicDescription.h"

#include <cstdlib>
#include <sstream>

namespace aunwrite
{

namespace
{

// The first match wins, so a later entry with a duplicate name cannot be reached by name. Callers
// test for -1.
template <typename T>
int32_t indexOf(const std::vector<T>& entries, const std::string& name)
{
	for (std::size_t i = 0; i < entries.size(); ++i)
		if (entries[i].name == name)
			return int32_t(i);
	return -1;
}

bool musicNumber(const std::string& word, double& value)
{
	char* end = nullptr;
	value = std::strtod(word.c_str(), &end);
	// strtod stops at the first character it cannot use, so the whole word must be consumed: "1.5"
	// passes and "12x" does not. An empty word also ends at its terminator, hence its own test.
	return !word.empty() && end && *end == '\0';
}

} // namespace

bool MusicDescription::Parse(const std::string& text, std::string& error)
{
	std::istringstream lines(text);
	std::string line;
	// Blank and comment lines are counted too, so the number in a message matches the text.
	for (int number = 1; std::getline(lines, line); ++number)
	{
		const std::size_t hash = line.find('#');
		if (hash != std::string::npos)
			line.erase(hash);
		std::istringstream in(line);
		std::vector<std::string> words;
		for (std::string w; in >> w;)
			words.push_back(w);
		if (words.empty())
			continue;
		if (!ParseLine(words, error))
		{
			error = "line " + std::to_string(number) + ": " + error;
			return false;
		}
	}
	// Can only be judged after the last line, so this message carries no line number.
	if (segments.empty() || states.empty())
	{
		error = "a piece needs at least one segment and one state";
		return false;
	}
	return true;
}

bool MusicDescription::Options(const std::vector<std::string>& words, std::size_t first,
	const std::map<std::string, float*>& floats, const std::map<std::string, int32_t*>& ints, std::string& error)
{
	// Values go straight through the caller's pointers as they are read, so a repeated option
	// keeps its last value. Integer options drop the fraction: 1.9 becomes 1.
	for (std::size_t i = first; i < words.size(); i += 2)
	{
		double value = 0.0;
		if (i + 1 >= words.size() || !musicNumber(words[i + 1], value))
		{
			error = "'" + words[i] + "' needs a number";
			return false;
		}
		if (floats.count(words[i]))
			*floats.at(words[i]) = float(value);
		else if (ints.count(words[i]))
			*ints.at(words[i]) = int32_t(value);
		else
		{
			error = "unknown option '" + words[i] + "'";
			return false;
		}
	}
	return true;
}

bool MusicDescription::ParseLine(const std::vector<std::string>& w, std::string& error)
{
	const std::string& what = w[0];
	if (what == "segment" && w.size() >= 3)
	{
		SegmentEntry s{w[1], w[2], {}};
		for (std::size_t i = 3; i < w.size(); i += 2)
		{
			double cue = 0.0;
			if (w[i] != "cue" || i + 1 >= w.size() || !musicNumber(w[i + 1], cue))
			{
				error = "segment options are 'cue FRAME'";
				return false;
			}
			// The range is not checked here because the frame count is unknown until main loads
			// the WAV.
			s.cues.push_back(int32_t(cue));
		}
		segments.push_back(s);
		return true;
	}
	if (what == "playlist" && w.size() >= 2)
	{
		PlaylistEntry p;
		p.name = w[1];
		// Stored before its options are read, because the pointers below refer to the stored
		// entry. They stay valid since Options appends nothing to the list.
		playlists.push_back(p);
		return Options(w, 2, {}, {{"mode", &playlists.back().mode}, {"passes", &playlists.back().passes}}, error);
	}
	if (what == "group" && w.size() >= 2)
	{
		GroupEntry g;
		g.playlist = indexOf(playlists, w[1]);
		if (g.playlist < 0)
		{
			error = "unknown playlist '" + w[1] + "'";
			return false;
		}
		// Options takes only numbers, so the words after "select" are translated in a copy: random
		// to 1, sequential to 0. Anything else passes through, so "select 1" works and an unknown
		// word is refused there.
		std::vector<std::string> rest(w.begin(), w.end());
		for (std::size_t i = 2; i + 1 < rest.size(); i += 2)
			if (rest[i] == "select")
				rest[i + 1] = rest[i + 1] == "random" ? "1" : (rest[i + 1] == "sequential" ? "0" : rest[i + 1]);
		if (!Options(rest, 2, {},
				{{"select", &g.select}, {"norepeat", &g.noRepeat}, {"passes", &g.passes}, {"budget", &g.budget}}, error))
			return false;
		// Counted only once the line is accepted; element lines check their group number against
		// this count.
		++playlists[std::size_t(g.playlist)].groups;
		groups.push_back(g);
		return true;
	}
	if (what == "element" && w.size() >= 4)
	{
		ElementEntry e;
		e.playlist = indexOf(playlists, w[1]);
		e.segment = indexOf(segments, w[3]);
		double group = -1.0;
		// The index tests come first so that a missing playlist is never used as a subscript. With
		// two groups declared, 0 and 1 are accepted and 2 is refused.
		if (e.playlist < 0 || e.segment < 0 || !musicNumber(w[2], group) || group < 0 ||
			group >= playlists[std::size_t(e.playlist)].groups)
		{
			error = "an element needs a known playlist, one of its groups and a known segment";
			return false;
		}
		e.group = int32_t(group);
		if (!Options(w, 4, {},
				{{"start", &e.start}, {"toend", &e.toEnd}, {"loops", &e.loops}, {"weight", &e.weight}}, error))
			return false;
		// Elements are numbered from 0 within their playlist, across all its groups.
		e.number = playlists[std::size_t(e.playlist)].elements++;
		elements.push_back(e);
		return true;
	}
	if (what == "rule" && w.size() >= 2)
	{
		RuleEntry r;
		r.name = w[1];
		if (!Options(w, 2,
				{{"fadein", &r.fadeIn}, {"fadeinend", &r.fadeInEnd}, {"fadeout", &r.fadeOut}, {"delay", &r.delay}},
				{{"sync", &r.sync}, {"exit", &r.exit}, {"start", &r.start}, {"toend", &r.toEnd}}, error))
			return false;
		rules.push_back(r);
		return true;
	}
	if (what == "state" && w.size() == 3)
	{
		const int32_t playlist = indexOf(playlists, w[2]);
		// 27 characters plus a terminator fill the 28-byte name field that AurnWriter writes.
		if (playlist < 0 || w[1].size() > 27)
		{
			error = "a state needs a name of at most 27 characters and a known playlist";
			return false;
		}
		states.push_back({w[1], playlist});
		return true;
	}
	if (what == "transition" && w.size() >= 4)
	{
		const int32_t from = indexOf(states, w[1]);
		const int32_t to = indexOf(states, w[2]);
		TransitionEntry t;
		t.rule = w[3] == "none" ? -1 : indexOf(rules, w[3]);
		int32_t restart = 0;
		// A rule of -1 can mean "none" or an unknown name, so the word itself is compared again.
		if (from < 0 || to < 0 || (t.rule < 0 && w[3] != "none"))
		{
			error = "a transition needs two known states and a known rule or 'none'";
			return false;
		}
		if (!Options(w, 4, {}, {{"restart", &restart}}, error))
			return false;
		t.restart = uint8_t(restart);
		// A later line for the same pair of states replaces the earlier one.
		transitions[{from, to}] = t;
		return true;
	}
	// Also reached by a known statement with the wrong number of words, such as a state without a
	// playlist.
	error = "cannot read '" + what + "' here";
	return false;
}

} // namespace aunwrite
