/*
 * Answers the engine's requests for the system's name and the clipboard through SDL.
 */
#include "platform/CSdlOSOperator.h"

#include <SDL2/SDL.h>

#include "core/os.h"

namespace pelune
{
namespace platform
{

const char* CSdlOSOperator::getOperationSystemVersion() const { return SDL_GetPlatform(); }

void CSdlOSOperator::setClipboardText(const char* text)
{
	if (SDL_SetClipboardText(text ? text : "") != 0)
		os::Printer::log("clipboard: could not set the text", SDL_GetError(), ELL_WARNING);
}

const char* CSdlOSOperator::getClipboardText() const
{
	if (!SDL_HasClipboardText())
		return nullptr;
	char* text = SDL_GetClipboardText();
	if (!text)
		return nullptr;
	// The text is copied before SDL's buffer is freed, so the returned pointer belongs to
	// Clipboard.
	Clipboard = text;
	SDL_free(text);
	return Clipboard.c_str();
}

} // namespace platform
} // namespace pelune
