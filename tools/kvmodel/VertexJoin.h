#ifndef KVMODEL_VERTEXJOIN_H
#define KVMODEL_VERTEXJOIN_H

struct aiMesh;

namespace kvmodel
{

//! Makes one vertex of the mesh's vertices that agree in everything a vertex carries: position,
//! normal, tangent and bitangent, every colour and texture-coordinate set, the bone influences
//! and the same in each morph target. The faces, bones and targets then name the joined
//! vertices. Vertices with a value that is not a number are never joined. Returns the number
//! of vertices left.
unsigned joinIdenticalVertices(aiMesh* mesh);

} // namespace kvmodel

#endif
