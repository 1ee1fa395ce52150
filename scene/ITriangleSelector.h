#ifndef PELUNE_SCENE_ITRIANGLESELECTOR_H
#define PELUNE_SCENE_ITRIANGLESELECTOR_H

// stand-in until triangle selectors are built
#include "core/IReferenceCounted.h"

namespace pelune
{
namespace scene
{

//! The collision triangles of a node.
class ITriangleSelector : public virtual IReferenceCounted
{
};

} // namespace scene
} // namespace pelune

#endif
