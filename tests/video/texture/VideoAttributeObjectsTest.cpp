// Attributes hold textures, lights and the driver through the objects the video side
// registers: each held object is counted once while an attribute holds it.
#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "core/attributes/IAttributeObjects.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CLight.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/CVideoAttributeObjects.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

// TEST_F uses this alias as the suite name, so the tests are reported under AttributeObjects.
typedef test::NullDriverFixture<> AttributeObjects;

TEST_F(AttributeObjects, TheVideoSideIsRegistered)
{
	// The pointer form of dynamic_cast gives null for another type, so a wrong registration fails
	// the check instead of throwing.
	EXPECT_NE(nullptr, dynamic_cast<const CVideoAttributeObjects*>(&io::getAttributeObjects()));
}

TEST_F(AttributeObjects, HeldTexturesLightsAndTheDriverAreCountedWhileHeld)
{
	boost::intrusive_ptr<ITexture> texture =
		Driver->getTextureManager()->addTexture(core::dimension2d<s32>(2, 2), "held", EPF_R8G8B8A8, false);
	ASSERT_TRUE(texture);
	boost::intrusive_ptr<CLight> light = CLight::allocate();
	// Baselines are read once the objects exist, so the checks below don't depend on who else
	// already holds them.
	const s32 textureCount = texture->getReferenceCount();
	const u32 lightCount = light->getReferenceCount();
	const s32 driverCount = Driver->getReferenceCount();

	io::IAttributes* attributes = io::createAttributes(Driver);
	EXPECT_EQ(driverCount + 1, Driver->getReferenceCount());
	attributes->addTexture("t", texture);
	attributes->addLight("l", light);
	attributes->addStringAsTexture("named", L"held");
	// Two entries hold the one texture: "t" directly and "named" by looking up the name "held".
	EXPECT_EQ(textureCount + 2, texture->getReferenceCount());
	EXPECT_EQ(lightCount + 1, light->getReferenceCount());
	EXPECT_EQ(texture, attributes->getTexture("named"));
	EXPECT_EQ(light, attributes->getLight("l"));
	// The pointers the getters returned were temporaries, gone by now, so reading leaves the count
	// at plus two.
	EXPECT_EQ(textureCount + 2, texture->getReferenceCount());

	// Storing a null pointer releases what "t" held, while "named" keeps its own reference.
	attributes->setAttribute("t", boost::intrusive_ptr<ITexture>());
	EXPECT_EQ(textureCount + 1, texture->getReferenceCount());
	// Dropping the only reference destroys the attributes, which must release everything they
	// still hold, the driver included.
	attributes->drop();
	EXPECT_EQ(textureCount, texture->getReferenceCount());
	EXPECT_EQ(lightCount, light->getReferenceCount());
	EXPECT_EQ(driverCount, Driver->getReferenceCount());
}

} // namespace
