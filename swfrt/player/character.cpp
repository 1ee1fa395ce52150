/*
 * Keeps a display character's transforms, name and links to its parent, and answers the display
 * properties that scripts read and write. Setters copy a value into the private record and point
 * the local transform at it, while the point functions only redirect the pointer. A changed matrix
 * or colour transform marks its world value stale, and the next read rebuilds it from the topmost
 * stale ancestor. Questions a plain character cannot answer, such as drag and mouse state, climb
 * the parent chain. Positions and sizes are held in twips, 20 to a pixel, and scripts see pixels.
 */
#include "swfrt/player/character.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "swfrt/base/array.h"
#include "swfrt/base/point.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_member.h"

namespace swfrt
{

namespace
{

const float k_character_pi = 3.1415927f;
const double k_character_degrees_per_radian = 57.295776;

//! The effect of a character that was never given one: no filters, normal blend.
const effect s_character_identity_effect;

// NaN and the infinities become 0, so that such a number from a script does not end up in a
// transform.
float character_finite(double v)
{
	return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

//! Below the smallest normal float (or not a number) a size counts as none.
float character_size(float size)
{
	// A comparison with NaN is false, so NaN takes the 0 branch as well.
	return size >= FLT_MIN ? size : 0.0f;
}

} // namespace

// Starts on the shared identities with no private record. Both world values start stale, so the
// first read computes them.
character::character(player* p, character* parent, int id, int type)
	: as_object(p), m_id(id), m_type(type), m_parent(parent), m_cxform(&cxform::identity), m_matrix(&matrix::identity),
	  m_effect(&s_character_identity_effect), m_custom(nullptr), m_ratio(0), m_depth(0), m_clip_depth(0),
	  m_world_matrix_dirty(true), m_world_cxform_dirty(true), m_visible(true), m_has_mouse_handlers(false),
	  m_needs_advance(true)
{
}

character::~character()
{
	// The scene node keeps a plain pointer to what it shows.
	detach_scene_node();
	// Must follow the detach, which finds the scene link in this record.
	delete m_custom;
}

character* character::get_parent() const
{
	return m_parent.get_ptr();
}

// The private record is not freed: the three pointers just go back to the shared values, and a
// later setter fills the same record again.
void character::recycle(character* parent, int id)
{
	m_id = id;
	m_ratio = 0;
	m_depth = 0;
	m_clip_depth = 0;
	m_parent = parent;
	m_name = kx_string();
	m_matrix = &matrix::identity;
	m_cxform = &cxform::identity;
	m_effect = &s_character_identity_effect;
	m_visible = true;
	m_has_mouse_handlers = false;
	m_needs_advance = true;
	m_world_matrix_dirty = true;
	m_world_cxform_dirty = true;
}

void character::advance(float)
{
	m_needs_advance = false;
}

character::custom* character::get_custom()
{
	// The setters check the result for null and then leave the character as it was.
	if (!m_custom)
		m_custom = new (swf::MEMHINT_DEFAULT) custom();
	return m_custom;
}

void character::set_name(const kx_string& name)
{
	if (name == m_name)
		return;
	// Copied before the name changes, because the parent needs the old name to find its entry for
	// this child.
	const kx_string old(m_name);
	m_name = name;
	if (character* parent = get_parent())
		parent->notify_child_renamed(this, old);
}

void character::set_matrix(const matrix& m)
{
	custom* own = get_custom();
	if (!own)
		return;
	own->m_matrix = m;
	m_matrix = &own->m_matrix;
	// Only this character is marked. A descendant discovers the change when its own read walks up
	// the ancestors.
	m_world_matrix_dirty = true;
}

void character::set_cxform(const cxform& c)
{
	custom* own = get_custom();
	if (!own)
		return;
	own->m_cxform = c;
	m_cxform = &own->m_cxform;
	m_world_cxform_dirty = true;
}

void character::set_effect(const effect& fx)
{
	custom* own = get_custom();
	if (!own)
		return;
	own->m_effect = fx;
	m_effect = &own->m_effect;
}

void character::point_matrix_at(const matrix* m)
{
	const matrix* target = m ? m : &matrix::identity;
	// Compares addresses, not contents: pointing again at the same matrix keeps the cached world
	// value, even if that matrix was edited in place.
	if (target == m_matrix)
		return;
	m_matrix = target;
	m_world_matrix_dirty = true;
}

void character::point_cxform_at(const cxform* c)
{
	const cxform* target = c ? c : &cxform::identity;
	if (target == m_cxform)
		return;
	m_cxform = target;
	m_world_cxform_dirty = true;
}

void character::point_effect_at(const effect* fx)
{
	// Nothing is marked stale here, because an effect has no cached world value.
	m_effect = fx ? fx : &s_character_identity_effect;
}

character* character::find_stale_ancestor(bool character::*flag)
{
	// The walk goes on past the first hit so that the highest one wins. With a grandparent and
	// this character both stale, the grandparent is returned, and updating starts there.
	character* stale = nullptr;
	for (character* c = this; c; c = c->get_parent())
		if (c->*flag)
			stale = c;
	return stale;
}

const matrix& character::get_world_matrix()
{
	if (character* stale = find_stale_ancestor(&character::m_world_matrix_dirty))
		stale->update_world_matrix();
	// A parent that does not update its children (a button) leaves this one to itself.
	if (m_world_matrix_dirty)
		update_world_matrix();
	return m_world_matrix;
}

const cxform& character::get_world_cxform()
{
	if (character* stale = find_stale_ancestor(&character::m_world_cxform_dirty))
		stale->update_world_cxform();
	if (m_world_cxform_dirty)
		update_world_cxform();
	return m_world_cxform;
}

void character::update_world_matrix()
{
	character* parent = get_parent();
	// When called on the topmost stale character, the parent's getter finds nothing stale above
	// and returns its cached value, so the recursion ends quickly. The local matrix is
	// concatenated onto the parent's; the order matters, since matrix products do not commute.
	m_world_matrix = parent ? parent->get_world_matrix() : matrix::identity;
	m_world_matrix.concatenate(*m_matrix);
	m_world_matrix_dirty = false;
}

void character::update_world_cxform()
{
	character* parent = get_parent();
	m_world_cxform = parent ? parent->get_world_cxform() : cxform::identity;
	// Skips the work when the pointer is still at the shared identity. A private copy that happens
	// to equal the identity is concatenated as usual.
	if (m_cxform != &cxform::identity)
		m_world_cxform.concatenate(*m_cxform);
	m_world_cxform_dirty = false;
}

void character::notify_need_advance()
{
	// The whole chain is marked because a parent that is not advanced itself would not get as far
	// as advancing this character.
	for (character* c = this; c; c = c->get_parent())
		c->m_needs_advance = true;
}

kx_string character::get_target_path()
{
	// Up to the root, or to the first ancestor whose _target a script answers; then the names
	// on the way back down.
	const kx_stringi target_name("_target");
	array<const character*> named;
	kx_string path("/");
	for (character* c = this; character* parent = c->get_parent(); c = parent)
	{
		// A character is added only when it has a parent, so the root adds no name and its own
		// path stays "/".
		named.push_back(c);
		as_value own;
		if (parent->get_script_member(target_name, &own))
		{
			path = own.to_kx_string();
			break;
		}
	}
	// Names were gathered from the child upwards, so they are read backwards. For b inside a
	// inside the root the list is b, a, and the path grows from "/" to "/a" to "/a/b". If a script
	// on a answers _target with "/x", only b is listed and the result is "/x/b".
	for (int i = named.size() - 1; i >= 0; --i)
	{
		// The bare root path already ends in a slash; adding another would give "//a".
		if (path != "/")
			path += "/";
		path += named[i]->m_name.empty() ? kx_string("noname") : named[i]->m_name;
	}
	return path;
}

void character::set_display_callback(display_callback callback, void* user)
{
	custom* own = get_custom();
	if (!own)
		return;
	own->m_display_callback = callback;
	own->m_display_callback_user = user;
}

void character::do_display_callback()
{
	// Also guarantees that m_custom is not null for the call below.
	if (!has_display_callback())
		return;
	if (s_render_handler)
		s_render_handler->begin_display_callback();
	render_state state;
	state.m_character = this;
	state.m_world_matrix = get_world_matrix();
	state.m_world_cxform = get_world_cxform();
	m_custom->m_display_callback(state, m_custom->m_display_callback_user);
	if (s_render_handler)
		s_render_handler->end_display_callback();
}

void character::set_scene_link(character_scene_link* link)
{
	if (custom* own = get_custom())
		own->m_scene_link = link;
}

void character::detach_scene_node()
{
	character_scene_link* link = get_scene_link();
	if (!link)
		return;
	// The link is told first, then forgotten. A second call finds no link and does nothing.
	link->remove_character(this);
	m_custom->m_scene_link = nullptr;
}

void character::get_bound(rect* bound)
{
	// Minimum above maximum marks the bounds as empty.
	bound->m_x_min = bound->m_y_min = FLT_MAX;
	bound->m_x_max = bound->m_y_max = -FLT_MAX;
}

float character::get_width()
{
	rect bound;
	get_bound(&bound);
	// For empty bounds the subtraction gives minus infinity, which character_size turns into 0.
	return character_size(bound.m_x_max - bound.m_x_min);
}

float character::get_height()
{
	rect bound;
	get_bound(&bound);
	return character_size(bound.m_y_max - bound.m_y_min);
}

character* character::get_root_movie()
{
	if (character* parent = get_parent())
		return parent->get_root_movie();
	root* r = get_root();
	return r ? r->get_root_movie() : nullptr;
}

movie_definition_sub* character::get_movie_definition()
{
	character* parent = get_parent();
	return parent ? parent->get_movie_definition() : nullptr;
}

character_def* character::find_exported_resource(const kx_stringi& name)
{
	// This reference ends with the call; the pointer returned stays valid through the one
	// m_exports holds. An own export hides a parent's export of the same name.
	smart_ptr<character_def> def;
	if (m_exports.get(name, &def))
		return def.get_ptr();
	character* parent = get_parent();
	return parent ? parent->find_exported_resource(name) : nullptr;
}

void character::get_drag_state(drag_state* state)
{
	if (character* parent = get_parent())
		parent->get_drag_state(state);
}

void character::set_drag_state(const drag_state& state)
{
	if (character* parent = get_parent())
		parent->set_drag_state(state);
}

void character::stop_drag()
{
	if (character* parent = get_parent())
		parent->stop_drag();
}

void character::get_mouse_state(int* x, int* y, int* buttons)
{
	*x = *y = *buttons = 0;
	if (character* parent = get_parent())
		parent->get_mouse_state(x, y, buttons);
}

void character::do_mouse_drag()
{
	drag_state state;
	get_drag_state(&state);
	// If no ancestor fills in the state, it keeps its null character and nothing moves.
	if (state.m_character.get_ptr() != this)
		return;
	int mx = 0, my = 0, buttons = 0;
	get_mouse_state(&mx, &my, &buttons);
	point local(mx * 20.0f, my * 20.0f);
	// The drag works in the parent's space, since that is where this character's translation is
	// expressed.
	if (character* parent = get_parent())
		parent->get_world_matrix().transform_by_inverse(&local, point(mx * 20.0f, my * 20.0f));
	if (!state.m_lock_centre)
	{
		if (!state.m_origin_set)
		{
			// Remembers how far the character's origin lay from the mouse at the first step, so
			// that it does not jump to the pointer. Grabbed at 600 twips while placed at 1000, the
			// offset is 400; with the mouse at 800 it is placed at 1200.
			state.m_origin_x = m_matrix->m_[0][2] - local.m_x;
			state.m_origin_y = m_matrix->m_[1][2] - local.m_y;
			state.m_origin_set = true;
			// state is a local copy. Without writing it back, the offset would be taken afresh at
			// each step and cancel the mouse's movement.
			set_drag_state(state);
		}
		local.m_x += state.m_origin_x;
		local.m_y += state.m_origin_y;
	}
	if (state.m_bound)
	{
		// The bounds are in pixels, hence the factor 20. The maximum is applied last, so it wins
		// if the two are reversed.
		local.m_x = std::fmin(std::fmax(local.m_x, state.m_xmin * 20.0f), state.m_xmax * 20.0f);
		local.m_y = std::fmin(std::fmax(local.m_y, state.m_ymin * 20.0f), state.m_ymax * 20.0f);
	}
	// Copying the current matrix keeps scale and rotation; only the translation is replaced.
	matrix moved = *m_matrix;
	moved.m_[0][2] = local.m_x;
	moved.m_[1][2] = local.m_y;
	set_matrix(moved);
}

const char* character::call_method(const char* name, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const char* result = call_method_args(name, format, args);
	va_end(args);
	return result;
}

bool character::get_script_member(const kx_stringi& name, as_value* out)
{
	// The qualified call is needed: the character's own get_member calls this function, and going
	// through it again would not end.
	return as_object::get_member(name, out);
}

bool character::get_member(const kx_stringi& name, as_value* out)
{
	// On reading, a script's member comes before a display property of the same name; set_member
	// tries them in the opposite order.
	if (get_script_member(name, out))
		return true;
	const int member = get_standard_member(name);
	return member != M_INVALID_MEMBER && get_display_property(member, out);
}

void character::get_local_mouse(int member, as_value* out)
{
	int mx = 0, my = 0, buttons = 0;
	get_mouse_state(&mx, &my, &buttons);
	float x = static_cast<float>(mx);
	float y = static_cast<float>(my);
	// A character shown on a mesh takes the touch where it meets the mesh.
	for (character* c = this; c; c = c->get_parent())
		if (character_scene_link* link = c->get_scene_link())
		{
			link->get_world_mouse(&x, &y);
			break;
		}
	point local;
	// Uses this character's own world matrix, unlike dragging, so the answer is in its local
	// space, before being divided back into pixels.
	get_world_matrix().transform_by_inverse(&local, point(x * 20.0f, y * 20.0f));
	out->set_double((member == M_XMOUSE ? local.m_x : local.m_y) / 20.0);
}

bool character::get_display_property(int member, as_value* out)
{
	as_value v;
	switch (member)
	{
	case M_X:
		v.set_double(m_matrix->m_[0][2] / 20.0);
		break;
	case M_Y:
		v.set_double(m_matrix->m_[1][2] / 20.0);
		break;
	case M_XSCALE:
		v.set_double(m_matrix->get_x_scale() * 100.0);
		break;
	case M_YSCALE:
		v.set_double(m_matrix->get_y_scale() * 100.0);
		break;
	case M_ALPHA:
		v.set_double(m_cxform->m_[3][0] * 100.0);
		break;
	case M_VISIBLE:
		v.set_bool(m_visible);
		break;
	case M_WIDTH:
		// Whole pixels, cut towards zero: 1990 twips are 99.5 pixels and read as 99.
		v.set_double(std::trunc(get_width() / 20.0f));
		break;
	case M_HEIGHT:
		v.set_double(std::trunc(get_height() / 20.0f));
		break;
	case M_ROTATION:
		v.set_double(m_matrix->get_rotation() * k_character_degrees_per_radian);
		break;
	case M_TARGET:
		v.set_string(get_target_path().c_str());
		break;
	case M_NAME:
		v.set_string(m_name.c_str());
		break;
	case M_DROPTARGET:
		v.set_string("/_root");
		break;
	case M_URL:
		v.set_string("swfrt");
		break;
	case M_HIGHQUALITY:
		v.set_bool(true);
		break;
	case M_FOCUSRECT:
		v.set_bool(false);
		break;
	case M_SOUNDBUFTIME:
		v.set_double(0);
		break;
	case M_XMOUSE:
	case M_YMOUSE:
		get_local_mouse(member, &v);
		break;
	case M_PARENT:
	case MDOT2:
		v.set_as_object(get_parent());
		break;
	case M_THIS:
	case MDOT:
		v.set_as_object(this);
		break;
	case M_ROOT:
	case M_LEVEL0:
		v.set_as_object(get_root_movie());
		break;
	case M_GLOBAL:
		v.set_as_object(get_global());
		break;
	case M_STAGE:
	{
		player* p = get_player();
		v.set_as_object(p ? p->get_stage() : nullptr);
		break;
	}
	default:
		return false;
	}
	// With a null out the call only tells whether the property exists.
	if (out)
		*out = v;
	return true;
}

bool character::set_member(const kx_stringi& name, const as_value& value)
{
	// A writable display property takes the value and no object member is made, so a later read
	// still gets the live property.
	const int member = get_standard_member(name);
	if (member != M_INVALID_MEMBER && set_display_property(member, value))
		return true;
	return as_object::set_member(name, value);
}

void character::set_scale_rotation(float x_scale, float y_scale, float rotation)
{
	// Edits a copy because m_matrix may point at a value shared with other characters.
	matrix m = *m_matrix;
	m.set_scale_rotation(x_scale, y_scale, rotation);
	set_matrix(m);
}

void character::set_alpha(float alpha)
{
	cxform c = *m_cxform;
	c.m_[3][0] = alpha;
	set_cxform(c);
}

bool character::set_display_property(int member, const as_value& value)
{
	const double number = value.to_number();
	// The matrix is set from both scales and the rotation together, so the current ones are read
	// first and the parts not being written are handed back unchanged.
	const float x_scale = m_matrix->get_x_scale();
	const float y_scale = m_matrix->get_y_scale();
	const float rotation = m_matrix->get_rotation();
	switch (member)
	{
	case M_X:
	case M_Y:
	{
		matrix m = *m_matrix;
		// Row 0 holds x and row 1 holds y; 10 pixels are stored as 200 twips.
		m.m_[member == M_X ? 0 : 1][2] = character_finite(number) * 20.0f;
		set_matrix(m);
		return true;
	}
	case M_XSCALE:
		set_scale_rotation(static_cast<float>(number / 100.0), y_scale, rotation);
		return true;
	case M_YSCALE:
		set_scale_rotation(x_scale, static_cast<float>(number / 100.0), rotation);
		return true;
	case M_ALPHA:
		set_alpha(character_finite(number / 100.0));
		return true;
	case M_VISIBLE:
		m_visible = value.to_bool();
		return true;
	case M_WIDTH:
	case M_HEIGHT:
	{
		// The test below is written as a negated comparison so that NaN is refused as well. The
		// write still counts as handled.
		const float wanted = static_cast<float>(number);
		const float size = (member == M_WIDTH ? get_width() : get_height()) / 20.0f;
		// Nothing to scale from, or nothing to scale to: a zero size would make the factor infinite.
		if (!(wanted > 0) || size <= 0)
			return true;
		// The measured size already includes the present scale, so that scale is corrected by the
		// ratio. At 100 pixels wide with scale 1, asking for 50 gives 1 / (100 / 50), or 0.5.
		if (member == M_WIDTH)
			set_scale_rotation(x_scale / (size / wanted), y_scale, rotation);
		else
			set_scale_rotation(x_scale, y_scale / (size / wanted), rotation);
		return true;
	}
	case M_ROTATION:
		set_scale_rotation(x_scale, y_scale, static_cast<float>(number) * k_character_pi / 180.0f);
		return true;
	case M_NAME:
		// Goes through set_name so that the parent hears of the new name.
		set_name(value.to_kx_string());
		return true;
	case M_HIGHQUALITY:
	case M_FOCUSRECT:
	case M_SOUNDBUFTIME:
		// Accepted without effect. Returning true keeps set_member from storing an object member,
		// which would then hide the fixed answer on reading.
		return true;
	default:
		// Read-only properties such as _target end here too, and set_member then passes them to
		// as_object like other names.
		return false;
	}
}

} // namespace swfrt
