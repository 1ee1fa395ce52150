/*
 * Gives scripts a matrix object whose methods either change it in place or return a new object.
 * translate, rotate, scale and concat each build or fetch a second matrix and pass it to
 * matrix_premultiply, so every operation acts after those already in the object. clone and the
 * constructor wrap a matrix in a new as_matrix, and transformPoint returns a new point. A receiver
 * of another type, or too few arguments, makes a method return without effect.
 */
#include "swfrt/player/as_matrix.h"

#include <new>

#include "swfrt/base/finite.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_point.h"
#include "swfrt/player/class_method.h"

namespace swfrt
{

namespace
{

const class_method k_matrix_methods[] = {{"translate", as_matrix_translate}, {"rotate", as_matrix_rotate},
	{"scale", as_matrix_scale}, {"concat", as_matrix_concat}, {"clone", as_matrix_clone}, {"invert", as_matrix_invert},
	{"transformPoint", as_matrix_transform_point}};

//! The entry that constructor argument n (from 0) fills.
float* matrix_ctor_entry(matrix& m, int argument)
{
	// The argument number must be 0 to 5, as nothing here checks it; the constructor's count keeps
	// to that. Argument 4, for instance, fills row 0, column 2.
	static const int k_rows[] = {0, 0, 1, 1, 0, 1};
	static const int k_cols[] = {0, 1, 0, 1, 2, 2};
	return &m.m_[k_rows[argument]][k_cols[argument]];
}

float matrix_argument(const fn_call& fn, int n)
{
	return static_cast<float>(fn.arg(n).to_number());
}

//! this := left x this (left applied last).
void matrix_premultiply(as_matrix* obj, const matrix& left)
{
	// The product is built in a local, so left may be the object's own matrix, as when a matrix is
	// concatenated with itself. Order matters: scaling by 2 and then translating by 10 takes x = 3
	// to 16, not 26.
	matrix product = left;
	product.concatenate(obj->get_matrix());
	obj->set_matrix(product);
}

// The new object copies m, so callers may pass a local matrix.
void matrix_result(const fn_call& fn, const matrix& m)
{
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_matrix(fn.env->get_player(), &m));
}

} // namespace

// The methods are added to each object as it is made.
as_matrix::as_matrix(player* p, const matrix* m) : as_object(p), m_matrix(m ? *m : matrix::identity)
{
	add_class_methods(this, k_matrix_methods);
}

void as_global_matrix_ctor(const fn_call& fn)
{
	matrix m;
	// Arguments after the sixth are ignored.
	const int count = fn.nargs < 6 ? fn.nargs : 6;
	for (int i = 0; i < count; ++i)
		*matrix_ctor_entry(m, i) = finite_or_zero(matrix_argument(fn, i));
	matrix_result(fn, m);
}

void as_matrix_translate(const fn_call& fn)
{
	as_matrix* obj = cast_to<as_matrix>(fn.this_ptr);
	if (!obj || fn.nargs < 2)
		return;
	matrix translation;
	translation.concatenate_translation(matrix_argument(fn, 0), matrix_argument(fn, 1));
	matrix_premultiply(obj, translation);
}

void as_matrix_rotate(const fn_call& fn)
{
	as_matrix* obj = cast_to<as_matrix>(fn.this_ptr);
	if (!obj || fn.nargs < 1)
		return;
	matrix rotation;
	// Unit scales leave a pure rotation; as_matrix_scale uses the same call with angle 0 for a
	// pure scaling.
	rotation.set_scale_rotation(1, 1, matrix_argument(fn, 0));
	matrix_premultiply(obj, rotation);
}

void as_matrix_scale(const fn_call& fn)
{
	as_matrix* obj = cast_to<as_matrix>(fn.this_ptr);
	if (!obj || fn.nargs < 2)
		return;
	matrix scaling;
	scaling.set_scale_rotation(matrix_argument(fn, 0), matrix_argument(fn, 1), 0);
	matrix_premultiply(obj, scaling);
}

void as_matrix_concat(const fn_call& fn)
{
	as_matrix* obj = cast_to<as_matrix>(fn.this_ptr);
	// A missing argument or one that is not a matrix gives null, and the object then stays as it
	// is.
	const as_matrix* other = fn.nargs >= 1 ? cast_to<as_matrix>(fn.arg(0).to_object()) : nullptr;
	if (obj && other)
		matrix_premultiply(obj, other->get_matrix());
}

void as_matrix_clone(const fn_call& fn)
{
	if (as_matrix* obj = cast_to<as_matrix>(fn.this_ptr))
		matrix_result(fn, obj->get_matrix());
}

void as_matrix_invert(const fn_call& fn)
{
	as_matrix* obj = cast_to<as_matrix>(fn.this_ptr);
	if (!obj)
		return;
	// The inverse is built in a separate matrix, so the source stays whole while it is read.
	matrix inverse;
	inverse.set_inverse(obj->get_matrix());
	obj->set_matrix(inverse);
}

void as_matrix_transform_point(const fn_call& fn)
{
	as_matrix* obj = cast_to<as_matrix>(fn.this_ptr);
	const as_point* pt = fn.nargs >= 1 ? cast_to<as_point>(fn.arg(0).to_object()) : nullptr;
	if (!obj || !pt)
		return;
	// The result goes to a new point; the script's argument is not changed.
	point out;
	obj->get_matrix().transform(&out, pt->get_point());
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_point(fn.env->get_player(), out.m_x, out.m_y));
}

} // namespace swfrt
