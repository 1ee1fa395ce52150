/*
 * Keeps one program-wide pointer to the registered services; set replaces it without taking
 * ownership, and null unregisters.
 */
#include "collada/resource/IAnimationServices.h"

namespace pelune
{
namespace collada
{

namespace
{

const IAnimationServices* Registered = nullptr;

} // namespace

const IAnimationServices* IAnimationServices::get() { return Registered; }

void IAnimationServices::set(const IAnimationServices* services) { Registered = services; }

} // namespace collada
} // namespace pelune
