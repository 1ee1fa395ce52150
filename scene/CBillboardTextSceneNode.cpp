/*
 * Prepares one mesh buffer and one material for each page of a bitmap font, and draws a single
 * page on request. The constructor takes a reference on the font and builds the pages; other fonts
 * are only logged, which leaves Font and Mesh null. The remaining methods treat a null Mesh as
 * having no materials and nothing to draw. Page numbers are shared by the font, the mesh buffers
 * and the materials, while render takes the page number plus one.
 */
#include "scene/CBillboardTextSceneNode.h"

#include "core/os.h"
#include "scene/CSceneManager.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace scene
{

CBillboardTextSceneNode::CBillboardTextSceneNode(video::CMaterialRendererManager& renderers, s32 id,
	ISceneTextFont* font, const wchar_t* text, const core::vector3d<f32>& position,
	const core::dimension2d<f32>& size, video::SColor top, video::SColor bottom)
	: ITextSceneNode(id, position), Font(nullptr), Box(-1, -1, -1, 1, 1, 1), ColorTop(top), ColorBottom(bottom)
{
	(void)text;
	if (font && font->isBitmapFont())
	{
		Font = font;
		// This reference is matched by the drop in the destructor and is taken only for fonts that
		// are kept, so Font is either null or held.
		Font->grab();
		buildPages(renderers);
	}
	else if (font)
		os::Printer::log("Sorry, CBillboardTextSceneNode does not support this font type", ELL_INFORMATION);
	setSize(size);
	setAutomaticCulling(EAC_BOX);
}

CBillboardTextSceneNode::~CBillboardTextSceneNode()
{
	if (Font)
		Font->drop();
	Mesh.reset();
}

void CBillboardTextSceneNode::buildPages(video::CMaterialRendererManager& renderers)
{
	const u16 id = renderers.createMaterialRenderer(video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING);
	// An id of 0xFFFF means no renderer was created. The pages are still built then, with null
	// materials and streams that hold positions only.
	const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
		id != 0xFFFF ? renderers.get(id) : boost::intrusive_ptr<video::CMaterialRenderer>();
	const u16 texture = renderer ? renderer->getParameterID(video::ESPT_TEXTURE) : 0xFFFF;
	Mesh = new CMesh();
	for (u32 i = 0; i < Font->getPageCount(); ++i)
	{
		boost::intrusive_ptr<video::CMaterial> material;
		u32 mask = video::EVAM_POSITION;
		if (renderer)
		{
			material = video::CMaterial::allocate(renderer);
			material->setParameter(texture, 0, Font->getPage(i));
			const u8 technique = material->getTechnique();
			const video::SRenderPass* passes = renderer->getTechniquePasses(technique);
			// The first pass's shader decides which vertex attributes the streams carry. If the
			// technique has no passes or no shader, the mask stays at positions.
			if (passes && renderer->getPassCount(technique) > 0 && passes[0].Shader)
				mask = passes[0].Shader->getVertexAttributeMask();
		}
		boost::intrusive_ptr<CMeshBuffer> buffer(new CMeshBuffer());
		buffer->VertexStreams = video::CVertexStreams::allocate(mask);
		// The stream starts with zero counts and no index buffer, so a page has no triangles until
		// someone fills it.
		buffer->PrimitiveStream = video::CPrimitiveStream(nullptr, 0, 0, 0, 0,
			static_cast<video::E_INDEX_TYPE>(0xFF), video::EPT_TRIANGLES);
		Mesh->addMeshBuffer(buffer, material, nullptr);
	}
}

void CBillboardTextSceneNode::setSize(const core::dimension2d<f32>& size)
{
	Size = size;
	if (Size.Width == 0.0f)
		Size.Width = 1.0f;
	if (Size.Height == 0.0f)
		Size.Height = 1.0f;
}

void CBillboardTextSceneNode::getColor(video::SColor& top, video::SColor& bottom) const
{
	top = ColorTop;
	bottom = ColorBottom;
}

boost::intrusive_ptr<video::CMaterial> CBillboardTextSceneNode::getMaterial(u32 index) const
{
	// The mesh is checked first, because it is null when the font was missing or of another type.
	return Mesh && index < Mesh->getMeshBufferCount() ? Mesh->getMaterial(index)
	                                                   : boost::intrusive_ptr<video::CMaterial>();
}

void CBillboardTextSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	const uintptr_t value = reinterpret_cast<uintptr_t>(data);
	// Zero means no page, so pages count from 1. With three pages, 1 to 3 are accepted while 0 and
	// 4 return. The test runs on the full pointer-sized value, before the cast to u32 could cut
	// off high bits.
	if (!driver || !Mesh || value == 0 || value > Mesh->getMeshBufferCount())
		return;
	const u32 b = static_cast<u32>(value - 1);
	driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
	const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(b);
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = Mesh->getMaterialVertexAttributeMap(b);
	const u8 technique = material ? material->getTechnique() : 255;
	driver->setMaterial(material, technique, material && map ? &map->get(technique, 0) : nullptr);
	const boost::intrusive_ptr<CMeshBuffer> buffer = Mesh->getMeshBuffer(b);
	driver->draw(buffer->VertexStreams, buffer->PrimitiveStream, &buffer->DriverBinding);
}

} // namespace scene
} // namespace pelune
