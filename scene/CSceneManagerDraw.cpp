// The frame: registration, culling, the sorted pass lists and their drawing.
#include <cstdint>
#include <type_traits>

#include "core/attributes/IAttributes.h"
#include "scene/CSceneManager.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManagerRootNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IShadowReceiverTarget.h"
#include "scene/IShadowVolumeSceneNode.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace scene
{

namespace
{

// Shared by every manager, as the frame statistics always were.
s32 RegistrationCalls = 0;
// Counts registrations that registerNodeForRendering refused: a null node, a camera already listed
// or an unknown pass. Nodes that isCulled drops from the walk are not counted here.
s32 RegistrationsCulled = 0;

// Passed as a layer, this value means "ask the node", so it cannot serve as a real layer number.
const s32 OwnLayer = 0x7FFFFFFF;
const u32 AllowZWriteOnTransparentOption = 128;

bool overlaps(const core::aabbox3d<f32>& a, const core::aabbox3d<f32>& b)
{
	return a.MinEdge.X <= b.MaxEdge.X && a.MaxEdge.X >= b.MinEdge.X && a.MinEdge.Y <= b.MaxEdge.Y &&
	       a.MaxEdge.Y >= b.MinEdge.Y && a.MinEdge.Z <= b.MaxEdge.Z && a.MaxEdge.Z >= b.MinEdge.Z;
}

// The box corner nearest to the inside of the plane lies outside it.
bool outsidePlane(const core::aabbox3d<f32>& box, const core::plane3d<f32>& plane)
{
	// Plane normals point out of the frustum, so the corner with the least signed distance
	// decides. With normal (1, 0, 0) and D = -10, a box from X 12 to 15 gives 12 - 10 = 2 and is
	// outside; one from 8 to 15 gives -2 and is kept.
	const core::vector3d<f32> corner(plane.Normal.X < 0.0f ? box.MaxEdge.X : box.MinEdge.X,
		plane.Normal.Y < 0.0f ? box.MaxEdge.Y : box.MinEdge.Y, plane.Normal.Z < 0.0f ? box.MaxEdge.Z : box.MinEdge.Z);
	return plane.Normal.dotProduct(corner) + plane.D > 0.0f;
}

bool culledBy(const core::aabbox3d<f32>& box, E_CULLING_TYPE type, const SViewFrustum& frustum)
{
	switch (type)
	{
	case EAC_BOX:
		return !overlaps(box, frustum.BoundingBox);
	case EAC_FRUSTUM_BOX:
		if (!overlaps(box, frustum.BoundingBox))
			return true;
		// This loop is conservative: a box near a frustum corner can lie outside without being
		// wholly behind one plane, and is then drawn.
		for (u32 i = 0; i < SViewFrustum::VF_PLANE_COUNT; ++i)
			if (outsidePlane(box, frustum.Planes[i]))
				return true;
		return false;
	case EAC_FRUSTUM_BOX_3:
		return !frustum.intersects3(box);
	default:
		return false;
	}
}

} // namespace

// Within a layer, entries without a material come first, ordered by node address. Equal materials
// are ordered by vertex count, and different ones by the material's own ordering, which brings
// entries sharing a material together.
bool SDefaultNodeEntry::lessInLayer(const SDefaultNodeEntry& other) const
{
	if (!Material)
		return other.Material ? true : Node < other.Node;
	if (!other.Material)
		return false;
	if (*Material == *other.Material)
		return Node->getRenderVertexCount(Data) < other.Node->getRenderVertexCount(other.Data);
	return *Material < *other.Material;
}

bool SDefaultNodeEntry::operator<(const SDefaultNodeEntry& other) const
{
	if (Layer != other.Layer)
		return Layer > other.Layer;
	return lessInLayer(other);
}

// Higher layers go first, then greater distances, so blended surfaces are drawn back to front. The
// material decides just between entries at exactly the same distance.
bool STransparentNodeEntry::operator<(const STransparentNodeEntry& other) const
{
	if (Layer != other.Layer)
		return Layer > other.Layer;
	if (Distance != other.Distance)
		return Distance > other.Distance;
	return lessInLayer(other);
}

// Culling

bool CSceneManager::isCulled(const ISceneNode* node) const
{
	if (!CullingEnabled || !ActiveCamera)
		return false;
	return culledBy(node->getTransformedBoundingBox(), node->getAutomaticCulling(), *ActiveCamera->getViewFrustum());
}

bool CSceneManager::isCulled(const core::aabbox3d<f32>& box, E_CULLING_TYPE type) const
{
	return ActiveCamera && culledBy(box, type, *ActiveCamera->getViewFrustum());
}

// Registration

bool CSceneManager::isBlending(const video::CMaterial& material)
{
	const video::SRenderPass* passes = material.getMaterialRenderer()->getTechniquePasses(material.getTechnique());
	return passes && material.getMaterialRenderer()->getPassCount(material.getTechnique()) > 0 &&
	       passes[0].RenderState.BlendEnable;
}

f64 CSceneManager::lightKey(const ISceneNode* node) const
{
	const f32 distance = (node->getAbsoluteTransformation().getTranslation() - CameraPosition).getLengthSQ();
	const core::aabbox3d<f32>& box = node->getBoundingBox();
	const f32 size = (box.MaxEdge - box.MinEdge).getLengthSQ();
	// Half the squared box diagonal is taken off the squared distance, so a large light can rank
	// nearer than a small one. At distance 10 a 2x2x2 box gives 100 - 6 = 94; at distance 12 an
	// 8x8x8 box gives 144 - 96 = 48. The key may be negative.
	return static_cast<f64>(distance) - 0.5 * static_cast<f64>(size);
}

f32 CSceneManager::transparentDistance(const ISceneNode* node, const core::vector3d<f32>* position) const
{
	const core::vector3d<f32> p = position ? *position : node->getAbsoluteTransformation().getTranslation();
	// The offset is added to the squared distance, so its effect shrinks as the node gets further
	// away: an offset of 21 makes a node at 10 sort as if it were at 11 (100 + 21 = 121).
	return (p - CameraPosition).getLengthSQ() + node->getCameraOffset();
}

bool CSceneManager::registerDefault(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
	void* data, s32 layer)
{
	SolidList.push_back(SDefaultNodeEntry{node, data, material, layer == OwnLayer ? node->getRenderingLayer() : layer});
	return true;
}

bool CSceneManager::registerTransparent(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
	void* data, const core::vector3d<f32>* position, s32 layer)
{
	// While compiling, no distances are recorded: transparent entries join the solid list and are
	// ordered by layer and material.
	if (Compiling)
		return registerDefault(node, material, data, layer);
	STransparentNodeEntry entry;
	entry.Node = node;
	entry.Data = data;
	entry.Material = material;
	entry.Layer = layer == OwnLayer ? node->getRenderingLayer() : layer;
	entry.Distance = transparentDistance(node, position);
	TransparentList.push_back(entry);
	return true;
}

// Puts the node into the list of its pass and returns whether it was added. The data pointer is
// stored and handed back to the node's render, so it must stay valid until the list is drawn.
// Visibility is not tested here; the walk in registerSceneNodes does that.
bool CSceneManager::registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
	void* data, E_SCENE_NODE_RENDER_PASS pass, const core::vector3d<f32>* position, s32 layer)
{
	++RegistrationCalls;
	bool added = node != nullptr;
	if (added)
		switch (pass)
		{
		case ESNRP_CAMERA:
			// The camera list refuses duplicates, because setupCamera asks the active camera to
			// register and the walk may reach the same camera again. In the other lists a node may
			// appear several times, with different data.
			for (const SUnsortedNodeEntry& e : CameraList)
				if (e.Node == node)
					added = false;
			if (added)
				CameraList.push_back(SUnsortedNodeEntry{node, data});
			break;
		case ESNRP_LIGHT:
			LightList.push_back(SDistanceNodeEntry{node, data, lightKey(node)});
			break;
		case ESNRP_SKY_BOX:
			SkyBoxList.push_back(SUnsortedNodeEntry{node, data});
			break;
		case ESNRP_AUTOMATIC:
			if (material && !Compiling && isBlending(*material))
				return registerTransparent(node, material, data, position, layer);
			return registerDefault(node, material, data, layer);
		case ESNRP_SOLID:
			return registerDefault(node, material, data, layer);
		case ESNRP_SHADOW_VOLUME:
			ShadowVolumeList.push_back(SRenderDataSortNodeEntry{node, data});
			break;
		case ESNRP_DATA_SORTED:
			DataSortedList.push_back(SRenderDataSortNodeEntry{node, data});
			break;
		case ESNRP_SHADOW_RECEIVER:
			ShadowReceiverList.push_back(SUnsortedNodeEntry{node, data});
			break;
		case ESNRP_TRANSPARENT:
			return registerTransparent(node, material, data, position, layer);
		default:
			added = false;
		}
	if (!added)
		++RegistrationsCulled;
	return added;
}

