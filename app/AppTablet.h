#ifndef KV_APP_APPTABLET_H
#define KV_APP_APPTABLET_H

#include <memory>

class Application;

//! Between the platform layer and the application: start-up, one update per active loop
//! turn (none for three turns after a resume), pause, resume, touches and the sensors.
class AppTablet
{
public:
	AppTablet();
	virtual ~AppTablet();

	static AppTablet& instance();

	void onAppInit(int width, int height);
	void onAppUpdate();
	void onAppPause();
	void onAppResume();
	void onAppDestroy();
	void onTouchPress(int id, int x, int y);
	void onTouchRelease(int id, int x, int y);
	void onTouchMove(int id, int x, int y);
	void onAccelerometer(double x, double y, double z);
	//! The intro video's path in the asset folder of the working directory.
	const char* getVideoFileName();
	void getPlayIntroVideo() {}
	void turnOffIntroVideo() {}

	Application* getApplication() const { return m_pApplication.get(); }

private:
	char m_VideoPath[256];
	std::unique_ptr<Application> m_pApplication;
};

// The platform layer's process-wide values.
extern bool g_appAlive;
extern int m_timerForResume;
extern bool m_bOpenIGM;
extern bool mTimeCallbackFinished;
extern char g_country[4];
extern float mAccelerometerX;
extern float mAccelerometerY;
extern float mAccelerometerZ;
extern char g_AppPath[512];
extern char g_DocPath[512];

//! kind 1 press, 0 release, 2 move; queued on the device as a mouse event.
void appOnTouch(int kind, int x, int y, int id);
void InitGL();
//! 0 English, 1 French, 2 German, 3 Italian, 4 Spanish, 5 Japanese, 6 Korean, 7 Chinese,
//! 8 Portuguese, from the platform's locale.
int getTabletLanguage();
bool IsNetWorkEnable(int);
void openBrowser(const char* url);

#endif
