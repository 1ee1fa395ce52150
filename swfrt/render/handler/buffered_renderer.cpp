/*
 * Gathers vertices from many small submissions into one stream and hands them to the driver as a
 * single draw. The queue methods append to the pending batch; flush picks the material for the
 * blend id, writes the mask state into its pass, draws and starts a new batch. Texture, blend id,
 * wire frame and mask state are read when the batch is drawn, not when vertices are queued, so a
 * change to one of them must follow a flush. setTexture does that itself, while setBlend,
 * setWireFrame and applyMaskState leave it to the caller.
 */
#include "swfrt/render/handler/buffered_renderer.h"

#include <cstdint>
#include <cstdio>

#include "core/SColorf.h"
#include "core/vector4d.h"
#include "swfrt/base/log.h"
#include "swfrt/render/handler/swfrt_texture_cache.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IBuffer.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace swfrt
{

using namespace pelune;

namespace
{

const int batcher_initial_capacity = 1024;
const u8 batcher_no_technique = 255;

void batcher_set_stream(video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute,
	const boost::intrusive_ptr<video::IBuffer>& buffer, u32 offset, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type,
	u16 count)
{
	video::SVertexStream* stream = streams.getStream(attribute);
	if (stream == streams.getStreamsEnd())
		return;
	stream->Buffer = buffer;
	stream->Offset = offset;
	stream->ValueType = static_cast<u16>(type);
	stream->ValueCount = count;
	stream->Stride = sizeof(Vertex);
}

} // namespace

boost::intrusive_ptr<video::CVertexStreams> create_flash_vertex_streams(const boost::intrusive_ptr<video::IBuffer>& buffer)
{
	boost::intrusive_ptr<video::CVertexStreams> streams =
		video::CVertexStreams::allocate(video::EVAM_POSITION | video::EVAM_TEXCOORD0 | video::EVAM_COLOR0);
	// The offsets mirror the members of Vertex: two floats of texture coordinates in bytes 0 to 7,
	// four colour bytes in 8 to 11, three position floats from 12 on. A change to that struct has
	// to be repeated here; only the stride follows by itself.
	batcher_set_stream(*streams, video::EVA_POSITION, buffer, 12, video::EVAVT_FLOAT, 3);
	batcher_set_stream(*streams, video::EVA_TEXCOORD0, buffer, 0, video::EVAVT_FLOAT, 2);
	batcher_set_stream(*streams, video::EVA_COLOR0, buffer, 8, video::EVAVT_UBYTE, 4);
	streams->updateStates(false);
	return streams;
}

BufferedRenderer::BufferedRenderer(video::IVideoDriver* driver)
	: m_driver(driver), m_context(nullptr), m_buffer_mode(render_handler::BUFFER_RESTART), m_wire_frame(false),
	  m_base_vertex(0), m_capacity(0), m_vertex_count(0), m_blend(0), m_draw_count(0), m_vertices(nullptr), m_indices(nullptr)
{
	for (mask_state& s : m_mask_states)
		s = MASK_OFF;
	m_primitives.IndexBuffer = driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, 0, nullptr, true);
	m_primitives.IndexType = video::EIT_16BIT;
	m_primitives.PrimitiveType = video::EPT_TRIANGLE_STRIP;
	m_vertex_buffer = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true);
	// The streams have to exist before replaceArrays, which updates their states once the empty
	// buffers get real arrays.
	m_streams = create_flash_vertex_streams(m_vertex_buffer);
	replaceArrays(batcher_initial_capacity);
}

// Vertices still pending are dropped, not drawn. Textures are let go ahead of the materials, the
// reverse of what member destruction alone would do.
BufferedRenderer::~BufferedRenderer()
{
	m_texture = nullptr;
	m_destination = nullptr;
	for (MaterialData& md : m_materials)
	{
		md.m_material = nullptr;
		md.m_renderer = nullptr;
	}
}

