#ifndef SWFRT_PLAYER_AS_MATRIX_H
#define SWFRT_PLAYER_AS_MATRIX_H

#include "swfrt/base/matrix.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! flash.geom.Matrix: one matrix, changed and used only through the methods each object
//! carries ("translate", "rotate", "scale", "concat", "clone", "invert", "transformPoint").
class as_matrix : public as_object
{
public:
	enum
	{
		class_id = AS_MATRIX
	};

	//! A copy of m, or the identity for null.
	as_matrix(player* p, const matrix* m);

	bool is(int type_id) const override { return type_id == AS_MATRIX || type_id == AS_OBJECT; }

	const matrix& get_matrix() const { return m_matrix; }
	void set_matrix(const matrix& m) { m_matrix = m; }

private:
	matrix m_matrix;
};

//! The "Matrix" constructor of flash.geom: arguments 1 to 6 fill the entries [0][0], [0][1],
//! [1][0], [1][1], [0][2], [1][2] in that order; missing ones keep the identity's.
void as_global_matrix_ctor(const fn_call& fn);
void as_matrix_translate(const fn_call& fn);
void as_matrix_rotate(const fn_call& fn);
void as_matrix_scale(const fn_call& fn);
void as_matrix_concat(const fn_call& fn);
void as_matrix_clone(const fn_call& fn);
void as_matrix_invert(const fn_call& fn);
void as_matrix_transform_point(const fn_call& fn);

} // namespace swfrt

#endif
