#include "swfrt/player/character.h"

#include <cfloat>
#include <cmath>

#include "swfrt/base/point.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_member.h"

namespace swfrt
{

namespace
{

const float k_character_pi = 3.14159265358979f;

float character_finite(double v)
{
	return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

} // namespace

// stand-in until display characters are built
character::character(player* p, character* parent, int id, int type)
	: as_object(p), m_id(id), m_type(type), m_parent(parent), m_depth(0), m_ratio(0), m_clip_depth(0),
	  m_visible(true), m_needs_advance(true), m_has_mouse_handlers(false)
{
}

void character::recycle(character* parent, int id)
{
	m_id = id;
	m_parent = parent;
	m_name = kx_string();
	m_matrix.set_identity();
	m_cxform = cxform();
	m_effect = effect();
	m_ratio = 0;
	m_clip_depth = 0;
	m_depth = 0;
	m_visible = true;
	m_needs_advance = true;
	m_has_mouse_handlers = false;
}

matrix character::get_world_matrix() const
{
	matrix world = m_matrix;
	for (character* up = get_parent(); up; up = up->get_parent())
	{
		matrix outer = up->get_matrix();
		outer.concatenate(world);
		world = outer;
	}
	return world;
}

void character::notify_need_advance()
{
	for (character* c = this; c; c = c->get_parent())
		c->m_needs_advance = true;
}

kx_string character::get_target_path() const
{
	const character* parent = get_parent();
	if (!parent)
		return kx_string("/");
	kx_string path = parent->get_target_path();
	if (path != "/")
		path += "/";
	path += m_name;
	return path;
}

void character::get_bound(rect* bound)
{
	bound->m_x_min = bound->m_y_min = FLT_MAX;
	bound->m_x_max = bound->m_y_max = -FLT_MAX;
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
	if (state.m_character.get_ptr() != this)
		return;
	int mx = 0, my = 0, buttons = 0;
	get_mouse_state(&mx, &my, &buttons);
	point local(mx * 20.0f, my * 20.0f);
	if (character* parent = get_parent())
	{
		const matrix world = parent->get_world_matrix();
		world.transform_by_inverse(&local, point(mx * 20.0f, my * 20.0f));
	}
	if (!state.m_lock_centre)
	{
		if (!state.m_origin_set)
		{
			state.m_origin_x = m_matrix.m_[0][2] - local.m_x;
			state.m_origin_y = m_matrix.m_[1][2] - local.m_y;
			state.m_origin_set = true;
			set_drag_state(state);
		}
		local.m_x += state.m_origin_x;
		local.m_y += state.m_origin_y;
	}
	if (state.m_bound)
	{
		local.m_x = std::fmin(std::fmax(local.m_x, state.m_xmin * 20.0f), state.m_xmax * 20.0f);
		local.m_y = std::fmin(std::fmax(local.m_y, state.m_ymin * 20.0f), state.m_ymax * 20.0f);
	}
	m_matrix.m_[0][2] = local.m_x;
	m_matrix.m_[1][2] = local.m_y;
}

const char* character::call_method(const char* name, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const char* result = call_method_args(name, format, args);
	va_end(args);
	return result;
}

void character::get_parent_space_size(float* width, float* height)
{
	rect bound;
	get_bound(&bound);
	if (bound.m_x_max < bound.m_x_min || bound.m_y_max < bound.m_y_min)
	{
		*width = *height = 0;
		return;
	}
	m_matrix.transform(&bound);
	*width = bound.m_x_max - bound.m_x_min;
	*height = bound.m_y_max - bound.m_y_min;
}

bool character::get_member(const kx_stringi& name, as_value* out)
{
	if (as_object::get_member(name, out))
		return true;
	const int member = get_standard_member(name);
	return member != M_INVALID_MEMBER && get_display_property(member, out);
}

bool character::get_display_property(int member, as_value* out)
{
	as_value v;
	float width = 0, height = 0;
	switch (member)
	{
	case M_X:
		v.set_double(m_matrix.m_[0][2] / 20.0);
		break;
	case M_Y:
		v.set_double(m_matrix.m_[1][2] / 20.0);
		break;
	case M_XSCALE:
		v.set_double(m_matrix.get_x_scale() * 100.0);
		break;
	case M_YSCALE:
		v.set_double(m_matrix.get_y_scale() * 100.0);
		break;
	case M_ALPHA:
		v.set_double(m_cxform.m_[3][0] * 100.0);
		break;
	case M_VISIBLE:
		v.set_bool(m_visible);
		break;
	case M_WIDTH:
	case M_HEIGHT:
		get_parent_space_size(&width, &height);
		v.set_double((member == M_WIDTH ? width : height) / 20.0);
		break;
	case M_ROTATION:
		v.set_double(m_matrix.get_rotation() * 180.0 / k_character_pi);
		break;
	case M_TARGET:
		v.set_string(get_target_path().c_str());
		break;
	case M_NAME:
		v.set_string(m_name.c_str());
		break;
	case M_DROPTARGET:
	case M_URL:
		v.set_string("");
		break;
	case M_HIGHQUALITY:
	case M_FOCUSRECT:
		v.set_double(1);
		break;
	case M_SOUNDBUFTIME:
		v.set_double(0);
		break;
	case M_XMOUSE:
	case M_YMOUSE:
	{
		int mx = 0, my = 0, buttons = 0;
		get_mouse_state(&mx, &my, &buttons);
		point local;
		get_world_matrix().transform_by_inverse(&local, point(mx * 20.0f, my * 20.0f));
		v.set_double((member == M_XMOUSE ? local.m_x : local.m_y) / 20.0);
		break;
	}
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
	if (out)
		*out = v;
	return true;
}

bool character::set_member(const kx_stringi& name, const as_value& value)
{
	const int member = get_standard_member(name);
	if (member != M_INVALID_MEMBER && set_display_property(member, value))
		return true;
	return as_object::set_member(name, value);
}

bool character::set_display_property(int member, const as_value& value)
{
	const float v = character_finite(value.to_number());
	switch (member)
	{
	case M_X:
		m_matrix.m_[0][2] = v * 20.0f;
		return true;
	case M_Y:
		m_matrix.m_[1][2] = v * 20.0f;
		return true;
	case M_XSCALE:
	case M_YSCALE:
	{
		const float sx = member == M_XSCALE ? v / 100.0f : m_matrix.get_x_scale();
		const float sy = member == M_YSCALE ? v / 100.0f : m_matrix.get_y_scale();
		m_matrix.set_scale_rotation(sx, sy, m_matrix.get_rotation());
		return true;
	}
	case M_ALPHA:
		m_cxform.m_[3][0] = v / 100.0f;
		return true;
	case M_VISIBLE:
		m_visible = value.to_bool();
		return true;
	case M_WIDTH:
	case M_HEIGHT:
	{
		float width = 0, height = 0;
		get_parent_space_size(&width, &height);
		const float size = (member == M_WIDTH ? width : height);
		if (size <= 0)
			return true;
		const float factor = v * 20.0f / size;
		const float sx = m_matrix.get_x_scale() * (member == M_WIDTH ? factor : 1.0f);
		const float sy = m_matrix.get_y_scale() * (member == M_HEIGHT ? factor : 1.0f);
		m_matrix.set_scale_rotation(sx, sy, m_matrix.get_rotation());
		return true;
	}
	case M_ROTATION:
		m_matrix.set_scale_rotation(m_matrix.get_x_scale(), m_matrix.get_y_scale(), v * k_character_pi / 180.0f);
		return true;
	case M_NAME:
	{
		kx_string buffer;
		m_name = value.to_string(buffer);
		return true;
	}
	case M_HIGHQUALITY:
	case M_FOCUSRECT:
	case M_SOUNDBUFTIME:
		return true;
	default:
		return false;
	}
}

} // namespace swfrt
