#ifndef PELUNE_CORE_CMATRIX4_H
#define PELUNE_CORE_CMATRIX4_H

#include <cmath>
#include <cstring>

#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace core
{

enum eConstructor
{
	EM4CONST_NOTHING = 0,
	EM4CONST_COPY,
	EM4CONST_IDENTITY,
	EM4CONST_TRANSPOSED,
	EM4CONST_INVERSE,
	EM4CONST_INVERSE_TRANSPOSED
};

//! 4x4 matrix, column-major for column vectors: element (row r, column c) is M[r + 4c],
//! the translation is M[12..14]. The flag marks a matrix known to be the identity; copies
//! carry it, computed results and element writes clear it.
template <class T>
class CMatrix4
{
public:
	//! EM4CONST_NOTHING and EM4CONST_COPY give zeros without the flag, any other kind the identity.
	constexpr explicit CMatrix4(eConstructor kind = EM4CONST_IDENTITY) : M{}, definitelyIdentityMatrix(false)
	{
		if (kind != EM4CONST_NOTHING && kind != EM4CONST_COPY)
			makeIdentityInPlace();
	}

	//! By kind: copy, identity, transpose, inverse or transpose of the inverse of other
	//! (a singular other gives zeros); nothing and unknown kinds give zeros without the flag.
	CMatrix4(const CMatrix4& other, eConstructor kind) : M{}, definitelyIdentityMatrix(false)
	{
		switch (kind)
		{
		case EM4CONST_COPY:
			*this = other;
			break;
		case EM4CONST_IDENTITY:
			makeIdentity();
			break;
		case EM4CONST_TRANSPOSED:
			other.getTransposed(*this);
			break;
		case EM4CONST_INVERSE:
			if (!other.getInverse(*this))
				std::memset(M, 0, sizeof(M));
			break;
		case EM4CONST_INVERSE_TRANSPOSED:
			if (other.getInverse(*this))
				*this = getTransposed();
			else
				std::memset(M, 0, sizeof(M));
			break;
		default:
			break;
		}
	}

	CMatrix4(const CMatrix4&) = default;
	CMatrix4& operator=(const CMatrix4&) = default;

	T& operator()(s32 row, s32 col)
	{
		definitelyIdentityMatrix = false;
		return M[row + 4 * col];
	}
	constexpr const T& operator()(s32 row, s32 col) const { return M[row + 4 * col]; }

	T& operator[](u32 index)
	{
		definitelyIdentityMatrix = false;
		return M[index];
	}
	constexpr const T& operator[](u32 index) const { return M[index]; }

	T* pointer()
	{
		definitelyIdentityMatrix = false;
		return M;
	}
	constexpr const T* pointer() const { return M; }

	//! Sets all sixteen elements from data and clears the flag.
	void setM(const T* data)
	{
		std::memcpy(M, data, sizeof(M));
		definitelyIdentityMatrix = false;
	}

	bool operator==(const CMatrix4& o) const
	{
		if (definitelyIdentityMatrix && o.definitelyIdentityMatrix)
			return true;
		for (s32 i = 0; i < 16; ++i)
			if (M[i] != o.M[i])
				return false;
		return true;
	}
	bool operator!=(const CMatrix4& o) const { return !(*this == o); }

	//! this × other: other acts first on a column vector.
	CMatrix4 operator*(const CMatrix4& other) const
	{
		if (definitelyIdentityMatrix)
			return other;
		if (other.definitelyIdentityMatrix)
			return *this;
		CMatrix4 r(EM4CONST_NOTHING);
		multiply(M, other.M, r.M);
		return r;
	}

	CMatrix4& operator*=(const CMatrix4& other) { return *this = *this * other; }

	CMatrix4& makeIdentity()
	{
		makeIdentityInPlace();
		return *this;
	}

	//! True when flagged or when the elements are exactly the identity's.
	bool isIdentity() const
	{
		if (definitelyIdentityMatrix)
			return true;
		for (s32 i = 0; i < 16; ++i)
			if (M[i] != ((i % 5) == 0 ? T(1) : T(0)))
				return false;
		return true;
	}

	bool getDefinitelyIdentityMatrix() const { return definitelyIdentityMatrix; }
	void setDefinitelyIdentityMatrix(bool isDefinitelyIdentityMatrix)
	{
		definitelyIdentityMatrix = isDefinitelyIdentityMatrix;
	}

	//! Inverse into out. False, out untouched, when |determinant| is at most 1e-6.
	bool getInverse(CMatrix4& out) const
	{
		if (definitelyIdentityMatrix)
		{
			out = *this;
			return true;
		}
		const T* m = M;
		// 2x2 minors of rows 0-1 (s) and rows 2-3 (c); a(r, c) = m[r + 4c].
		const T s0 = m[0] * m[5] - m[1] * m[4];
		const T s1 = m[0] * m[9] - m[1] * m[8];
		const T s2 = m[0] * m[13] - m[1] * m[12];
		const T s3 = m[4] * m[9] - m[5] * m[8];
		const T s4 = m[4] * m[13] - m[5] * m[12];
		const T s5 = m[8] * m[13] - m[9] * m[12];
		const T c5 = m[10] * m[15] - m[11] * m[14];
		const T c4 = m[6] * m[15] - m[7] * m[14];
		const T c3 = m[6] * m[11] - m[7] * m[10];
		const T c2 = m[2] * m[15] - m[3] * m[14];
		const T c1 = m[2] * m[11] - m[3] * m[10];
		const T c0 = m[2] * m[7] - m[3] * m[6];
		const T det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
		if (std::fabs(static_cast<f64>(det)) <= 1e-6)
			return false;

		T r[16];
		r[0] = (m[5] * c5 - m[9] * c4 + m[13] * c3) / det;
		r[4] = (-m[4] * c5 + m[8] * c4 - m[12] * c3) / det;
		r[8] = (m[7] * s5 - m[11] * s4 + m[15] * s3) / det;
		r[12] = (-m[6] * s5 + m[10] * s4 - m[14] * s3) / det;
		r[1] = (-m[1] * c5 + m[9] * c2 - m[13] * c1) / det;
		r[5] = (m[0] * c5 - m[8] * c2 + m[12] * c1) / det;
		r[9] = (-m[3] * s5 + m[11] * s2 - m[15] * s1) / det;
		r[13] = (m[2] * s5 - m[10] * s2 + m[14] * s1) / det;
		r[2] = (m[1] * c4 - m[5] * c2 + m[13] * c0) / det;
		r[6] = (-m[0] * c4 + m[4] * c2 - m[12] * c0) / det;
		r[10] = (m[3] * s4 - m[7] * s2 + m[15] * s0) / det;
		r[14] = (-m[2] * s4 + m[6] * s2 - m[14] * s0) / det;
		r[3] = (-m[1] * c3 + m[5] * c1 - m[9] * c0) / det;
		r[7] = (m[0] * c3 - m[4] * c1 + m[8] * c0) / det;
		r[11] = (-m[3] * s3 + m[7] * s1 - m[11] * s0) / det;
		r[15] = (m[2] * s3 - m[6] * s1 + m[10] * s0) / det;
		out.setM(r);
		return true;
	}

	//! Inverts in place; unchanged and false when singular.
	bool makeInverse()
	{
		CMatrix4 t(EM4CONST_NOTHING);
		if (!getInverse(t))
			return false;
		*this = t;
		return true;
	}

	void getTransposed(CMatrix4& out) const
	{
		if (&out == this)
		{
			out = getTransposed();
			return;
		}
		for (s32 i = 0; i < 4; ++i)
			for (s32 j = 0; j < 4; ++j)
				out.M[i + 4 * j] = M[j + 4 * i];
		out.definitelyIdentityMatrix = definitelyIdentityMatrix;
	}

	CMatrix4 getTransposed() const
	{
		CMatrix4 t(EM4CONST_NOTHING);
		getTransposed(t);
		return t;
	}

	vector3d<T> getTranslation() const { return vector3d<T>(M[12], M[13], M[14]); }

	CMatrix4& setTranslation(const vector3d<T>& t)
	{
		M[12] = t.X;
		M[13] = t.Y;
		M[14] = t.Z;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Point transform (translation included).
	void transformVect(vector3d<T>& v) const
	{
		const vector3d<T> in = v;
		transformVect(v, in);
	}

	void transformVect(vector3d<T>& out, const vector3d<T>& in) const
	{
		out.X = M[0] * in.X + M[4] * in.Y + M[8] * in.Z + M[12];
		out.Y = M[1] * in.X + M[5] * in.Y + M[9] * in.Z + M[13];
		out.Z = M[2] * in.X + M[6] * in.Y + M[10] * in.Z + M[14];
	}

	//! Direction transform (translation left out).
	void rotateVect(vector3d<T>& v) const
	{
		const vector3d<T> in = v;
		rotateVect(v, in);
	}

	void rotateVect(vector3d<T>& out, const vector3d<T>& in) const
	{
		out.X = M[0] * in.X + M[4] * in.Y + M[8] * in.Z;
		out.Y = M[1] * in.X + M[5] * in.Y + M[9] * in.Z;
		out.Z = M[2] * in.X + M[6] * in.Y + M[10] * in.Z;
	}

	void translateVect(vector3d<T>& v) const
	{
		v.X += M[12];
		v.Y += M[13];
		v.Z += M[14];
	}

	//! out = (column 4-vector) this × in.
	void multiplyWith1x4Matrix(T* v) const
	{
		const T x = v[0], y = v[1], z = v[2], w = v[3];
		v[0] = M[0] * x + M[4] * y + M[8] * z + M[12] * w;
		v[1] = M[1] * x + M[5] * y + M[9] * z + M[13] * w;
		v[2] = M[2] * x + M[6] * y + M[10] * z + M[14] * w;
		v[3] = M[3] * x + M[7] * y + M[11] * z + M[15] * w;
	}

private:
	constexpr void makeIdentityInPlace()
	{
		for (s32 i = 0; i < 16; ++i)
			M[i] = (i % 5) == 0 ? T(1) : T(0);
		definitelyIdentityMatrix = true;
	}

	static void multiply(const T* a, const T* b, T* r)
	{
		for (s32 j = 0; j < 4; ++j)
			for (s32 i = 0; i < 4; ++i)
				r[i + 4 * j] = a[i] * b[4 * j] + a[i + 4] * b[4 * j + 1] + a[i + 8] * b[4 * j + 2] +
				               a[i + 12] * b[4 * j + 3];
	}

	T M[16];
	bool definitelyIdentityMatrix;
};

typedef CMatrix4<f32> matrix4;

static_assert(sizeof(CMatrix4<f32>) == 68, "16 floats and the identity flag, padded to 68 bytes");

//! The shared identity matrix (flag set), constant-initialised.
inline constexpr CMatrix4<f32> IdentityMatrix(EM4CONST_IDENTITY);

//! View matrix of a camera at position looking at target; the view looks along +z.
template <class T>
void buildCameraLookAtMatrix(CMatrix4<T>& out, const vector3d<T>& position, const vector3d<T>& target,
                             const vector3d<T>& up)
{
	vector3d<T> z = target - position;
	z.normalize();
	vector3d<T> x = z.crossProduct(up);
	x.normalize();
	const vector3d<T> y = x.crossProduct(z);
	const T m[16] = {x.X, y.X, z.X, 0, x.Y, y.Y, z.Y, 0, x.Z, y.Z, z.Z, 0,
	                 -x.dotProduct(position), -y.dotProduct(position), -z.dotProduct(position), 1};
	out.setM(m);
}

template <class T>
CMatrix4<T> buildCameraLookAtMatrix(const vector3d<T>& position, const vector3d<T>& target, const vector3d<T>& up)
{
	CMatrix4<T> m(EM4CONST_NOTHING);
	buildCameraLookAtMatrix(m, position, target, up);
	return m;
}

//! Perspective projection: view depth zNear maps to 0 and zFar to 1 after the divide by w (= view z).
template <class T>
void buildProjectionMatrixPerspectiveFov(CMatrix4<T>& out, T fieldOfViewRadians, T aspectRatio, T zNear, T zFar)
{
	const f64 h = 1.0 / std::tan(static_cast<f64>(fieldOfViewRadians) / 2.0);
	T m[16] = {};
	m[0] = static_cast<T>(h / aspectRatio);
	m[5] = static_cast<T>(h);
	m[10] = zFar / (zFar - zNear);
	m[11] = 1;
	m[14] = -zNear * zFar / (zFar - zNear);
	out.setM(m);
}

template <class T>
CMatrix4<T> buildProjectionMatrixPerspectiveFov(T fieldOfViewRadians, T aspectRatio, T zNear, T zFar)
{
	CMatrix4<T> m(EM4CONST_NOTHING);
	buildProjectionMatrixPerspectiveFov(m, fieldOfViewRadians, aspectRatio, zNear, zFar);
	return m;
}

//! Orthographic projection of a width × height view, depth zNear..zFar to 0..1.
template <class T>
void buildProjectionMatrixOrtho(CMatrix4<T>& out, T width, T height, T zNear, T zFar)
{
	T m[16] = {};
	m[0] = 2 / width;
	m[5] = 2 / height;
	m[10] = 1 / (zFar - zNear);
	m[14] = zNear / (zNear - zFar);
	m[15] = 1;
	out.setM(m);
}

template <class T>
CMatrix4<T> buildProjectionMatrixOrtho(T width, T height, T zNear, T zFar)
{
	CMatrix4<T> m(EM4CONST_NOTHING);
	buildProjectionMatrixOrtho(m, width, height, zNear, zFar);
	return m;
}

} // namespace core
} // namespace pelune

#endif
