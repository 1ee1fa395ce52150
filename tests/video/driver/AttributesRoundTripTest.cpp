/*
 * Checks that render states, lights and primitive streams survive being turned into an attribute
 * list and read back. In the round-trip tests an object serializes itself into a list, throughXML
 * carries the list out to XML and into a fresh list, and a second object is filled from that and
 * compared. Other lists are built by hand to hold values that no object would write, and are read
 * directly. A group pushed around the writing has to be pushed again before reading, or the
 * attributes are looked up at the wrong level.
 */
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/attributes/IAttributes.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/IReadFile.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"
#include "tests/support/ClientBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CLight.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/SRenderPass.h"

using namespace pelune;
using namespace pelune::video;
typedef detail::renderpass::SRenderState PassState;

namespace
{

// Attribute lists are reference counted, so the pointer gives back its reference with drop()
// instead of deleting the object.
struct SAttributesDeleter
{
	void operator()(io::IAttributes* a) const { a->drop(); }
};
typedef std::unique_ptr<io::IAttributes, SAttributesDeleter> AttributesPtr;

AttributesPtr newAttributes()
{
	return AttributesPtr(io::createAttributes());
}

// In a folder of this test process: others may be writing theirs.
std::string fixturePath(const char* name)
{
	// Being static, the folder object is made on the first call and lasts until the process ends,
	// so all fixtures of one run share it.
	static const test::OwnFolder folder(KV_BINARY_DIR "/fixtures/drv_streams");
	return folder.file(name);
}

// Writes the list through the engine's XML writer into memory, has iconv and xmllint check the bytes
// (saved under the build tree) and reads them back through the engine's XML reader.
AttributesPtr throughXML(io::IAttributes* attributes, const char* name)
{
	io::CMemoryWriteFile* out = new io::CMemoryWriteFile();
	io::IXMLWriter* xml = io::createXMLWriter(out);
	{
		// The inner scope ends the attribute writer before the XML writer it works on is dropped.
		io::CXMLAttributesWriter writer(xml, true);
		EXPECT_TRUE(writer.write(attributes));
	}
	xml->drop();
	// The bytes are copied with an explicit length, since wide characters contain zero bytes, and
	// before the drop of the file whose buffer they come from.
	const std::string bytes(reinterpret_cast<const char*>(out->getBuffer()), out->getBufferSize());
	out->drop();

	const std::string path = fixturePath(name);
	// The temporary stream closes at the end of this statement, so iconv finds the complete file.
	std::ofstream(path, std::ios::binary) << bytes;
	// The writer emits wide characters with a byte-order mark; iconv follows the mark.
	const std::string lint = "iconv -f UTF-32 -t UTF-8 '" + path + "' | xmllint --noout - 2>/dev/null";
	EXPECT_EQ(0, std::system(lint.c_str())) << path << " is not well-formed XML";

	AttributesPtr back = newAttributes();
	// The reader gets a heap copy of its own; the array is passed on with the final true and is
	// not freed here.
	char* copy = new char[bytes.size()];
	std::memcpy(copy, bytes.data(), bytes.size());
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<long>(bytes.size()), name, true);
	io::IXMLReader* reader = io::createIXMLReader(file);
	EXPECT_NE(nullptr, reader);
	// The EXPECT above does not stop the function, so a missing reader is skipped here and the
	// caller gets an empty list.
	if (reader)
	{
		io::CXMLAttributesReader in(reader, false);
		EXPECT_TRUE(in.read(back.get()));
		reader->drop();
	}
	file->drop();
	return back;
}

// Gives the 32-bit word at index i, counted from 0, of the packed state, so a test can look at
// bits without going through a field; memcpy avoids an aliased read.
u32 word(const PassState& s, int i)
{
	u32 w;
	std::memcpy(&w, reinterpret_cast<const u8*>(&s) + 4 * i, 4);
	return w;
}

} // namespace

