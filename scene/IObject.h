#ifndef PELUNE_SCENE_IOBJECT_H
#define PELUNE_SCENE_IOBJECT_H

namespace pelune
{
namespace scene
{

//! The empty base that scene nodes and animators share.
class IObject
{
};

} // namespace scene
} // namespace pelune

#endif
