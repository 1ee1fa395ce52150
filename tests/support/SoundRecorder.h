#ifndef KV_TESTS_SUPPORT_SOUNDRECORDER_H
#define KV_TESTS_SUPPORT_SOUNDRECORDER_H

#include <string>
#include <vector>

#include "game/rpg/IEffectSound.h"

namespace pelune
{
namespace test
{

//! Takes the place of the sound manager's effect sounds while it lives and keeps the
//! names played ("!loop" appended to a looping one).
class SoundRecorder : public IEffectSound
{
public:
	SoundRecorder() { Register(this); }
	~SoundRecorder() override { Register(nullptr); }

	void PlayBeatName(const std::string& name, bool loop, bool) override { Played.push_back(loop ? name + "!loop" : name); }

	std::vector<std::string> Played;
};

} // namespace test
} // namespace pelune

#endif