void BufferedRenderer::createBlendModeMaterial(const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
	int blend, const char* technique)
{
	if (!renderer || blend < 0 || blend >= blend_mode::COUNT)
		return;
	MaterialData& md = m_materials[blend];
	md.m_renderer = renderer;
	md.m_material = video::CMaterial::allocate(renderer);
	md.m_texture_param = renderer->getParameterID(video::ESPT_TEXTURE, 0);
	md.m_colour_param = renderer->getParameterID(video::ESPT_MATERIAL_DIFFUSE, 0);
	if (blend == blend_mode::OVERLAY)
	{
		md.m_destination_param = renderer->getParameterID("Destination", 0);
		md.m_destination_scale_param = renderer->getParameterID("DestinationScale", 0);
	}
	u8 id = renderer->getTechniqueID(technique);
	if (id == batcher_no_technique)
	{
		log_error("unsupported blend mode technique: %s\n", technique);
		id = 0;
	}
	if (md.m_material)
		md.m_material->setBaseTechnique(id);
	// Taken now because setPassState later writes edited states into this pass. Drawing starts
	// from this copy, so a mask preset or line width from one draw does not carry into the next.
	if (id < renderer->getTechniqueCount() && renderer->getPassCount(id) > 0)
		md.m_base_state = renderer->getTechniquePasses(id)[0].RenderState;
}

bool BufferedRenderer::hasMaterial(int blend) const
{
	return blend >= 0 && blend < blend_mode::COUNT && m_materials[blend].m_material;
}

MaterialData& BufferedRenderer::drawnMaterial(int blend)
{
	return hasMaterial(blend) ? m_materials[blend] : m_materials[0];
}

// The vertex and index counts stay as they are while the new arrays hold zeros, so nothing may be
// pending when this runs.
void BufferedRenderer::replaceArrays(int n)
{
	// The buffers own the arrays and free the ones they held; nothing is copied.
	u8* vertices = new u8[static_cast<std::size_t>(n) * sizeof(Vertex)]();
	u8* indices = new u8[static_cast<std::size_t>(n) * 2 * sizeof(u16)]();
	m_vertex_buffer->reset(static_cast<u32>(n * sizeof(Vertex)), vertices, true);
	m_primitives.IndexBuffer->reset(static_cast<u32>(n * sizeof(u16)), indices, true);
	m_vertices = reinterpret_cast<Vertex*>(vertices);
	m_indices = reinterpret_cast<u16*>(indices);
	m_capacity = n;
	m_streams->updateStates(false);
}

void BufferedRenderer::setBufferCapacity(render_handler::buffer_mode mode, int n)
{
	m_buffer_mode = mode;
	if (m_capacity < n)
		replaceArrays(n);
}

void BufferedRenderer::setTexture(video::ITexture* texture)
{
	// The old texture must still be in m_texture during the flush, which binds it for the vertices
	// queued under it.
	if (texture != m_texture.get())
		flush();
	m_texture = texture;
}

// Indices count from the start of the pending batch, because flush moves the streams to
// m_base_vertex: with 100 vertices drawn and kept, stream vertex 103 gets index 3. That keeps them
// within u16 however long the stream grows.
void BufferedRenderer::appendIndex(int stream_index)
{
	m_indices[m_primitives.IndexCount++] = static_cast<u16>(stream_index - m_base_vertex);
}

void BufferedRenderer::appendVertices(const Vertex* vertices, int n)
{
	for (int i = 0; i < n; ++i)
		m_vertices[m_vertex_count + i] = vertices[i];
	m_vertex_count += n;
}

