#ifndef SWFRT_RENDER_SCENE_NODE_H
#define SWFRT_RENDER_SCENE_NODE_H

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/dimension2d.h"
#include "core/line3d.h"
#include "core/triangle3d.h"
#include "core/vector3d.h"
#include "scene/ISceneNode.h"
#include "swfrt/base/array.h"
#include "swfrt/base/point.h"
#include "swfrt/player/character.h"

namespace pelune
{
namespace scene
{
class IMesh;
}
namespace video
{
class IRenderTarget;
class ITexture;
} // namespace video
} // namespace pelune

namespace swfrt
{

class player;

//! Shows Flash characters on a 3D mesh: they are drawn, with the movie's own drawing, into a
//! render-target texture bound to the mesh's material, and touches that hit the mesh map back
//! into movie coordinates. A child of the mesh node it paints, named NODE_NAME.
class scene_node : public pelune::scene::ISceneNode, public character_scene_link
{
public:
	static const char* const NODE_NAME;

	//! target is a mesh scene node; the texture is size pixels.
	scene_node(player* p, pelune::scene::ISceneNode* target, const pelune::core::dimension2d<int>& size);
	~scene_node() override;

	//! Draws the attached characters into the texture; false when nothing was drawn.
	bool onRegisterSceneNode() override;
	void render(void*) override {}
	const pelune::core::aabbox3d<float>& getBoundingBox() const override { return m_bounding_box; }

	//! The character is shown here (in attach order; drawn in the movie's display order).
	void add_character(character* ch);
	void remove_character(character* ch) override;
	void clear_characters() { m_characters.resize(0); }
	int get_character_count() const { return m_characters.size(); }
	//! The touch on the mesh in movie pixels, truncated; (-100000, -100000) when it misses.
	void get_world_mouse(int& x, int& y);
	void get_world_mouse(float* x, float* y) override;
	//! The touch in the space of ch's parent, in twips.
	void get_local_mouse(character* ch, float& x, float& y);
	//! The texture-space position of the nearest hit of the ray on the mesh's two triangles.
	bool get_collision_uv(const pelune::core::line3d<float>& ray, point& uv);
	//! Maps the root's cursor onto the mesh again when it or the mesh moved.
	void update_inverse_transform();

	pelune::video::ITexture* get_texture() const { return m_texture.get(); }
	pelune::video::IRenderTarget* get_render_target() const { return m_render_target.get(); }
	pelune::u16 get_texture_param() const { return m_texture_param; }
	const array<character*>& get_display_order() const { return m_display_list; }

private:
	void init_corners();
	void collect_uvs(const pelune::scene::IMesh& mesh, point* out, int count);
	void build_dlist(character* ch);

	pelune::scene::ISceneNode* m_target;
	boost::intrusive_ptr<pelune::video::ITexture> m_texture;
	boost::intrusive_ptr<pelune::video::IRenderTarget> m_render_target;
	pelune::u16 m_texture_param;
	pelune::core::triangle3d<float> m_triangles[2];
	pelune::core::vector3d<float> m_corners[6];
	pelune::u16 m_corner_index[4];
	pelune::core::CMatrix4<float> m_cached_transform;
	pelune::core::aabbox3d<float> m_bounding_box;
	player* m_player;
	array<character*> m_characters;
	array<character*> m_display_list;
	float m_last_cursor[2];
	float m_world_mouse[2];
};

} // namespace swfrt

#endif
