/*
 * Draws a textured background that stays centred on the active camera. The constructor makes one
 * material per face and a single static vertex buffer for the whole box; from then on the textures
 * are reached only through the materials' texture parameter. On each call render picks a route by
 * camera type: a perspective camera gets the textured quads moved to its own position, an
 * orthogonal one gets a single face stretched over the target as a flat image. Without a driver or
 * a material renderer the node still exists but draws nothing.
 */
#include "scene/CSkyBoxSceneNode.h"

#include <cmath>
#include <cstring>

#include "core/EVertexAttributeValueType.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/C2DDriver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace scene
{

namespace
{

//! u, v, x, y, z of the four corners of each face, in drawing order.
const f32 SkyBoxVertices[CSkyBoxSceneNode::FaceCount][4][5] = {
	{{1, 1, -10, -10, -10}, {0, 1, 10, -10, -10}, {0, 0, 10, 10, -10}, {1, 0, -10, 10, -10}},
	{{1, 1, 10, -10, -10}, {0, 1, 10, -10, 10}, {0, 0, 10, 10, 10}, {1, 0, 10, 10, -10}},
	{{1, 1, 10, -10, 10}, {0, 1, -10, -10, 10}, {0, 0, -10, 10, 10}, {1, 0, 10, 10, 10}},
	{{1, 1, -10, -10, 10}, {0, 1, -10, -10, -10}, {0, 0, -10, 10, -10}, {1, 0, -10, 10, 10}},
	{{1, 1, 10, 10, -10}, {0, 1, 10, 10, 10}, {0, 0, -10, 10, 10}, {1, 0, -10, 10, -10}},
	{{0, 0, 10, -10, 10}, {1, 0, 10, -10, -10}, {1, 1, -10, -10, -10}, {0, 1, -10, -10, 10}}};

// Bytes per vertex: five 4-byte floats, with u and v stored before x, y and z. It has to change
// together with the table and the stream offsets in buildVertices.
const u32 SkyBoxStride = 20;
const u32 SkyBoxVertexCount = 24;

// Keeps texture filtering at a face's border from blending in texels of the opposite border, which
// would show as seams along the box edges. The setting is made on the texture itself, so other
// users of the same texture get it too.
void skyBoxClamp(video::ITexture& texture)
{
	if (texture.getWrapS() != video::ETC_CLAMP_TO_EDGE)
		texture.setWrapS(video::ETC_CLAMP_TO_EDGE);
	if (texture.getWrapT() != video::ETC_CLAMP_TO_EDGE)
		texture.setWrapT(video::ETC_CLAMP_TO_EDGE);
}

} // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::IVideoDriver* driver, const TexturePtr& top, const TexturePtr& bottom,
	const TexturePtr& right, const TexturePtr& left, const TexturePtr& front, const TexturePtr& back, s32 id)
	: ISceneNode(id), Box(0, 0, 0, 0, 0, 0), TextureParameter(0xFFFF)
{
	setAutomaticCulling(EAC_OFF);
	video::CMaterialRendererManager* renderers = driver ? driver->getMaterialRendererManager() : nullptr;
	// 0xFFFF stands for "no id" here and in TextureParameter. With a null driver it leaves the
	// renderer null, the materials unallocated and TextureParameter at 0xFFFF, which
	// getFaceTexture reports as a face without a texture.
	const u16 id11 = renderers ? renderers->createMaterialRenderer(video::EMT_UNLIT_TEXTURED_NO_DEPTH) : 0xFFFF;
	const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
		id11 != 0xFFFF ? renderers->get(id11) : boost::intrusive_ptr<video::CMaterialRenderer>();
	u16 diffuse = 0xFFFF;
	if (renderer)
	{
		TextureParameter = renderer->getParameterID(video::ESPT_TEXTURE);
		diffuse = renderer->getParameterID(video::ESPT_MATERIAL_DIFFUSE);
	}
	// Faces in table order: -Z side, +X side, +Z side, -X side, top, bottom.
	const TexturePtr* textures[FaceCount] = {&front, &right, &back, &left, &top, &bottom};
	for (u32 i = 0; i < FaceCount && renderer; ++i)
	{
		// Allocated before the texture test, so that a face without a texture still has a material
		// for getMaterial to return.
		Materials[i] = video::CMaterial::allocate(renderer);
		if (!*textures[i])
			continue;
		skyBoxClamp(**textures[i]);
		Materials[i]->setParameter(TextureParameter, 0, *textures[i]);
		if (diffuse != 0xFFFF)
			Materials[i]->setParameterCvt(diffuse, 0, video::SColor(255, 255, 255, 255));
	}
	buildVertices(driver);
	if (renderer)
		AttributeMap = video::CMaterialVertexAttributeMap::allocate(renderer, Streams);
}

CSkyBoxSceneNode::~CSkyBoxSceneNode()
{
	// The attribute map goes first because it was allocated from the material renderer and
	// Streams.
	AttributeMap.reset();
	for (u32 i = FaceCount; i-- > 0;)
		Materials[i].reset();
	Streams.reset();
}

