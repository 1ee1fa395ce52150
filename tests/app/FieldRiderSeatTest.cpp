// Where the rider sits on the ridden bird (null driver, the build's content, a new game, the
// stick): through the standing and the running clips he sits on its back, not sunk into it, and
// behind its neck, not in it.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldriderseattest
{

//! A bone's box as content/models/mount_models.py draws it, in the bone's frame.
struct Box
{
	const char* bone;
	vector3df centre, half;
};
const Box Torso = {"Bip01_Spine1", vector3df(0, 0, 38), vector3df(26, 16, 38)};
const Box Neck = {"bird_neck", vector3df(0, -15, 70), vector3df(24, 24, 75)};
const Box Back = {"Bip01", vector3df(0, 0, 0), vector3df(70, 105, 60)};

class FieldRiderSeat : public demofield::DemoFieldAtPeace
{
protected:
	//! The box's corners in the bird's body's frame (Bip01: its head towards -y, up +z): low
	//! and high corner.
	bool inBody(const Box& b, vector3df& low, vector3df& high)
	{
		scene::ISceneNode* mesh = Leader->GetMeshNode();
		scene::ISceneNode* bone = mesh ? mesh->getSceneNodeFromName(b.bone) : nullptr;
		scene::ISceneNode* body = mesh ? mesh->getSceneNodeFromName("Bip01") : nullptr;
		if (!bone || !body)
			return false;
		mesh->updateAbsolutePosition(true);
		core::matrix4 toBody;
		if (!body->getAbsoluteTransformation().getInverse(toBody))
			return false;
		low = vector3df(1e9f, 1e9f, 1e9f);
		high = vector3df(-1e9f, -1e9f, -1e9f);
		for (int c = 0; c < 8; ++c)
		{
			vector3df p = b.centre + vector3df(c & 1 ? b.half.X : -b.half.X, c & 2 ? b.half.Y : -b.half.Y,
			                                   c & 4 ? b.half.Z : -b.half.Z);
			bone->getAbsoluteTransformation().transformVect(p);
			toBody.transformVect(p);
			low = vector3df(std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z));
			high = vector3df(std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z));
		}
		return true;
	}
};

TEST_F(FieldRiderSeat, TheRiderSitsOnTheBirdsBackBehindItsNeck)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1500, 0)));
	int faults = 0;
	// Standing, then ridden north: the idle and the running clips.
	for (int f = 0; f < 3 * Second; ++f)
	{
		if (f >= Second)
			pushOnce(vector3df(0, 1000, 0));
		else
			frame();
		vector3df torsoLow, torsoHigh, neckLow, neckHigh, backLow, backHigh;
		ASSERT_TRUE(inBody(Torso, torsoLow, torsoHigh) && inBody(Neck, neckLow, neckHigh) &&
		            inBody(Back, backLow, backHigh))
		    << "the rider's and the bird's bones";
		// His seat is on the back's top (a saddle's depth into it at most).
		if (torsoLow.Z < backHigh.Z - 20.0f && faults++ < 5)
			ADD_FAILURE() << "frame " << f << ": the rider sits " << backHigh.Z - torsoLow.Z << " into the bird's back";
		// His front is a hand's width behind the neck's back (the neck is towards -y).
		if (torsoLow.Y < neckHigh.Y + 60.0f && faults++ < 5)
			ADD_FAILURE() << "frame " << f << ": the rider's front is " << torsoLow.Y - neckHigh.Y
			              << " behind the bird's neck";
	}
	stick(0.0f, 0.0f);
}

} // namespace fieldriderseattest
} // namespace
