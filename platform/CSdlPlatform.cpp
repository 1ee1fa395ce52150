/*
 * Provides the window, GL context, input events, tilt, locale and link opening over SDL2. Until
 * createWindow succeeds, the swap, clear, read-back and event methods return early on a null
 * m_pWindow. nextEvent translates SDL's queue into platform events and on the way records the
 * pointer's position and presses, which readAccelerometer later turns into a tilt through
 * PointerLean. So the tilt is only as fresh as the last polling of events. m_bDisplay, set in
 * createWindow, decides whether swaps are paced and whether the pointer tilts anything.
 */
#include "platform/CSdlPlatform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengles2.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/os.h"
#include "platform/SdlGLAttributes.h"

// posix_spawnp takes the environment as an argument, and POSIX leaves declaring environ to the
// program.
extern char** environ;

namespace pelune
{
namespace platform
{

namespace
{

bool displayPresent()
{
	const char* x11 = std::getenv("DISPLAY");
	const char* wayland = std::getenv("WAYLAND_DISPLAY");
	// An empty variable counts as unset.
	return (x11 && *x11) || (wayland && *wayland);
}

SPlatformEvent screenEvent(s32 type, s32 id, s32 x, s32 y)
{
	SPlatformEvent e;
	e.Domain = EPD_SCREEN;
	e.Code = type;
	e.TouchId = id;
	e.X = x;
	e.Y = y;
	return e;
}

SPlatformEvent navigatorEvent(s32 code, s32 windowState)
{
	SPlatformEvent e;
	e.Domain = EPD_NAVIGATOR;
	e.Code = code;
	e.WindowState = windowState;
	return e;
}

//! The first set of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, e.g. "fr_FR.UTF-8".
std::string localeText()
{
	const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
	for (const char* name : names)
	{
		const char* value = std::getenv(name);
		if (value && *value)
			return value;
	}
	return "";
}

} // namespace

CSdlPlatform::CSdlPlatform()
	: m_pWindow(nullptr), m_pContext(nullptr), m_Width(0), m_Height(0), m_bDisplay(false), m_bMouseDown(false), m_PointerX(-1), m_PointerY(-1), m_WindowState(0),
	  m_Pacer(FramePacer::PanelPeriodNs)
{
}

CSdlPlatform::~CSdlPlatform() { destroyWindow(); }

bool CSdlPlatform::createWindow(s32 width, s32 height)
{
	m_bDisplay = displayPresent();
	// Must come before SDL_InitSubSystem, which picks the driver. The final 0 keeps a driver
	// already chosen in the environment.
	if (!m_bDisplay)
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		os::Printer::logf(ELL_ERROR, "   [qdr] SDL video: %s", SDL_GetError());
		return false;
	}
	// SDL applies GL attributes when a window is created, so they are requested before
	// SDL_CreateWindow.
	platform::requestGLES2Attributes();
	SDL_Window* window = SDL_CreateWindow("Kestrel Vow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
		SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
	if (!window)
	{
		os::Printer::logf(ELL_ERROR, "   [qdr] SDL window: %s", SDL_GetError());
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		return false;
	}
	SDL_GLContext context = SDL_GL_CreateContext(window);
	if (!context)
	{
		os::Printer::logf(ELL_ERROR, "   [qdr] GL ES 2 context: %s", SDL_GetError());
		SDL_DestroyWindow(window);
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		return false;
	}
	// The members are set only after every step has succeeded; each failure path above undoes what
	// was built before it.
	m_pWindow = window;
	m_pContext = context;
	m_Width = width;
	m_Height = height;
	SDL_GL_SetSwapInterval(1);
	return true;
}

void CSdlPlatform::destroyWindow()
{
	// Makes a second call harmless, as when the destructor follows an explicit destroyWindow.
	if (!m_pWindow)
		return;
	os::Printer::log("Shutting down Screen", ELL_INFORMATION);
	// Teardown runs in reverse order of creation: the context is released and deleted while its
	// window still exists, and the subsystem goes last.
	SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_pWindow), nullptr);
	SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_pContext));
	SDL_DestroyWindow(static_cast<SDL_Window*>(m_pWindow));
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	m_pWindow = nullptr;
	m_pContext = nullptr;
}

void CSdlPlatform::swapBuffers()
{
	if (!m_pWindow)
		return;
	SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_pWindow));
	// In a real window the panel's rate holds even where the display does not wait for its
	// refresh; off-screen (tests, benchmarks) frames are not held.
	if (m_bDisplay)
	{
		// The time is taken after the swap returns, so time spent blocking on the refresh counts
		// towards the period. If the second swap returns 10 ms after the first, the wait is about
		// 6.7 ms.
		const auto now = std::chrono::steady_clock::now().time_since_epoch();
		const std::int64_t wait = m_Pacer.delayAfterSwap(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
		if (wait > 0)
			std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
	}
}

