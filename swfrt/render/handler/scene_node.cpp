/*
 * Draws Flash characters into a texture shown on a mesh, and maps the screen cursor back through
 * that mesh to a position in the movie. The constructor finds the corners of the target's quad,
 * then creates the texture and sets it on the target's first material. onRegisterSceneNode redraws
 * the texture from the linked characters, using build_dlist to put them in display order when
 * there are several. The mouse queries share one cached result, which update_inverse_transform
 * renews by casting a ray at the quad in get_collision_uv.
 */
#include "swfrt/render/handler/scene_node.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/vector2d.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/CTriangleSelector.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "swfrt/base/matrix.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace swfrt
{

using namespace pelune;

const char* const scene_node::NODE_NAME = "swfrt_render_node";

namespace
{

// Stands for both mouse coordinates when the ray misses the mesh, far outside where a movie would
// be.
const float scene_node_miss = -100000.0f;
unsigned s_scene_node_serial = 0;

video::IVideoDriver* scene_node_driver(player* p)
{
	return p && p->get_context() ? static_cast<video::IVideoDriver*>(p->get_context()->get_video_driver()) : nullptr;
}

boost::intrusive_ptr<scene::IMesh> scene_node_mesh(scene::ISceneNode* target)
{
	scene::IMeshSceneNode* node = dynamic_cast<scene::IMeshSceneNode*>(target);
	return node ? node->getMesh() : nullptr;
}

// T is the component type of the stored coordinates. A vertex that would lie past the end of the
// buffer is skipped, and its entry in out keeps the value the caller had there.
template <class T>
void scene_node_read_uvs(const video::SVertexStream& stream, const u32* indices, int triangles, point* out)
{
	const core::vector2d<T>* base = stream.mapBuffer<core::vector2d<T> >(video::EBRMA_READ);
	if (!base)
		return;
	const u8* bytes = reinterpret_cast<const u8*>(base);
	const u32 size = stream.Buffer->getSize();
	for (int t = 0; t < triangles; ++t)
		for (int k = 0; k < 3; ++k)
		{
			// Corners are read back to front: indices 0, 1, 2 put vertex 2 in the first slot of
			// out. init_corners pairs slot l here with m_corners[l], so the order must match the
			// selector's pointA, pointB, pointC.
			const u32 v = indices[3 * t + 2 - k];
			// The limit is measured from the start of the buffer and so includes the stream
			// offset, whereas the mapped pointer is used as already standing at that offset.
			const std::size_t at = stream.Offset + static_cast<std::size_t>(v) * stream.Stride;
			if (at + sizeof(core::vector2d<T>) > size)
				continue;
			const core::vector2d<T>* uv =
				reinterpret_cast<const core::vector2d<T>*>(bytes + static_cast<std::size_t>(v) * stream.Stride);
			out[3 * t + k] = point(static_cast<float>(uv->X), static_cast<float>(uv->Y));
		}
	stream.unmapBuffer();
}

float scene_node_axis(const core::vector3d<float>& v, int axis)
{
	return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

float scene_node_dist2(const core::vector3d<float>& a, const core::vector3d<float>& b)
{
	return (a - b).getLengthSQ();
}

// The two cross products point the same way when p and g lie on one side of the line through e and
// f. Zero counts as the same side, so a point on an edge belongs to the triangle.
bool scene_node_same_side(const core::vector3d<float>& p, const core::vector3d<float>& g, const core::vector3d<float>& e,
	const core::vector3d<float>& f)
{
	const core::vector3d<float> edge = f - e;
	return edge.crossProduct(p - e).dotProduct(edge.crossProduct(g - e)) >= 0.0f;
}

} // namespace

scene_node::scene_node(player* p, scene::ISceneNode* target, const core::dimension2d<int>& size)
	: scene::ISceneNode(-1), m_target(target), m_texture_param(0xFFFF),
	  m_bounding_box(core::vector3d<float>(-1, -1, -1), core::vector3d<float>(1, 1, 1)), m_player(p)
{
	setName(NODE_NAME);
	std::memset(m_corner_index, 0, sizeof(m_corner_index));
	// A cursor at (0, 0) thus still differs from the stored one, and the first query computes a
	// position.
	m_last_cursor[0] = m_last_cursor[1] = -1.0f;
	m_world_mouse[0] = m_world_mouse[1] = 0.0f;
	if (m_target)
		m_target->grab();
	init_corners();
	video::IVideoDriver* driver = scene_node_driver(p);
	if (!driver || size.Width <= 0 || size.Height <= 0)
		return;
	char name[64];
	const char* uid = m_target ? m_target->getUID() : "";
	// The texture takes the target's UID as its name; without one, the serial shared by all nodes
	// makes names such as swfrt_render_node_1.
	if (!uid || !*uid)
	{
		std::snprintf(name, sizeof(name), "%s_%u", NODE_NAME, ++s_scene_node_serial);
		uid = name;
	}
	// The option belongs to the driver, so it is off just for this texture and then put back for
	// others.
	const bool mipmaps = driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
	m_texture = driver->getTextureManager()->addTexture(size, uid, video::EPF_R8G8B8A8, true);
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, mipmaps);
	if (!m_texture)
		return;
	m_render_target = driver->createRenderTarget(m_texture, 0);
	boost::intrusive_ptr<scene::IMesh> mesh = scene_node_mesh(m_target);
	boost::intrusive_ptr<video::CMaterial> material = mesh && mesh->getMeshBufferCount() > 0 ? mesh->getMaterial(0) : nullptr;
	if (!material)
		return;
	m_texture_param = material->getMaterialRenderer()->getParameterID(video::ESPT_TEXTURE, 0);
	if (m_texture_param != 0xFFFF)
		material->setParameter(m_texture_param, 0, m_texture);
}

scene_node::~scene_node()
{
	m_characters.resize(0);
	m_display_list.resize(0);
	m_render_target = nullptr;
	m_texture = nullptr;
	if (m_target)
		m_target->drop();
}

// Files the corners of the first two triangles by their texture coordinates: slot 0 is left and
// low (v above 0.5), 1 left and high, 2 right and low, 3 right and high. A corner with uv (1, 0)
// goes to slot 3. Where both triangles share a corner, the later one wins. Positions stay in the
// mesh's own space.
void scene_node::init_corners()
{
	boost::intrusive_ptr<scene::IMesh> mesh = scene_node_mesh(m_target);
	if (!mesh)
		return;
	scene::CTriangleSelector selector(*mesh, nullptr, false);
	s32 n = 0;
	selector.getTriangles(m_triangles, 2, n, nullptr);
	for (s32 t = 0; t < n; ++t)
	{
		m_corners[3 * t] = m_triangles[t].pointA;
		m_corners[3 * t + 1] = m_triangles[t].pointB;
		m_corners[3 * t + 2] = m_triangles[t].pointC;
	}
	point uvs[6];
	collect_uvs(*mesh, uvs, 3 * n);
	for (int l = 0; l < 3 * n; ++l)
	{
		const bool left = uvs[l].m_x < 0.5f, low = uvs[l].m_y > 0.5f;
		m_corner_index[left ? (low ? 0 : 1) : (low ? 2 : 3)] = static_cast<u16>(l);
	}
}

// Reads mesh buffer 0 alone. The count is cut to the indices the stream declares and to those the
// index buffer can hold, so a short buffer fills fewer entries; out needs room for count points,
// six at most.
void scene_node::collect_uvs(const scene::IMesh& mesh, point* out, int count)
{
	if (mesh.getMeshBufferCount() == 0)
		return;
	boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh.getMeshBuffer(0);
	if (!buffer || !buffer->VertexStreams || buffer->VertexStreams->getStreamCount() == 0 ||
		!buffer->PrimitiveStream.IndexBuffer)
		return;
	const video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
	const u8* data = static_cast<const u8*>(primitives.IndexBuffer->map(video::EBRMA_READ));
	if (!data)
		return;
	const u32 width = primitives.IndexType == video::EIT_8BIT ? 1 : primitives.IndexType == video::EIT_16BIT ? 2 : 4;
	count = std::min(count, static_cast<int>(primitives.IndexCount));
	const u32 available = primitives.IndexBuffer->getSize() > primitives.Offset
		? (primitives.IndexBuffer->getSize() - primitives.Offset) / width : 0;
	count = std::min(count, static_cast<int>(available));
	u32 indices[6] = {};
	for (int i = 0; i < count && i < 6; ++i)
	{
		const u8* at = data + primitives.Offset + static_cast<std::size_t>(i) * width;
		indices[i] = width == 1 ? at[0] : width == 2 ? *reinterpret_cast<const u16*>(at) : *reinterpret_cast<const u32*>(at);
	}
	const video::SVertexStream* uv = buffer->VertexStreams->getStream(video::EVA_TEXCOORD0);
	if (uv != buffer->VertexStreams->getStreamsEnd() && uv->ValueCount == 2)
	{
		const int triangles = count / 3;
		switch (uv->ValueType)
		{
		case video::EVAVT_BYTE: scene_node_read_uvs<s8>(*uv, indices, triangles, out); break;
		case video::EVAVT_UBYTE: scene_node_read_uvs<u8>(*uv, indices, triangles, out); break;
		case video::EVAVT_SHORT: scene_node_read_uvs<s16>(*uv, indices, triangles, out); break;
		case video::EVAVT_USHORT: scene_node_read_uvs<u16>(*uv, indices, triangles, out); break;
		case video::EVAVT_INT: scene_node_read_uvs<s32>(*uv, indices, triangles, out); break;
		case video::EVAVT_UINT: scene_node_read_uvs<u32>(*uv, indices, triangles, out); break;
		case video::EVAVT_FLOAT: scene_node_read_uvs<f32>(*uv, indices, triangles, out); break;
		default: break;
		}
	}
	// Stored coordinates may be packed, and init_corners compares them with 0.5, so they are
	// unpacked here: 4096 with scale 1/4096 and offset 0 becomes 1. A zero scale in X or Y leaves
	// them as read.
	const core::vector3d<float>& scale = buffer->VertexStreams->getScaleOffsets()[2];
	const core::vector3d<float>& offset = buffer->VertexStreams->getScaleOffsets()[3];
	if (scale.X != 0 && scale.Y != 0)
		for (int i = 0; i < count; ++i)
			out[i] = point(offset.X + scale.X * out[i].m_x, offset.Y + scale.Y * out[i].m_y);
	primitives.IndexBuffer->unmap();
}

void scene_node::add_character(character* ch)
{
	if (!ch)
		return;
	for (int i = 0; i < m_characters.size(); ++i)
		if (m_characters[i] == ch)
			return;
	m_characters.push_back(ch);
	ch->set_scene_link(this);
}

void scene_node::remove_character(character* ch)
{
	for (int i = 0; i < m_characters.size(); ++i)
		if (m_characters[i] == ch)
		{
			// Closes the gap by moving later entries down, which keeps their order.
			for (int k = i + 1; k < m_characters.size(); ++k)
				m_characters[k - 1] = m_characters[k];
			m_characters.resize(m_characters.size() - 1);
			return;
		}
}

// Walks the tree depth first, parent ahead of children, so the list comes out in display order. A
// hidden character ends the walk for its whole subtree, as does an alpha multiplier that is
// negative or not a number; zero passes. Children of a linked sprite are still visited and listed
// themselves if linked.
void scene_node::build_dlist(character* ch)
{
	if (!ch || !ch->get_visible())
		return;
	const float alpha = ch->get_world_cxform().m_[3][0];
	if (!(alpha >= 0.0f))
		return;
	if (ch->get_scene_link() == this)
		m_display_list.push_back(ch);
	if (!ch->is(AS_SPRITE))
		return;
	const display_list& children = static_cast<sprite_instance*>(ch)->get_display_list();
	for (int i = 0; i < children.size(); ++i)
		build_dlist(children.get_character(i));
}

bool scene_node::onRegisterSceneNode()
{
	bool visible = false;
	for (int i = 0; i < m_characters.size() && !visible; ++i)
		visible = m_characters[i]->get_visible();
	video::IVideoDriver* driver = scene_node_driver(m_player);
	// Without a render target there is nowhere to draw: drawing would land on the screen.
	if (!visible || !driver || !m_render_target || !m_player || !m_player->get_root())
		return false;
	m_display_list.resize(0);
	// A lone character needs no ordering, so the walk over the whole movie is skipped, and with it
	// the alpha test.
	if (m_characters.size() == 1)
		m_display_list.push_back(m_characters[0]);
	else
		build_dlist(m_player->get_root()->get_root_movie());
	driver->pushRenderTarget(m_render_target);
	driver->clearBuffers(1);
	root* r = m_player->get_root();
	for (int i = 0; i < m_display_list.size(); ++i)
	{
		character* c = m_display_list[i];
		// The link is cleared just for the display call, so the character has no scene node while
		// it is drawn here. It must be put back, because build_dlist selects characters by it.
		c->set_scene_link(nullptr);
		r->begin_display();
		c->display();
		r->end_display();
		c->set_scene_link(this);
	}
	driver->popRenderTarget();
	return true;
}

void scene_node::update_inverse_transform()
{
	root* r = m_player ? m_player->get_root() : nullptr;
	if (!r || !m_target)
		return;
	const float x = r->get_cursor_screen_x(), y = r->get_cursor_screen_y();
	const core::CMatrix4<float>& transform = m_target->getAbsoluteTransformation();
	// Two identity matrices count as equal even if their bytes differ; other matrices must match
	// byte for byte.
	const bool same_transform = (transform.isIdentity() && m_cached_transform.isIdentity()) ||
		std::memcmp(transform.pointer(), m_cached_transform.pointer(), 16 * sizeof(float)) == 0;
	if (x == m_last_cursor[0] && y == m_last_cursor[1] && same_transform)
		return;
	core::line3d<float> ray;
	if (scene::CSceneManager* manager = getSceneManager())
		if (manager->getSceneCollisionManager())
			ray = manager->getSceneCollisionManager()->getRayFromScreenCoordinates(
				core::position2d<s32>(static_cast<s32>(x), static_cast<s32>(y)));
	point uv;
	if (get_collision_uv(ray, uv))
	{
		int vx, vy, vw, vh;
		r->get_viewport(&vx, &vy, &vw, &vh);
		// The hit is a fraction of the texture, scaled to viewport pixels before the conversion to
		// movie units: uv (0.5, 0.25) in an 800 x 480 viewport gives (400, 120).
		point p(uv.m_x * vw, uv.m_y * vh);
		r->screen_to_logical(p);
		m_world_mouse[0] = p.m_x;
		m_world_mouse[1] = p.m_y;
	}
	else
		m_world_mouse[0] = m_world_mouse[1] = scene_node_miss;
	// Stored after a miss as well, so an unchanged cursor and target do not cast the ray again.
	m_cached_transform = transform;
	m_last_cursor[0] = x;
	m_last_cursor[1] = y;
}

void scene_node::get_world_mouse(int& x, int& y)
{
	update_inverse_transform();
	x = static_cast<int>(m_world_mouse[0]);
	y = static_cast<int>(m_world_mouse[1]);
}

// Goes through the integer version, so the fraction is cut off: 12.7 comes out as 12.
void scene_node::get_world_mouse(float* x, float* y)
{
	int ix, iy;
	get_world_mouse(ix, iy);
	*x = static_cast<float>(ix);
	*y = static_cast<float>(iy);
}

// Gives the mouse in the space of the character's parent, in twips, 20 to the pixel: 10.5 becomes
// 210 before the parent's inverse matrix is applied. Without a parent the result stays in world
// space. It reads the stored floats, not the truncated integers.
void scene_node::get_local_mouse(character* ch, float& x, float& y)
{
	update_inverse_transform();
	point p(m_world_mouse[0] * 20.0f, m_world_mouse[1] * 20.0f);
	character* parent = ch ? ch->get_parent() : nullptr;
	if (parent)
	{
		point local;
		parent->get_world_matrix().transform_by_inverse(&local, p);
		p = local;
	}
	x = p.m_x;
	y = p.m_y;
}

// Tests the triangles in world space, keeps the hit nearest the ray's start and turns it into
// texture coordinates. uv is written only when the result is true.
bool scene_node::get_collision_uv(const core::line3d<float>& ray, point& uv)
{
	if (!m_target)
		return false;
	const core::CMatrix4<float>& world = m_target->getAbsoluteTransformation();
	const core::vector3d<float> s = ray.start, e = ray.end;
	const float length2 = scene_node_dist2(s, e);
	core::vector3d<float> d = e - s;
	if (d.getLengthSQ() > 0)
		d.normalize();
	float best = FLT_MAX;
	bool found = false;
	core::vector3d<float> hit;
	for (const core::triangle3d<float>& local : m_triangles)
	{
		core::vector3d<float> q[3] = {local.pointA, local.pointB, local.pointC};
		for (core::vector3d<float>& v : q)
			world.transformVect(v);
		bool outside = false;
		for (int axis = 0; axis < 3 && !outside; ++axis)
		{
			const float sa = scene_node_axis(s, axis), ea = scene_node_axis(e, axis);
			const float lo = std::min(sa, ea), hi = std::max(sa, ea);
			const float a = scene_node_axis(q[0], axis), b = scene_node_axis(q[1], axis), c = scene_node_axis(q[2], axis);
			// Quick rejection: a triangle wholly below or above the ray's span on one axis cannot
			// be hit.
			outside = (a < lo && b < lo && c < lo) || (a > hi && b > hi && c > hi);
		}
		if (outside)
			continue;
		if (!(scene_node_dist2(q[0], s) < best || scene_node_dist2(q[1], s) < best || scene_node_dist2(q[2], s) < best))
			continue;
		core::vector3d<float> n = (q[2] - q[0]).crossProduct(q[1] - q[0]);
		if (n.getLengthSQ() > 0)
			n.normalize();
		// k is the cosine between ray and normal. Near zero the ray runs along the plane and the
		// division below would blow up; a triangle without area or a ray without length gives zero
		// too. The sign is ignored, so both faces can be hit.
		const float k = d.dotProduct(n);
		if (std::fabs(k) <= 0.000001f)
			continue;
		// Distance along the ray to the plane: from (0, 0, -5) along +Z to the plane z = 0 with
		// normal +Z, k is 1 and t is 5.
		const float t = -(n.dotProduct(s) - n.dotProduct(q[0])) / k;
		const core::vector3d<float> p = s + d * t;
		if (!scene_node_same_side(p, q[0], q[1], q[2]) || !scene_node_same_side(p, q[1], q[0], q[2]) ||
			!scene_node_same_side(p, q[2], q[0], q[1]))
			continue;
		const float ps = scene_node_dist2(p, s);
		// p lies on the ray's line, so being nearer to both ends than the ray is long places it
		// between them. Hits behind the start or past the end fail one of the tests.
		if (ps < length2 && scene_node_dist2(p, e) < length2 && ps < best)
		{
			best = ps;
			hit = p;
			found = true;
		}
	}
	if (!found)
		return false;
	// m_corners is in the mesh's own space, so the hit has to return there before it is measured
	// against the corners.
	core::CMatrix4<float> inverse(core::EM4CONST_NOTHING);
	if (world.getInverse(inverse))
		inverse.transformVect(hit);
	// The high left corner is the origin, with u running to the high right corner and v to the low
	// left one. Dividing by the squared edge length gives a fraction: a hit 1 along an edge of 4
	// yields 4 / 16 = 0.25. An edge without length gives 0.
	const core::vector3d<float>& o = m_corners[m_corner_index[1]];
	const core::vector3d<float> ux = m_corners[m_corner_index[3]] - o, vy = m_corners[m_corner_index[0]] - o;
	const core::vector3d<float> h = hit - o;
	uv.m_x = ux.getLengthSQ() > 0 ? ux.dotProduct(h) / ux.getLengthSQ() : 0.0f;
	uv.m_y = vy.getLengthSQ() > 0 ? vy.dotProduct(h) / vy.getLengthSQ() : 0.0f;
	return true;
}

} // namespace swfrt
