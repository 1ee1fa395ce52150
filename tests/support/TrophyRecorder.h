#ifndef KV_TESTS_SUPPORT_TROPHYRECORDER_H
#define KV_TESTS_SUPPORT_TROPHYRECORDER_H

#include <vector>

#include "game/rpg/CTrophyProc.h"

namespace pelune
{
namespace test
{

//! Stands in for the trophy tracker while it lives and keeps every event it hears.
class TrophyRecorder : public CTrophyProc
{
public:
	struct Event
	{
		int Type;
		unsigned Value;
		bool Live;
		bool operator==(const Event& o) const { return Type == o.Type && Value == o.Value && Live == o.Live; }
	};

	TrophyRecorder() { Replace(this); }
	~TrophyRecorder() override { Replace(nullptr); }

	void OnTrigger(int type, unsigned value, bool live) override { Events.push_back({type, value, live}); }

	std::vector<Event> Events;
};

} // namespace test
} // namespace pelune

#endif
