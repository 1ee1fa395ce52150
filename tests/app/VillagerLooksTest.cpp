// The villagers' looks in the field (null driver, the build's content, a new game): Mira, the one
// woman among them, is drawn from a model of her own, not from the old men's.
#include <gtest/gtest.h>

#include <string>

#include "game/actors/CCharNPC.h"
#include "game/data/CResourceDic.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;

namespace
{

using VillagerLooks = demofield::DemoFieldAtPeace;

//! The model file a field character is drawn from.
std::string modelOf(const CCharNPC* npc)
{
	const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(npc->m_strResourceName.c_str());
	return entry ? entry->firstFile : std::string();
}

} // namespace

TEST_F(VillagerLooks, MiraIsDrawnFromAModelNoOtherVillagerWears)
{
	const CCharNPC* mira = object<CCharNPC>("mira");
	const CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, mira);
	ASSERT_NE(nullptr, bram);
	const std::string hers = modelOf(mira);
	ASSERT_FALSE(hers.empty()) << "Mira's resource " << mira->m_strResourceName << " names a model";
	for (const CCharNPC* other : villagers())
		if (other != mira)
		{
			EXPECT_NE(hers, modelOf(other)) << "Mira wears " << other->GetRegistBaseName() << "'s model";
		}
	// Her figure as drawn is her own, shorter than Bram's.
	ASSERT_NE(nullptr, mira->GetMeshNode());
	ASSERT_NE(nullptr, bram->GetMeshNode());
	bool herParts = false, hisParts = false;
	const core::aabbox3df her = demofield::drawnParts(mira->GetMeshNode(), true, &herParts);
	const core::aabbox3df his = demofield::drawnParts(bram->GetMeshNode(), true, &hisParts);
	ASSERT_TRUE(herParts && hisParts);
	EXPECT_LT(her.getExtent().Z, his.getExtent().Z - 5.0f) << "her height against his";
}
