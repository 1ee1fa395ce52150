#ifndef KVMODEL_ANIMATIONWRITER_H
#define KVMODEL_ANIMATIONWRITER_H

#include <vector>

#include "SourceAnimation.h"

struct aiScene;
class TiXmlElement;

namespace kvmodel
{

//! The clips of an Assimp scene as source clips: linear keys, times in seconds.
std::vector<SSourceClip> assimpClips(const aiScene* scene);

//! Writes the clips into root: one timeline in milliseconds with the clips one after the other,
//! each its own `SAnimationClip`; one `SAnimation` per animated part (position, rotation,
//! scale, morph-target weight) over all clips. Within its clip a part holds its first value
//! before its first key and its last after its last; in a clip that does not animate it, the
//! part keeps its rest value. Step and linear keys keep their kind; cubic keys, and linear
//! rotations the engine would blend rather than slerp, are resampled into linear keys that
//! stay within a small share of modelSize of the source's curve.
void writeAnimations(const std::vector<SSourceClip>& clips, const aiScene* scene, float modelSize, TiXmlElement& root);

} // namespace kvmodel

#endif