// Strips share a batch by repeating the first vertex of the newcomer and the last vertex of each
// strip, which leaves zero-area triangles in between. Two strips of 4 give indices 0 to 4 (4
// repeats vertex 3), then 5 (a copy of the second strip's first vertex), 6 to 9, and 10.
void BufferedRenderer::queueBuffer(const Vertex* vertices, int n, video::E_PRIMITIVE_TYPE type)
{
	if (n <= 0)
		return;
	// The 2 covers the vertices a strip may repeat, so 65533 is the largest n accepted; a larger
	// submission is logged and not drawn.
	if (n + 2 > MAX_BATCH_VERTICES)
	{
		log_error("a submission of %d vertices does not fit a batch\n", n);
		return;
	}
	const int pending = m_vertex_count - m_base_vertex;
	// With capacity 1024 and 1000 vertices in the stream, n = 21 still fits and n = 22 flushes
	// first.
	if (m_capacity <= m_vertex_count + n + 2 || type != m_primitives.PrimitiveType ||
		pending + n + 2 > MAX_BATCH_VERTICES)
	{
		flush();
		m_primitives.PrimitiveType = static_cast<u16>(type);
	}
	// Reached only after the flush above, whose capacity test is stricter, so no queued vertex is
	// lost. In keep mode the drawn vertices still take up room, and the arrays grow to the total.
	if (m_capacity < m_vertex_count + n + 2)
		replaceArrays(m_vertex_count + n + 2);
	const bool strip = type == video::EPT_TRIANGLE_STRIP;
	if (strip && m_vertex_count > m_base_vertex)
	{
		// The index goes in before its vertex because appendVertices moves m_vertex_count on.
		appendIndex(m_vertex_count);
		appendVertices(vertices, 1);
	}
	for (int i = 0; i < n; ++i)
		appendIndex(m_vertex_count + i);
	appendVertices(vertices, n);
	if (strip)
	{
		appendIndex(m_vertex_count);
		appendVertices(vertices + n - 1, 1);
	}
	m_primitives.VertexEnd = static_cast<u32>(m_vertex_count - m_base_vertex);
	m_streams->setVertexCount(static_cast<u32>(m_vertex_count));
}

// Incoming indices count from the submission's own first vertex and are shifted by the vertices
// ahead of them: with 4 pending, index 2 becomes 6. Index room is tested apart from vertex room,
// as a quad has 4 vertices but 6 indices.
void BufferedRenderer::queueIndexedTriangles(const Vertex* vertices, int n, const unsigned short* indices, int count)
{
	if (n <= 0 || count <= 0)
		return;
	if (n > MAX_BATCH_VERTICES)
	{
		log_error("a submission of %d vertices does not fit a batch\n", n);
		return;
	}
	const int pending = m_vertex_count - m_base_vertex;
	if (m_capacity <= m_vertex_count + n || m_capacity < static_cast<int>(m_primitives.IndexCount) + count ||
		m_primitives.PrimitiveType != video::EPT_TRIANGLES || pending + n > MAX_BATCH_VERTICES)
	{
		flush();
		m_primitives.PrimitiveType = video::EPT_TRIANGLES;
	}
	const int needed = std::max(static_cast<int>(m_primitives.IndexCount) + count, m_vertex_count + n);
	if (m_capacity < needed)
		replaceArrays(needed);
	for (int k = 0; k < count; ++k)
		appendIndex(m_vertex_count + indices[k]);
	appendVertices(vertices, n);
	m_primitives.VertexEnd = static_cast<u32>(m_vertex_count - m_base_vertex);
	m_streams->setVertexCount(static_cast<u32>(m_vertex_count));
}

void BufferedRenderer::setPassState(MaterialData& md, const video::detail::renderpass::SRenderState& state)
{
	if (!md.m_material)
		return;
	const u8 technique = md.m_material->getTechnique();
	md.m_renderer->setRenderState(technique, 0, state);
}

namespace
{

// MASK_SUBMIT lays the mask shape down in the depth buffer, MASK_USE passes where the depth equals
// what was laid down, and MASK_OFF ignores depth and leaves blending as the effect set it.
void batcher_apply_mask_preset(video::detail::renderpass::SRenderState& s, BufferedRenderer::mask_state state)
{
	switch (state)
	{
	case BufferedRenderer::MASK_OFF:
		s.DepthTestEnable = 0;
		s.DepthMask = 0;
		break;
	case BufferedRenderer::MASK_SUBMIT:
		s.DepthTestEnable = 1;
		s.DepthFunc = video::ECF_LEQUAL;
		s.DepthMask = 1;
		s.BlendEnable = 0;
		break;
	case BufferedRenderer::MASK_USE:
		s.DepthTestEnable = 1;
		s.DepthFunc = video::ECF_EQUAL;
		s.DepthMask = 0;
		s.BlendEnable = 1;
		break;
	}
}

} // namespace

