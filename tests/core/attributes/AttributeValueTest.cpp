/*
 * Pins how attribute objects convert between kinds: a test builds an attribute directly, writes a
 * value through one setter and reads it back through getters of other shapes. Held releases the
 * attribute at scope end, while the scalar table drops its entries by hand. Text parsing and float
 * formatting run as parameterised suites over small tables; the other tests are sequences in which
 * a later check can depend on an earlier setter. Truncation toward zero, zero padding and the
 * answers for missing conversions appear here as exact values, so a change in conversion shows up
 * as a changed number.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/attributes/AttributeMath.h"
#include "core/attributes/CBinaryAttribute.h"
#include "core/attributes/CBoolAttribute.h"
#include "core/attributes/CColorAttribute.h"
#include "core/attributes/CColorfAttribute.h"
#include "core/attributes/CEnumAttribute.h"
#include "core/attributes/CFloatAttribute.h"
#include "core/attributes/CIntAttribute.h"
#include "core/attributes/CLightAttribute.h"
#include "core/attributes/CMatrixAttribute.h"
#include "core/attributes/CPosition2DAttribute.h"
#include "core/attributes/CQuaternionAttribute.h"
#include "core/attributes/CRectAttribute.h"
#include "core/attributes/CStringAttribute.h"
#include "core/attributes/CStringWArrayAttribute.h"
#include "core/attributes/CTextureAttribute.h"
#include "core/attributes/CTriangleAttribute.h"
#include "core/attributes/CUserPointerAttribute.h"
#include "core/attributes/CVector2DAttribute.h"
#include "core/attributes/CVector3DAttribute.h"
#include "core/attributes/CVector4DIAttribute.h"
#include "core/attributes/IAttributeObjects.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::io;

namespace
{

// Attributes start with one reference; the holder drops it.
template <class T>
struct Held
{
	// Takes over the creation reference without adding one, so the attribute must not be dropped
	// elsewhere. Being explicit, it stops a raw pointer from silently becoming a holder.
	explicit Held(T* p) : P(p) {}
	~Held() { P->drop(); }
	T* operator->() const { return P; }
	T* P;
};

core::vector3d<f32> v3(f32 x, f32 y, f32 z) { return core::vector3d<f32>(x, y, z); }

// Number-list text parsing: one table over a three-float list.
struct TextCase
{
	const char* text;
	f32 x, y, z;
};

class NumberListText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(NumberListText, ReadsUpToThreeNumbers)
{
	const TextCase& c = GetParam();
	// The start value 9, 9, 9 appears in no expected row, so a component the setter leaves alone
	// shows up as a 9 instead of passing as a zero.
	Held<CVector3DAttribute> a(new CVector3DAttribute("v", v3(9, 9, 9), false));
	a->setString(c.text);
	const core::vector3d<f32> v = a->getVector3d();
	EXPECT_FLOAT_EQ(c.x, v.X) << c.text;
	EXPECT_FLOAT_EQ(c.y, v.Y) << c.text;
	EXPECT_FLOAT_EQ(c.z, v.Z) << c.text;
	// The wide setter reads the same text.
	a->setString(std::wstring(c.text, c.text + std::strlen(c.text)).c_str());
	EXPECT_FLOAT_EQ(c.x, a->getVector3d().X) << c.text;
}

// The rows show that a number starts at a digit or a minus sign: ".5" loses its dot and reads 5,
// while "-.5" reads -0.5. An exponent counts after a fraction, so "-1.5e2" is -150, but "1e5"
// splits into 1 and 5. Brackets, commas, semicolons and spaces all separate, a fourth number is
// dropped, and missing ones become 0. The float comparison treats -0 and 0 as equal, so the "a-b"
// row does not pin the sign.
INSTANTIATE_TEST_SUITE_P(Texts, NumberListText,
	::testing::Values(TextCase{"-1.5e2;7", -150, 7, 0}, TextCase{"1e5", 1, 5, 0}, TextCase{".5", 5, 0, 0},
		TextCase{"-.5", -0.5f, 0, 0}, TextCase{"1 2 3", 1, 2, 3}, TextCase{"1,2,3", 1, 2, 3},
		TextCase{"(1; 2; 3)", 1, 2, 3}, TextCase{"1, 2.5, -3, 8", 1, 2.5f, -3}, TextCase{"", 0, 0, 0},
		TextCase{"abc", 0, 0, 0}, TextCase{"a-b", -0.f, 0, 0}));

TEST(NumberList, Vector3dConvertsToEveryShape)
{
	Held<CVector3DAttribute> a(new CVector3DAttribute("v", v3(1, 2.5f, -3), false));
	EXPECT_EQ("1, 2.5, -3", std::string(a->getString().c_str()));
	EXPECT_EQ(L"1, 2.5, -3", std::wstring(a->getStringW().c_str()));
	EXPECT_EQ(core::vector2d<f32>(1, 2.5f), a->getVector2d());
	// The component the list lacks is padded with 0, here and in the quaternion's W below.
	EXPECT_EQ(core::vector4d<f32>(1, 2.5f, -3, 0), a->getVector4d());
	const core::quaternion q = a->getQuaternion();
	EXPECT_EQ(1.f, q.X);
	EXPECT_EQ(2.5f, q.Y);
	EXPECT_EQ(-3.f, q.Z);
	EXPECT_EQ(0.f, q.W);
	EXPECT_EQ(1, a->getInt());
	EXPECT_TRUE(a->getBool());
	// The three numbers become the translation, elements 12 to 14, of an otherwise identity
	// matrix, which is why m[0] is still 1 and m[1] still 0.
	const core::CMatrix4<f32> m = a->getMatrix();
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
	EXPECT_EQ(1.f, m[12]);
	EXPECT_EQ(2.5f, m[13]);
	EXPECT_EQ(-3.f, m[14]);
	EXPECT_EQ(1.f, m[0]);
	EXPECT_EQ(0.f, m[1]);
	EXPECT_EQ(EAK_VECTOR3D, a->getType());
	EXPECT_STREQ(L"vector3d", a->getTypeString());
}

TEST(NumberList, ShortListsPadAndRectRepeatsItsCorner)
{
	Held<CRectAttribute> r(new CRectAttribute("r", core::rect<s32>(1, 2, 3, 4), false));
	// Two numbers for four slots: the old 3 and 4 must not survive, so the lower corner becomes 0,
	// 0.
	r->setString("10 20");
	EXPECT_EQ(core::rect<s32>(10, 20, 0, 0), r->getRect());

	Held<CPosition2DAttribute> p(new CPosition2DAttribute("p", core::position2d<s32>(10, 20), false));
	// A two-number list gives a rectangle whose corners are both that point, unlike the four-slot
	// list above, which pads with zeros.
	EXPECT_EQ(core::rect<s32>(10, 20, 10, 20), p->getRect());
	EXPECT_EQ(core::vector2d<f32>(10, 20), p->getVector2d());
	// W is the zero padding of a short list, not the 1 that a kind without a quaternion form
	// answers in NeutralAnswers.
	EXPECT_EQ(0.f, p->getQuaternion().W);
	EXPECT_EQ(0.f, p->getColorf().a);

	Held<CVector2DAttribute> v(new CVector2DAttribute("v", core::vector2d<f32>(1.9f, -1.9f), false));
	// Float to integer cuts toward zero: 1.9 becomes 1 and -1.9 becomes -1, not -2.
	EXPECT_EQ(core::position2d<s32>(1, -1), v->getPosition());
	// Two numbers do not make a translation, so the matrix stays identity, in contrast to the
	// three-number list.
	EXPECT_TRUE(v->getMatrix().getDefinitelyIdentityMatrix());
}

TEST(NumberList, SettersClearThenTakeTheComponentsThatFit)
{
	Held<CRectAttribute> r(new CRectAttribute("r", core::rect<s32>(1, 2, 3, 4), false));
	// Both values are cut toward zero, 5.9 to 5 and -6.9 to -6, and the two slots the vector
	// cannot fill are cleared.
	r->setVector2d(core::vector2d<f32>(5.9f, -6.9f));
	EXPECT_EQ(core::rect<s32>(5, -6, 0, 0), r->getRect());
	// A default matrix is identity, so its first four elements 1, 0, 0, 0 land in the four slots
	// and the other twelve are dropped.
	r->setMatrix(core::CMatrix4<f32>());
	EXPECT_EQ(core::rect<s32>(1, 0, 0, 0), r->getRect());
	// A scalar goes into every slot rather than just the first: 2.5 is cut to 2 four times.
	r->setFloat(2.5f);
	EXPECT_EQ(core::rect<s32>(2, 2, 2, 2), r->getRect());
	r->setBool(false);
	EXPECT_FALSE(r->getBool());
	// Channels are scaled by 255 and cut for an integer list, in the order red, green, blue,
	// alpha: 0.5 * 255 = 127.5 is stored as 127.
	r->setColor(video::SColorf(1.f, 0.5f, 0.f, 1.f));
	EXPECT_EQ(core::rect<s32>(255, 127, 0, 255), r->getRect());
	// An integer list is a colour in 0 to 255.
	const video::SColorf c = r->getColorf();
	EXPECT_FLOAT_EQ(1.f, c.r);
	// Dividing by 255 again gives about 0.498, so a half does not survive the trip through an
	// integer list.
	EXPECT_FLOAT_EQ(127.f / 255.f, c.g);
	EXPECT_EQ(255u, r->getColor().getRed());
	EXPECT_EQ(127u, r->getColor().getGreen());

	const core::array_f32 floats = r->getFloatArray();
	ASSERT_EQ(4u, floats.size());
	EXPECT_EQ(127.f, floats[1]);
	EXPECT_FALSE(r->isFloat());
	EXPECT_TRUE(r->isNumberList());

	Held<CVector3DAttribute> v(new CVector3DAttribute("v", v3(1.5f, -2.5f, 0), false));
	const core::array_s32 ints = v->getIntArray();
	ASSERT_EQ(3u, ints.size());
	EXPECT_EQ(1, ints[0]);
	EXPECT_EQ(-2, ints[1]);
	// Twenty values go into a three-slot list; the setter must stop at the list's own size and
	// ignore the rest.
	core::array_f32 many(20, 4.f);
	v->setFloatArray(many);
	EXPECT_EQ(v3(4, 4, 4), v->getVector3d());
}

TEST(NumberList, ColourChannelsKeepTheirLowBits)
{
	Held<CVector4DIAttribute> v(new CVector4DIAttribute("v", core::vector4d<s32>(0, 0, 0, 0), false));
	Held<CVector3DAttribute> f(new CVector3DAttribute("f", v3(2.f, -1.f, 0.5f), false));
	// Float channels are scaled by 255 and not clamped at the top: 2.0 gives 510, or 0x1FE, whose
	// low byte is 254. The negative channel gives 0, 0.5 gives 127, and the alpha a three-number
	// list lacks is 0.
	const video::SColor c = f->getColor();
	EXPECT_EQ(254u, c.getRed());
	EXPECT_EQ(0u, c.getGreen());
	EXPECT_EQ(127u, c.getBlue());
	EXPECT_EQ(0u, c.getAlpha());
}

TEST(ColorAttribute, HexTextAndIntegerForm)
{
	// SColor takes alpha first. The wide text is hex in that same order, while the narrow text is
	// four floats with alpha last, where green is 128 / 255 = 0.501961. The two texts are
	// therefore not interchangeable.
	Held<CColorAttribute> a(new CColorAttribute("c", video::SColor(255, 255, 128, 0), false));
	EXPECT_EQ(L"ffff8000", std::wstring(a->getStringW().c_str()));
	EXPECT_EQ("1, 0.501961, 0, 1", std::string(a->getString().c_str()));
	// The integer form orders its bytes differently from the hex text: green is in the third byte
	// and blue in the top one, giving 0x0080FFFF rather than 0xFFFF8000. That value fits in 24
	// bits, so the float comparison below loses nothing.
	const u32 i = static_cast<u32>(a->getInt());
	EXPECT_EQ(255u, i & 0xFF);
	EXPECT_EQ(255u, (i >> 8) & 0xFF);
	EXPECT_EQ(128u, (i >> 16) & 0xFF);
	EXPECT_EQ(0u, (i >> 24) & 0xFF);
	EXPECT_FLOAT_EQ(static_cast<f32>(i), a->getFloat());
	const video::SColor c = a->getColor();
	EXPECT_EQ(255u, c.getAlpha());
	EXPECT_EQ(255u, c.getRed());
	EXPECT_EQ(128u, c.getGreen());
	EXPECT_EQ(0u, c.getBlue());

	// Writing the integer back must use the same byte order as getInt, or the hex text would come
	// out with swapped channels.
	a->setInt(static_cast<s32>(i));
	EXPECT_EQ(L"ffff8000", std::wstring(a->getStringW().c_str()));
	EXPECT_EQ(EAK_COLOR, a->getType());
}

struct HexCase
{
	const wchar_t* text;
	u32 a, r, g, b;
};

class ColorText : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(ColorText, ReadsAlphaRedGreenBlue)
{
	const HexCase& h = GetParam();
	// None of the start channels 1, 2, 3, 4 occurs in the table, so a channel left unwritten fails
	// the test.
	Held<CColorAttribute> a(new CColorAttribute("c", video::SColor(1, 2, 3, 4), false));
	a->setString(h.text);
	const video::SColor c = a->getColor();
	EXPECT_EQ(h.a, c.getAlpha()) << h.text;
	EXPECT_EQ(h.r, c.getRed()) << h.text;
	EXPECT_EQ(h.g, c.getGreen()) << h.text;
	EXPECT_EQ(h.b, c.getBlue()) << h.text;
}

// Digits are taken in pairs from the left and missing pairs read 0, so "ff80" is alpha 255 and red
// 128. A lone last digit counts as its own value: "ff8" gives red 8, not 0x80. Both letter cases
// are accepted, and empty or non-hex text clears all channels, alpha included.
INSTANTIATE_TEST_SUITE_P(Texts, ColorText,
	::testing::Values(HexCase{L"80ff0000", 128, 255, 0, 0}, HexCase{L"FFFF8000", 255, 255, 128, 0},
		HexCase{L"ff0000ff", 255, 0, 0, 255}, HexCase{L"ff80", 255, 128, 0, 0}, HexCase{L"ff8", 255, 8, 0, 0},
		HexCase{L"", 0, 0, 0, 0}, HexCase{L"zz", 0, 0, 0, 0}));

TEST(ColorfAttribute, TextIsFourFloats)
{
	Held<CColorfAttribute> a(new CColorfAttribute("c", video::SColorf(0.1f, 0.2f, 0.3f, 0.4f), false));
	// Two numbers set red and green; blue and alpha are cleared instead of keeping 0.3 and 0.4.
	a->setString(L"1 0.5");
	const video::SColorf c = a->getColorf();
	EXPECT_FLOAT_EQ(1.f, c.r);
	EXPECT_FLOAT_EQ(0.5f, c.g);
	EXPECT_EQ(0.f, c.b);
	EXPECT_EQ(0.f, c.a);
	EXPECT_EQ(L"1, 0.5, 0, 0", std::wstring(a->getStringW().c_str()));
	// Each byte is 0 or 255, which maps to exactly 0.0 or 1.0, so the integer survives storage as
	// floats without rounding.
	a->setInt(0x00FF00FF);
	EXPECT_EQ(0x00FF00FF, a->getInt());
}

TEST(GeometryAttributes, QuaternionMatrixAndTrianglePlane)
{
	// With s in both Z and W this is a quarter turn about Z, so m[0] = 1 - 2 * s * s is 0. The
	// signs of m[1] and m[4] pin the direction of the turn.
	const f32 s = std::sqrt(0.5f);
	Held<CQuaternionAttribute> q(new CQuaternionAttribute("q", core::quaternion(0, 0, s, s), false));
	const core::CMatrix4<f32> m = q->getMatrix();
	EXPECT_NEAR(0.f, m[0], 1e-6f);
	EXPECT_NEAR(-1.f, m[1], 1e-6f);
	EXPECT_NEAR(1.f, m[4], 1e-6f);
	EXPECT_NEAR(1.f, m[10], 1e-6f);
	EXPECT_EQ(1.f, m[15]);
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix());

	Held<CMatrixAttribute> ma(new CMatrixAttribute("m", m, false));
	const core::quaternion back = ma->getQuaternion();
	// A quaternion and its negation describe the same rotation, so the test takes the absolute dot
	// product with the original, which is 1 for either sign.
	EXPECT_NEAR(1.f, std::fabs(back.Z * s + back.W * s), 1e-5f);
	EXPECT_EQ(16u, ma->getCount());

	Held<CTriangleAttribute> t(new CTriangleAttribute(
		"t", core::triangle3d<f32>(v3(0, 0, 2), v3(1, 0, 2), v3(0, 1, 2)), false));
	// The edges (1, 0, 0) and (0, 1, 0) cross to +Z, but the plane's normal points to -Z, so the
	// winding matters. D follows from normal * point + D = 0: -1 * 2 + D = 0 gives 2.
	const core::plane3d<f32> p = t->getPlane();
	EXPECT_EQ(v3(0, 0, -1), p.Normal);
	EXPECT_FLOAT_EQ(2.f, p.D);
}

struct ScalarCase
{
	const char* label;
	IAttribute* attribute;
	s32 i;
	f32 f;
	bool b;
	const char* text;
};

TEST(ScalarAttributes, ConversionTable)
{
	// Strings convert by their leading number, so "12.5abc" is 12 and 12.5, yet their bool depends
	// on the word true: the number gives false and "True" gives true. Numeric kinds are true when
	// they are not zero.
	const ScalarCase cases[] = {
		{"bool true", new CBoolAttribute("b", true, false), 1, 1.f, true, "true"},
		{"bool false", new CBoolAttribute("b", false, false), 0, 0.f, false, "false"},
		{"int", new CIntAttribute("i", -7, false), -7, -7.f, true, "-7"},
		{"float", new CFloatAttribute("f", -2.75f, false), -2, -2.75f, true, "-2.75"},
		{"float zero", new CFloatAttribute("f", 0.f, false), 0, 0.f, false, "0"},
		{"string", new CStringAttribute("s", "12.5abc", false), 12, 12.5f, false, "12.5abc"},
		{"wide string", new CStringAttribute("s", L"True", false), 0, 0.f, true, "True"},
	};
	// The table owns raw references. The checks are EXPECT, not ASSERT, so a failed row still
	// reaches its drop and the rows after it still run.
	for (const ScalarCase& c : cases)
	{
		EXPECT_EQ(c.i, c.attribute->getInt()) << c.label;
		EXPECT_FLOAT_EQ(c.f, c.attribute->getFloat()) << c.label;
		EXPECT_EQ(c.b, c.attribute->getBool()) << c.label;
		EXPECT_EQ(c.text, std::string(c.attribute->getString().c_str())) << c.label;
		c.attribute->drop();
	}
}

struct FloatTextCase
{
	f32 value;
	const char* text;
};

class FloatText : public ::testing::TestWithParam<FloatTextCase>
{
};

TEST_P(FloatText, StreamStyle)
{
	Held<CFloatAttribute> a(new CFloatAttribute("f", GetParam().value, false));
	EXPECT_EQ(GetParam().text, std::string(a->getString().c_str()));
}

// Floats print with six significant digits and no trailing zeros: 1234567 becomes 1.23457e+06, and
// 0.00001 switches to an exponent. Negative zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(Values, FloatText,
	::testing::Values(FloatTextCase{1.f, "1"}, FloatTextCase{0.5f, "0.5"}, FloatTextCase{1.f / 3.f, "0.333333"},
		FloatTextCase{1234567.f, "1.23457e+06"}, FloatTextCase{0.00001f, "1e-05"}, FloatTextCase{-0.f, "-0"}));

TEST(ScalarAttributes, SettersAndTexts)
{
	Held<CBoolAttribute> b(new CBoolAttribute("b", true, false));
	// A bool attribute takes only the lower-case word here, whereas a string attribute reads
	// "True" as true in the table above. Null text clears the value.
	b->setString("True");
	EXPECT_FALSE(b->getBool());
	b->setString(L"true");
	EXPECT_TRUE(b->getBool());
	b->setString(static_cast<const wchar_t*>(0));
	EXPECT_FALSE(b->getBool());

	Held<CIntAttribute> i(new CIntAttribute("i", 0, false));
	i->setFloat(-3.9f);
	EXPECT_EQ(-3, i->getInt());
	// The number exceeds 32 bits and stops at the largest s32 instead of wrapping.
	i->setString("99999999999");
	EXPECT_EQ(2147483647, i->getInt());
	// An integer attribute ignores setBool, so the clamped value from the line before remains.
	i->setBool(true);
	EXPECT_EQ(2147483647, i->getInt());

	Held<CStringAttribute> s(new CStringAttribute("s", "x", false));
	s->setFloat(0.25f);
	EXPECT_EQ("0.25", std::string(s->getString().c_str()));
	s->setInt(-4);
	EXPECT_EQ(L"-4", std::wstring(s->getStringW().c_str()));
	// Text is stored in single bytes: 0x1E9 keeps only 0xE9. Widening that byte again goes through
	// a signed char, so 0xE9 comes back as 233 - 256 = -23.
	s->setString(L"\x1E9");
	EXPECT_EQ("\xE9", std::string(s->getString().c_str()));
	EXPECT_EQ(static_cast<wchar_t>(-23), s->getStringW()[0]);
	EXPECT_EQ(EAK_STRING, s->getType());
}

TEST(EnumAttribute, LiteralsAndIndices)
{
	// The trailing 0 ends the literal list; no count is passed with it.
	const char* const literals[] = {"A", "B", 0};
	// Literals match without regard to case, so "b" finds index 1, but the attribute keeps the
	// spelling it was given.
	Held<CEnumAttribute> e(new CEnumAttribute("e", "b", literals, false));
	EXPECT_EQ(1, e->getInt());
	EXPECT_STREQ("b", e->getEnum());
	// Index 3 lies outside the two literals and empties the value. The index then reads -1, which
	// is not zero, so getBool is still true; index 0 is the one that reads false.
	e->setInt(3);
	EXPECT_STREQ("", e->getEnum());
	EXPECT_EQ(-1, e->getInt());
	EXPECT_TRUE(e->getBool());
	e->setInt(0);
	EXPECT_STREQ("A", e->getEnum());
	EXPECT_FALSE(e->getBool());
	// Passing the literals again appends them, 2 + 2 = 4, and the first match still gives index 1.
	e->setEnum("B", literals);
	EXPECT_EQ(4u, e->getLiterals().size());
	EXPECT_EQ(1, e->getInt());
	EXPECT_EQ(L"B", std::wstring(e->getStringW().c_str()));
	e->setFloat(1.7f);
	EXPECT_STREQ("B", e->getEnum());

	Held<CEnumAttribute> none(new CEnumAttribute("n", "x", 0, false));
	EXPECT_EQ(-1, none->getInt());
	EXPECT_TRUE(none->getLiterals().empty());
}

TEST(BinaryAttribute, HexTextDecoding)
{
	const u8 bytes[3] = {0x00, 0xAB, 0x10};
	Held<CBinaryAttribute> a(new CBinaryAttribute("b", bytes, 3, false));
	EXPECT_EQ("00ab10", std::string(a->getString().c_str()));
	EXPECT_EQ(EAK_BINARY, a->getType());
	EXPECT_STREQ(L"binary", a->getTypeString());

	u8 out[6];
	// The filler 0x77 makes a write past the requested length visible. A request shorter than the
	// data copies just that many bytes; a longer one pads with zeros up to the request, so out[5]
	// stays 0x77.
	std::memset(out, 0x77, sizeof(out));
	a->getBinary(out, 2);
	EXPECT_EQ(0x00, out[0]);
	EXPECT_EQ(0xAB, out[1]);
	EXPECT_EQ(0x77, out[2]);
	a->getBinary(out, 5);
	const u8 five[6] = {0x00, 0xAB, 0x10, 0, 0, 0x77};
	EXPECT_EQ(0, std::memcmp(five, out, 6));

	// A lone last digit is the high half of its byte, so "1" decodes to 0x10. This is the opposite
	// of the colour text, where it is the low half.
	a->setString("0a1");
	a->getBinary(out, 2);
	EXPECT_EQ(0x0A, out[0]);
	EXPECT_EQ(0x10, out[1]);
	// Upper-case digits decode as 0 in binary text, although the colour text accepts them.
	a->setString("FF");
	a->getBinary(out, 1);
	EXPECT_EQ(0x00, out[0]);
	out[0] = 0x55;
	a->getBinary(out, 0);
	EXPECT_EQ(0x55, out[0]);

	Held<CBinaryAttribute> empty(new CBinaryAttribute("e", 0, 0, false));
	EXPECT_EQ("", std::string(empty->getString().c_str()));
}

TEST(UserPointerAttribute, FullWidthPointerText)
{
	int target = 0;
	Held<CUserPointerAttribute> a(new CUserPointerAttribute("p", &target, false));
	// The returning getters give an empty text for a pointer; only the form that fills a caller's
	// buffer writes the address.
	EXPECT_EQ("", std::string(a->getString().c_str()));
	EXPECT_EQ(L"", std::wstring(a->getStringW().c_str()));
	char text[32];
	a->getString(text, sizeof(text));
	char expected[32];
	std::snprintf(expected, sizeof(expected), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(&target));
	EXPECT_STREQ(expected, text);
	// The integer form keeps the low 32 bits of the address, so it cannot restore a 64-bit
	// pointer.
	EXPECT_EQ(static_cast<s32>(static_cast<u32>(reinterpret_cast<uintptr_t>(&target))), a->getInt());

	// Five bytes hold four characters and the terminator, so the text is cut and not overrun.
	char small[5];
	a->getString(small, sizeof(small));
	EXPECT_STREQ(std::string(expected).substr(0, 4).c_str(), small);

	// Text without the 0x prefix leaves the pointer as it was, and so does the null text further
	// down, which is why getBool is still true there.
	a->setString("12");
	EXPECT_EQ(&target, a->getUserPointer());
	a->setString("0x7fff12345678");
	EXPECT_EQ(reinterpret_cast<void*>(static_cast<uintptr_t>(0x7fff12345678ull)), a->getUserPointer());
	a->setString(static_cast<const wchar_t*>(0));
	EXPECT_TRUE(a->getBool());
	a->setUserPointer(0);
	EXPECT_FALSE(a->getBool());
}

TEST(LightAndTextureAttributes, WithoutObjects)
{
	Held<CLightAttribute> l(new CLightAttribute("l", boost::intrusive_ptr<video::CLight>(), 0, false));
	// The returned narrow text is the word "light" even with no light held, while the wide and
	// buffer forms are empty. Setting that word does not create a light.
	EXPECT_EQ("light", std::string(l->getString().c_str()));
	EXPECT_EQ(L"", std::wstring(l->getStringW().c_str()));
	char text[8] = "x";
	l->getString(text, sizeof(text));
	EXPECT_STREQ("", text);
	l->setString("light");
	EXPECT_FALSE(l->getBool());

	Held<CTextureAttribute> t(new CTextureAttribute("t", boost::intrusive_ptr<video::ITexture>(), 0, false));
	EXPECT_EQ("", std::string(t->getString().c_str()));
	EXPECT_EQ(L"", std::wstring(t->getStringW().c_str()));
	t->setString("maps/t.png;t");
	EXPECT_FALSE(t->getBool());
	EXPECT_EQ(EAK_TEXTURE, t->getType());
}

TEST(StringWArrayAttribute, ArrayOnly)
{
	core::array_stringw arr;
	arr.push_back(L"a");
	arr.push_back(L"b");
	Held<CStringWArrayAttribute> a(new CStringWArrayAttribute("a", arr, false));
	EXPECT_EQ(arr, a->getArray());
	EXPECT_EQ(L"", std::wstring(a->getStringW().c_str()));
	a->setArray(core::array_stringw());
	EXPECT_TRUE(a->getArray().empty());
}

TEST(NeutralAnswers, KindsWithoutAConversion)
{
	// A bool has none of the forms asked for below, so the getters answer with fixed values:
	// white, identity, unit lines and box, an upward plane, null or empty.
	Held<CBoolAttribute> a(new CBoolAttribute("b", true, false));
	const video::SColorf cf = a->getColorf();
	EXPECT_EQ(1.f, cf.r);
	EXPECT_EQ(1.f, cf.a);
	EXPECT_EQ(0xFFFFFFFFu, a->getColor().color);
	const core::quaternion q = a->getQuaternion();
	EXPECT_EQ(1.f, q.W);
	EXPECT_EQ(0.f, q.Y);
	EXPECT_TRUE(a->getMatrix().getDefinitelyIdentityMatrix());
	EXPECT_EQ(core::line2d<f32>(0, 0, 1, 1), a->getLine2d());
	EXPECT_EQ(core::line3d<s32>(0, 0, 0, 1, 1, 1), a->getLine3di());
	const core::aabbox3d<f32> box = a->getBBox();
	EXPECT_EQ(v3(-1, -1, -1), box.MinEdge);
	EXPECT_EQ(v3(1, 1, 1), box.MaxEdge);
	const core::plane3d<f32> p = a->getPlane();
	EXPECT_EQ(v3(0, 1, 0), p.Normal);
	// The plane's D is negative zero, which an equality check could not tell from zero.
	EXPECT_TRUE(std::signbit(p.D));
	EXPECT_EQ(nullptr, a->getEnum());
	EXPECT_EQ(nullptr, a->getUserPointer());
	EXPECT_FALSE(a->getTexture());
	EXPECT_FALSE(a->getLight());
	EXPECT_TRUE(a->getArray().empty());
	// A setter without a conversion is ignored, so the bool keeps its value.
	a->setVector3d(v3(1, 2, 3));
	EXPECT_TRUE(a->getBool());
	EXPECT_EQ(core::dimension2d<s32>(0, 0), a->getDimension2d());
}

// Without the video libraries no texture, light or driver can exist: reference texts
// resolve to nothing, and an object handed over anyway is refused with a log line.
TEST(AttributeObjects, NothingToHoldWithoutTheVideoSide)
{
	const IAttributeObjects& objects = getAttributeObjects();
	EXPECT_FALSE(objects.fromString("x.png", 0));
	EXPECT_EQ("", std::string(objects.toString(boost::intrusive_ptr<video::ITexture>(), 0).c_str()));
	test::LogCapture log;
	// A null object is accepted quietly; only a real pointer leads to the error line.
	objects.grab(static_cast<const video::IVideoDriver*>(0));
	EXPECT_TRUE(log.lines().empty());
	int stranger = 0;
	// The address belongs to an int, so the test relies on grab refusing it without following it.
	objects.grab(reinterpret_cast<const video::CLight*>(&stranger));
	EXPECT_EQ(1u, log.count(ELL_ERROR));
	EXPECT_TRUE(log.contains("no video side"));
}

} // namespace
