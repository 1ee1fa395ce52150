#ifndef KVMODEL_IMPORTER_H
#define KVMODEL_IMPORTER_H

#include <string>

namespace kvmodel
{

//! Reads an ordinary 3D file through Assimp into the text form: nodes, meshes (one
//! geometry each, positions, normals and texture coordinates as streams), materials,
//! images, cameras and lights.
bool importModel(const std::string& modelPath, std::string& text, std::string& error);

} // namespace kvmodel

#endif