TEST(AttributesRoundTrip, DefaultPassStateGivesIdenticalWords)
{
	AttributesPtr a = newAttributes();
	PassState().serializeAttributes(a.get());
	// The count together with the first and last name pins the layout of the list: a state added,
	// removed or moved at either end shows up here.
	ASSERT_EQ(31, a->getAttributeCount());
	EXPECT_STREQ("BlendEnable", a->getAttributeName(0));
	EXPECT_STREQ("StencilOpZPass", a->getAttributeName(30));
	EXPECT_STREQ("Less or Equal", a->getEnum("DepthFunc"));
	EXPECT_EQ(255, a->getInt("StencilFuncMask"));

	AttributesPtr back = throughXML(a.get(), "drv_default_state.xml");
	ASSERT_TRUE(back);
	PassState read;
	// Moved off its default first, so that a read which did nothing would fail the comparison
	// below.
	read.LineWidth = 7.f;
	read.deserializeAttributes(back.get());
	const PassState defaults;
	// Comparing raw memory covers bits that belong to no field as well, which comparing field by
	// field would miss.
	EXPECT_EQ(0, std::memcmp(&read, &defaults, sizeof(PassState)));
}

TEST(AttributesRoundTrip, RenderPassThroughXML)
{
	SRenderPass pass;
	PassState& s = pass.RenderState;
	s.BlendEnable = 1;
	s.BlendColor = SColor(0x80, 10, 20, 30);
	s.BlendEquation = EBE_SEPARATE;
	s.BlendFactorSrc = EBF_SEPARATE;
	s.BlendFactorDest = EBF_ONE_MINUS_SRC_ALPHA;
	s.CullFaceEnable = 1;
	s.CullFace = EFS_FRONT_AND_BACK;
	s.FrontFace = EFW_CW;
	s.DepthTestEnable = 0;
	s.DepthFunc = ECF_GREATER;
	s.DepthMask = 0;
	s.LineWidth = 2.5f;
	s.PointSize = 4.f;
	s.PolygonModeFront = EPM_LINE;
	s.PolygonModeBack = EPM_POINT;
	s.PolygonOffsetFillEnable = 1;
	s.PolygonOffsetPointEnable = 1;
	s.PolygonOffsetFactor = -1.25f;
	s.PolygonOffsetUnits = 3.f;
	s.SampleAlphaToCoverageEnable = 1;
	s.SampleCoverageInvert = 1;
	s.SampleCoverageValue = 0.5f;
	s.StencilTestEnable = 1;
	s.StencilFunc = ECF_NOTEQUAL;
	s.StencilFuncRef = 200;
	s.StencilFuncMask = 15;
	s.StencilOpFail = ESO_INVERT;
	s.StencilOpZFail = ESO_DECR_WRAP;
	s.StencilOpZPass = ESO_REPLACE;

	AttributesPtr a = newAttributes();
	// The pass adds its "Render States" group below this one, which is why the checks enter group
	// 0 before counting attributes.
	a->push("Pass 0");
	pass.serializeAttributes(a.get(), nullptr);
	// Without options no "Shader" group is written.
	ASSERT_EQ(1, a->getGroupsCount());
	ASSERT_TRUE(a->setGroup(0));
	EXPECT_STREQ("Render States", a->getGroupName().c_str());
	EXPECT_EQ(31, a->getAttributeCount());
	// Two pops match the setGroup and the push above and bring the list back to its root before it
	// is written.
	a->pop();
	a->pop();
	AttributesPtr back = throughXML(a.get(), "drv_render_pass.xml");
	ASSERT_TRUE(back);

	SRenderPass read;
	// Cleared so that the 1 expected below can only come from reading.
	read.Changed = 0;
	back->push("Pass 0");
	read.deserializeAttributes(back.get(), nullptr);
	back->pop();
	EXPECT_TRUE(read.RenderState == pass.RenderState);
	EXPECT_EQ(1, read.Changed);
	EXPECT_FALSE(read.Shader);
}