void CSceneManager::registerSceneNodes(ISceneNode* start)
{
	if (!start)
		return;
	// Pre-order without recursion: a stack of nodes still to visit, children pushed in
	// reverse so that they come off in child-list order.
	std::vector<ISceneNode*> pending(1, start);
	std::vector<ISceneNode*> children;
	while (!pending.empty())
	{
		ISceneNode* node = pending.back();
		pending.pop_back();
		// A node that is hidden, culled or declines registration takes its whole subtree with it,
		// even children whose own boxes are in view. onRegisterSceneNode is tested last, so the
		// walk calls it for visible, unculled nodes alone.
		if (!node->isVisible() || isCulled(node) || !node->onRegisterSceneNode())
			continue;
		children.clear();
		for (ISceneNode* child : node->getChildren())
			children.push_back(child);
		pending.insert(pending.end(), children.rbegin(), children.rend());
	}
}

void CSceneManager::registerSceneNodes(const NodeArray& starts)
{
	for (ISceneNode* start : starts)
		registerSceneNodes(start);
}

// The frame

void CSceneManager::drawInit(video::IVideoDriver* driver)
{
	CurrentDriver = driver;
	Parameters.setAttribute("drawn", 0);
	if (driver)
		driver->setOption(AllowZWriteOnTransparentOption, Parameters.getBool("Allow_ZWrite_On_Transparent"));
}

