#ifndef PELUNE_IO_ATTRIBUTETYPES_H
#define PELUNE_IO_ATTRIBUTETYPES_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/SAllocator.h"
#include "core/String.h"
#include "core/Types.h"
#include "core/attributes/IAttributeObjects.h"

// Declarations of the value types that attributes carry; including code that reads or
// builds values includes the types' own headers.
namespace pelune
{
namespace core
{
template <class T>
class vector2d;
template <class T>
class vector3d;
template <class T>
class vector4d;
template <class T>
class position2d;
template <class T>
class dimension2d;
template <class T>
class rect;
template <class T>
class aabbox3d;
template <class T>
class plane3d;
template <class T>
class triangle3d;
template <class T>
class line2d;
template <class T>
class line3d;
template <class T>
class CMatrix4;
class quaternion;

typedef std::vector<stringw, SAllocator<stringw> > array_stringw;
typedef std::vector<stringc, SAllocator<stringc> > array_stringc;
typedef std::vector<f32, SAllocator<f32> > array_f32;
typedef std::vector<s32, SAllocator<s32> > array_s32;
} // namespace core

namespace video
{
class SColor;
class SColorf;
} // namespace video
} // namespace pelune

#endif