TEST(AttributesRoundTrip, ReadingFixesEveryField)
{
	test::LogCapture log;
	AttributesPtr a = newAttributes();
	// 300 is 256+44, so 44 is left in 8 bits; -1 has all bits set and becomes 255.
	a->addInt("StencilFuncRef", 300);
	a->addInt("StencilFuncMask", -1);
	a->addEnum("CullFace", "Sideways", getStringsInternal(static_cast<E_FACE_SIDE*>(nullptr)));
	a->addEnum("DepthFunc", "Separate", getStringsInternal(static_cast<E_COMPARE_FUNC*>(nullptr)));
	a->addEnum("StencilOpFail", "Separate", getStringsInternal(static_cast<E_STENCIL_OP*>(nullptr)));
	a->addEnum("BlendFactorSrc", "Separate", getStringsInternal(static_cast<E_BLEND_FACTOR*>(nullptr)));
	PassState s;
	// The state starts with its defaults and the list holds only six attributes, so this one read
	// shows what happens to good, bad and absent values.
	s.deserializeAttributes(a.get());
	// Low 8 bits of the integers.
	EXPECT_EQ(44u, s.StencilFuncRef);
	EXPECT_EQ(255u, s.StencilFuncMask);
	// Absent attributes read as the store's defaults, not the pass defaults.
	EXPECT_EQ(0.f, s.LineWidth);
	EXPECT_EQ(0.f, s.SampleCoverageValue);
	EXPECT_EQ(0u, s.DepthTestEnable);
	EXPECT_EQ(SColor(0), s.BlendColor);
	// Unknown, absent or too-wide literals keep the default value of the field.
	EXPECT_EQ(unsigned(EFS_BACK), s.CullFace);
	EXPECT_EQ(unsigned(ECF_LEQUAL), s.DepthFunc);
	EXPECT_EQ(unsigned(ESO_KEEP), s.StencilOpFail);
	EXPECT_EQ(unsigned(ECF_ALWAYS), s.StencilFunc);
	EXPECT_EQ(unsigned(EPM_FILL), s.PolygonModeBack);
	// "Separate" fits the 4-bit blend factor field.
	EXPECT_EQ(unsigned(EBF_SEPARATE), s.BlendFactorSrc);
	// Bits 28 to 31 of the second word must still be zero after all these literals were read.
	EXPECT_EQ(0u, word(s, 1) >> 28);
}

