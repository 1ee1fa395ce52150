#ifndef KV_APP_VIDEOPLAYER_H
#define KV_APP_VIDEOPLAYER_H

#include <string>

#include "app/IEventsListener.h"

//! Plays the logo video once through the multimedia renderer, learning its state and
//! position from the renderer's published state and status files. This platform has no
//! renderer: nothing publishes "state::playing", so the video ends at once.
class VideoPlayer : public IEventsListener
{
public:
	VideoPlayer();
	~VideoPlayer() override;

	void play(const char* url);
	bool isPlaying();
	void stop();
	void pause();
	void resume();

	void onFullScreen() override { resume(); }
	void onMinimizedOrInvisible() override { pause(); }
	void onScreenRotationChanged(int) override {}
	void onExit() override { stop(); }
	void onTouchRelease(int id, int x, int y) override;

	const std::string& getContextName() const { return m_ContextName; }
	int getPosition() const { return m_Position; }
	bool isSkipped() const { return m_bSkipped; }

	//! Folder of the renderer's published contexts ("/pps/services/multimedia/renderer/context").
	static void setContextRoot(const std::string& root) { s_ContextRoot = root; }

	//! A touch skips the video only after it played this long.
	static const int SkipAfterMs = 7079;

private:
	//! Up to 199 bytes of the context's published file, empty when it is missing.
	std::string readPublished(const char* kind) const;

	static std::string s_ContextRoot;

	std::string m_ContextName;
	bool m_bInputAttached;
	bool m_bContext;
	int m_Position;
	bool m_bPaused;
	bool m_bSkipped;
};

#endif
