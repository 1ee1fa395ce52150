#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CLight.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{
// A null driver with its own run of light slots, added one after another as init adds them
// (the null driver itself makes one slot).
class CSlotsDriver : public CNullDriver
{
public:
	explicit CSlotsDriver(u16 slots) : CNullDriver(static_cast<IDevice*>(nullptr))
	{
		char name[32];
		for (u16 i = 0; i < slots; ++i)
		{
			snprintf(name, sizeof(name), "TestLight%u", static_cast<u32>(i));
			const u16 id = GlobalMaterialParameterManager->addParameter(name, ESPT_LIGHT, ESPVT_LIGHT, 1, static_cast<u8>(i));
			if (i == 0)
				FirstDynamicLightParameter = id;
			GlobalMaterialParameterManager->setParameter(id, 0, DefaultLight);
		}
		DynamicLightSlots = slots;
	}
};

struct SDriverDeleter
{
	void operator()(IVideoDriver* d) const { d->drop(); }
};

std::unique_ptr<IVideoDriver, SDriverDeleter> driverWithSlots(u16 slots)
{
	return std::unique_ptr<IVideoDriver, SDriverDeleter>(new CSlotsDriver(slots));
}

// Parameter names are shared strings, which need the engine's start-up.
class LightSlots : public test::EngineFixture
{
};
} // namespace

TEST_F(LightSlots, TenLightsIntoEightSlots)
{
	auto driver = driverWithSlots(8);
	ASSERT_EQ(8, driver->getDynamicLightSlotCount());
	boost::intrusive_ptr<CLight> lights[10];
	for (int i = 0; i < 10; ++i)
	{
		lights[i] = CLight::allocate();
		lights[i]->Radius = static_cast<float>(i);
		driver->addDynamicLight(lights[i]);
	}
	EXPECT_EQ(8, driver->getActiveDynamicLightCount());
	for (u16 i = 0; i < 8; ++i)
		EXPECT_EQ(lights[i], driver->getDynamicLight(i)) << i;
	// Beyond the active lights: a null light.
	EXPECT_FALSE(driver->getDynamicLight(8));
	EXPECT_FALSE(driver->getDynamicLight(0xffff));
	// The slots hold a reference of their own; the dropped ones do not.
	EXPECT_EQ(2u, lights[0]->getReferenceCount());
	EXPECT_EQ(1u, lights[9]->getReferenceCount());

	driver->deleteAllDynamicLights();
	EXPECT_EQ(0, driver->getActiveDynamicLightCount());
	EXPECT_FALSE(driver->getDynamicLight(0));
	EXPECT_EQ(1u, lights[0]->getReferenceCount());
	EXPECT_EQ(1u, lights[7]->getReferenceCount());

	// The slots hold the default light again.
	const CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
	ASSERT_NE(nullptr, globals);
	for (u16 i = 0; i < 8; ++i)
	{
		boost::intrusive_ptr<CLight> slot;
		EXPECT_TRUE(globals->getParameter(static_cast<u16>(driver->getFirstDynamicLightParameter() + i), 0, slot));
		EXPECT_EQ(driver->getDefaultLight(), slot) << i;
	}

	// Filling again starts at slot 0.
	driver->addDynamicLight(lights[9]);
	EXPECT_EQ(lights[9], driver->getDynamicLight(0));
	driver->deleteAllDynamicLights();
}

TEST_F(LightSlots, DefaultLightContributesNothing)
{
	auto driver = driverWithSlots(1);
	const boost::intrusive_ptr<CLight>& light = driver->getDefaultLight();
	ASSERT_TRUE(light);
	light->Radius = 5.f;
	light->Type = ELT_SPOT;
	driver->resetDefaultDynamicLight();
	EXPECT_EQ(ELT_AMBIENT, light->Type);
	EXPECT_EQ(SColorf(0, 0, 0, 0), light->AmbientColor);
	EXPECT_EQ(SColorf(0, 0, 0, 0), light->DiffuseColor);
	EXPECT_EQ(SColorf(0, 0, 0, 0), light->SpecularColor);
	EXPECT_EQ(core::vector3d<float>(1, 0, 0), light->Attenuation);
	EXPECT_EQ(0.f, light->Radius);
	EXPECT_EQ(0.f, light->OuterConeAngle);
	EXPECT_EQ(0.f, light->Falloff);
	EXPECT_FALSE(light->CastShadows);
}
