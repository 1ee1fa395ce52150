#ifndef PELUNE_COLLADA_SSKINDATA_H
#define PELUNE_COLLADA_SSKINDATA_H

#include <vector>

#include "collada/resource/SCollada.h"
#include "core/CMatrix4.h"
#include "core/SAllocator.h"

namespace pelune
{
namespace collada
{

class CColladaDatabase;

//! A skin record with its references followed and bounded: whatever the record does not
//! hold inside the image is missing here (null, count 0), never read past.
struct SSkinData
{
	SSkinData(const CColladaDatabase& database, const SSkin& skin);

	//! The influence bytes of vertexCount vertices, or null when the image holds fewer.
	const u8* getInfluences(u32 vertexCount) const;
	//! Bytes of one vertex's influence record: four joint bytes and K weights.
	u32 getInfluenceStride() const { return 4u * (WeightsPerVertex + 1u); }
	//! Inverse bind matrix j, the identity when the skin has none for j.
	core::CMatrix4<f32> getInverseBindMatrix(u32 joint) const;
	//! Looks at the joint bytes of the first vertexCount influence records: all four of each,
	//! which a skinning shader reads whatever the weights. One naming no joint of JointIds
	//! clears JointIndicesFit, with a log line.
	void checkJointIndices(u32 vertexCount);

	const CColladaDatabase* Database;
	const SSkin* Record;
	core::CMatrix4<f32> BindShape;
	//! The joints' scope ids; null for a text outside the image.
	std::vector<const char*, core::SAllocator<const char*> > JointIds;
	const f32* InverseBindMatrices;
	u32 MatrixCount;
	//! Six floats a joint: minimum then maximum corner.
	const f32* JointBoxes;
	u32 JointBoxCount;
	u8 WeightsPerVertex;
	//! Every joint byte checked names a joint: a GPU technique may read them in its arrays.
	bool JointIndicesFit;
};

} // namespace collada
} // namespace pelune

#endif