// The colour mask reaches the driver at once, while the depth and blend part waits for the next
// flush or line material, so earlier vertices must be drawn first. The state is kept per blend id
// and does not follow a change of blend.
void BufferedRenderer::applyMaskState(mask_state state)
{
	const int blend = hasMaterial(m_blend) ? m_blend : 0;
	m_mask_states[blend] = state;
	const bool colour = state != MASK_SUBMIT;
	m_driver->setColorMask(colour, colour, colour, true);
}

void BufferedRenderer::resetFrameState()
{
	for (mask_state& s : m_mask_states)
		s = MASK_OFF;
	m_driver->setColorMask(true, true, true, true);
}

// Vertices queued but not flushed are discarded. In keep mode this is what takes the stream back
// to the start of the arrays.
void BufferedRenderer::beginFrame()
{
	m_vertex_count = 0;
	m_base_vertex = 0;
	m_primitives.IndexCount = 0;
	m_primitives.VertexStart = 0;
	m_primitives.VertexEnd = 0;
	m_streams->setVertexCount(0);
}

void BufferedRenderer::useLineMaterial(float width, video::ITexture* texture)
{
	const int blend = hasMaterial(m_blend) ? m_blend : 0;
	MaterialData& md = m_materials[blend];
	if (!md.m_material)
	{
		m_driver->setMaterial(nullptr, batcher_no_technique);
		return;
	}
	video::detail::renderpass::SRenderState state = md.m_base_state;
	batcher_apply_mask_preset(state, m_mask_states[blend]);
	state.LineWidth = width;
	setPassState(md, state);
	if (md.m_texture_param != 0xFFFF)
		md.m_material->setParameter(md.m_texture_param, 0, boost::intrusive_ptr<video::ITexture>(texture));
	// An A8 texture holds no colour, so red, green and blue are passed as 1; with another texture,
	// or none, the parameter is zero.
	if (md.m_colour_param != 0xFFFF)
		md.m_material->setParameterCvt(md.m_colour_param, 0,
			texture && texture->getPixelFormat() == video::EPF_A8 ? video::SColorf(1, 1, 1, 0) : video::SColorf(0, 0, 0, 0));
	m_driver->setMaterial(md.m_material, md.m_material->getTechnique());
}

void BufferedRenderer::flush()
{
	if (m_vertex_count - m_base_vertex <= 0)
		return;
	if (m_context)
		texture_cache::unlock_all(m_context);
	const int total = m_vertex_count;
	const s32 skip = static_cast<s32>(m_base_vertex * sizeof(Vertex));
	m_streams->setVertexCount(static_cast<u32>(total - m_base_vertex));
	// The offset is relative, so the same amount is taken off after the draw; otherwise the next
	// batch would start too far along.
	m_streams->addOffset(skip);

	int blend = m_wire_frame ? static_cast<int>(blend_mode::WIRE_FRAME) : m_blend;
	// Looked up before the overlay fallback, so an overlay drawn as a normal blend keeps the mask
	// set for the overlay id.
	const mask_state mask = m_mask_states[hasMaterial(blend) ? blend : 0];
	if (blend == blend_mode::OVERLAY && !copyDestination(drawnMaterial(blend)))
		blend = blend_mode::NORMAL;
	MaterialData& md = drawnMaterial(blend);
	if (md.m_material)
	{
		video::detail::renderpass::SRenderState state = md.m_base_state;
		if (m_wire_frame)
		{
			// Outlines ignore masks: the depth test is off, and colour writes are switched on in
			// case a mask submission had closed them.
			state.LineWidth = 1.0f;
			state.BlendEnable = 0;
			state.DepthTestEnable = 0;
			state.PolygonModeFront = video::EPM_LINE;
			state.PolygonModeBack = video::EPM_LINE;
			m_driver->setColorMask(true, true, true, true);
		}
		else
			batcher_apply_mask_preset(state, mask);
		setPassState(md, state);
		if (md.m_texture_param != 0xFFFF)
			md.m_material->setParameter(md.m_texture_param, 0, m_texture);
		if (md.m_colour_param != 0xFFFF && m_texture)
			md.m_material->setParameterCvt(md.m_colour_param, 0,
				m_texture->getPixelFormat() == video::EPF_A8 ? video::SColorf(1, 1, 1, 0) : video::SColorf(0, 0, 0, 0));
		m_driver->setMaterial(md.m_material, md.m_material->getTechnique());
	}
	else
		m_driver->setMaterial(nullptr, batcher_no_technique);
	m_driver->draw(m_streams, m_primitives, nullptr);
	++m_draw_count;

	m_streams->addOffset(-skip);
	if (m_buffer_mode == render_handler::BUFFER_KEEP)
	{
		m_base_vertex = total;
		m_streams->setVertexCount(static_cast<u32>(total));
	}
	else
	{
		m_vertex_count = 0;
		m_streams->setVertexCount(0);
	}
	m_primitives.IndexCount = 0;
	m_primitives.VertexStart = 0;
	m_primitives.VertexEnd = 0;
}

