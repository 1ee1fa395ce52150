/*
 * Follows a video by polling text files published under a context name that is numbered per
 * player. play only checks that the input can be opened; isPlaying reads position and state, and a
 * touch release later than SkipAfterMs makes it report the end. That touch test uses the position
 * from the latest isPlaying call.
 */
#include "app/VideoPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/os.h"

using namespace pelune;

std::string VideoPlayer::s_ContextRoot = "/pps/services/multimedia/renderer/context";

namespace
{

int counterIdx = 0;

} // namespace

VideoPlayer::VideoPlayer() : m_bInputAttached(false), m_bContext(true), m_Position(0), m_bPaused(false), m_bSkipped(false)
{
	char name[64];
	std::snprintf(name, sizeof(name), "SampleVideoContext%i", counterIdx++);
	m_ContextName = name;
}

VideoPlayer::~VideoPlayer() { m_bInputAttached = false; }

void VideoPlayer::play(const char* url)
{
	if (!m_bContext)
		return;
	m_bInputAttached = true;
	FILE* input = url ? std::fopen(url, "rb") : nullptr;
	if (!input)
	{
		m_bInputAttached = false;
		os::Printer::logf(ELL_INFORMATION, "   [qdr] video input could not be attached: %s", url ? url : "(none)");
		return;
	}
	std::fclose(input);
}

std::string VideoPlayer::readPublished(const char* kind) const
{
	const std::string path = s_ContextRoot + "/" + m_ContextName + "/" + kind;
	FILE* file = std::fopen(path.c_str(), "rb");
	if (!file)
		return std::string();
	char buffer[200];
	const size_t count = std::fread(buffer, 1, sizeof(buffer) - 1, file);
	std::fclose(file);
	return std::string(buffer, count);
}

bool VideoPlayer::isPlaying()
{
	const std::string status = readPublished("status");
	const size_t at = status.find("position::");
	// A status holding position::4200 gives 4200, as atoi stops at the first non-digit. Without
	// the marker the last position stays.
	if (at != std::string::npos)
		m_Position = std::atoi(status.c_str() + at + std::strlen("position::"));
	const std::string state = readPublished("state");
	// A paused video counts as playing, so a loop waiting on it goes on; a skip overrides both.
	if (state.find("state::playing") != std::string::npos || m_bPaused)
		return !m_bSkipped;
	return false;
}

void VideoPlayer::stop() {}

void VideoPlayer::pause()
{
	m_bPaused = true;
	stop();
}

void VideoPlayer::resume() { m_bPaused = false; }

void VideoPlayer::onTouchRelease(int, int, int)
{
	if (m_Position > SkipAfterMs)
		m_bSkipped = true;
}