TEST(AttributesRoundTrip, LightDefaultsAndThroughXML)
{
	boost::intrusive_ptr<CLight> light = CLight::allocate();
	AttributesPtr a = newAttributes();
	light->serializeAttributes(a.get());
	// The order is checked as well as the names, so a reordered light fails even if each value is
	// right.
	const char* order[] = {"Type", "AmbientColor", "DiffuseColor", "SpecularColor", "Attenuation", "Radius",
		"InnerConeAngle", "OuterConeAngle", "Falloff", "CastShadows"};
	ASSERT_EQ(10, a->getAttributeCount());
	for (int i = 0; i < 10; ++i)
		EXPECT_STREQ(order[i], a->getAttributeName(i));
	EXPECT_STREQ("Point", a->getEnum("Type"));
	EXPECT_EQ(SColorf(0, 0, 0, 1), a->getColorf("AmbientColor"));
	EXPECT_EQ(std::numeric_limits<float>::max(), a->getFloat("Radius"));
	EXPECT_EQ(45.f, a->getFloat("OuterConeAngle"));
	EXPECT_TRUE(a->getBool("CastShadows"));

	// Every number set here is an exact binary fraction, such as 0.0625 = 1/16, so the comparisons
	// after the trip can ask for equality.
	light->Type = ELT_SPOT;
	light->AmbientColor = SColorf(0.25f, 0.5f, 0.75f, 1.f);
	light->DiffuseColor = SColorf(1.f, 0.f, 0.5f, 0.125f);
	light->SpecularColor = SColorf(0.f, 0.f, 0.f, 0.f);
	light->Attenuation = core::vector3d<float>(1.f, 0.5f, 0.0625f);
	light->Radius = 123.5f;
	light->InnerConeAngle = 10.f;
	light->OuterConeAngle = 30.f;
	light->Falloff = 1.5f;
	light->CastShadows = false;
	// The list still holds the ten default attributes at its root; they must go before the light
	// is written again inside a group.
	a->clear();
	a->push("Light");
	light->serializeAttributes(a.get());
	a->pop();
	AttributesPtr back = throughXML(a.get(), "drv_light.xml");
	ASSERT_TRUE(back);

	// A newly allocated light is a point light with default values, so the spot settings found
	// below have come from the XML.
	boost::intrusive_ptr<CLight> read = CLight::allocate();
	back->push("Light");
	read->deserializeAttributes(back.get());
	EXPECT_EQ(ELT_SPOT, read->Type);
	EXPECT_EQ(light->AmbientColor, read->AmbientColor);
	EXPECT_EQ(light->DiffuseColor, read->DiffuseColor);
	EXPECT_EQ(light->SpecularColor, read->SpecularColor);
	EXPECT_EQ(light->Attenuation, read->Attenuation);
	EXPECT_EQ(123.5f, read->Radius);
	EXPECT_EQ(10.f, read->InnerConeAngle);
	EXPECT_EQ(30.f, read->OuterConeAngle);
	EXPECT_EQ(1.5f, read->Falloff);
	EXPECT_FALSE(read->CastShadows);

	// An unknown type literal keeps the type in range.
	AttributesPtr bad = newAttributes();
	// The light was left as a spot by the read above, so the check shows that an unknown literal
	// keeps the present type and does not go back to Point.
	bad->addEnum("Type", "Laser", getStringsInternal(static_cast<E_LIGHT_TYPE*>(nullptr)));
	read->deserializeAttributes(bad.get());
	EXPECT_EQ(ELT_SPOT, read->Type);
}

TEST(AttributesRoundTrip, PrimitiveStreams)
{
	// The numbers are offset, index count, vertex start and vertex end. A strip makes a triangle
	// from each index after the first two, so 9 indices give the 7 primitives expected below.
	CPrimitiveStream plain(nullptr, 4, 9, 3, 12, EIT_16BIT, EPT_TRIANGLE_STRIP);
	AttributesPtr a = newAttributes();
	plain.serializeAttributes(a.get());
	ASSERT_EQ(4, a->getAttributeCount());
	const char* order[] = {"PrimitiveType", "VertexStart", "IndexCount", "PrimitiveCount"};
	for (int i = 0; i < 4; ++i)
		EXPECT_STREQ(order[i], a->getAttributeName(i));
	EXPECT_EQ(7, a->getInt("PrimitiveCount"));

	// Once there is an index buffer, index type, offset and vertex end are written too, which
	// makes 7 attributes instead of 4. The range fits: 8 + 90*2 = 188 of 200 bytes.
	boost::intrusive_ptr<IBuffer> indices(new test::ClientBuffer(EBT_INDEX, 200));
	CPrimitiveStream indexed(indices, 8, 90, 2, 40, EIT_16BIT, EPT_TRIANGLES);
	a->clear();
	indexed.serializeAttributes(a.get());
	ASSERT_EQ(7, a->getAttributeCount());
	EXPECT_STREQ("u16", a->getEnum("IndexType"));
	AttributesPtr back = throughXML(a.get(), "drv_primitive_stream.xml");
	ASSERT_TRUE(back);

	// Starts with other values in every field checked below, so each match shows that the field
	// was read.
	CPrimitiveStream read(indices, 0, 0, 0, 0, EIT_8BIT, EPT_POINTS);
	EXPECT_TRUE(read.deserializeAttributes(back.get()));
	EXPECT_EQ(EPT_TRIANGLES, read.PrimitiveType);
	EXPECT_EQ(EIT_16BIT, read.IndexType);
	EXPECT_EQ(8u, read.Offset);
	EXPECT_EQ(90u, read.IndexCount);
	EXPECT_EQ(2u, read.VertexStart);
	EXPECT_EQ(40u, read.VertexEnd);

	// Without an index buffer, type, offset and end stay even when present.
	CPrimitiveStream loose(nullptr, 1, 0, 0, 5, EIT_32BIT, EPT_POINTS);
	EXPECT_TRUE(loose.deserializeAttributes(back.get()));
	EXPECT_EQ(EIT_32BIT, loose.IndexType);
	EXPECT_EQ(1u, loose.Offset);
	EXPECT_EQ(5u, loose.VertexEnd);
	EXPECT_EQ(90u, loose.IndexCount);
}

