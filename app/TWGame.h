#ifndef KV_APP_TWGAME_H
#define KV_APP_TWGAME_H

#include <string>

#include "app/IEventsListener.h"

class VideoPlayer;

//! The top object: opens the screen, plays the intro video and turns the main loop.
class TWGame : public IEventsListener
{
public:
	TWGame();
	~TWGame() override;

	static TWGame& instance();

	void init();
	//! Runs until the platform asks to exit (or the frame limit is reached); the exit status.
	int start();
	void playIntroVideo();
	void destroy();

	//! Stops after that many active turns (0: no limit).
	void setFrameLimit(int frames) { m_FrameLimit = frames; }
	//! Writes the last frame there as PNG when the loop ends by the frame limit.
	void setScreenshotPath(const std::string& path) { m_ScreenshotPath = path; }
	//! Writes the frame the platform's screen shows to path as RGBA PNG; false when it could
	//! not be read or written.
	static bool writeScreenPng(const std::string& path);

	void onFullScreen() override;
	void onMinimizedOrInvisible() override;
	void onExit() override;
	void onTouchPress(int id, int x, int y) override;
	void onTouchRelease(int id, int x, int y) override;
	void onTouchMove(int id, int x, int y) override;

	bool isActive() const { return m_bActive; }
	bool isExited() const { return m_bExited; }
	//! One loop turn; false once the loop should end.
	bool turn();

private:
	bool writeScreenshot();

	bool m_bActive;
	bool m_bExited;
	VideoPlayer* m_pVideoPlayer;
	int m_FrameLimit;
	int m_Frames;
	std::string m_ScreenshotPath;
};

#endif
