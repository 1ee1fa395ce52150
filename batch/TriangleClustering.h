#ifndef PELUNE_BATCH_TRIANGLECLUSTERING_H
#define PELUNE_BATCH_TRIANGLECLUSTERING_H

#include <vector>

#include "batch/STriangleRecord.h"

namespace pelune
{
namespace video
{

//! Bit length of 3 × triangles / clusterVertices: the depth of the clustering kd-tree.
u32 getKdTreeClusteringDepth(u32 triangleCount, u32 clusterVertices);

//! Repeatedly the triangle farthest from the draw's centre with its clusterVertices / 3
//! nearest neighbours, as clusters 0, 1, 2 ...; nothing for clusterVertices 0.
void kdTreeClustering(SClusterMap& clusters, const std::vector<STriangleRecord>& triangles, u32 clusterVertices,
	const core::aabbox3d<f32>& box);

//! One cluster per grid cell of the triangles' centres (truncated toward zero), keyed by
//! the cell's integer triple; a zero cell size on an axis makes that axis one cell.
void spatialGridClustering(SClusterMap& clusters, const std::vector<STriangleRecord>& triangles,
	const core::vector3d<f32>& cellSize);

//! Up to 2^depth random points, one per leaf cell of box halved depth times, low before high.
void distributeMeans(u32 depth, const core::aabbox3d<f32>& box, std::vector<core::vector3d<f32> >& means, s32 axis,
	u32& remaining);

//! Lloyd's clustering into at most the power of two above clusterCount clusters.
void kMeansClustering(SClusterMap& clusters, const std::vector<STriangleRecord>& triangles, u32 clusterCount,
	const core::aabbox3d<f32>& box);

} // namespace video
} // namespace pelune

#endif