void CSceneManager::setupCamera()
{
	// Runs before registration, because light keys and transparent distances are computed from
	// CameraPosition as nodes register. Without a camera they are measured from the origin.
	CameraPosition = core::vector3d<f32>(0.0f, 0.0f, 0.0f);
	if (!ActiveCamera)
		return;
	ActiveCamera->onRegisterSceneNode();
	CameraPosition = ActiveCamera->getAbsolutePosition();
}

void CSceneManager::publishCounters()
{
	Parameters.setAttribute("calls", RegistrationCalls);
	Parameters.setAttribute("culled", RegistrationsCulled);
	RegistrationCalls = 0;
	RegistrationsCulled = 0;
}

// Draws one frame from the given node, or from the root when start is null. Shadow receivers come
// before renderLists, because that call empties their list, and after registration, which fills
// it.
void CSceneManager::drawAll(ISceneNode* start)
{
	drawInit(RealDriver);
	setupCamera();
	registerSceneNodes(start ? start : RootNode);
	drawShadowReceivers();
	renderLists(RealDriver);
	CurrentRenderPass = ESNRP_NONE;
	publishCounters();
}

void CSceneManager::drawAll(const NodeArray& starts)
{
	drawInit(CurrentDriver);
	setupCamera();
	registerSceneNodes(starts);
	drawShadowReceivers();
	renderLists(CurrentDriver);
	CurrentRenderPass = ESNRP_NONE;
	publishCounters();
}

// Drawing a list

void CSceneManager::advanceWindow(ISceneNode* node, void* data, s32 layer)
{
	Current = Next;
	Next = SRenderedNode{node, data, layer};
}

namespace
{
// Solid and transparent entries carry a layer; the other lists draw in layer 0.
template <class T>
s32 layerOf([[maybe_unused]] const T& e)
{
	if constexpr (std::is_base_of<SDefaultNodeEntry, T>::value)
		return e.Layer;
	else
		return 0;
}
} // namespace

template <class T>
void CSceneManager::drawList(E_SCENE_NODE_RENDER_PASS pass, std::vector<T>& list, bool clearAfter, bool cullEach)
{
	CurrentRenderPass = pass;
	const size_t count = list.size();
	// An empty entry closes the list, so list[i + 1] exists for the last real entry and list[0]
	// for an empty list. With entries A and B the window shows A then B, and after that B then
	// nothing. A render call must not add to the list being drawn: the entry would land behind the
	// closing one and not be drawn.
	list.push_back(T());
	advanceWindow(list[0].Node, list[0].Data, layerOf(list[0]));
	for (size_t i = 0; i < count; ++i)
	{
		advanceWindow(list[i + 1].Node, list[i + 1].Data, layerOf(list[i + 1]));
		if (cullEach && isCulled(Current.Node))
			continue;
		Current.Node->render(Current.Data);
	}
	advanceWindow(nullptr, nullptr, 0);
	if (clearAfter)
		list.clear();
	else
		list.pop_back();
}

template <class T>
void CSceneManager::renderList(E_SCENE_NODE_RENDER_PASS pass, std::vector<T>& list, bool clearAfter, bool cullEach)
{
	drawList(pass, list, clearAfter, cullEach);
}

ISceneNode* CSceneManager::getCurrentRenderedNode(void** data, s32* layer) const
{
	if (data)
		*data = Current.Data;
	if (layer)
		*layer = Current.Layer;
	return Current.Node;
}

ISceneNode* CSceneManager::getNextRenderedNode(void** data, s32* layer) const
{
	if (data)
		*data = Next.Data;
	if (layer)
		*layer = Next.Layer;
	return Next.Node;
}

E_SCENE_NODE_RENDER_PASS CSceneManager::setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass)
{
	const E_SCENE_NODE_RENDER_PASS previous = CurrentRenderPass;
	CurrentRenderPass = pass;
	return previous;
}

