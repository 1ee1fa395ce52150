// Loads fuzzed bytes as a GUI file into an environment on the null driver, then draws it,
// points, clicks, types and tabs through it, and saves it.

#include <cstdint>

#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "gui/CGUIEnvironment.h"
#include "tests/gui/CGuiTestDevice.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

SEvent mouse(EMOUSE_INPUT_EVENT kind, s32 x, s32 y, f32 wheel)
{
	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.MouseInput = {0, x, y, wheel, kind};
	return e;
}

SEvent key(EKEY_CODE code, bool down, wchar_t character, bool shift)
{
	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.KeyInput = {character, code, down, shift, false};
	return e;
}

void play(gui::CGUIEnvironment* environment)
{
	environment->drawAll();
	for (s32 x : {0, 300, 700, 1023})
	{
		environment->postEventFromUser(mouse(EMIE_MOUSE_MOVED, x, x % 600, 0.0f));
		environment->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, x, x % 600, 0.0f));
		environment->postEventFromUser(mouse(EMIE_MOUSE_WHEEL, x, x % 600, -1.0f));
		environment->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, x, x % 600, 0.0f));
		environment->drawAll();
	}
	for (EKEY_CODE code : {KEY_TAB, KEY_DOWN, KEY_END, KEY_PRIOR, KEY_RETURN, KEY_KEY_A})
		for (bool down : {true, false})
			environment->postEventFromUser(key(code, down, code == KEY_KEY_A ? L'a' : 0, code == KEY_PRIOR));
	environment->drawAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The widgets draw through the 2D driver that the video driver's device holds.
	static test::CGuiTestDevice* device = [] {
		pelune::init();
		return new test::CGuiTestDevice();
	}();
	static video::IVideoDriver* driver = [] {
		video::IVideoDriver* d = video::createNullDriver(device);
		device->hold2DDriver(d);
		return d;
	}();
	static io::IFileSystem* files = new io::CFileSystem();
	gui::CGUIEnvironment* environment = new gui::CGUIEnvironment(files, driver, nullptr);
	io::CMemoryReadFile file(const_cast<uint8_t*>(data), static_cast<long>(size), "fuzz.xml", false);
	environment->loadGUI(&file);
	play(environment);
	io::CMemoryWriteFile out;
	environment->saveGUI(&out);
	environment->drop();
	return 0;
}
