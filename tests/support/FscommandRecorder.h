#ifndef KV_TESTS_SUPPORT_FSCOMMANDRECORDER_H
#define KV_TESTS_SUPPORT_FSCOMMANDRECORDER_H

#include <string>
#include <utility>
#include <vector>

#include "swfrt/player/player.h"

namespace pelune
{
namespace test
{

//! Takes the fscommands the movies send while it lives, keeps each and, when passOn, hands
//! it on to the handler registered before it. That handler comes back when it goes.
class FscommandRecorder
{
public:
	explicit FscommandRecorder(bool passOn = true) :
		PassOn(passOn), Next(swfrt::get_fscommand_callback()), Previous(Current)
	{
		Current = this;
		swfrt::register_fscommand_callback(record);
	}

	~FscommandRecorder()
	{
		Current = Previous;
		swfrt::register_fscommand_callback(Next);
	}

	FscommandRecorder(const FscommandRecorder&) = delete;
	FscommandRecorder& operator=(const FscommandRecorder&) = delete;

	//! The commands sent, as "command args;" each.
	std::string text() const
	{
		std::string out;
		for (const auto& sent : Sent)
			out += sent.first + " " + sent.second + ";";
		return out;
	}

	//! Command and arguments, in the order sent.
	std::vector<std::pair<std::string, std::string>> Sent;

private:
	static void record(swfrt::character* movie, const char* command, const char* args)
	{
		FscommandRecorder* self = Current;
		if (!self)
			return;
		self->Sent.emplace_back(command, args);
		if (self->PassOn && self->Next)
		{
			Current = self->Previous;
			self->Next(movie, command, args);
			Current = self;
		}
	}

	static inline FscommandRecorder* Current = nullptr;

	bool PassOn;
	swfrt::fscommand_callback Next;
	FscommandRecorder* Previous;
};

} // namespace test
} // namespace pelune

#endif