void CSceneManager::renderLights(video::IVideoDriver* driver)
{
	if (driver)
	{
		driver->deleteAllDynamicLights();
		if (video::CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager())
			globals->setParameter(driver->getSceneAmbientLightParameter(), 0, AmbientLight);
	}
	// Sorting comes before the cut, so the lights dropped are those at the end of the order: of 10
	// lights with 8 slots the last two go. Without a driver there are no slots and no light is
	// drawn.
	heapsort(LightList);
	const size_t slots = driver ? driver->getDynamicLightSlotCount() : 0;
	if (LightList.size() > slots)
		LightList.resize(slots);
	drawList(ESNRP_LIGHT, LightList, true, false);
}

void CSceneManager::renderShadowVolumes(video::IVideoDriver* driver)
{
	// Noted now, since drawList empties the list and the quad below is needed just when there was
	// a volume.
	const bool any = !ShadowVolumeList.empty();
	if (driver)
		driver->setColorMask(false, false, false, false);
	heapsort(ShadowVolumeList);
	drawList(ESNRP_SHADOW_VOLUME, ShadowVolumeList, true, false);
	if (driver)
		driver->setColorMask(true, true, true, true);
	// The quad darkens what the volumes marked; without its material it would draw unlit
	// garbage over the whole frame, so it is left out.
	const boost::intrusive_ptr<video::CMaterial>& material = IShadowVolumeSceneNode::Material;
	if (!any || !driver || !material)
		return;
	material->setBaseTechnique(IShadowVolumeSceneNode::TechniqueDraw);
	driver->setMaterial(material, material->getTechnique());
	driver->drawFullScreenQuad(ShadowColor);
}

// The shadow quad is drawn after the solid nodes and before the data-sorted and transparent ones,
// so it darkens the former and leaves the latter alone.
void CSceneManager::renderLists(video::IVideoDriver* driver)
{
	renderList(ESNRP_CAMERA, CameraList, true, false);
	renderLights(driver);
	renderList(ESNRP_SKY_BOX, SkyBoxList, true, false);
	heapsort(SolidList);
	drawList(ESNRP_SOLID, SolidList, true, false);
	renderShadowVolumes(driver);
	heapsort(DataSortedList);
	drawList(ESNRP_DATA_SORTED, DataSortedList, true, false);
	heapsort(TransparentList);
	drawList(ESNRP_TRANSPARENT, TransparentList, true, false);
	// Receivers registered without a target to draw them into must not pile up.
	ShadowReceiverList.clear();
	// Comes after the lists above are emptied, so that none of them still points to a node being
	// deleted.
	clearDeletionList();
}

// Shadow receivers

void CSceneManager::drawShadowReceiverStep(IShadowReceiverTarget& target, s32 step, s32 stepCount)
{
	// The step is selected first, because the camera's position and matrices are worked out
	// afterwards and must reflect it.
	target.selectStep(step);
	ICameraSceneNode* camera = ActiveCamera;
	if (camera)
	{
		camera->updateAbsolutePosition(false);
		if (CCameraSceneNode* c = dynamic_cast<CCameraSceneNode*>(camera))
			c->recalculateMatrices();
		core::CMatrix4<f32> mirrored(camera->getProjectionMatrix());
		// Negating these four elements flips the sign of clip-space X, which mirrors the image
		// left to right: 0.3 becomes -0.3.
		for (u32 i : {0u, 4u, 8u, 12u})
			mirrored[i] = -mirrored[i];
		mirrored.setDefinitelyIdentityMatrix(false);
		camera->setProjectionMatrix(mirrored, false);
		camera->render(nullptr);
	}
	target.beginStep(CurrentDriver);
	CurrentDriver->clearBuffers(3);
	// Receivers were registered against the main camera's view, so each is tested again against
	// the camera of this target.
	drawList(ESNRP_SHADOW_RECEIVER, ShadowReceiverList, step == stepCount - 1, true);
	target.endStep(CurrentDriver);
}

void CSceneManager::drawShadowReceivers()
{
	if (ShadowReceiverTargets.empty() || ShadowReceiverList.empty() || !CurrentDriver)
		return;
	// The extra reference keeps the camera alive while the targets' cameras take its place as the
	// active one.
	ICameraSceneNode* previous = ActiveCamera;
	if (previous)
		previous->grab();
	const video::SColor clearColor = CurrentDriver->getClearColor();
	for (const boost::intrusive_ptr<IShadowReceiverTarget>& target : ShadowReceiverTargets)
	{
		CurrentDriver->setClearColor(target->ClearColor);
		setActiveCamera(target->Camera);
		target->beginTarget(CurrentDriver);
		const s32 steps = target->getStepCount();
		for (s32 i = 0; i < steps; ++i)
			drawShadowReceiverStep(*target, i, steps);
	}
	CurrentDriver->setClearColor(clearColor);
	setActiveCamera(previous);
	if (previous)
		previous->drop();
}

} // namespace scene
} // namespace pelune
