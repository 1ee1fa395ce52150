// Who has the action button among villagers close together (null driver, the build's content,
// a new game): Lysty at the hero's side, touching him, with nobody else near; Garr right in
// front of him on the ridge with Taric farther off to his side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldfocusneighbours
{

class FieldFocusNeighbours : public demofield::DemoFieldAtPeace
{
protected:
	//! The hero stands at p facing the heading (degrees), the eye behind him.
	void stand(const vector3df& p, float heading)
	{
		const float h = heading * 0.017453293f;
		place(p);
		Leader->SetDir(vector3df(std::cos(h), std::sin(h), 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(h), -std::sin(h), 0.3f).normalize());
	}
	//! The gap between the hero's body and the character's, and the share of the way to it that
	//! lies ahead of him (1 straight ahead, 0 at his side).
	void measure(const CPhysicsObject* other, float& gap, float& ahead) const
	{
		const vector3df offset(other->m_vPosition.X - Leader->m_vPosition.X, other->m_vPosition.Y - Leader->m_vPosition.Y, 0);
		const float d = offset.getLength();
		gap = d - Leader->GetRadius() - other->GetRadius();
		const vector3df facing = vector3df(Leader->m_vDir.X, Leader->m_vDir.Y, 0).normalize();
		ahead = d > 0 ? facing.dotProduct(offset / d) : 0.0f;
	}
	static std::string nameOf(const CPhysicsObject* object)
	{
		return object ? object->GetRegistBaseName() : std::string("nothing");
	}
};

} // namespace fieldfocusneighbours
} // namespace

using fieldfocusneighbours::FieldFocusNeighbours;

// Touching the hero at his side or a little behind his shoulder, whichever way he faces.
TEST_F(FieldFocusNeighbours, LystyTouchingTheHerosSideHasTheButton)
{
	const CCharNPC* lysty = object<CCharNPC>("lysty_npc");
	ASSERT_NE(nullptr, lysty);
	for (float side : {60.0f, 90.0f, 120.0f, 240.0f, 270.0f, 300.0f})
		for (float gap : {0.0f, 8.0f})
			for (float heading : {0.0f, 90.0f, 180.0f, 270.0f})
			{
				const float a = (heading + side) * 0.017453293f;
				const float apart = Leader->GetRadius() + lysty->GetRadius() + gap;
				stand(lysty->m_vPosition - vector3df(std::cos(a), std::sin(a), 0) * apart, heading);
				frame(Second / 3);
				float g = 0, ahead = 0;
				measure(lysty, g, ahead);
				EXPECT_EQ(lysty, State->m_pFocusObject) << side << " degrees from his facing " << heading << ", " << g
				                                        << " apart (ahead " << ahead << "): the button names "
				                                        << nameOf(State->m_pFocusObject);
			}
}

// On the ridge, beside Taric: Garr stepping right in front of the hero takes the button when he
// is no farther off than Taric, and from farther when Taric, off at the side, does not touch.
TEST_F(FieldFocusNeighbours, GarrRightInFrontWinsOverTaricAtTheSide)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	CCharNPC* taric = object<CCharNPC>("taric_npc");
	CCharNPC* garr = object<CCharNPC>("ridge_herder");
	ASSERT_NE(nullptr, taric);
	ASSERT_NE(nullptr, garr);
	const struct
	{
		float side, taricGap, garrGap;
	} cases[] = {{90, 0, 0},   {90, 0, 60},   {90, 0, 120},  {90, 30, 30},  {90, 60, 160}, {60, 0, 0},
	             {60, 30, 30}, {60, 60, 60},  {60, 60, 120}, {270, 0, 80},  {270, 30, 120}, {300, 0, 60}};
	for (const auto& c : cases)
	{
		const float heading = 0.0f, a = (heading + c.side) * 0.017453293f;
		const vector3df at =
			taric->m_vPosition - vector3df(std::cos(a), std::sin(a), 0) * (Leader->GetRadius() + taric->GetRadius() + c.taricGap);
		stand(at, heading);
		const float ahead = Leader->GetRadius() + garr->GetRadius() + c.garrGap;
		garr->SetPos(State->GetSaftyZPos(vector3df(at.X + ahead, at.Y, at.Z + 500)));
		frame(3);
		float taricGap = 0, taricAhead = 0, garrGap = 0, garrAhead = 0;
		measure(taric, taricGap, taricAhead);
		measure(garr, garrGap, garrAhead);
		EXPECT_EQ(garr, State->m_pFocusObject) << "Taric " << c.side << " degrees off, " << taricGap << " apart; Garr "
		                                       << garrGap << " apart, ahead " << garrAhead << ": the button names "
		                                       << nameOf(State->m_pFocusObject);
	}
}