void CSdlPlatform::clearScreen(f32 red, f32 green, f32 blue, f32 alpha)
{
	if (!m_pWindow)
		return;
	// The driver caches the clear colour: leave it as found.
	GLfloat previous[4];
	glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
	glClearColor(red, green, blue, alpha);
	glClear(GL_COLOR_BUFFER_BIT);
	glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

void CSdlPlatform::resetGLState()
{
	if (!m_pWindow)
		return;
	glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	glClearDepthf(1.0f);
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LEQUAL);
	glDepthFunc(GL_LESS);
}

bool CSdlPlatform::readScreen(std::vector<u8>& rgba, s32& width, s32& height)
{
	if (!m_pWindow)
		return false;
	width = m_Width;
	height = m_Height;
	const size_t row = static_cast<size_t>(width) * 4;
	std::vector<u8> bottomUp(row * static_cast<size_t>(height));
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
	rgba.resize(bottomUp.size());
	// GL delivers rows from the bottom up, so they are copied in reverse: at height 600, output
	// row 0 comes from row 599.
	for (s32 y = 0; y < height; ++y)
		std::memcpy(&rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
	return glGetError() == GL_NO_ERROR;
}

bool CSdlPlatform::nextEvent(SPlatformEvent& out)
{
	if (!m_pWindow)
		return false;
	SDL_Event e;
	// Events without a counterpart are consumed and the loop goes on, so false means that the
	// queue has run empty.
	while (SDL_PollEvent(&e))
	{
		switch (e.type)
		{
		case SDL_QUIT:
			out = navigatorEvent(ENC_EXIT, 0);
			return true;
		case SDL_MOUSEBUTTONDOWN:
			// SDL can also raise mouse events for touches. They are dropped because the finger
			// events below report the same contact.
			if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
				break;
			m_bMouseDown = true;
			// Uses the same clock as the readings in readAccelerometer, since PointerLean compares
			// the two times.
			m_Lean.press(SDL_GetTicks());
			out = screenEvent(ESE_TOUCH, 0, e.button.x, e.button.y);
			return true;
		case SDL_MOUSEBUTTONUP:
			// A release counts only after a press was reported, so touch 0 from the mouse gets no
			// stray ESE_RELEASE.
			if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_bMouseDown)
				break;
			m_bMouseDown = false;
			out = screenEvent(ESE_RELEASE, 0, e.button.x, e.button.y);
			return true;
		case SDL_MOUSEMOTION:
			// The position is kept with no button down too, because the tilt follows a hovering
			// pointer.
			if (e.motion.which != SDL_TOUCH_MOUSEID)
			{
				m_PointerX = e.motion.x;
				m_PointerY = e.motion.y;
			}
			// A touch screen only reports moves of a finger that is down.
			if (e.motion.which == SDL_TOUCH_MOUSEID || !m_bMouseDown)
				break;
			out = screenEvent(ESE_MOVE, 0, e.motion.x, e.motion.y);
			return true;
		case SDL_FINGERDOWN:
		case SDL_FINGERUP:
		case SDL_FINGERMOTION:
		{
			const s32 type = e.type == SDL_FINGERDOWN ? ESE_TOUCH : e.type == SDL_FINGERUP ? ESE_RELEASE : ESE_MOVE;
			// SDL gives finger positions as fractions of the window: x 0.5 in a width of 1024
			// becomes 512.
			out = screenEvent(type, static_cast<s32>(e.tfinger.fingerId), static_cast<s32>(e.tfinger.x * m_Width),
				static_cast<s32>(e.tfinger.y * m_Height));
			return true;
		}
		case SDL_WINDOWEVENT:
			switch (e.window.event)
			{
			case SDL_WINDOWEVENT_SHOWN:
			case SDL_WINDOWEVENT_RESTORED:
				if (windowState(0, out))
					return true;
				break;
			case SDL_WINDOWEVENT_MINIMIZED:
				if (windowState(1, out))
					return true;
				break;
			case SDL_WINDOWEVENT_HIDDEN:
				if (windowState(2, out))
					return true;
				break;
			case SDL_WINDOWEVENT_CLOSE:
				out = navigatorEvent(ENC_EXIT, 0);
				return true;
			case SDL_WINDOWEVENT_LEAVE:
				// A negative x alone marks the pointer as outside, since overControls and
				// pointerTilt both reject it.
				m_PointerX = -1;
				break;
			default:
				break;
			}
			break;
		default:
			break;
		}
	}
	return false;
}

bool CSdlPlatform::windowState(s32 state, SPlatformEvent& out)
{
	// Only changes count: the first showing of the window is no resume.
	if (state == m_WindowState)
		return false;
	m_WindowState = state;
	out = navigatorEvent(ENC_WINDOW_STATE, state);
	return true;
}

