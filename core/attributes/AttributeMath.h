#ifndef PELUNE_IO_ATTRIBUTEMATH_H
#define PELUNE_IO_ATTRIBUTEMATH_H

// The value types in full, for the attribute sources.
#include "core/CMatrix4.h"
#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/aabbox3d.h"
#include "core/dimension2d.h"
#include "core/line2d.h"
#include "core/line3d.h"
#include "core/plane3d.h"
#include "core/position2d.h"
#include "core/quaternion.h"
#include "core/rect.h"
#include "core/triangle3d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "core/vector4d.h"

#endif
