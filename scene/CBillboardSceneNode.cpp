/*
 * Keeps a four-corner quad turned toward the active camera and draws it as a triangle strip. The
 * constructor fills in the parts that stay fixed, such as texture coordinates, and hands the
 * vertex array to a client-side buffer. On registration the node queues itself with a non-null
 * data value, and render then recomputes the corners in world space from the camera before it
 * draws. Sizes pass through setSize, which keeps the sides non-zero and derives the bounding box.
 * Colours live only in the vertices, so saving reads them back from there.
 */
#include "scene/CBillboardSceneNode.h"

#include <cmath>

#include "core/attributes/IAttributes.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace scene
{

namespace
{

typedef core::vector3d<f32> BillboardVector;

// A zero vector comes back unchanged, so no division by a zero length can occur.
BillboardVector billboardNormalised(BillboardVector v)
{
	if (v.getLengthSQ() != 0.0f)
		v.normalize();
	return v;
}

} // namespace

CBillboardSceneNode::CBillboardSceneNode(video::IVideoDriver* driver, s32 id, const core::vector3d<f32>& position,
	const core::dimension2d<f32>& size, video::SColor top, video::SColor bottom)
	: IBillboardSceneNode(id, position), Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f)
{
	// Replaces the placeholder box from the initialiser list with one derived from the size.
	setSize(size);
	const f32 uv[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
	for (u32 i = 0; i < 4; ++i)
	{
		Vertices[i].Position = BillboardVector(0, 0, 0);
		Vertices[i].TexCoord[0] = uv[i][0];
		Vertices[i].TexCoord[1] = uv[i][1];
		Vertices[i].Normal = BillboardVector(0, 0, 0);
	}
	setColor(top, bottom);
	Streams = video::CVertexStreams::allocate(1, video::EVAM_NORMAL | video::EVAM_COLOR0);
	// Without a driver the streams keep their vertex count but have no buffer attached.
	if (driver)
	{
		boost::intrusive_ptr<video::IBuffer> buffer =
			driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, sizeof(Vertices), Vertices, false);
		Streams->setupStreams(buffer, video::EVAM_ALL);
	}
	Streams->setVertexCount(4);
}

CBillboardSceneNode::~CBillboardSceneNode()
{
	Streams.reset();
	Material.reset();
}

void CBillboardSceneNode::setSize(const core::dimension2d<f32>& size)
{
	Size = size;
	if (Size.Width == 0.0f)
		Size.Width = 1.0f;
	if (Size.Height == 0.0f)
		Size.Height = 1.0f;
	// The box is a cube, so it does not depend on which way the quad faces. Sides of 4 and 2 give
	// a = 1, a box from -1 to 1 on each axis.
	const f32 a = (size.Width + size.Height) / 6.0f;
	Box = core::aabbox3d<f32>(-a, -a, -a, a, a, a);
}

void CBillboardSceneNode::setColor(video::SColor color)
{
	for (SVertex& v : Vertices)
		v.Color = color;
}

void CBillboardSceneNode::setColor(video::SColor top, video::SColor bottom)
{
	// Corners 1 and 3 are the upper ones because placeCorners subtracts v there, and v points
	// down.
	Vertices[1].Color = Vertices[3].Color = top;
	Vertices[0].Color = Vertices[2].Color = bottom;
}

void CBillboardSceneNode::getColor(video::SColor& top, video::SColor& bottom) const
{
	top = Vertices[1].Color;
	bottom = Vertices[0].Color;
}

boost::intrusive_ptr<video::CMaterial> CBillboardSceneNode::getMaterial(u32 index) const
{
	(void)index;
	return Material;
}

bool CBillboardSceneNode::onRegisterSceneNode()
{
	// The data value only has to be non-null, since render stops before drawing when it is null.
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, Material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC);
	return true;
}

void CBillboardSceneNode::placeCorners(const BillboardVector& eye, const BillboardVector& target,
	const BillboardVector& up)
{
	// For view (0,0,1) and up (0,1,0), h is (-1,0,0) and v is (0,-1,0), before scaling. Corner 0
	// is then h + v at the bottom and corner 1 is h - v above it.
	const BillboardVector view = billboardNormalised(target - eye);
	BillboardVector h = view.crossProduct(up);
	// The cross product vanishes when the camera looks along its up vector. Swapping x and y of up
	// gives another direction: (0,1,0) becomes (1,0,0), and a view of (0,-1,0) then yields v =
	// (0,0,1), a flat quad.
	if (static_cast<f32>(std::sqrt(static_cast<f64>(h.getLengthSQ()))) == 0.0f)
		h = BillboardVector(up.Y, up.X, up.Z);
	h = billboardNormalised(h) * (0.5f * Size.Width);
	// h already carries half the width, so the product is normalised again before half the height
	// is applied.
	const BillboardVector v = billboardNormalised(view.crossProduct(h)) * (0.5f * Size.Height);
	const BillboardVector offsets[4] = {h + v, h - v, -h + v, -h - v};
	const BillboardVector p = getAbsolutePosition();
	for (u32 i = 0; i < 4; ++i)
	{
		Vertices[i].Normal = -view;
		Vertices[i].Position = p + Rotation * offsets[i];
	}
}

void CBillboardSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;
	placeCorners(camera->getAbsolutePosition(), camera->getTarget(), camera->getUpVector());
	// The corners are up to date by now, so a call with null data still refreshes what getVertex
	// returns.
	if (!data)
		return;
	// The corners already include the absolute position, so a node transform here would move them
	// twice.
	driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
	driver->setMaterial(Material, Material ? Material->getTechnique() : 255);
	// No index buffer is used: the four corners in order form the triangles 0-1-2 and 1-2-3.
	const video::CPrimitiveStream strip(nullptr, 0, 4, 0, 4, static_cast<video::E_INDEX_TYPE>(0xFF),
		video::EPT_TRIANGLE_STRIP);
	driver->draw(Streams, strip, nullptr);
}

// The copy gets its own vertices and streams from the constructor but shares the material pointer
// with this node.
ISceneNode* CBillboardSceneNode::clone()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	CBillboardSceneNode* node = new CBillboardSceneNode(driver, ID, Position, Size, video::SColor(0xFFFFFFFFu),
		video::SColor(0xFFFFFFFFu));
	node->cloneMembers(this);
	node->Material = Material;
	return node;
}

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("Width", Size.Width, false);
	out->addFloat("Height", Size.Height, false);
	out->addColor("Shade_Top", Vertices[1].Color, false);
	out->addColor("Shade_Down", Vertices[0].Color, false);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	const core::dimension2d<f32> size(in->getFloat("Width"), in->getFloat("Height"));
	Vertices[1].Color = in->getColor("Shade_Top");
	Vertices[0].Color = in->getColor("Shade_Down");
	// Going through setSize turns a stored side of 0 into 1 and rebuilds the box.
	setSize(size);
}

} // namespace scene
} // namespace pelune
