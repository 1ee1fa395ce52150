/*
 * Pins down the memory layout and default values of the pass and frame render states, along with
 * their copying, comparison and name tables. The states are copied into plain words with memcpy,
 * so a moved bit field or a stray unused bit shows up as a different number. Floats are compared
 * by bit pattern where they are read as words, and by value where they are read as members.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "video/driver/SRenderPass.h"
#include "video/driver/SRenderState.h"

using namespace pelune;
using namespace pelune::video;
typedef detail::renderpass::SRenderState PassState;

namespace
{
// Reads the first 32 bytes of the state, so PassState must be at least that large.
void words(const PassState& s, u32 (&out)[8])
{
	std::memcpy(out, &s, sizeof(out));
}

// Gives the bit pattern of a float, not its rounded value: 1.f becomes 0x3F800000.
u32 asWord(float f)
{
	u32 w;
	std::memcpy(&w, &f, 4);
	return w;
}
} // namespace

TEST(RenderState, DefaultPassStateWords)
{
	u32 w[8];
	// A temporary is enough here, as the words are copied out before it goes away.
	words(PassState(), w);
	// One / Zero, reference 0, compare mask 255, Add, Less or Equal, Back.
	EXPECT_EQ(0x18FF0001u, w[0]);
	// Stencil Always, Keep x3, Fill x2, depth test and depth writes on.
	EXPECT_EQ(0x00180007u, w[1]);
	EXPECT_EQ(0u, w[2]);
	EXPECT_EQ(asWord(1.f), w[3]);
	EXPECT_EQ(asWord(1.f), w[4]);
	EXPECT_EQ(asWord(0.f), w[5]);
	EXPECT_EQ(asWord(1.f), w[6]);
	EXPECT_EQ(asWord(1.f), w[7]);
}

TEST(RenderState, UnusedBitsStayZeroOnEveryPath)
{
	PassState s;
	// Each field set here gets its largest value. Together they take 28 bits, so the second word
	// must be 0x0FFFFFFF with its top four bits still zero.
	s.StencilTestEnable = 1;
	s.SampleCoverageInvert = 1;
	s.StencilFunc = 7;
	s.StencilOpFail = s.StencilOpZFail = s.StencilOpZPass = 7;
	s.PolygonModeFront = s.PolygonModeBack = 3;
	s.BlendEnable = s.CullFaceEnable = s.FrontFace = s.DepthTestEnable = s.DepthMask = 1;
	s.PolygonOffsetFillEnable = s.PolygonOffsetLineEnable = s.PolygonOffsetPointEnable = 1;
	s.SampleAlphaToCoverageEnable = s.SampleCoverageEnable = 1;
	u32 w[8];
	words(s, w);
	EXPECT_EQ(0x0FFFFFFFu, w[1]);

	// Copy construction and assignment are separate paths, so each gets its own object. The copy's
	// raw word is checked as well as its equality.
	PassState copy(s);
	PassState assigned;
	assigned = s;
	words(copy, w);
	EXPECT_EQ(0x0FFFFFFFu, w[1]);
	EXPECT_TRUE(copy == s);
	EXPECT_TRUE(assigned == s);
	// One changed float must be enough to make two states unequal.
	assigned.LineWidth = 2.f;
	EXPECT_TRUE(assigned != s);

	// Every pass starts with the default state and its changed mark.
	SRenderPass pass;
	EXPECT_TRUE(pass.RenderState == PassState());
	EXPECT_EQ(1, pass.Changed);
	EXPECT_FALSE(pass.Shader);
}

TEST(RenderState, FrameStateDefaults)
{
	detail::driver::SRenderState f;
	u32 first;
	// Takes the first four bytes only. In 0x001F00FF the write mask fills the low byte, and the
	// five enabled switches are bits 16 to 20.
	std::memcpy(&first, &f, 4);
	// Stencil write mask 255, clear stencil 0, colour writes and dither on, scissor off.
	EXPECT_EQ(0x001F00FFu, first);
	EXPECT_EQ(1.f, f.ClearDepth);
	EXPECT_EQ(0.f, f.DepthRangeNear);
	EXPECT_EQ(1.f, f.DepthRangeFar);
	EXPECT_TRUE(f == detail::driver::SRenderState());
}

TEST(RenderState, NameTables)
{
	EXPECT_STREQ("1 - Constant Alpha", getStringsInternal(static_cast<E_BLEND_FACTOR*>(nullptr))[EBF_ONE_MINUS_CONSTANT_ALPHA]);
	EXPECT_STREQ("Reverse Subtract", getStringsInternal(static_cast<E_BLEND_EQUATION*>(nullptr))[EBE_REVERSE_SUBTRACT]);
	EXPECT_STREQ("Less or Equal", getStringsInternal(static_cast<E_COMPARE_FUNC*>(nullptr))[ECF_LEQUAL]);
	EXPECT_STREQ("Front and Back", getStringsInternal(static_cast<E_FACE_SIDE*>(nullptr))[EFS_FRONT_AND_BACK]);
	EXPECT_STREQ("Clockwise", getStringsInternal(static_cast<E_FACE_WINDING*>(nullptr))[EFW_CW]);
	EXPECT_STREQ("Point", getStringsInternal(static_cast<E_POLYGON_MODE*>(nullptr))[EPM_POINT]);
	EXPECT_STREQ("Decrement Wrap", getStringsInternal(static_cast<E_STENCIL_OP*>(nullptr))[ESO_DECR_WRAP]);
	// Indexing with the count value reads the null entry that ends the table.
	EXPECT_EQ(nullptr, getStringsInternal(static_cast<E_STENCIL_OP*>(nullptr))[ESO_COUNT]);
	EXPECT_EQ(nullptr, getStringsInternal(static_cast<E_FACE_WINDING*>(nullptr))[EFW_COUNT]);
}