void CSkyBoxSceneNode::buildVertices(video::IVideoDriver* driver)
{
	Streams = video::CVertexStreams::allocate(1, 0);
	Streams->setVertexCount(SkyBoxVertexCount);
	if (!driver)
		return;
	boost::intrusive_ptr<video::IBuffer> buffer =
		driver->createBuffer(video::EBT_VERTEX, video::EBU_STATIC, 0, nullptr, false);
	// Both streams read the same interleaved buffer: positions start at byte 8, after the two
	// texture coordinate floats at byte 0. The position entry comes first although it lies second
	// in memory.
	const video::SVertexStreamData streams[2] = {{buffer, 8, video::EVAVT_FLOAT, 3, SkyBoxStride},
		{buffer, 0, video::EVAVT_FLOAT, 2, SkyBoxStride}};
	Streams->setupStreams(streams, video::EVAM_POSITION | video::EVAM_TEXCOORD0, false);
	Streams->setVertexCount(SkyBoxVertexCount);
	buffer->reset(sizeof(SkyBoxVertices), new u8[sizeof(SkyBoxVertices)], true);
	void* data = buffer->map(video::EBMA_WRITE);
	if (!data)
		return;
	std::memcpy(data, SkyBoxVertices, sizeof(SkyBoxVertices));
	buffer->unmap();
}

boost::intrusive_ptr<video::CMaterial> CSkyBoxSceneNode::getMaterial(u32 index) const
{
	return index < FaceCount ? Materials[index] : boost::intrusive_ptr<video::CMaterial>();
}

CSkyBoxSceneNode::TexturePtr CSkyBoxSceneNode::getFaceTexture(u32 face) const
{
	TexturePtr texture;
	// The range check has to come first, as it guards the array access. Both drawing routes use a
	// null result as the sign to skip the face.
	if (face < FaceCount && Materials[face] && TextureParameter != 0xFFFF &&
		Materials[face]->getParameter(TextureParameter, 0, texture))
		return texture;
	return TexturePtr();
}

bool CSkyBoxSceneNode::onRegisterSceneNode()
{
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SKY_BOX);
	return true;
}

void CSkyBoxSceneNode::render(void* data)
{
	(void)data;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;
	if (camera->isOrthogonal())
		renderOrthogonal(*driver, camera->getAbsolutePosition(), camera->getTarget());
	else
		renderPerspective(*driver, camera->getAbsolutePosition());
}

void CSkyBoxSceneNode::renderPerspective(video::IVideoDriver& driver, const core::vector3d<f32>& eye)
{
	// The node's rotation and scale are kept, but its translation is replaced by the eye position,
	// so the camera can never move closer to a face.
	core::CMatrix4<f32> world = getAbsoluteTransformation();
	world.setTranslation(eye);
	driver.setTransform(video::ETS_WORLD, world);
	for (u32 i = 0; i < FaceCount; ++i)
	{
		if (!getFaceTexture(i))
			continue;
		const u8 technique = Materials[i]->getTechnique();
		// AttributeMap can be dereferenced without a test: a face with a texture implies a valid
		// TextureParameter, and the constructor sets that only when it has the renderer from which
		// it also allocates the map.
		driver.setMaterial(Materials[i], technique, &AttributeMap->get(technique, 0));
		// Each face is a fan of four consecutive vertices and needs no index buffer. Face 2, for
		// example, uses vertices 8 to 11, with 12 as the exclusive end. The table must therefore
		// list the corners in order around the quad.
		const video::CPrimitiveStream fan(nullptr, 0, 4, 4 * i, 4 * i + 4, static_cast<video::E_INDEX_TYPE>(0xFF),
			video::EPT_TRIANGLE_FAN);
		driver.draw(Streams, fan, nullptr);
	}
}

u32 CSkyBoxSceneNode::getOrthogonalFace(const core::vector3d<f32>& direction)
{
	core::vector3d<f32> d = direction;
	// A camera whose target equals its position gives a zero vector, which must not be normalized.
	// It then passes the first comparison below and yields face 2.
	if (d.getLengthSQ() != 0.0f)
		d.normalize();
	// The component with the largest magnitude decides, and its sign picks between two faces. Ties
	// go to X before Y and to Y before Z.
	const f32 x = std::fabs(d.X), y = std::fabs(d.Y), z = std::fabs(d.Z);
	if (x >= y && x >= z)
		return d.X > 0.0f ? 0 : 2;
	if (y >= x && y >= z)
		return d.Y > 0.0f ? 4 : 5;
	return d.Z > 0.0f ? 1 : 3;
}

void CSkyBoxSceneNode::renderOrthogonal(video::IVideoDriver& driver, const core::vector3d<f32>& eye,
	const core::vector3d<f32>& target)
{
	const TexturePtr texture = getFaceTexture(getOrthogonalFace(target - eye));
	video::IRenderTarget* screen = driver.getCurrentRenderTarget();
	if (!texture || !screen)
		return;
	const core::dimension2d<s32>& size = screen->getSize();
	video::C2DDriver::draw2DImage(&driver, texture, core::rect<s32>(-1, 0, size.Width - 1, size.Height),
		core::rect<s32>(0, 0, static_cast<s32>(texture->getWidth()), static_cast<s32>(texture->getHeight())), nullptr,
		nullptr, false);
}

ISceneNode* CSkyBoxSceneNode::clone(ISceneNode* parent, CSceneManager* manager)
{
	(void)parent;
	CSceneManager* owner = manager ? manager : SceneManager;
	video::IVideoDriver* driver = owner ? owner->getVideoDriver() : nullptr;
	// Built without textures, so the constructor makes its own vertex streams and attribute map
	// but leaves the faces empty. The loop below then replaces the new materials with this node's,
	// so a later change to a material shows in both boxes.
	CSkyBoxSceneNode* node =
		new CSkyBoxSceneNode(driver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ID);
	node->cloneMembers(this);
	for (u32 i = 0; i < FaceCount; ++i)
		node->Materials[i] = Materials[i];
	return node;
}

} // namespace scene
} // namespace pelune
