#ifndef KV_APP_SCREEN_H
#define KV_APP_SCREEN_H

#include <string>

//! The game's window and its GL ES 2 screen, 1024 x 600, in a named window group.
class Screen
{
public:
	Screen() {}
	virtual ~Screen() {}

	static Screen& instance();

	bool init();
	void destroy();
	//! Clears to black, then to a nearly transparent grey, so a video plane shows through.
	void cleanScreenForVideo();
	void swap();

	const char* getWindowGroup() const { return m_WindowGroup.c_str(); }
	bool isOpen() const { return m_bOpen; }

	static const int Width = 1024;
	static const int Height = 600;

private:
	std::string m_WindowGroup;
	bool m_bOpen = false;
};

#endif
