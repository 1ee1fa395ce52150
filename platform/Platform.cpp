/*
 * Keeps one shared platform pointer: setPlatform replaces it, and getPlatform fills a null one
 * with a lazily built SDL platform.
 */
#include "platform/CSdlPlatform.h"

namespace pelune
{
namespace platform
{

namespace
{

IPlatform* g_Platform = nullptr;

} // namespace

IPlatform* getPlatform()
{
	if (!g_Platform)
	{
		static CSdlPlatform sdl;
		g_Platform = &sdl;
	}
	return g_Platform;
}

void setPlatform(IPlatform* platform) { g_Platform = platform; }

} // namespace platform
} // namespace pelune
