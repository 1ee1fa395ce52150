/*
 * Checks how material parameter values are stored, converted and owned, through a small host that
 * keeps a definition list and a byte block. Setters write into the block as plain bytes, as matrix
 * pointers or as counted references, and getters read them back; the Cvt forms convert between
 * types where the plain forms insist on the stored type. Raw slot bytes, reference counts and the
 * host's dirty counter show what a call did beyond its return value. Parameters have to be added
 * before values are stored, because adding one zeroes the whole block.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/CMatrix4.h"
#include "core/Initialization.h"
#include "core/attributes/IAttributes.h"
#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "core/vector4d.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CLight.h"
#include "video/material/IMaterialParameters.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

typedef core::CMatrix4<f32> Matrix;
typedef core::vector4d<f32> Float4;

// Fills the second template argument of IMaterialParameters; the host needs nothing from it.
struct STestBase
{
};

// A value-block host with packed offsets; Track selects the material's compare-and-mark rule.
template <bool Track>
class CTestHost : public detail::IMaterialParameters<CTestHost<Track>, STestBase>
{
	typedef detail::IMaterialParameters<CTestHost<Track>, STestBase> Parameters;
	// The base template calls the private Internal members below on the derived type, so it has to
	// be a friend.
	friend Parameters;

public:
	static constexpr bool ParametersTrackChanges = Track;

	// Dropping happens here and not later because Defs and Block are still alive in this body;
	// once it ends they are destroyed, and the references held in the slots could no longer be
	// found.
	~CTestHost() { this->dropParameters(); }

	// Appends a definition and returns its position in Defs as the id. The offset is the value of
	// Used before it grows: a float array of 3 added first sits at 0 and the next parameter starts
	// at 12. An array size of 0 takes no bytes, so the following parameter gets the same offset.
	u16 add(const char* name, E_SHADER_PARAMETER_VALUE_TYPE vt, u32 arraySize)
	{
		Defs.emplace_back(core::SSharedString(name), ESPT_CONSTANT, static_cast<u8>(vt), 0xFF, arraySize, Used);
		Used += SShaderParameterTypeInspection::getValueTypeSize(vt) * arraySize;
		// Clears the whole block, not just the new part. Zero bytes are a null pointer for
		// matrices, textures and lights, which reads as an empty slot. A pointer stored earlier
		// would be wiped without being released.
		Block.assign(Used, 0);
		return static_cast<u16>(Defs.size() - 1);
	}

	// Counts marks where a flag would do, so a test can tell a write that marked from one that
	// found the value unchanged.
	u32 Dirty = 0;
	std::vector<SShaderParameterDef> Defs;
	std::vector<u8> Block;
	u32 Used = 0;

	// Gives the raw address of one array element without a range check. The pointer goes stale at
	// the next add, which may reallocate Block.
	u8* slot(u16 id, u32 index)
	{
		return Block.data() + Defs[id].Index + index * SShaderParameterTypeInspection::getValueTypeSize(Defs[id].ValueType);
	}

private:
	// Null for an id past the end is what lets the base refuse unknown ids.
	const SShaderParameterDef* getParameterDefInternal(u16 id) const { return id < Defs.size() ? &Defs[id] : nullptr; }
	u8* getParameterBlockInternal() { return Block.data(); }
	const u8* getParameterBlockInternal() const { return Block.data(); }
	void setDirtyInternal() { ++Dirty; }
	// Visits ids in the order they were added, which is also the order of their offsets in the
	// block.
	template <class F>
	void forEachParameterIdInternal(F&& f) const
	{
		for (u16 id = 0; id < Defs.size(); ++id)
			f(id);
	}
};

// A texture without any storage: binding succeeds and mapping gives null. Its type is the part the
// sampler tests depend on.
class CTestTexture : public ITexture
{
public:
	explicit CTestTexture(E_TEXTURE_TYPE type) : ITexture("test", nullptr, makeDesc(type)) {}

	// The returned pointer holds the first reference, so a later count of 2 means exactly one
	// further owner.
	static boost::intrusive_ptr<ITexture> create(E_TEXTURE_TYPE type)
	{
		return boost::intrusive_ptr<ITexture>(new CTestTexture(type));
	}

protected:
	bool bindImpl(bool) override { return true; }
	void unbindImpl() override {}
	void* mapImpl(E_BUFFER_MAP_ACCESS, E_TEXTURE_CUBE_MAP_FACE, u8) override { return nullptr; }
	void unmapImpl() const override {}
	void* getMappedPtr() const override { return nullptr; }
	void generateMipmapsImpl() override {}

private:
	// Static because it runs while the base is being constructed, before the object itself can be
	// used.
	static STextureDesc makeDesc(E_TEXTURE_TYPE type)
	{
		STextureDesc d;
		d.Type = type;
		return d;
	}
};

class MaterialParameterTest : public test::EngineFixture
{
};

TEST_F(MaterialParameterTest, IntAndFloatConversions)
{
	CTestHost<false> h;
	const u16 i = h.add("i", ESPVT_INT, 1);
	const u16 f = h.add("f", ESPVT_FLOAT, 1);

	EXPECT_FALSE(h.setParameter(i, 0, 2.9f));
	// The lowest s32 is spelled as -2147483647 - 1 because 2147483648 on its own does not fit an
	// int.
	struct
	{
		f32 In;
		s32 Out;
	} const cases[] = {{2.9f, 2}, {-2.9f, -2}, {std::numeric_limits<f32>::quiet_NaN(), 0}, {3e9f, 2147483647},
		{-3e9f, -2147483647 - 1}};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(h.setParameterCvt(i, 0, c.In));
		s32 out = 0;
		ASSERT_TRUE(h.getParameter(i, 0, out));
		EXPECT_EQ(c.Out, out) << c.In;
	}
	ASSERT_TRUE(h.setParameter(i, 0, 7));
	f32 asFloat = 0;
	EXPECT_TRUE(h.getParameterCvt(i, 0, asFloat));
	EXPECT_EQ(7.0f, asFloat);
	EXPECT_TRUE(h.setParameterCvt(f, 0, 5));
	EXPECT_TRUE(h.getParameter(f, 0, asFloat));
	EXPECT_EQ(5.0f, asFloat);
}

TEST_F(MaterialParameterTest, ColourConversions)
{
	CTestHost<false> h;
	const u16 c = h.add("c", ESPVT_COLOR, 1);
	const u16 f4 = h.add("f4", ESPVT_FLOAT4, 1);
	const u16 cf = h.add("cf", ESPVT_COLORF, 1);

	// Channels are scaled by 255, truncated and cut to the low byte: 0.5 gives 127.5 and so 127,
	// while 2.0 gives 510, which wraps to 510 - 256 = 254.
	ASSERT_TRUE(h.setParameterCvt(c, 0, SColorf(1.0f, 0.5f, 0.0f, 2.0f)));
	const u8 expected[4] = {255, 127, 0, 254};
	EXPECT_EQ(0, std::memcmp(expected, h.slot(c, 0), 4));
	// Wrapping applies above the range only. 1.5 gives 382 and wraps to 126, but -1 and NaN both
	// give 0, and the huge 1e20 ends at 255.
	ASSERT_TRUE(h.setParameterCvt(c, 0, Float4(1.5f, -1.0f, std::numeric_limits<f32>::quiet_NaN(), 1e20f)));
	const u8 wrapped[4] = {126, 0, 0, 255};
	EXPECT_EQ(0, std::memcmp(wrapped, h.slot(c, 0), 4));

	SColor stored;
	// Alpha comes first in set, so this is red 255, green 128, blue 0, alpha 1. Read as a vector
	// it becomes X = 1, Y = 128 / 255 = 0.50196081, Z = 0 and W = 1 / 255.
	stored.set(1, 255, 128, 0);
	ASSERT_TRUE(h.setParameter(c, 0, stored));
	Float4 v;
	ASSERT_TRUE(h.getParameterCvt(c, 0, v));
	EXPECT_EQ(1.0f, v.X);
	EXPECT_EQ(0.50196081f, v.Y);
	EXPECT_EQ(0.0f, v.Z);
	EXPECT_EQ(0.0039215689f, v.W);

	// Writing a colour into a float slot uses the same division by 255 as reading one out.
	ASSERT_TRUE(h.setParameterCvt(f4, 0, stored));
	ASSERT_TRUE(h.getParameter(f4, 0, v));
	EXPECT_EQ(0.50196081f, v.Y);
	ASSERT_TRUE(h.setParameterCvt(cf, 0, Float4(0.25f, 0.5f, 0.75f, 1.0f)));
	SColorf back;
	ASSERT_TRUE(h.getParameter(cf, 0, back));
	EXPECT_EQ(0.75f, back.b);

	// Vectors of another length never convert.
	const u16 f3 = h.add("f3", ESPVT_FLOAT3, 1);
	const u16 f2 = h.add("f2", ESPVT_FLOAT2, 1);
	EXPECT_FALSE(h.setParameterCvt(f3, 0, core::vector2d<f32>(1, 2)));
	// A scalar is not spread over a vector's components either.
	EXPECT_FALSE(h.setParameterCvt(f2, 0, 1.0f));
}

TEST_F(MaterialParameterTest, InvalidIdsIndicesAndEmptyArrays)
{
	CTestHost<true> h;
	const u16 f = h.add("f", ESPVT_FLOAT, 4);
	const u16 none = h.add("none", ESPVT_FLOAT4X4, 0);
	// Ids are positions in the list, so its size is the first id that does not exist.
	const u16 count = static_cast<u16>(h.Defs.size());

	f32 out = 0;
	EXPECT_FALSE(h.setParameter(count, 0, 1.0f));
	EXPECT_FALSE(h.getParameter(count, 0, out));
	EXPECT_FALSE(h.setParameter(f, 4, 1.0f));
	// The arguments are id, array index, component and value. A float has only component 0, and
	// the next line shows that an int is not converted for a float component.
	EXPECT_FALSE(h.setParameterElement(f, 0, 1, 1.0f));
	EXPECT_FALSE(h.setParameterElement(f, 0, 0, 1));
	Matrix m;
	// The single matrix form addresses element 0, which an array of size 0 does not have. The
	// array forms below succeed because there is nothing to copy.
	EXPECT_FALSE(h.getParameter(none, m));
	EXPECT_TRUE(h.setParameter(none, &m));
	EXPECT_TRUE(h.getParameter(none, &m));
	EXPECT_EQ(1u, h.Dirty); // only the (empty) array set marks
	const f32 v = 9.0f;
	// This add zeroes the block again, which costs nothing here since no value has been stored so
	// far.
	const u16 empty = h.add("empty", ESPVT_FLOAT, 0);
	EXPECT_TRUE(h.setParameter(empty, &v));
	EXPECT_TRUE(h.getParameterCvt(empty, &out));
	EXPECT_FALSE(h.getParameter(empty, 0, out));
	// These forms name the caller's type at run time. It has to match the stored type, and a
	// number outside the handled types is refused in the same way.
	EXPECT_FALSE(h.setParameter(f, 0, ESPVT_UBYTE, &v));
	EXPECT_FALSE(h.setParameter(f, 0, ESPVT_FLOAT2X2, &v));
	EXPECT_FALSE(h.setParameter(f, 0, static_cast<E_SHADER_PARAMETER_VALUE_TYPE>(19), &v));
	EXPECT_TRUE(h.setParameter(f, 2, ESPVT_FLOAT, &v));
	EXPECT_TRUE(h.getParameter(f, 2, out));
	EXPECT_EQ(9.0f, out);
	const s32 seven = 7;
	// An int for a float slot needs the Cvt form here too; the refused call leaves the conversion
	// of 7 to 7.0 to the next line.
	EXPECT_FALSE(h.setParameter(f, 1, ESPVT_INT, &seven));
	EXPECT_TRUE(h.setParameterCvt(f, 1, ESPVT_INT, &seven));
	EXPECT_TRUE(h.getParameter(f, 1, out));
	EXPECT_EQ(7.0f, out);
}

// Dirty is never reset here, so each expected number is the running total. A step added in the
// middle shifts all the numbers after it.
TEST_F(MaterialParameterTest, StaleMarkingComparesAfterConversion)
{
	CTestHost<true> h;
	const u16 cf = h.add("cf", ESPVT_COLORF, 1);
	const u16 c = h.add("c", ESPVT_COLOR, 1);
	const u16 m = h.add("m", ESPVT_FLOAT4X4, 1);
	const u16 f = h.add("f", ESPVT_FLOAT, 2);

	ASSERT_TRUE(h.setParameter(cf, 0, SColorf(0.5f, 0.5f, 0.5f, 1.0f)));
	EXPECT_EQ(1u, h.Dirty);
	// Floats are compared with a tolerance: a change of 0.0000005 counts as equal and does not
	// mark, while 0.000002 does.
	ASSERT_TRUE(h.setParameter(cf, 0, SColorf(0.5f + 0.0000005f, 0.5f, 0.5f, 1.0f)));
	EXPECT_EQ(1u, h.Dirty);
	ASSERT_TRUE(h.setParameter(cf, 0, SColorf(0.5f + 0.000002f, 0.5f, 0.5f, 1.0f)));
	EXPECT_EQ(2u, h.Dirty);

	// 0.5 and 0.501 both store byte 127: unchanged after conversion.
	ASSERT_TRUE(h.setParameterCvt(c, 0, SColorf(0.5f, 0.5f, 0.5f, 1.0f)));
	EXPECT_EQ(3u, h.Dirty);
	ASSERT_TRUE(h.setParameterCvt(c, 0, SColorf(0.501f, 0.5f, 0.5f, 1.0f)));
	EXPECT_EQ(3u, h.Dirty);

	const Matrix identity;
	// An empty slot already reads as the identity, yet setting the identity still marks. Matrices
	// do not get the compare that spares equal colours and floats.
	ASSERT_TRUE(h.setParameter(m, identity));
	EXPECT_EQ(4u, h.Dirty);
	const f32 values[2] = {0.0f, 0.0f};
	// Array sets mark without comparing, even though the slots already hold these zeros.
	ASSERT_TRUE(h.setParameter(f, values));
	EXPECT_EQ(5u, h.Dirty);
	f32 out[2];
	ASSERT_TRUE(h.getParameter(f, out));
	// A single component is compared first, so writing 0 over 0 leaves the count at 5 and writing
	// 3 raises it to 6.
	ASSERT_TRUE(h.setParameterElement(f, 1, 0, 0.0f));
	EXPECT_EQ(5u, h.Dirty);
	ASSERT_TRUE(h.setParameterElement(f, 1, 0, 3.0f));
	EXPECT_EQ(6u, h.Dirty);

	s32 stored = 0;
	f32 floatValue = 0;
	// Writes to an address given by the caller, taking the stored type from the pointer. 2.5
	// becomes 2, differs from 0 and marks; 2.9 also becomes 2 and does not, as the compare works
	// on the converted value.
	EXPECT_TRUE(h.setParameterAt(&stored, 2.5f));
	EXPECT_EQ(2, stored);
	EXPECT_EQ(7u, h.Dirty);
	EXPECT_TRUE(h.setParameterAt(&stored, 2.9f));
	EXPECT_EQ(7u, h.Dirty);
	EXPECT_TRUE(h.getParameterAt(&stored, floatValue));
	EXPECT_EQ(2.0f, floatValue);
}

TEST_F(MaterialParameterTest, ElementsAndComponentsOfArrays)
{
	CTestHost<false> h;
	const u16 f4 = h.add("f4", ESPVT_FLOAT4, 4);
	const u16 m = h.add("m", ESPVT_FLOAT4X4, 2);

	// Float colours go into a vector as they are, without scaling. Reading element 0 afterwards
	// shows that the write at index 3 left its neighbours alone.
	ASSERT_TRUE(h.setParameterCvt(f4, 3, SColorf(1, 2, 3, 4)));
	Float4 v;
	ASSERT_TRUE(h.getParameter(f4, 0, v));
	EXPECT_EQ(Float4(0, 0, 0, 0), v);
	ASSERT_TRUE(h.getParameter(f4, 3, v));
	EXPECT_EQ(Float4(1, 2, 3, 4), v);

	ASSERT_TRUE(h.setParameterElement(f4, 1, 2, 8.0f));
	ASSERT_TRUE(h.getParameter(f4, 1, v));
	EXPECT_EQ(Float4(0, 0, 8, 0), v);
	EXPECT_FALSE(h.setParameterElement(f4, 1, 4, 8.0f));

	// The slot is still empty, so there is no matrix to write into yet. One has to be made from
	// the identity first, which is why the diagonal reads 1 and the other untouched entries 0.
	ASSERT_TRUE(h.setParameterElement(m, 1, 12, 5.0f));
	// Built without initial values, so what is checked below can only come from getParameter.
	Matrix out(core::EM4CONST_NOTHING);
	ASSERT_TRUE(h.getParameter(m, 1, out));
	EXPECT_FALSE(out.getDefinitelyIdentityMatrix());
	EXPECT_EQ(5.0f, out[12]);
	EXPECT_EQ(1.0f, out[0]);
	EXPECT_EQ(0.0f, out[1]);
	EXPECT_EQ(1.0f, out[15]);
}

// A matrix slot holds a pointer, and null stands for the identity. Setting a translation fills the
// slot, and setting the identity empties it again.
TEST_F(MaterialParameterTest, IdentityMatricesTakeNoStorage)
{
	CTestHost<false> h;
	const u16 m = h.add("m", ESPVT_FLOAT4X4, 1);
	Matrix translate;
	translate[13] = 4.0f;
	ASSERT_TRUE(h.setParameter(m, translate));
	EXPECT_NE(nullptr, detail::loadSlot<Matrix*>(h.slot(m, 0)));
	Matrix out;
	ASSERT_TRUE(h.getParameter(m, out));
	EXPECT_EQ(4.0f, out[13]);

	ASSERT_TRUE(h.setParameter(m, Matrix()));
	EXPECT_EQ(nullptr, detail::loadSlot<Matrix*>(h.slot(m, 0)));
	// The variable still holds the translation from the read above. The 0 expected at index 13
	// shows that an empty slot writes a full identity and does not leave the output as it was.
	ASSERT_TRUE(h.getParameterCvt(m, out));
	EXPECT_TRUE(out.getDefinitelyIdentityMatrix());
	EXPECT_EQ(0.0f, out[13]);
}

TEST_F(MaterialParameterTest, StridesAndConvertingArrays)
{
	CTestHost<false> h;
	const u16 f = h.add("f", ESPVT_FLOAT, 3);
	const f32 spaced[6] = {1.5f, -1.0f, -2.5f, -1.0f, 3.9f, -1.0f};
	// The stride is the distance in bytes between the caller's elements; 8 steps over the -1
	// fillers and picks 1.5, -2.5 and 3.9.
	ASSERT_TRUE(h.setParameter(f, spaced, 2 * sizeof(f32)));
	f32 packed[3] = {};
	ASSERT_TRUE(h.getParameter(f, packed));
	EXPECT_EQ(1.5f, packed[0]);
	EXPECT_EQ(-2.5f, packed[1]);
	EXPECT_EQ(3.9f, packed[2]);
	f32 strided[3] = {};
	ASSERT_TRUE(h.getParameter(f, strided, sizeof(f32)));
	EXPECT_EQ(0, std::memcmp(packed, strided, sizeof(packed)));

	s32 ints[3] = {};
	ASSERT_TRUE(h.getParameterCvt(f, ints));
	EXPECT_EQ(1, ints[0]);
	EXPECT_EQ(-2, ints[1]);
	EXPECT_EQ(3, ints[2]);
	EXPECT_FALSE(h.getParameter(f, ints));
	const s32 in[3] = {4, 5, 6};
	// A stride of 0 means tightly packed. Taken literally it would read the 4 three times, and the
	// last element would not be 6.
	ASSERT_TRUE(h.setParameterCvt(f, in, 0));
	ASSERT_TRUE(h.getParameter(f, packed));
	EXPECT_EQ(6.0f, packed[2]);

	// Adding this parameter wipes the floats above, which are no longer read.
	const u16 c = h.add("c", ESPVT_COLOR, 2);
	const SColorf colours[2] = {SColorf(1, 0, 0, 1), SColorf(0, 1, 0, 1)};
	ASSERT_TRUE(h.setParameterCvt(c, colours));
	EXPECT_EQ(255, h.slot(c, 0)[0]);
	EXPECT_EQ(255, h.slot(c, 1)[1]);
	EXPECT_EQ(0, h.slot(c, 1)[0]);
}

TEST_F(MaterialParameterTest, TexturesFitTheirSamplerKind)
{
	test::LogCapture log;
	CTestHost<true> h;
	const u16 s = h.add("diffuseMap", ESPVT_SAMPLER2D, 3);
	boost::intrusive_ptr<ITexture> flat = CTestTexture::create(ETT_2D);
	boost::intrusive_ptr<ITexture> cube = CTestTexture::create(ETT_CUBE_MAP);

	EXPECT_FALSE(h.setParameter(s, 0, cube));
	// An empty texture pointer fits any sampler and is how a slot is cleared.
	EXPECT_TRUE(h.setParameter(s, 0, boost::intrusive_ptr<ITexture>()));
	EXPECT_TRUE(h.setParameter(s, 0, flat));
	EXPECT_EQ(2, flat->getReferenceCount());
	// The refused cube was reported by the return value alone. The array form below has to log,
	// because it returns true even when an element does not fit.
	EXPECT_EQ(0u, log.lines().size());

	const boost::intrusive_ptr<ITexture> in[3] = {cube, flat, flat};
	// Elements are judged one by one: the cube is skipped with a message and slot 0 keeps flat,
	// while slots 1 and 2 are written.
	ASSERT_TRUE(h.setParameter(s, in));
	EXPECT_TRUE(log.contains("Material Parameter Error: trying to set parameter diffuseMap of type sampler2D from type samplerCUBE"));
	boost::intrusive_ptr<ITexture> out[3];
	ASSERT_TRUE(h.getParameter(s, out));
	EXPECT_EQ(flat, out[0]); // kept what it held
	EXPECT_EQ(flat, out[1]);
	EXPECT_EQ(flat, out[2]);
	EXPECT_EQ(9, flat->getReferenceCount()); // local, in[1..2], 3 slots, 3 outputs
	EXPECT_EQ(2, cube->getReferenceCount()); // local and in[0]

	// A texture read out stays alive after its slots are emptied.
	boost::intrusive_ptr<ITexture> held;
	ASSERT_TRUE(h.getParameter(s, 2, held));
	flat.reset();
	for (auto& o : out)
		o.reset();
	h.dropParameters();
	EXPECT_EQ(3, held->getReferenceCount()); // held, in[1], in[2]
}

TEST_F(MaterialParameterTest, LightsAreCountedReferences)
{
	CTestHost<false> h;
	const u16 l = h.add("light", ESPVT_LIGHT, 2);
	boost::intrusive_ptr<CLight> light(new CLight());
	ASSERT_TRUE(h.setParameter(l, 1, light));
	EXPECT_EQ(2u, light->getReferenceCount());
	boost::intrusive_ptr<CLight> out;
	ASSERT_TRUE(h.getParameter(l, 1, out));
	EXPECT_EQ(light, out);
	// Reading the empty slot sets out to null, which gives up its reference. The final count of 1
	// relies on this: local, slot and out make 3, then 2 here, then 1 after the drop.
	ASSERT_TRUE(h.getParameter(l, 0, out));
	EXPECT_FALSE(out);
	EXPECT_FALSE(h.setParameter(l, 2, light));
	h.dropParameters();
	EXPECT_EQ(1u, light->getReferenceCount());
}

TEST_F(MaterialParameterTest, CopiedBlocksOwnTheirValuesAfterGrab)
{
	boost::intrusive_ptr<ITexture> tex = CTestTexture::create(ETT_2D);
	CTestHost<false> source;
	const u16 m = source.add("m", ESPVT_FLOAT4X4, 1);
	const u16 s = source.add("s", ESPVT_SAMPLER2D, 1);
	Matrix t;
	t[12] = 1.0f;
	source.setParameter(m, t);
	source.setParameter(s, 0, tex);

	{
		// The same parameters are added in the same order, so ids and offsets of the two hosts
		// agree and the block can be copied as bytes.
		CTestHost<false> copy;
		copy.add("m", ESPVT_FLOAT4X4, 1);
		copy.add("s", ESPVT_SAMPLER2D, 1);
		// A byte copy duplicates the pointers without counting them. Until grabParameters runs,
		// both hosts believe they own the same matrix and the same texture reference, so no set or
		// drop may come in between.
		copy.Block = source.Block;
		copy.grabParameters();
		EXPECT_EQ(3, tex->getReferenceCount());
		Matrix changed;
		changed[12] = 2.0f;
		// The grab gave the copy a matrix of its own; with a shared one this write would show up
		// in source.
		copy.setParameter(m, changed);
		Matrix out;
		source.getParameter(m, out);
		EXPECT_EQ(1.0f, out[12]);

		source.dropParameters();
		// Dropping empties the slots, so a second drop finds nothing to release and the count goes
		// down by one only.
		source.dropParameters();
		EXPECT_EQ(2, tex->getReferenceCount());
		boost::intrusive_ptr<ITexture> fromCopy;
		copy.getParameter(s, 0, fromCopy);
		EXPECT_EQ(tex, fromCopy);
		source.getParameter(m, out);
		EXPECT_TRUE(out.getDefinitelyIdentityMatrix());
	}
	EXPECT_EQ(1, tex->getReferenceCount());
}

TEST_F(MaterialParameterTest, DefaultsWriteElementZeroOnly)
{
	CTestHost<false> h;
	const u16 f4 = h.add("f4", ESPVT_FLOAT4, 3);
	const u16 c = h.add("c", ESPVT_COLOR, 1);
	const u16 m = h.add("m", ESPVT_FLOAT4X4, 1);
	const u16 i = h.add("i", ESPVT_INT3, 1);
	h.setParameter(f4, 1, Float4(2, 2, 2, 2));
	Matrix t;
	t[0] = 3.0f;
	h.setParameter(m, t);
	h.setParameter(i, 0, core::vector3d<s32>(1, 2, 3));

	// Resets element 0 of each parameter: floats to 1, the colour to opaque white, ints to 0 and
	// the matrix to an empty slot. The vector at index 1 keeps its 2s, so later array elements
	// have to be set by the caller.
	h.initParametersToIdentity();
	Float4 v;
	h.getParameter(f4, 0, v);
	EXPECT_EQ(Float4(1, 1, 1, 1), v);
	h.getParameter(f4, 1, v);
	EXPECT_EQ(Float4(2, 2, 2, 2), v);
	SColor colour;
	h.getParameter(c, 0, colour);
	EXPECT_EQ(0xFFFFFFFFu, colour.color);
	EXPECT_EQ(nullptr, detail::loadSlot<Matrix*>(h.slot(m, 0)));
	core::vector3d<s32> iv(9, 9, 9);
	h.getParameter(i, 0, iv);
	EXPECT_EQ(core::vector3d<s32>(0, 0, 0), iv);
}

TEST_F(MaterialParameterTest, AttributeGroupsNameElementsAndReadThemBackByPosition)
{
	boost::intrusive_ptr<ITexture> tex = CTestTexture::create(ETT_2D);
	boost::intrusive_ptr<CLight> light(new CLight());
	CTestHost<false> h;
	const u16 f = h.add("f", ESPVT_FLOAT, 1);
	const u16 v = h.add("v", ESPVT_FLOAT4, 3);
	h.add("none", ESPVT_INT, 0);
	const u16 m = h.add("m", ESPVT_FLOAT4X4, 2);
	const u16 s = h.add("s", ESPVT_SAMPLER2D, 1);
	const u16 l = h.add("l", ESPVT_LIGHT, 1);
	const u16 b = h.add("b", ESPVT_UBYTE, 1);
	h.setParameter(f, 0, 2.5f);
	h.setParameter(v, 2, Float4(1, 2, 3, 4));
	Matrix almost;
	// Close to the identity but not equal to it, so it takes a slot in h. The difference is lost
	// on the way through the attributes.
	almost[0] = 1.0000005f;
	almost[1] = 0.0000005f;
	h.setParameter(m, 0, almost);
	Matrix moved;
	moved[12] = 3.0f;
	h.setParameter(m, 1, moved);
	h.setParameter(s, 0, tex);
	h.setParameter(l, 0, light);
	h.setParameterElement(b, 0, 0, static_cast<u8>(9));

	io::IAttributes* a = io::createAttributes();
	// Writes one group per parameter: three describing entries, then the values. A lone value is
	// called "value" and sits at index 3; array elements are called "[0]", "[1]" and so on,
	// putting "[2]" at index 5.
	h.serializeAttributes(a);
	EXPECT_EQ(7, a->getGroupsCount());
	a->push("f");
	EXPECT_EQ(4, a->getAttributeCount());
	EXPECT_STREQ("value", a->getAttributeName(3));
	EXPECT_STREQ("float", a->getEnum("Value Type"));
	EXPECT_STREQ("Constant", a->getEnum("Type"));
	EXPECT_EQ(1, a->getInt("Array Size"));
	a->pop();
	a->push("v");
	EXPECT_STREQ("[2]", a->getAttributeName(5));
	a->pop();
	a->push("none");
	EXPECT_EQ(3, a->getAttributeCount());
	a->pop();
	a->push("b");
	// Bytes are not written as values, so the group stops after its three describing entries.
	EXPECT_EQ(3, a->getAttributeCount());
	a->pop();

	CTestHost<false> back;
	back.add("f", ESPVT_FLOAT, 1);
	back.add("v", ESPVT_FLOAT4, 3);
	back.add("none", ESPVT_INT, 0);
	back.add("m", ESPVT_FLOAT4X4, 2);
	back.add("s", ESPVT_SAMPLER2D, 1);
	back.add("l", ESPVT_LIGHT, 1);
	back.add("b", ESPVT_UBYTE, 1);
	// Has no group in the attributes, which makes it fall back to the default, black with alpha 1.
	back.add("missing", ESPVT_COLORF, 1);
	// Differs from the 9 in the source and from 0, so finding 4 afterwards proves the byte was
	// neither read nor reset.
	back.slot(6, 0)[0] = 4;
	back.deserializeAttributes(a);
	a->drop();

	f32 fv = 0;
	back.getParameter(f, 0, fv);
	EXPECT_EQ(2.5f, fv);
	Float4 vv;
	back.getParameter(v, 2, vv);
	EXPECT_EQ(Float4(1, 2, 3, 4), vv);
	// Within 0.000001 of the identity: back as an empty slot.
	EXPECT_EQ(nullptr, detail::loadSlot<Matrix*>(back.slot(m, 0)));
	Matrix out;
	back.getParameter(m, 1, out);
	EXPECT_EQ(3.0f, out[12]);
	boost::intrusive_ptr<ITexture> t;
	back.getParameter(s, 0, t);
	EXPECT_EQ(tex, t);
	boost::intrusive_ptr<CLight> lv;
	back.getParameter(l, 0, lv);
	EXPECT_EQ(light, lv);
	EXPECT_EQ(4, back.slot(6, 0)[0]); // ubyte elements keep their bytes
	SColorf missing(9, 9, 9, 9);
	back.getParameter(7, 0, missing);
	EXPECT_EQ(0.0f, missing.r);
	EXPECT_EQ(1.0f, missing.a);
}

TEST_F(MaterialParameterTest, RawFormsDispatchOnTheCallersType)
{
	CTestHost<false> h;
	const u16 f = h.add("f", ESPVT_FLOAT, 2);
	const u16 c = h.add("c", ESPVT_COLOR, 1);
	const u16 m = h.add("m", ESPVT_FLOAT4X4, 1);
	const u16 s = h.add("s", ESPVT_SAMPLERCUBE, 1);
	const u16 l = h.add("l", ESPVT_LIGHT, 1);

	const s32 ints[2] = {3, -4};
	// With the type straight after the id, the raw form covers the whole array and ends with a
	// stride. With an index before the type, it covers one element.
	EXPECT_FALSE(h.setParameter(f, ESPVT_INT, ints, 0));
	EXPECT_TRUE(h.setParameterCvt(f, ESPVT_INT, ints, 0));
	f32 floats[2] = {};
	EXPECT_TRUE(h.getParameter(f, ESPVT_FLOAT, floats, 0));
	EXPECT_EQ(-4.0f, floats[1]);
	s32 back[2] = {};
	EXPECT_TRUE(h.getParameterCvt(f, ESPVT_INT, back, 0));
	EXPECT_EQ(3, back[0]);
	EXPECT_FALSE(h.getParameter(f, ESPVT_FLOAT3X3, floats, 0));

	const SColorf red(1, 0, 0, 1);
	// Red passes from float colour to bytes and comes back as a vector, with 1 stored as 255 and
	// read as 255 / 255 = 1.
	EXPECT_TRUE(h.setParameterCvt(c, 0, ESPVT_COLORF, &red));
	Float4 asVector;
	EXPECT_TRUE(h.getParameterCvt(c, 0, ESPVT_FLOAT4, &asVector));
	EXPECT_EQ(1.0f, asVector.X);
	SColor colour;
	EXPECT_TRUE(h.getParameter(c, ESPVT_COLOR, &colour, 0));
	EXPECT_EQ(255u, colour.getRed());

	Matrix t;
	t[14] = 2.0f;
	EXPECT_TRUE(h.setParameterCvt(m, 0, ESPVT_FLOAT4X4, &t));
	Matrix out;
	EXPECT_TRUE(h.getParameter(m, ESPVT_FLOAT4X4, &out, 0));
	EXPECT_EQ(2.0f, out[14]);

	// Any sampler caller type reaches the texture members; the texture decides the fit.
	const boost::intrusive_ptr<ITexture> cube = CTestTexture::create(ETT_CUBE_MAP);
	EXPECT_TRUE(h.setParameter(s, 0, ESPVT_SAMPLER2D, &cube));
	boost::intrusive_ptr<ITexture> got;
	EXPECT_TRUE(h.getParameterCvt(s, 0, ESPVT_SAMPLERRECT, &got));
	EXPECT_EQ(cube, got);
	boost::intrusive_ptr<ITexture> gotArray[1];
	EXPECT_TRUE(h.getParameter(s, ESPVT_SAMPLERCUBE, gotArray, 0));
	EXPECT_EQ(cube, gotArray[0]);

	const boost::intrusive_ptr<CLight> light(new CLight());
	// The raw pointer leads to the intrusive_ptr, not to the light itself; passing the light's own
	// address would be misread.
	EXPECT_TRUE(h.setParameter(l, ESPVT_LIGHT, &light, 0));
	boost::intrusive_ptr<CLight> gotLight;
	EXPECT_TRUE(h.getParameter(l, 0, ESPVT_LIGHT, &gotLight));
	EXPECT_EQ(light, gotLight);
	// A null address is refused, which is different from the address of an empty intrusive_ptr.
	EXPECT_FALSE(h.setParameter(l, 0, ESPVT_LIGHT, nullptr));
	h.dropParameters();
}

TEST_F(MaterialParameterTest, ValuesAreReadByPositionNotByName)
{
	io::IAttributes* a = io::createAttributes();
	a->push("v");
	// Values start at the fourth entry, so three entries have to come before them.
	a->addInt("Type", 0);
	a->addInt("Value Type", 0);
	a->addInt("Array Size", 2);
	// The names suggest the opposite order on purpose: 7 is the first value in position and lands
	// in element 0.
	a->addFloat("second", 7.0f);
	a->addFloat("first", 3.0f);
	a->pop();
	CTestHost<false> h;
	const u16 v = h.add("v", ESPVT_FLOAT, 2);
	h.deserializeAttributes(a);
	a->drop();
	f32 out[2] = {};
	h.getParameter(v, out);
	EXPECT_EQ(7.0f, out[0]);
	EXPECT_EQ(3.0f, out[1]);
}

} // namespace
