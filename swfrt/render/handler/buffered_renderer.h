#ifndef SWFRT_RENDER_BUFFERED_RENDERER_H
#define SWFRT_RENDER_BUFFERED_RENDERER_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/render/handler/vertex.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/SRenderState.h"

namespace pelune
{
namespace video
{
class CMaterial;
class CMaterialRenderer;
class CVertexStreams;
class IBuffer;
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace pelune

namespace swfrt
{

class player_context;

//! The material of one blend id.
struct MaterialData
{
	boost::intrusive_ptr<pelune::video::CMaterialRenderer> m_renderer;
	boost::intrusive_ptr<pelune::video::CMaterial> m_material;
	pelune::u16 m_texture_param = 0xFFFF;
	pelune::u16 m_colour_param = 0xFFFF;
	//! A technique that reads the destination: its copy and the scale from window to copy.
	pelune::u16 m_destination_param = 0xFFFF;
	pelune::u16 m_destination_scale_param = 0xFFFF;
	//! The pass state as the effect gave it; the mask states and line widths edit a copy.
	pelune::video::detail::renderpass::SRenderState m_base_state;
};

//! Client-memory vertex streams over one buffer in the layout of Vertex.
boost::intrusive_ptr<pelune::video::CVertexStreams> create_flash_vertex_streams(
	const boost::intrusive_ptr<pelune::video::IBuffer>& buffer);

//! The render handler's batcher: vertices and u16 indices (relative to the first vertex not
//! yet drawn) are appended to one stream and drawn in one driver call whenever the texture,
//! the material, the primitive type or the mask state changes, the arrays are full, or the
//! frame ends.
class BufferedRenderer
{
public:
	enum mask_state
	{
		MASK_OFF = 0,
		MASK_SUBMIT = 1,
		MASK_USE = 2
	};

	//! Indices are u16: one batch addresses at most this many vertices.
	static const int MAX_BATCH_VERTICES = 65535;

	explicit BufferedRenderer(pelune::video::IVideoDriver* driver);
	~BufferedRenderer();
	BufferedRenderer(const BufferedRenderer&) = delete;
	BufferedRenderer& operator=(const BufferedRenderer&) = delete;

	//! Makes the material of a blend id from a technique of the renderer (its first when absent).
	void createBlendModeMaterial(const boost::intrusive_ptr<pelune::video::CMaterialRenderer>& renderer, int blend,
		const char* technique);
	void setTexture(pelune::video::ITexture* texture);
	//! n vertices as one primitive of the type (strips are joined by degenerate triangles).
	void queueBuffer(const Vertex* vertices, int n, pelune::video::E_PRIMITIVE_TYPE type);
	//! n vertices and count indices into them, as triangles.
	void queueIndexedTriangles(const Vertex* vertices, int n, const unsigned short* indices, int count);
	void flush();
	//! Puts the current pass of the current blend id's material into a mask state.
	void applyMaskState(mask_state state);
	//! Sets the line width of the current blend id's material and makes it the driver's.
	void useLineMaterial(float width, pelune::video::ITexture* texture);
	//! Releases every texture the materials and the batch hold.
	void releaseTextures();
	void beginFrame();
	//! Blend id 0's material as a frame starts: colour writes on, blending on, depth off, filled.
	void resetFrameState();

	void setBufferCapacity(render_handler::buffer_mode mode, int n);
	void setWireFrame(bool on) { m_wire_frame = on; }
	bool getWireFrame() const { return m_wire_frame; }
	void setContext(player_context* context) { m_context = context; }
	void setBlend(int blend) { m_blend = blend; }
	int getBlend() const { return m_blend; }
	pelune::video::ITexture* getTexture() const { return m_texture.get(); }
	int getCapacity() const { return m_capacity; }
	int getVertexCount() const { return m_vertex_count; }
	//! Driver draws made so far.
	int getDrawCount() const { return m_draw_count; }
	bool hasMaterial(int blend) const;
	const MaterialData& getMaterialData(int blend) const { return m_materials[blend]; }

private:
	//! The entry of the blend id, or entry 0 when that one has no material.
	MaterialData& drawnMaterial(int blend);
	void replaceArrays(int n);
	void appendVertices(const Vertex* vertices, int n);
	void appendIndex(int stream_index);
	void setPassState(MaterialData& md, const pelune::video::detail::renderpass::SRenderState& state);
	//! Copies the current target into m_destination for a material that reads it; false when
	//! such a material gets no copy.
	bool copyDestination(MaterialData& md);

	pelune::video::IVideoDriver* m_driver;
	player_context* m_context;
	render_handler::buffer_mode m_buffer_mode;
	bool m_wire_frame;
	int m_base_vertex;
	int m_capacity;
	int m_vertex_count;
	int m_blend;
	int m_draw_count;
	boost::intrusive_ptr<pelune::video::IBuffer> m_vertex_buffer;
	boost::intrusive_ptr<pelune::video::CVertexStreams> m_streams;
	pelune::video::CPrimitiveStream m_primitives;
	Vertex* m_vertices;
	pelune::u16* m_indices;
	boost::intrusive_ptr<pelune::video::ITexture> m_texture;
	boost::intrusive_ptr<pelune::video::ITexture> m_destination;
	MaterialData m_materials[blend_mode::COUNT];
	mask_state m_mask_states[blend_mode::COUNT];
};

} // namespace swfrt

#endif