// True also covers a material without destination parameters, which needs no copy; false makes
// flush blend as normal. It runs before the batch is drawn, so the copy holds what is already in
// the target and not the batch itself.
bool BufferedRenderer::copyDestination(MaterialData& md)
{
	if (!md.m_material || md.m_destination_param == 0xFFFF || md.m_destination_scale_param == 0xFFFF)
		return true;
	video::IRenderTarget* target = m_driver->getCurrentRenderTarget();
	if (!target)
		return false;
	core::rect<s32> whole(0, 0, target->getSize().Width, target->getSize().Height);
	m_driver->screen2Device(whole);
	const s32 w = whole.getWidth(), h = whole.getHeight();
	if (w <= 0 || h <= 0)
		return false;
	// The copy is reused until the target's size in device pixels changes. The object's address in
	// the name keeps the copies of two renderers apart.
	if (!m_destination || static_cast<s32>(m_destination->getWidth()) != w
		|| static_cast<s32>(m_destination->getHeight()) != h)
	{
		char name[48];
		std::snprintf(name, sizeof(name), "swfrt_destination_0x%llx",
			static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
		m_destination = m_driver->getTextureManager()->addTexture(core::dimension2d<s32>(w, h), name,
			video::EPF_R8G8B8A8, false);
	}
	// Texel (x, y) of the copy is window pixel (x, y), where gl_FragCoord looks it up.
	const core::rect<s32>& viewport = target->getViewport();
	core::rect<s32> device = viewport;
	m_driver->screen2Device(device);
	if (!m_destination
		|| !m_driver->captureFramebuffer(m_destination, device.UpperLeftCorner, viewport, 0, 0, false))
	{
		log_error("overlay: the destination could not be copied; the object blends as normal\n");
		return false;
	}
	md.m_material->setParameter(md.m_destination_param, 0, m_destination);
	// Scales window pixels to texture coordinates: at w = 800, x = 400 gives 0.5.
	md.m_material->setParameterCvt(md.m_destination_scale_param, 0, core::vector4d<f32>(1.0f / w, 1.0f / h, 0, 0));
	return true;
}

void BufferedRenderer::releaseTextures()
{
	m_driver->setMaterial(nullptr, batcher_no_technique);
	if (m_texture)
		flush();
	m_texture = nullptr;
	// The materials hold the textures last given to them, so clearing m_texture alone would not
	// release those.
	for (MaterialData& md : m_materials)
		if (md.m_material && md.m_texture_param != 0xFFFF)
			md.m_material->setParameter(md.m_texture_param, 0, boost::intrusive_ptr<video::ITexture>());
}

} // namespace swfrt
