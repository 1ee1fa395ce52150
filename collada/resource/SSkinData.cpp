/*
 * Follows a skin record's references into the image and keeps the resulting pointers with their
 * counts. The constructor gathers joints, matrices and boxes; influences are fetched on request
 * because their size depends on the vertex count. checkJointIndices() then finds out whether the
 * joint bytes fit the joint list.
 */
#include "collada/resource/SSkinData.h"

#include "collada/resource/CColladaDatabase.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

// The database and the record are kept by pointer, so both must outlive this object.
SSkinData::SSkinData(const CColladaDatabase& database, const SSkin& skin)
	: Database(&database), Record(&skin), BindShape(core::EM4CONST_NOTHING), InverseBindMatrices(nullptr),
	  MatrixCount(0), JointBoxes(nullptr), JointBoxCount(0),
	  WeightsPerVertex(skin.WeightsPerVertex > 4 ? 4 : skin.WeightsPerVertex), JointIndicesFit(true)
{
	BindShape.setM(skin.BindShapeMatrix);
	const res::vector<res::String> joints = {skin.JointCount, skin.Joints};
	const res::String* names = database.getArray(joints);
	for (s32 j = 0; names && j < skin.JointCount; ++j)
		JointIds.push_back(database.getText(names[j]));
	CResFile* file = database.getFile();
	// The bound keeps 16 values a matrix within 31 bits; a count above 134217727 is treated as no
	// matrices.
	if (file && skin.MatrixCount > 0 && skin.MatrixCount <= 0x7FFFFFFFu / 16)
	{
		InverseBindMatrices = file->getData().getArray(skin.InverseBindMatrices, 16 * skin.MatrixCount);
		MatrixCount = InverseBindMatrices ? skin.MatrixCount : 0;
	}
	if (file && skin.JointBoxCount > 0 && skin.JointBoxCount <= 0x7FFFFFFFu / 6)
	{
		JointBoxes = file->getData().getArray(skin.JointBoxes, 6 * skin.JointBoxCount);
		JointBoxCount = JointBoxes ? skin.JointBoxCount : 0;
	}
}

const u8* SSkinData::getInfluences(u32 vertexCount) const
{
	CResFile* file = Database->getFile();
	// Multiplied in 64 bits so that the limit below sees the true size: four weights make 20 bytes
	// a vertex, 100 vertices 2000.
	const u64 bytes = static_cast<u64>(getInfluenceStride()) * vertexCount;
	if (!file || bytes == 0 || bytes > 0x7FFFFFFFu)
		return nullptr;
	return file->getData().getArray(Record->Influences, static_cast<u32>(bytes));
}

void SSkinData::checkJointIndices(u32 vertexCount)
{
	const u8* influences = getInfluences(vertexCount);
	if (!influences)
		return;
	const size_t joints = JointIds.size();
	u32 strays = 0;
	for (u32 v = 0; v < vertexCount; ++v)
	{
		const u8* record = influences + static_cast<size_t>(getInfluenceStride()) * v;
		// A vertex counts once however many of its bytes stray; with 30 joints, byte 30 is already
		// outside.
		if (record[0] >= joints || record[1] >= joints || record[2] >= joints || record[3] >= joints)
			++strays;
	}
	if (!strays)
		return;
	JointIndicesFit = false;
	const char* source = Database->getText(Record->Source);
	os::Printer::logf(ELL_WARNING,
		"Skin of %s: %u of %u vertices name joints past its %u: it is skinned on the CPU, without them",
		source ? source : "(unnamed)", strays, vertexCount, static_cast<u32>(joints));
}

core::CMatrix4<f32> SSkinData::getInverseBindMatrix(u32 joint) const
{
	core::CMatrix4<f32> m;
	// MatrixCount is 0 when the array was not found, so the null pointer is never indexed.
	if (joint < MatrixCount)
		m.setM(InverseBindMatrices + 16 * joint);
	else
		m.setDefinitelyIdentityMatrix(true);
	return m;
}

} // namespace collada
} // namespace pelune