double CSdlPlatform::pointerTilt(s32 x, s32 width)
{
	if (width <= 0 || x < 0 || x >= width)
		return 0.0;
	const double half = width / 2.0;
	// The offset runs from -1 to 1 and is measured at the pixel's centre, so both sides mirror
	// each other. In a width of 1000, x 774 gives 0.549, which is 0.449 past the level zone and so
	// a tilt of about 0.25.
	const double off = (x + 0.5 - half) / half;
	const double level = 0.1;
	const double past = std::fabs(off) - level;
	if (past <= 0.0)
		return 0.0;
	const double tilt = 0.5 * std::min(1.0, past / (1.0 - level));
	return off < 0.0 ? -tilt : tilt;
}

bool PointerLean::overControls(s32 x, s32 y, s32 width, s32 height)
{
	if (width <= 0 || height <= 0 || x < 0 || x >= width || y < 0 || y >= height)
		return false;
	// On the 1024x600 screen: below 500, or right of 924 above 100.
	const bool bottom = y * 6 >= height * 5;
	// Comparing products scales the limits to the window without division: at 2048x1200 the band
	// starts at y 1000 and the corner at x 1848, above y 200.
	const bool pause = x * 1024 >= width * 924 && y * 6 < height;
	return bottom || pause;
}

double PointerLean::read(s32 x, s32 y, s32 width, s32 height, u32 ms)
{
	if (overControls(x, y, width, height))
	{
		// The kept tilt is chosen once per visit, on the first reading over a control; later
		// readings there reuse it.
		if (!m_bHeld)
		{
			m_bHeld = true;
			m_HeldFrom = ms;
			// The tilt of the last reading at least LookBackMs old, else the oldest one.
			m_Held = m_History.empty() ? 0.0 : m_History.front().second;
			// Entries are in time order, so the last match wins. With readings at 0, 100, 200 and
			// 300 ms and arrival at 450, the tilt of 100 ms is kept.
			for (const auto& entry : m_History)
				if (entry.first + LookBackMs <= ms)
					m_Held = entry.second;
		}
		u32 since = m_HeldFrom;
		// Comparing ages picks the later of arrival and press. After arrival at 1000 and a press
		// at 2000, a reading at 3200 has age 1200 and still leans; without the press its age would
		// be 2200 and the result 0.
		if (m_bPressed && ms - m_LastPress < ms - since)
			since = m_LastPress;
		return ms - since > KeepMs ? 0.0 : m_Held;
	}
	m_bHeld = false;
	const double tilt = CSdlPlatform::pointerTilt(x, width);
	m_History.emplace_back(ms, tilt);
	// Drops the front only while the next entry is old enough itself, so one reading from before
	// the look-back stays available.
	while (m_History.size() > 1 && m_History[1].first + LookBackMs <= ms)
		m_History.pop_front();
	return tilt;
}

void CSdlPlatform::readAccelerometer(double& x, double& y, double& z)
{
	// The desktop lies flat: gravity straight down the screen's normal. In a real window the
	// mouse pointer left or right of the middle tilts it to that side.
	x = m_pWindow && m_bDisplay ? m_Lean.read(m_PointerX, m_PointerY, m_Width, m_Height, SDL_GetTicks()) : 0.0;
	y = 0.0;
	// Keeps the vector at length 1 g: x 0.5 gives z of about -0.866. The tilt stays within half a
	// g, so the root is real.
	z = -std::sqrt(1.0 - x * x);
}

void CSdlPlatform::getLocale(std::string& language, std::string& country)
{
	const std::string text = localeText();
	// "fr_FR.UTF-8" yields "fr" and "FR"; "de@euro" yields "de" and an empty country. The colon
	// ends the first entry of a LANGUAGE list such as "en_GB:en".
	const size_t languageEnd = text.find_first_of("_.@:");
	language = text.substr(0, languageEnd);
	country.clear();
	if (languageEnd != std::string::npos && text[languageEnd] == '_')
	{
		const size_t countryEnd = text.find_first_of(".@:", languageEnd + 1);
		country = text.substr(languageEnd + 1, countryEnd == std::string::npos ? std::string::npos : countryEnd - languageEnd - 1);
	}
}

void CSdlPlatform::invoke(const char* url)
{
	if (!url)
		return;
	os::Printer::logf(ELL_INFORMATION, "   [qdr] opening link: %s", url);
	// The link is one argument of the opener, never a shell command line.
	char opener[] = "xdg-open";
	char* argv[] = {opener, const_cast<char*>(url), nullptr};
	pid_t pid = 0;
	// Searches PATH for the opener and returns an error number on failure, so nonzero means that
	// no child needs waiting for.
	if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
	{
		os::Printer::log("   [qdr] no link opener could be started", ELL_WARNING);
		return;
	}
	// The opener is reaped when it ends, so no exited process is left behind.
	std::thread([pid]() { waitpid(pid, nullptr, 0); }).detach();
}

void CSdlPlatform::sleepMs(u32 milliseconds) { SDL_Delay(milliseconds); }

} // namespace platform
} // namespace pelune