TEST(AttributesRoundTrip, PrimitiveStreamRangesAreChecked)
{
	test::LogCapture log;
	boost::intrusive_ptr<IBuffer> indices(new test::ClientBuffer(EBT_INDEX, 200));
	// Each row breaks one rule. 60 indices would fit as u16 (120 bytes) but not as u32 (240
	// bytes), so the size check has to use the index type from the list, not the stream's present
	// one.
	const struct { const char* Type; s32 Count; s32 Offset; s32 Start; s32 End; const char* Index; } bad[] = {
		{"Triangles", 101, 0, 0, 10, "u16"},  // 202 bytes of indices in 200
		{"Triangles", 50, 102, 0, 10, "u16"}, // past the end from the offset
		{"Triangles", 60, 0, 0, 10, "u32"},
		{"Triangles", -3, 0, 0, 10, "u16"},
		{"Triangles", 3, -4, 0, 10, "u16"},
		{"Triangles", 3, 0, 11, 10, "u16"},  // start past end
		{"Hexagons", 3, 0, 0, 10, "u16"},
		{"Triangles", 3, 0, 0, 10, "u64"},
	};
	for (const auto& c : bad)
	{
		AttributesPtr a = newAttributes();
		a->addEnum("PrimitiveType", c.Type, getStringsInternal(static_cast<E_PRIMITIVE_TYPE*>(nullptr)));
		a->addInt("IndexCount", c.Count);
		a->addInt("VertexStart", c.Start);
		a->addEnum("IndexType", c.Index, getStringsInternal(static_cast<E_INDEX_TYPE*>(nullptr)));
		a->addInt("Offset", c.Offset);
		a->addInt("VertexEnd", c.End);
		// The stream starts with valid values of its own. A refused read must leave them as they
		// were, so the checks look for the old count, type and end and would catch a half-applied
		// read.
		CPrimitiveStream p(indices, 0, 6, 0, 4, EIT_16BIT, EPT_LINES);
		EXPECT_FALSE(p.deserializeAttributes(a.get())) << c.Type << " " << c.Count << " " << c.Offset;
		EXPECT_EQ(6u, p.IndexCount);
		EXPECT_EQ(EPT_LINES, p.PrimitiveType);
		EXPECT_EQ(4u, p.VertexEnd);
	}
	EXPECT_TRUE(log.contains("out of range"));

	// Exactly filling the buffer is fine.
	AttributesPtr a = newAttributes();
	a->addEnum("PrimitiveType", "Lines", getStringsInternal(static_cast<E_PRIMITIVE_TYPE*>(nullptr)));
	// 4 + 98*2 = 200, the exact size of the buffer, so the limit itself is still allowed.
	a->addInt("IndexCount", 98);
	a->addInt("Offset", 4);
	CPrimitiveStream p(indices, 0, 6, 0, 4, EIT_16BIT, EPT_LINES);
	EXPECT_TRUE(p.deserializeAttributes(a.get()));
	EXPECT_EQ(98u, p.IndexCount);
}
