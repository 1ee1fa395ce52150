// The terrain's patches, their level of detail and the per-frame index buffer.
#include <cmath>

#include "scene/CSceneManager.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/STerrainVertexAccess.h"
#include "scene/SViewFrustum.h"

namespace pelune
{
namespace scene
{

namespace
{

const f64 TerrainRadToDeg = 57.29577951308232;

// Adds or removes one turn at most, so the input has to lie from -360 up to but not including 720.
// The callers pass atan2 results in degrees, at least -180 and at most 180; -90 becomes 270.
f64 terrainWrapDegrees(f64 a)
{
	if (a < 0.0)
		a += 360.0;
	else if (a >= 360.0)
		a -= 360.0;
	return a;
}

// Strict comparisons make boxes that merely touch count as overlapping.
bool terrainBoxesOverlap(const core::aabbox3d<f32>& a, const core::aabbox3d<f32>& b)
{
	return !(a.MaxEdge.X < b.MinEdge.X || b.MaxEdge.X < a.MinEdge.X || a.MaxEdge.Y < b.MinEdge.Y ||
		b.MaxEdge.Y < a.MinEdge.Y || a.MaxEdge.Z < b.MinEdge.Z || b.MaxEdge.Z < a.MinEdge.Z);
}

// Works on an inverted box too: when Min starts above and Max below any real coordinate, the first
// point sets both edges.
void terrainGrow(core::aabbox3d<f32>& box, const core::vector3d<f32>& p)
{
	box.MinEdge.X = p.X < box.MinEdge.X ? p.X : box.MinEdge.X;
	box.MinEdge.Y = p.Y < box.MinEdge.Y ? p.Y : box.MinEdge.Y;
	box.MinEdge.Z = p.Z < box.MinEdge.Z ? p.Z : box.MinEdge.Z;
	box.MaxEdge.X = p.X > box.MaxEdge.X ? p.X : box.MaxEdge.X;
	box.MaxEdge.Y = p.Y > box.MaxEdge.Y ? p.Y : box.MaxEdge.Y;
	box.MaxEdge.Z = p.Z > box.MaxEdge.Z ? p.Z : box.MaxEdge.Z;
}

//! value moved down to a multiple of the coarser neighbour's step when it is coarser.
u32 terrainSnap(u32 value, s32 ownLOD, s32 neighbourLOD)
{
	// A culled neighbour has level -1 and ends here as well, which keeps the shift below from
	// getting a negative count. With own level 0 and neighbour level 2 the step is 4, so 3 becomes
	// 0 and 5 becomes 4.
	if (neighbourLOD <= ownLOD)
		return value;
	const u32 step = 1u << neighbourLOD;
	return value - value % step;
}

} // namespace

void CTerrainSceneNode::calculateDistanceThresholds(bool scaleChanged)
{
	(void)scaleChanged;
	// Distances set through overrideLODDistance survive a rebuild.
	if (OverrideDistanceThreshold)
		return;
	TerrainData.LODDistanceThreshold.clear();
	// The scaled area of a patch, which makes the thresholds squared distances.
	const f32 size = static_cast<f32>(TerrainData.PatchSize * TerrainData.PatchSize) * TerrainData.Scale.X *
		TerrainData.Scale.Z;
	for (s32 i = 0; i < TerrainData.MaxLOD; ++i)
	{
		// The integer division widens the gaps: i = 0 to 4 gives k = 1, 2, 4, 5, 7. With PatchSize
		// 17 and scale 1 the size is 289, so the first thresholds are 289, 1156 and 4624; a camera
		// 40 units away (1600 squared) gets level 1.
		const f64 k = static_cast<f64>(i + 1 + i / 2);
		TerrainData.LODDistanceThreshold.push_back(k * k * static_cast<f64>(size));
	}
}

void CTerrainSceneNode::createPatches()
{
	// Integer division leaves out rows and columns that do not fill a whole patch. Size 129 with
	// CalcPatchSize 16 gives 8 patches a side; a CalcPatchSize of zero gives none.
	TerrainData.PatchCount = TerrainData.CalcPatchSize > 0 ? (TerrainData.Size - 1) / TerrainData.CalcPatchSize : 0;
	TerrainData.Patches.assign(static_cast<size_t>(TerrainData.PatchCount * TerrainData.PatchCount), STerrainPatch());
}

// Needs the patches from createPatches and filled render vertices. Run it again when vertex
// positions change, since culling and distances rest on these boxes and centres.
void CTerrainSceneNode::calculatePatchData()
{
	const s32 k = TerrainData.PatchCount, q = TerrainData.CalcPatchSize, n = TerrainData.Size;
	TerrainData.BoundingBox = core::aabbox3d<f32>(999999.9f, 999999.9f, 999999.9f, -999999.9f, -999999.9f, -999999.9f);
	STerrainVertexAccess render(*RenderBuffer);
	for (s32 pr = 0; pr < k; ++pr)
		for (s32 pc = 0; pc < k; ++pc)
		{
			STerrainPatch& patch = TerrainData.Patches[static_cast<size_t>(pr * k + pc)];
			patch.CurrentLOD = 0;
			patch.BoundingBox = core::aabbox3d<f32>(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
			// Both loops include the far edge, because neighbouring patches share their border
			// vertices. The last row is PatchCount * CalcPatchSize, at most Size - 1, so the index
			// stays inside the grid.
			for (s32 r = pr * q; r <= (pr + 1) * q; ++r)
				for (s32 c = pc * q; c <= (pc + 1) * q; ++c)
					terrainGrow(patch.BoundingBox, render.position(static_cast<u32>(r * n + c)));
			terrainGrow(TerrainData.BoundingBox, patch.BoundingBox.MaxEdge);
			terrainGrow(TerrainData.BoundingBox, patch.BoundingBox.MinEdge);
			patch.Center = (patch.BoundingBox.MinEdge + patch.BoundingBox.MaxEdge) * 0.5f;
			// Neighbours are stored as indices into Patches, with -1 at the terrain's border. With
			// k = 4, row 1 and column 2 is patch 6: top 2, bottom 10, left 5, right 7.
			patch.Top = pr > 0 ? (pr - 1) * k + pc : -1;
			patch.Bottom = pr < k - 1 ? (pr + 1) * k + pc : -1;
			patch.Left = pc > 0 ? pr * k + pc - 1 : -1;
			patch.Right = pc < k - 1 ? pr * k + pc + 1 : -1;
		}
	TerrainData.Center = (TerrainData.BoundingBox.MinEdge + TerrainData.BoundingBox.MaxEdge) * 0.5f;
	if (UseDefaultRotationPivot)
		TerrainData.RotationPivot = TerrainData.Center;
}

bool CTerrainSceneNode::onRegisterSceneNode()
{
	if (!SceneManager || !SceneManager->getActiveCamera())
		return true;
	// Levels come first because the index pass reads them. ForceRecalculation is cleared only
	// after both, so a request made while there is no camera stays pending.
	preRenderLODCalculations();
	preRenderIndicesCalculations();
	ForceRecalculation = false;
	return true;
}

void CTerrainSceneNode::preRenderLODCalculations()
{
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!camera)
		return;
	// Registration comes before the movement test, so the terrain is queued even when a resting
	// camera leaves the levels as they are.
	const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(0);
	if (material)
		SceneManager->registerNodeForRendering(this, material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC);

	const core::vector3d<f32> p = camera->getAbsolutePosition();
	const core::vector3d<f32> d = camera->getTarget() - p;
	// A view along +Z gives yaw 0, along +X 90 and along -X 270.
	const f64 yaw = terrainWrapDegrees(std::atan2(static_cast<f64>(d.X), static_cast<f64>(d.Z)) * TerrainRadToDeg);
	// The angle is measured from straight up and shifted by 90: a level view gives 0, straight
	// down 90, and straight up -90, which wraps to 270.
	const f64 pitch = terrainWrapDegrees(
		std::atan2(std::sqrt(static_cast<f64>(d.X) * d.X + static_cast<f64>(d.Z) * d.Z), static_cast<f64>(d.Y)) *
			TerrainRadToDeg -
		90.0);
	const f32 fov = camera->getFOV();
	// The old values are those of the last recalculation, not of the last frame, so slow drift
	// adds up until it reaches a delta.
	const bool moved = std::fabs(p.X - OldCameraPosition.X) >= CameraMovementDelta ||
		std::fabs(p.Y - OldCameraPosition.Y) >= CameraMovementDelta ||
		std::fabs(p.Z - OldCameraPosition.Z) >= CameraMovementDelta;
	const bool turned = std::fabs(pitch - OldCameraRotation.X) >= CameraRotationDelta ||
		std::fabs(yaw - OldCameraRotation.Y) >= CameraRotationDelta;
	if (!ForceRecalculation && !moved && !turned && std::fabs(fov - OldCameraFOV) < CameraFOVDelta)
		return;
	OldCameraPosition = p;
	OldCameraRotation = core::vector3d<f32>(static_cast<f32>(pitch), static_cast<f32>(yaw), 0.0f);
	OldCameraFOV = fov;

	const SViewFrustum* frustum = camera->getViewFrustum();
	for (STerrainPatch& patch : TerrainData.Patches)
	{
		// Tests against the box around the frustum, not its planes, so some patches outside the
		// view are kept. Without a frustum no patch is culled.
		if (frustum && !terrainBoxesOverlap(patch.BoundingBox, frustum->BoundingBox))
		{
			patch.CurrentLOD = -1;
			continue;
		}
		const f64 distance = static_cast<f64>(patch.Center.getDistanceFromSQ(p));
		patch.CurrentLOD = 0;
		// Searches from the coarsest level down, so the largest threshold already reached wins; a
		// patch nearer than all of them keeps level 0. Both sides are squared. The size test
		// covers a threshold list shorter than MaxLOD.
		for (s32 i = TerrainData.MaxLOD - 1; i >= 0; --i)
			if (static_cast<size_t>(i) < TerrainData.LODDistanceThreshold.size() &&
				TerrainData.LODDistanceThreshold[static_cast<size_t>(i)] <= distance)
			{
				patch.CurrentLOD = i;
				break;
			}
	}
}

// Turns a vertex position inside a patch into an index into the whole terrain grid. Border
// vertices snap to the grid of a coarser neighbour, so both patches use the same points and no
// crack opens between them.
u32 CTerrainSceneNode::getIndex(s32 patchX, s32 patchZ, s32 patchIndex, u32 vX, u32 vZ) const
{
	const STerrainPatch& patch = TerrainData.Patches[static_cast<size_t>(patchIndex)];
	const s32 lod = patch.CurrentLOD;
	const u32 q = static_cast<u32>(TerrainData.CalcPatchSize);
	auto lodOf = [&](s32 index) { return TerrainData.Patches[static_cast<size_t>(index)].CurrentLOD; };
	// The top and bottom borders run along X, so vX moves there; the left and right ones move vZ.
	// With own level 0 and a top neighbour at level 1, vX = 3 becomes 2 and one triangle collapses
	// to a line.
	if (vZ == 0 && patch.Top >= 0)
		vX = terrainSnap(vX, lod, lodOf(patch.Top));
	else if (vZ == q && patch.Bottom >= 0)
		vX = terrainSnap(vX, lod, lodOf(patch.Bottom));
	if (vX == 0 && patch.Left >= 0)
		vZ = terrainSnap(vZ, lod, lodOf(patch.Left));
	else if (vX == q && patch.Right >= 0)
		vZ = terrainSnap(vZ, lod, lodOf(patch.Right));
	// A step larger than the patch overshoots its far edge: with PatchSize 17, q = 16 and level 5,
	// u + s is 32 and is pulled back to 16.
	if (vZ >= static_cast<u32>(TerrainData.PatchSize))
		vZ = q;
	if (vX >= static_cast<u32>(TerrainData.PatchSize))
		vX = q;
	// Row times row length plus column. With Size 129 and q = 16, patchX 2, patchZ 1, vX 3 and vZ
	// 4 give 20 * 129 + 35 = 2615.
	return (static_cast<u32>(patchZ) * q + vZ) * static_cast<u32>(TerrainData.Size) + static_cast<u32>(patchX) * q + vX;
}

// Writes six indices for each grid cell and returns how many were written; room counts elements of
// T, not bytes. The patch's level must not be negative, as it is used as a shift count. With q =
// 16 and level 2 the step is 4, giving 16 cells and 96 indices.
template <class T>
u32 CTerrainSceneNode::writePatchIndices(T* out, u32 room, s32 patchIndex) const
{
	const s32 k = TerrainData.PatchCount;
	const s32 pr = patchIndex / k, pc = patchIndex % k;
	const s32 lod = TerrainData.Patches[static_cast<size_t>(patchIndex)].CurrentLOD;
	const u32 q = static_cast<u32>(TerrainData.CalcPatchSize);
	const u32 s = 1u << lod;
	u32 written = 0;
	for (u32 w = 0; w < q; w += s)
		for (u32 u = 0; u < q; u += s)
		{
			// Stops before a cell that would not fit, so the output holds whole cells only.
			if (written + 6 > room)
				return written;
			const T a = static_cast<T>(getIndex(pc, pr, patchIndex, u, w));
			const T b = static_cast<T>(getIndex(pc, pr, patchIndex, u + s, w));
			const T d1 = static_cast<T>(getIndex(pc, pr, patchIndex, u, w + s));
			const T d2 = static_cast<T>(getIndex(pc, pr, patchIndex, u + s, w + s));
			// The two triangles share the diagonal from a to d2 and have the same winding.
			const T six[6] = {d1, a, d2, d2, a, b};
			for (T i : six)
				out[written++] = i;
		}
	return written;
}

template <class T>
void CTerrainSceneNode::preRenderIndicesCalculationsDirect(T* out, u32 room)
{
	// IndicesToRender is also the write position, so the caller must zero it first. It cannot pass
	// room, because writePatchIndices stays within what is left.
	for (size_t i = 0; i < TerrainData.Patches.size(); ++i)
		if (TerrainData.Patches[i].CurrentLOD >= 0)
			IndicesToRender += static_cast<s32>(
				writePatchIndices(out + IndicesToRender, room - static_cast<u32>(IndicesToRender), static_cast<s32>(i)));
}

void CTerrainSceneNode::preRenderIndicesCalculations()
{
	IndicesToRender = 0;
	video::CPrimitiveStream& primitives = RenderBuffer->PrimitiveStream;
	if (!primitives.IndexBuffer || TerrainData.Patches.empty())
		return;
	const u32 size = video::getIndexTypeSize(primitives.IndexType);
	u8* data = static_cast<u8*>(primitives.IndexBuffer->map(video::EBMA_WRITE));
	if (!data)
		return;
	// Counts the indices that fit behind the stream's offset. An index type that is neither 16 nor
	// 32 bits wide writes nothing and ends with a count of zero.
	const u32 room = size ? (primitives.IndexBuffer->getSize() - primitives.Offset) / size : 0;
	if (primitives.IndexType == video::EIT_16BIT)
		preRenderIndicesCalculationsDirect(reinterpret_cast<u16*>(data + primitives.Offset), room);
	else if (primitives.IndexType == video::EIT_32BIT)
		preRenderIndicesCalculationsDirect(reinterpret_cast<u32*>(data + primitives.Offset), room);
	primitives.IndexBuffer->unmap();
	primitives.IndexCount = static_cast<u32>(IndicesToRender);
}

bool CTerrainSceneNode::overrideLODDistance(s32 lod, f64 distance)
{
	OverrideDistanceThreshold = true;
	if (lod < 0 || lod > TerrainData.MaxLOD - 1 || static_cast<size_t>(lod) >= TerrainData.LODDistanceThreshold.size())
		return false;
	// Squared to match the squared distances in preRenderLODCalculations: 50 is stored as 2500.
	TerrainData.LODDistanceThreshold[static_cast<size_t>(lod)] = distance * distance;
	return true;
}

// The level holds until the next camera-driven recalculation overwrites it. Here patchX selects
// the row of the patch array: with k = 4, (1, 2) is patch 6.
void CTerrainSceneNode::setLODOfPatch(s32 patchX, s32 patchZ, s32 lod)
{
	const s32 k = TerrainData.PatchCount;
	if (patchX < 0 || patchX >= k || patchZ < 0 || patchZ >= k)
		return;
	TerrainData.Patches[static_cast<size_t>(patchX * k + patchZ)].CurrentLOD = lod;
}

void CTerrainSceneNode::setCurrentLODOfPatches(s32 lod)
{
	for (STerrainPatch& patch : TerrainData.Patches)
		patch.CurrentLOD = lod;
}

// A short list leaves the remaining patches as they are; surplus entries are ignored.
void CTerrainSceneNode::setCurrentLODOfPatches(const std::vector<s32>& lods)
{
	for (size_t i = 0; i < TerrainData.Patches.size() && i < lods.size(); ++i)
		TerrainData.Patches[i].CurrentLOD = lods[i];
}

s32 CTerrainSceneNode::getCurrentLODOfPatches(std::vector<s32>& lods) const
{
	lods.clear();
	for (const STerrainPatch& patch : TerrainData.Patches)
		lods.push_back(patch.CurrentLOD);
	return static_cast<s32>(lods.size());
}

// Out-of-range coordinates give the box of the whole terrain. The reference to a patch's box lasts
// only until createPatches refills the array.
const core::aabbox3d<f32>& CTerrainSceneNode::getBoundingBox(s32 patchX, s32 patchZ) const
{
	const s32 k = TerrainData.PatchCount;
	if (patchX < 0 || patchX >= k || patchZ < 0 || patchZ >= k)
		return TerrainData.BoundingBox;
	return TerrainData.Patches[static_cast<size_t>(patchX * k + patchZ)].BoundingBox;
}

// Returns the number of indices written, -1 for bad arguments, or -2 when lod is -1 and the patch
// is culled; both failures leave indices untouched. A lod of -1 means the levels now in use.
s32 CTerrainSceneNode::getIndicesForPatch(std::vector<u32>& indices, s32 patchX, s32 patchZ, s32 lod)
{
	const s32 k = TerrainData.PatchCount;
	if (patchX < 0 || patchX >= k || patchZ < 0 || patchZ >= k || lod < -1 || lod > TerrainData.MaxLOD - 1)
		return -1;
	std::vector<s32> saved;
	getCurrentLODOfPatches(saved);
	// Giving all patches the same level turns off border snapping for this call; the saved levels
	// are put back before returning.
	if (lod != -1)
		setCurrentLODOfPatches(lod);
	const s32 index = patchX * k + patchZ;
	const s32 current = TerrainData.Patches[static_cast<size_t>(index)].CurrentLOD;
	s32 written = -2;
	if (current >= 0)
	{
		// Room for the largest case, so the tail stays zero and callers must go by the returned
		// count. With PatchSize 17 and CalcPatchSize 16, level 0 fills 1536 of 1734 entries.
		indices.assign(static_cast<size_t>(TerrainData.PatchSize * TerrainData.PatchSize * 6), 0);
		written = static_cast<s32>(writePatchIndices(indices.data(), static_cast<u32>(indices.size()), index));
	}
	setCurrentLODOfPatches(saved);
	return written;
}

} // namespace scene
} // namespace pelune
