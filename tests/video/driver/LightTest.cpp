/*
 * Checks a light's default values and the two ways it gets its transform: from a matrix of its
 * own, or from a transformation source whose matrix belongs to someone else. Attachment is decided
 * at allocation, and an attached light refuses to have its matrix set. Cloning without a source
 * leads back to the first kind. The names of the light types are checked as well.
 */
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "video/driver/CLight.h"

using namespace pelune;
using namespace pelune::video;

TEST(Light, DefaultsAndOwnMatrix)
{
	boost::intrusive_ptr<CLight> l = CLight::allocate();
	EXPECT_EQ(1u, l->getReferenceCount());
	EXPECT_EQ(ELT_POINT, l->Type);
	EXPECT_EQ(SColorf(0, 0, 0, 1), l->AmbientColor);
	EXPECT_EQ(SColorf(1, 1, 1, 1), l->DiffuseColor);
	EXPECT_EQ(SColorf(1, 1, 1, 1), l->SpecularColor);
	EXPECT_EQ(core::vector3d<float>(1, 0, 0), l->Attenuation);
	EXPECT_EQ(std::numeric_limits<float>::max(), l->Radius);
	EXPECT_EQ(0.f, l->InnerConeAngle);
	EXPECT_EQ(45.f, l->OuterConeAngle);
	EXPECT_EQ(2.f, l->Falloff);
	EXPECT_TRUE(l->CastShadows);
	EXPECT_FALSE(l->isAttached());
	ASSERT_NE(nullptr, l->getAbsoluteTransformation());
	EXPECT_TRUE(l->getAbsoluteTransformation()->isIdentity());

	core::CMatrix4<float> m;
	m[12] = 5.f;
	EXPECT_TRUE(l->setAbsoluteTransformation(m));
	EXPECT_EQ(5.f, (*l->getAbsoluteTransformation())[12]);
}

TEST(Light, AttachedToASource)
{
	test::LogCapture log;
	STransformationSource* slot = nullptr;
	// The light hands its source back through the pointer. Its matrix stays null until the owner
	// fills it in, so the transform should not be used before that.
	boost::intrusive_ptr<CLight> attached = CLight::allocate(&slot);
	ASSERT_NE(nullptr, slot);
	EXPECT_TRUE(slot->Attached);
	EXPECT_EQ(nullptr, slot->Matrix);

	// The owner points the light at its own matrix.
	core::CMatrix4<float> nodeMatrix;
	nodeMatrix[13] = 3.f;
	slot->Matrix = &nodeMatrix;
	// The addresses are compared: the light returns the owner's matrix itself, so later moves of
	// the owner are seen without another call.
	EXPECT_EQ(&nodeMatrix, attached->getAbsoluteTransformation());

	// The refusal must also leave the owner's matrix alone, which is why element 13 is read again
	// below.
	EXPECT_FALSE(attached->setAbsoluteTransformation(core::IdentityMatrix));
	EXPECT_TRUE(log.contains("Can not set absolute transform on light attached to a transformation source", ELL_ERROR));
	EXPECT_EQ(3.f, nodeMatrix[13]);

	// A clone without a source copies the values but owns a fresh identity matrix.
	attached->Radius = 12.f;
	attached->Type = ELT_SPOT;
	boost::intrusive_ptr<CLight> copy = attached->clone();
	EXPECT_FALSE(copy->isAttached());
	ASSERT_NE(nullptr, copy->getAbsoluteTransformation());
	EXPECT_NE(&nodeMatrix, copy->getAbsoluteTransformation());
	EXPECT_TRUE(copy->getAbsoluteTransformation()->isIdentity());
	EXPECT_EQ(12.f, copy->Radius);
	EXPECT_EQ(ELT_SPOT, copy->Type);
	// Moving the old source after cloning must not reach the copy.
	nodeMatrix[13] = 4.f;
	EXPECT_TRUE(copy->getAbsoluteTransformation()->isIdentity());
}

TEST(Light, TypeNames)
{
	// The null pointer carries no data; its type selects the name table.
	const char* const* names = getStringsInternal(static_cast<E_LIGHT_TYPE*>(nullptr));
	EXPECT_STREQ("Directional", names[ELT_DIRECTIONAL]);
	EXPECT_STREQ("Ambient", names[ELT_AMBIENT]);
	// A null entry at ELT_COUNT ends the table, so it can be walked without knowing its length.
	EXPECT_EQ(nullptr, names[ELT_COUNT]);
}
