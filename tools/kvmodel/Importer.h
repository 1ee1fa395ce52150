#ifndef KVMODEL_IMPORTER_H
#define KVMODEL_IMPORTER_H

#include <string>

namespace kvmodel
{

//! Reads an ordinary 3D file through Assimp into the text form: nodes, meshes (one
//! geometry each, positions, normals, vertex colours and texture-coordinate sets as
//! streams), materials of the built-in effects, images, cameras and lights. Nodes deeper
//! than the engine builds are left out with a warning on stderr. Images embedded in the source
//! are written beside outputPath, the text form's file, as "<its name>_imageN.<format>".
bool importModel(const std::string& modelPath, const std::string& outputPath, std::string& text, std::string& error);

} // namespace kvmodel

#endif
