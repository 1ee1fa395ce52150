/*
 * Exercises the manager of global material parameters: ids, the block that holds the values, grabs
 * and the trip through XML. Adding a parameter gives it an id and a byte offset into one shared
 * block. A light stored there holds a reference until it is cleared, its parameter is removed or
 * the manager is destroyed, and a grabbed parameter cannot be removed until it is dropped. Each
 * test builds its own manager and reads offsets, capacities and reference counts from it.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "core/vector2d.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CLight.h"
#include "video/material/CGlobalMaterialParameterManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

// A light takes one pointer in the block, so offsets are written in terms of P and hold for both
// 32-bit and 64-bit builds.
const u32 P = sizeof(void*);

class GlobalParameterTest : public test::EngineFixture
{
};

// Adds the globals in the order the driver's init does, grabbing each once.
void fillAsDriverInit(CGlobalMaterialParameterManager& m, const boost::intrusive_ptr<CLight>& light)
{
	char name[32];
	for (u32 i = 0; i < 8; ++i)
	{
		std::snprintf(name, sizeof(name), "%s%u", "DynamicLight", i);
		// The last argument is the sub-id: the light's number here, 255 for the globals that have
		// none.
		const u16 id = m.addParameter(name, ESPT_LIGHT, ESPVT_LIGHT, 1, static_cast<u8>(i));
		m.grabInternal(id);
		// All eight slots share one light, and each takes a reference of its own.
		m.setParameter(id, 0, light);
	}
	m.grabInternal(m.addParameter("SceneAmbientLight", ESPT_SCENE_AMBIENT_LIGHT, ESPVT_COLORF, 1, 255));
	for (u32 i = 0; i < 4; ++i)
	{
		std::snprintf(name, sizeof(name), "%s%u", "FogColor", i);
		// A set's three parameters are added one after the other, so that their ids follow each
		// other: colour, density, start and end.
		const u16 c = m.addParameter(name, ESPT_FOG_COLOR, ESPVT_COLOR, 1, 255);
		std::snprintf(name, sizeof(name), "%s%u", "FogDensity", i);
		const u16 d = m.addParameter(name, ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 255);
		std::snprintf(name, sizeof(name), "%s%u", "FogStartEnd", i);
		const u16 s = m.addParameter(name, ESPT_FOG_START_END, ESPVT_FLOAT2, 1, 255);
		m.grabInternal(c);
		m.grabInternal(d);
		m.grabInternal(s);
		SColor fog;
		fog.set(255, 255, 0, 128);
		m.setParameter(c, 0, fog);
		m.setParameter(d, 0, 1.0f);
		m.setParameter(s, 0, core::vector2d<f32>(0.0f, 1.0f));
	}
}

TEST_F(GlobalParameterTest, DriverGlobalsGetConsecutiveIdsAndPackedOffsets)
{
	boost::intrusive_ptr<CLight> light(new CLight());
	{
		// The inner scope destroys the manager before the last check, which counts the light's
		// references once more.
		CGlobalMaterialParameterManager m(nullptr);
		fillAsDriverInit(m, light);
		// One reference is the test's own and eight belong to the slots.
		EXPECT_EQ(9u, light->getReferenceCount());
		// 8 lights, 1 ambient colour and 4 sets of 3 fog values make 21.
		ASSERT_EQ(21u, m.size());
		for (u16 i = 0; i < 8; ++i)
		{
			EXPECT_EQ(i, m.getId(("DynamicLight" + std::to_string(i)).c_str()));
			EXPECT_EQ(i * P, m.get(i).Index);
			EXPECT_EQ(i, m.get(i).SubID);
		}
		EXPECT_EQ(8, m.getId("SceneAmbientLight"));
		EXPECT_EQ(8 * P, m.get(8).Index);
		// The ambient colour is four floats, 16 bytes, behind the eight pointers. With 8-byte
		// pointers the fog starts at 64 + 16 = 80, and set 2 at 80 + 32 = 112.
		const u32 fogStart = 8 * P + 16;
		for (u16 set = 0; set < 4; ++set)
		{
			const u16 colour = m.getId(("FogColor" + std::to_string(set)).c_str());
			EXPECT_EQ(9 + 3 * set, colour);
			EXPECT_EQ(colour + 1, m.getId(("FogDensity" + std::to_string(set)).c_str()));
			EXPECT_EQ(colour + 2, m.getId(("FogStartEnd" + std::to_string(set)).c_str()));
			// colour 4 bytes, density 4, start/end 8.
			EXPECT_EQ(fogStart + 16 * set, m.get(colour).Index);
			EXPECT_EQ(fogStart + 16 * set + 4, m.get(colour + 1).Index);
			EXPECT_EQ(fogStart + 16 * set + 8, m.get(colour + 2).Index);
		}
		EXPECT_EQ(fogStart + 64, m.getParameterBlockSize());
		// Growth may leave spare room behind the last value, so capacity is only bounded from
		// below.
		EXPECT_GE(m.getParameterBlockCapacity(), m.getParameterBlockSize());

		SColor fog;
		ASSERT_TRUE(m.getParameter(m.getId("FogColor2"), 0, fog));
		EXPECT_EQ(255u, fog.getRed());
		EXPECT_EQ(128u, fog.getBlue());
		core::vector2d<f32> startEnd;
		ASSERT_TRUE(m.getParameter(m.getId("FogStartEnd3"), 0, startEnd));
		EXPECT_EQ(1.0f, startEnd.Y);

		// Each global was grabbed once, so a single removal is refused and removeAll takes none.
		EXPECT_FALSE(m.remove(m.getId("FogDensity1")));
		EXPECT_EQ(0u, m.removeAll());

		// Clearing releases references and keeps the other values.
		m.clearParameters();
		EXPECT_EQ(1u, light->getReferenceCount());
		ASSERT_TRUE(m.getParameter(m.getId("FogColor2"), 0, fog));
		EXPECT_EQ(255u, fog.getRed());
		// Stores the light again so that the destructor has a reference to release; otherwise the
		// check after the scope would pass on the earlier clearing alone.
		m.setParameter(0, 0, light);
	}
	// The manager released its references itself.
	EXPECT_EQ(1u, light->getReferenceCount());
}

TEST_F(GlobalParameterTest, AddChecksRunInOrder)
{
	test::LogCapture log;
	CGlobalMaterialParameterManager m(nullptr);
	const u16 id = m.addParameter("fog", ESPT_FOG_COLOR, ESPVT_COLOR, 1, 255);
	// A name already in use returns its existing id with a warning. The type, value type and array
	// size of the second call are ignored.
	EXPECT_EQ(id, m.addParameter("fog", ESPT_TIME, ESPVT_FLOAT, 3, 255));
	EXPECT_TRUE(log.contains("Global parameter exists already: fog", ELL_WARNING));
	EXPECT_EQ(ESPVT_COLOR, m.get(id).ValueType);
	EXPECT_EQ(1u, m.get(id).ArraySize);

	// Rows follow the order of the checks: name, type, value type, array size, total size. The
	// first row breaks two rules, an empty name and type 255, and must report the name. In the
	// last two the element size times the count does not fit in 32 bits.
	struct
	{
		const char* Name;
		u32 Type;
		u32 ValueType;
		u32 ArraySize;
		const char* Message;
	} const bad[] = {
		{"", 255, 5, 1, "addParameter: invalid parameter name"},
		{nullptr, 5, 5, 1, "addParameter: invalid parameter name"},
		{"a", 255, 5, 1, "a: unknown parameter type"},
		{"b", 62, 5, 1, "b: unknown parameter type"},
		{"c", 5, 255, 1, "c: unknown parameter value type"},
		{"d", 5, 19, 1, "d: unknown parameter value type"},
		{"e", 5, 5, 0, "e: null array size"},
		{"f", 5, ESPVT_FLOAT4X4, 0xFFFFFFFFu, "f: array size too large"},
		{"g", 5, ESPVT_FLOAT3X3, 0x7FFFFFFFu, "g: array size too large"},
	};
	for (const auto& b : bad)
	{
		// Cleared for each row, so a message left by an earlier one cannot satisfy the check.
		log.clear();
		EXPECT_EQ(0xFFFF, m.addParameter(b.Name, static_cast<E_SHADER_PARAMETER_TYPE>(b.Type),
							  static_cast<E_SHADER_PARAMETER_VALUE_TYPE>(b.ValueType), b.ArraySize, 255));
		EXPECT_TRUE(log.contains(b.Message, ELL_ERROR)) << b.Message;
	}
	// The failed calls leave no trace: there is still one parameter with a 4-byte colour.
	EXPECT_EQ(1u, m.size());
	EXPECT_EQ(4u, m.getParameterBlockSize());
}

TEST_F(GlobalParameterTest, BlockGrowsByDoublingAndPacksUntilARemoval)
{
	CGlobalMaterialParameterManager m(nullptr);
	EXPECT_EQ(0u, m.addParameter("f", ESPT_CONSTANT, ESPVT_FLOAT, 1, 255));
	EXPECT_EQ(4u, m.getParameterBlockCapacity());
	EXPECT_EQ(1u, m.addParameter("f4", ESPT_CONSTANT, ESPVT_FLOAT4, 1, 255));
	EXPECT_EQ(4u, m.get(1).Index);
	// The block needs 4 + 16 = 20 bytes, and doubling from 4 goes 8, 16, 32. The 12 spare bytes
	// are why it does not count as packed.
	EXPECT_EQ(32u, m.getParameterBlockCapacity());
	EXPECT_FALSE(m.isPacked());

	m.setAutoPacking(false);
	// With automatic packing off, an explicit call still trims the block to the 20 bytes in use.
	m.pack();
	EXPECT_EQ(20u, m.getParameterBlockCapacity());
	const u16 arr = m.addParameter("arr", ESPT_CONSTANT, ESPVT_FLOAT4, 3, 255);
	EXPECT_EQ(20u, m.get(arr).Index);
	// Three elements of 16 bytes after offset 20 end at 68; doubling from 20 goes 40, 80.
	EXPECT_EQ(68u, m.getParameterBlockSize());
	EXPECT_EQ(80u, m.getParameterBlockCapacity());
	m.setAutoPacking(false);
	EXPECT_EQ(80u, m.getParameterBlockCapacity());
	// Switching automatic packing on trims at once, from 80 to 68, while switching it off above
	// changed nothing.
	m.setAutoPacking(true);
	EXPECT_EQ(68u, m.getParameterBlockCapacity());

	// After a removal the block keeps its bytes and is never trimmed again.
	m.addParameter("tail", ESPT_CONSTANT, ESPVT_FLOAT, 1, 255);
	const u32 capacity = m.getParameterBlockCapacity();
	EXPECT_TRUE(m.remove(m.getId("f4")));
	EXPECT_EQ(1u, m.getNextId());
	// The 68 bytes and the 4 of "tail" remain although the 16 of "f4" are now a hole, so the other
	// offsets stay valid.
	EXPECT_EQ(72u, m.getParameterBlockSize());
	m.pack();
	EXPECT_EQ(capacity, m.getParameterBlockCapacity());
	const u16 again = m.addParameter("again", ESPT_CONSTANT, ESPVT_FLOAT, 1, 255);
	// The freed id is used again but the freed bytes are not: the new value goes to the end, at
	// 72.
	EXPECT_EQ(1u, again);
	EXPECT_EQ(72u, m.get(again).Index);
	f32 out = 1;
	// Ids 0 to 3 are in use, so 4 names nothing and the read fails.
	EXPECT_FALSE(m.getParameter(4, 0, out));
}

TEST_F(GlobalParameterTest, RemovingReleasesValuesAndGrabsAreChecked)
{
	boost::intrusive_ptr<CLight> light(new CLight());
	CGlobalMaterialParameterManager m(nullptr);
	const u16 a = m.addParameter("a", ESPT_LIGHT, ESPVT_LIGHT, 2, 0);
	const u16 b = m.addParameter("b", ESPT_CONSTANT, ESPVT_FLOAT, 1, 255);
	m.setParameter(a, 1, light);
	m.grabInternal(a);
	// The invalid id is accepted quietly by both calls.
	m.grabInternal(0xFFFF);
	m.dropInternal(0xFFFF);
	m.dropInternal(b); // nobody grabbed it: stays removable
	EXPECT_FALSE(m.remove(a));
	// The refused removal must leave the stored light alone: one reference here and one in the
	// block.
	EXPECT_EQ(2u, light->getReferenceCount());
	m.dropInternal(a);
	EXPECT_TRUE(m.remove(a));
	EXPECT_EQ(1u, light->getReferenceCount());
	EXPECT_FALSE(m.remove(a));
	EXPECT_EQ(0xFFFF, m.getId("a"));
	EXPECT_FALSE(m.get(a).isValid());
	boost::intrusive_ptr<CLight> out;
	EXPECT_FALSE(m.getParameter(a, 1, out));
	// The freed id is the lowest one free, so it is next in line.
	EXPECT_EQ(a, m.getNextId());
	EXPECT_TRUE(m.remove(b));
	EXPECT_EQ(0u, m.size());
	// An empty manager reports the invalid id as its highest.
	EXPECT_EQ(0xFFFF, m.getMaxID());
}

TEST_F(GlobalParameterTest, AttributesRoundTripThroughXml)
{
	CGlobalMaterialParameterManager source(nullptr);
	// Added with "b" first, so that id order and name order differ and the test can tell which of
	// them is written.
	const u16 b = source.addParameter("b", ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 255);
	const u16 a = source.addParameter("a", ESPT_FOG_COLOR, ESPVT_COLORF, 2, 255);
	source.setParameter(b, 0, 0.25f);
	source.setParameter(a, 1, SColorf(0.5f, 0.25f, 1.0f, 0.75f));

	io::IAttributes* written = io::createAttributes();
	source.serializeAttributes(written, nullptr);
	written->push("Definitions");
	EXPECT_EQ(2, written->getInt("ParameterCount"));
	written->push("Param_0");
	// The first definition is "a" although its id in the source is 1: definitions are written by
	// name.
	EXPECT_STREQ("a", written->getString("Name").c_str());
	EXPECT_STREQ("Fog Color", written->getEnum("Type"));
	EXPECT_STREQ("colorf", written->getEnum("ValueType"));
	EXPECT_EQ(2, written->getInt("ArraySize"));
	written->pop();
	written->pop();

	// Files live in the engine's writable data folder of the working directory, one of this
	// test process's own.
	const std::string path = test::ownName("mat_globals") + ".xml";
	{
		io::IWriteFile* file = io::createWriteFile(path.c_str(), false);
		ASSERT_NE(nullptr, file);
		io::IXMLWriter* xml = io::createXMLWriter(file);
		ASSERT_NE(nullptr, xml);
		io::CXMLAttributesWriter writer(xml, true, nullptr);
		EXPECT_TRUE(writer.write(written));
		// The writer for the XML goes before the file it writes to.
		xml->drop();
		file->drop();
	}
	written->drop();
	// The writer stores wide characters: convert before the independent check.
	EXPECT_EQ(0, std::system(("iconv -f UTF-32 -t UTF-8 data/" + path + " | xmllint --noout -").c_str()));

	io::IReadFile* file = io::createReadFile(path.c_str());
	ASSERT_NE(nullptr, file);
	io::IXMLReader* xml = io::createIXMLReader(file);
	ASSERT_NE(nullptr, xml);
	io::IAttributes* read = io::createAttributes();
	{
		// The scope ends the reader before the XML source it was given is dropped.
		io::CXMLAttributesReader reader(xml, false, nullptr);
		EXPECT_TRUE(reader.read(read));
	}
	xml->drop();
	file->drop();
	std::remove(("data/" + path).c_str());

	CGlobalMaterialParameterManager copy(nullptr);
	copy.deserializeAttributes(read, nullptr);
	read->drop();
	ASSERT_EQ(2u, copy.size());
	const u16 ca = copy.getId("a");
	const u16 cb = copy.getId("b");
	EXPECT_EQ(0, ca); // definitions come back in name order
	EXPECT_EQ(ESPT_FOG_COLOR, copy.get(ca).Type);
	EXPECT_EQ(255, copy.get(ca).SubID);
	f32 density = 0;
	ASSERT_TRUE(copy.getParameter(cb, 0, density));
	// The values used here are exact in binary, so they can be compared for equality after passing
	// through text.
	EXPECT_EQ(0.25f, density);
	SColorf colour;
	ASSERT_TRUE(copy.getParameter(ca, 1, colour));
	EXPECT_EQ(0.25f, colour.g);
	EXPECT_EQ(0.75f, colour.a);
}

TEST_F(GlobalParameterTest, ValuesOnlyOptionWritesNoGroupsOfItsOwn)
{
	CGlobalMaterialParameterManager m(nullptr);
	m.addParameter("x", ESPT_CONSTANT, ESPVT_FLOAT, 1, 255);
	io::SAttributeReadWriteOptions options;
	options.Flags = 2;
	io::IAttributes* attributes = io::createAttributes();
	m.serializeAttributes(attributes, &options);
	// With these flags the only group is the parameter's own; the Definitions group of the full
	// form is absent.
	EXPECT_EQ(1, attributes->getGroupsCount());
	attributes->push("x");
	EXPECT_STREQ("float", attributes->getEnum("Value Type"));
	// No value was set, so this also shows that a new parameter starts at zero.
	EXPECT_EQ(0.0f, attributes->getFloat("value"));
	attributes->pop();
	attributes->drop();
}

} // namespace
