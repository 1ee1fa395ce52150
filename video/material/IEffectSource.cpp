/*
 * Keeps one process-wide opener callback, which is null until one has been set.
 */
#include "video/material/IEffectSource.h"

namespace pelune
{
namespace video
{

namespace
{
EffectSourceOpener Opener = nullptr;
}

void setEffectSourceOpener(EffectSourceOpener opener)
{
	Opener = opener;
}

EffectSourceOpener getEffectSourceOpener()
{
	return Opener;
}

} // namespace video
} // namespace pelune
