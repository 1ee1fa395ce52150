#ifndef SWFRT_PLAYER_FLASH_PACKAGE_H
#define SWFRT_PLAYER_FLASH_PACKAGE_H

namespace swfrt
{

class as_object;
class player;

//! The global "flash" object: "geom" and "Events".
as_object* flash_init(player* p);
//! The geom package: the constructors "Point", "Matrix", "Transform" and "ColorTransform".
as_object* geom_init(player* p);

} // namespace swfrt

#endif
