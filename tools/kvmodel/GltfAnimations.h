#ifndef KVMODEL_GLTFANIMATIONS_H
#define KVMODEL_GLTFANIMATIONS_H

#include <string>
#include <vector>

#include "SourceAnimation.h"

namespace kvmodel
{

//! The animations of a glTF or GLB file read from the file itself, with each sampler's kind
//! and its cubic tangents (which Assimp does not keep). Nodes are named as Assimp names them.
//! False with a message for a file or an animation that cannot be read, and for a sparse
//! accessor without its parts (which Assimp would read past their end).
bool readGltfAnimations(const std::string& path, std::vector<SSourceClip>& clips, std::string& error);

} // namespace kvmodel

#endif
